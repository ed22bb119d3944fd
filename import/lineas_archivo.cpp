/*
 * Cuts a file into lines through a 64 KiB buffer, and tells UTF-8 bytes from those to be converted
 * from Windows-1252. Siguiente scans bloque_ from pos_ to fin_ and calls Cargar when the two meet;
 * Volver empties the buffer so that the next call loads from the start. A line within one block is
 * returned as a view of the buffer, while the pieces of one that spans blocks gather in linea_.
 */
#include "import/lineas_archivo.h"

#include <algorithm>
#include <filesystem>

#include "base/error.h"
#include "base/utf8.h"
#include "base/windows_1252.h"
#include "import/archivo_libro.h"

namespace manifiesto {

namespace {
constexpr std::size_t kBloque = std::size_t{64} << 10;
}  // namespace

LineasArchivo::LineasArchivo(const std::string& ruta, MedidorLectura* medidor)
    : archivo_(RutaDeLibro(ruta), std::ios::binary),
      medidor_(medidor),
      bloque_(std::make_unique_for_overwrite<char[]>(kBloque)) {
    if (!archivo_)
        throw Error(MotivoSinAbrir(ruta));
    std::error_code error;
    const auto tamano = std::filesystem::file_size(RutaDeLibro(ruta), error);
    if (!error)
        tamano_ = tamano;
}

bool LineasArchivo::Cargar() {
    pos_ = 0;
    fin_ = 0;
    if (archivo_.eof())
        return false;
    archivo_.read(bloque_.get(), static_cast<std::streamsize>(kBloque));
    fin_ = static_cast<std::size_t>(archivo_.gcount());
    if (archivo_.bad())
        throw Error("no se pudo leer el archivo hasta el final");
    if (medidor_ != nullptr && fin_ > 0)
        medidor_->Sumar(fin_);
    return fin_ > 0;
}

void LineasArchivo::Volver() {
    // A read that hit the end of the file leaves failbit set, and seekg does nothing until it is
    // cleared.
    archivo_.clear();
    archivo_.seekg(0);
    pos_ = 0;
    fin_ = 0;
    saltarAvance_ = false;
}

bool LineasArchivo::Siguiente(std::string_view& linea) {
    linea_.clear();
    if (saltarAvance_) {
        saltarAvance_ = false;
        // The line feed of a CR LF pair may open the next block, so one is loaded if needed.
        if ((pos_ < fin_ || Cargar()) && bloque_[pos_] == '\n')
            ++pos_;
    }
    bool hayLinea = false;
    for (;;) {
        // A last line without an end is still returned; right after a final line end there is none
        // to give.
        if (pos_ == fin_ && !Cargar()) {
            linea = linea_;
            return hayLinea;
        }
        hayLinea = true;
        const char* inicio = bloque_.get() + pos_;
        const char* fin = bloque_.get() + fin_;
        const char* salto =
            std::find_if(inicio, fin, [](char c) { return c == '\n' || c == '\r'; });
        const auto largo = static_cast<std::size_t>(salto - inicio);
        if (linea_.size() + largo > kLineaMaxima)
            throw Error("una línea del archivo pasa de 1 MiB; no es una hoja de cálculo");
        if (salto == fin) {
            linea_.append(inicio, largo);
            pos_ = fin_;
            continue;
        }
        pos_ += largo + 1;
        saltarAvance_ = *salto == '\r';
        if (linea_.empty()) {
            linea = std::string_view(inicio, largo);
        } else {
            linea_.append(inicio, largo);
            linea = linea_;
        }
        return true;
    }
}

bool EsUtf8(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t antes = i;
        // U+FFFD written in the text takes three bytes; a step of one marks a malformed byte.
        if (LeerUtf8(bytes, i) == 0xFFFD && i - antes == 1)
            return false;
    }
    return true;
}

std::string TextoDeArchivo(std::string_view bytes) {
    return EsUtf8(bytes) ? std::string(bytes) : Windows1252AUtf8(bytes);
}

}  // namespace manifiesto
