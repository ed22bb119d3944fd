#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/xlsx/crc32.h"
#include "libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::CarpetaTemporal;
using prueba::EscribirArchivo;
using prueba::EscribirZip;
using prueba::LibroMinimo;

std::vector<unsigned char> Aleatorios(std::size_t cantidad) {
    std::mt19937 generador(20261217);
    std::vector<unsigned char> bytes(cantidad);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(generador());
    return bytes;
}

std::uint32_t Zlib(std::uint32_t crc, const unsigned char* p, std::size_t n) {
    return static_cast<std::uint32_t>(crc32_z(crc, p, n));
}

// Every length around the fold's steps (16 and 64 bytes), at every alignment, from a fresh start
// and from a CRC carried on; then a large buffer in uneven pieces.
TEST(Crc32, ElMismoQueElDeZlib) {
    const auto datos = Aleatorios(1 << 20);
    for (std::size_t largo = 0; largo <= 600; ++largo) {
        for (std::size_t desde = 0; desde < 16; ++desde) {
            const unsigned char* p = datos.data() + desde;
            ASSERT_EQ(xlsx::Crc32(0, p, largo), Zlib(0, p, largo)) << largo << " desde " << desde;
            ASSERT_EQ(xlsx::Crc32(0xDEADBEEF, p, largo), Zlib(0xDEADBEEF, p, largo)) << largo;
        }
    }
    std::uint32_t enPiezas = 0;
    std::size_t hecho = 0;
    for (std::size_t pieza = 1; hecho < datos.size(); pieza = pieza * 3 + 7) {
        const std::size_t n = std::min(pieza % 70000, datos.size() - hecho);
        enPiezas = xlsx::Crc32(enPiezas, datos.data() + hecho, n);
        hecho += n;
    }
    EXPECT_EQ(enPiezas, Zlib(0, datos.data(), datos.size()));
    const std::vector<unsigned char> ceros(4096, 0);
    EXPECT_EQ(xlsx::Crc32(0, ceros.data(), ceros.size()), Zlib(0, ceros.data(), ceros.size()));
}

std::string Bytes(const std::filesystem::path& ruta) {
    std::ifstream entrada(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(entrada), {}};
}

std::uint32_t U32(const std::string& b, std::size_t en) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + en, 4);  // little-endian, as the machines we build for
    return v;
}

void PonerU32(std::string& b, std::size_t en, std::uint32_t v) {
    std::memcpy(b.data() + en, &v, 4);
}

// Where the central directory's entry for `nombre` begins.
std::size_t EntradaCentral(const std::string& zip, const std::string& nombre) {
    for (std::size_t i = zip.find("PK\x01\x02"); i != std::string::npos;
         i = zip.find("PK\x01\x02", i + 4)) {
        const auto largo = static_cast<std::size_t>(static_cast<unsigned char>(zip[i + 28]) |
                                                    static_cast<unsigned char>(zip[i + 29]) << 8);
        if (zip.compare(i + 46, largo, nombre) == 0)
            return i;
    }
    throw std::runtime_error("sin entrada " + nombre);
}

std::string MensajeAlLeer(const std::filesystem::path& ruta) {
    try {
        auto fuente = AbrirLibro(ruta.string(), ConfiguracionRegional{});
        fuente->TextoCelda(1048576, 4);  // the sheet read to its end
    } catch (const Error& e) {
        return e.what();
    }
    return "(se leyó)";
}

// A deflated sheet whose bytes are not what the archive's directory says of them is refused at
// its end, as libzip refuses it; the rows before are not at stake here.
TEST(ParteZip, DatosQueNoCorrespondenAlDirectorioSonDanados) {
    std::string filas;
    for (int fila = 5; fila < 3000; ++fila) {
        const auto n = std::to_string(fila);
        filas += "<row r=\"" + n + "\"><c r=\"D" + n + "\"><v>" + n + "</v></c></row>";
    }
    const auto carpeta = CarpetaTemporal("zipdanado");
    const auto buena = carpeta / "bueno.xlsx";
    EscribirZip(buena, LibroMinimo(filas));
    EXPECT_EQ(MensajeAlLeer(buena), "(se leyó)");

    const std::string original = Bytes(buena);
    const std::size_t central = EntradaCentral(original, "xl/worksheets/sheet1.xml");
    const std::size_t local = U32(original, central + 42);
    ASSERT_EQ(original[central + 10], 8) << "la hoja debe ir comprimida";
    struct Caso {
        const char* nombre;
        std::size_t campo;  // in the central entry; the local header's is 2 bytes before
        std::uint32_t cambio;
    };
    const Caso casos[] = {
        {"CRC", 16, 1},
        {"tamaño mayor", 24, 1},
        {"tamaño menor", 24, ~0u},
        {"comprimido cortado a la mitad", 20, 0},
    };
    for (const Caso& c : casos) {
        std::string zip = original;
        std::uint32_t valor = U32(zip, central + c.campo);
        valor = c.cambio == 0 ? valor / 2 : valor + c.cambio;
        PonerU32(zip, central + c.campo, valor);
        PonerU32(zip, local + c.campo - 2, valor);
        const auto ruta = carpeta / "danado.xlsx";
        EscribirArchivo(ruta, zip);
        const std::string mensaje = MensajeAlLeer(ruta);
        EXPECT_NE(mensaje.find(
                      "los datos comprimidos de la parte «xl/worksheets/sheet1.xml» están dañados"),
                  std::string::npos)
            << c.nombre << ": " << mensaje;
    }
}

}  // namespace
}  // namespace manifiesto
