#pragma once

#include <zip.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"

// Records of a binary workbook part written byte by byte, for what SheetJS never writes (formula
// results, rich text cells, the 1904 date system) and for damaged parts.
namespace manifiesto::prueba::xlsb {

inline std::string U32(std::uint32_t v) {
    return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
            static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24 & 0xFF)};
}

inline std::string Doble(double v) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    return U32(static_cast<std::uint32_t>(bits)) + U32(static_cast<std::uint32_t>(bits >> 32));
}

// A text as UTF-16LE units after their count; `texto` is ASCII or Latin-1 written as \xNN.
inline std::string Ancho(std::string_view texto) {
    std::string bytes = U32(static_cast<std::uint32_t>(texto.size()));
    for (const char c : texto) {
        bytes += c;
        bytes += '\0';
    }
    return bytes;
}

// A record: its type and size seven bits a byte, then its data.
inline std::string Registro(std::uint32_t tipo, std::string_view datos = {}) {
    std::string bytes;
    bytes += static_cast<char>(tipo < 0x80 ? tipo : (tipo & 0x7F) | 0x80);
    if (tipo >= 0x80)
        bytes += static_cast<char>(tipo >> 7);
    std::size_t tamano = datos.size();
    do {
        const auto b = static_cast<unsigned char>(tamano & 0x7F);
        tamano >>= 7;
        bytes += static_cast<char>(tamano != 0 ? b | 0x80 : b);
    } while (tamano != 0);
    return bytes + std::string(datos);
}

// A row header for row `fila` (from 1).
inline std::string Fila(std::uint32_t fila) {
    return Registro(0x00, U32(fila - 1) + std::string(13, '\0'));
}

// A cell record's data: column (A = 1), cell format, then the value's bytes.
inline std::string Celda(std::uint32_t columna, std::uint32_t estilo, std::string_view valor) {
    return U32(columna - 1) + U32(estilo) + std::string(valor);
}

// A sheet part holding these records among its cells.
inline std::string Hoja(std::string_view celdas) {
    return Registro(0x81) + Registro(0x91) + std::string(celdas) + Registro(0x92) + Registro(0x82);
}

// A workbook part with one sheet, its relationship rId1, and the date system.
inline std::string Libro(bool fecha1904) {
    return Registro(0x83) + Registro(0x99, U32(fecha1904 ? 1 : 0) + U32(0) + Ancho("")) +
           Registro(0x8F) + Registro(0x9C, U32(0) + U32(1) + Ancho("rId1") + Ancho("Manifiesto")) +
           Registro(0x90) + Registro(0x84);
}

// Bytes as a part for the readers.
class PartePrueba : public xlsx::FuenteBytes {
  public:
    explicit PartePrueba(std::string bytes, std::size_t trozo = 7)
        : bytes_(std::move(bytes)), trozo_(trozo) {}
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        // In small pieces, so that records come cut across reads.
        const std::size_t n = std::min({capacidad, trozo_, bytes_.size() - pos_});
        std::memcpy(destino, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    std::string bytes_;
    std::size_t trozo_;
    std::size_t pos_ = 0;
    std::string nombre_ = "xl/worksheets/sheet1.bin";
};

// Puts `bytes` as the part `nombre` of the zip at `ruta`, in place of the one it holds.
inline void ReemplazarParte(const std::filesystem::path& ruta, const std::string& nombre,
                            const std::string& bytes) {
    int error = 0;
    zip_t* z = zip_open(ruta.string().c_str(), 0, &error);
    if (z == nullptr)
        throw std::runtime_error("zip_open");
    zip_source_t* fuente = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    const zip_int64_t indice = zip_name_locate(z, nombre.c_str(), 0);
    const bool bien =
        fuente != nullptr &&
        (indice >= 0 ? zip_file_replace(z, static_cast<zip_uint64_t>(indice), fuente, 0) == 0
                     : zip_file_add(z, nombre.c_str(), fuente, 0) >= 0);
    if (!bien) {
        zip_source_free(fuente);
        zip_discard(z);
        throw std::runtime_error("zip_file_replace");
    }
    if (zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("zip_close");
    }
}

// Removes the part `nombre` from the zip at `ruta`.
inline void QuitarParte(const std::filesystem::path& ruta, const std::string& nombre) {
    int error = 0;
    zip_t* z = zip_open(ruta.string().c_str(), 0, &error);
    if (z == nullptr)
        throw std::runtime_error("zip_open");
    const zip_int64_t indice = zip_name_locate(z, nombre.c_str(), 0);
    if (indice < 0 || zip_delete(z, static_cast<zip_uint64_t>(indice)) != 0 || zip_close(z) != 0) {
        zip_discard(z);
        throw std::runtime_error("zip_delete");
    }
}

}  // namespace manifiesto::prueba::xlsb
