// Archives whose directory has far more entries than a workbook: the reader keeps the first
// ones and looks the rest up in the file, so that memory does not grow with the entries.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/error.h"
#include "import/leer_manifiesto.h"
#include "import/mensaje_libro.h"
#include "import/sumidero_guias.h"
#include "import/xlsx/lector_xlsx.h"
#include "libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::CarpetaTemporal;
using prueba::Partes;

void Poner16(std::string& s, std::uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Poner32(std::string& s, std::uint32_t v) {
    Poner16(s, v & 0xFFFF);
    Poner16(s, v >> 16);
}
void Poner64(std::string& s, std::uint64_t v) {
    Poner32(s, static_cast<std::uint32_t>(v));
    Poner32(s, static_cast<std::uint32_t>(v >> 32));
}

// What an entry of the zip below may say of itself that is not so.
struct Falsedad {
    std::uint16_t banderas = 0;
    std::uint16_t metodo = 0;
    std::uint32_t crc = 0;         // added to the true one
    std::uint32_t tamano = 0;      // added to the true one, in both sizes
    std::uint32_t firmaLocal = 0;  // instead of the local header's, when not 0
};

// A zip written byte by byte: every part stored, `vacias` empty entries ("relleno/N") before or
// after them, the end records of ZIP64 when the entries do not fit the plain one.
class ZipAMano {
  public:
    void Agregar(const std::string& nombre, const std::string& datos, const Falsedad& f = {}) {
        const auto crc = f.crc + static_cast<std::uint32_t>(
                                     crc32(0, reinterpret_cast<const Bytef*>(datos.data()),
                                           static_cast<uInt>(datos.size())));
        const std::size_t tamano = datos.size() + f.tamano;
        const std::uint64_t local = archivo_.size();
        Encabezado(archivo_, f.firmaLocal != 0 ? f.firmaLocal : 0x04034b50, crc, tamano, nombre, f);
        archivo_ += nombre;
        archivo_ += datos;
        Encabezado(directorio_, 0x02014b50, crc, tamano, nombre, f);
        Poner16(directorio_, 0);  // comment
        Poner16(directorio_, 0);  // disk
        Poner16(directorio_, 0);  // internal attributes
        Poner32(directorio_, 0);  // external attributes
        Poner32(directorio_, static_cast<std::uint32_t>(local));
        directorio_ += nombre;
        ++entradas_;
    }
    void Vacias(std::uint64_t cantidad) {
        for (std::uint64_t i = 0; i < cantidad; ++i)
            Agregar("relleno/" + std::to_string(vaciasAgregadas_++), "");
    }
    void Escribir(const std::filesystem::path& ruta) const {
        std::string fin;
        const std::uint64_t inicio = archivo_.size();
        const std::uint64_t donde64 = inicio + directorio_.size();
        const bool zip64 = entradas_ > 0xFFFF;
        if (zip64) {
            Poner32(fin, 0x06064b50);
            Poner64(fin, 44);
            Poner16(fin, 45);
            Poner16(fin, 45);
            Poner32(fin, 0);
            Poner32(fin, 0);
            Poner64(fin, entradas_);
            Poner64(fin, entradas_);
            Poner64(fin, directorio_.size());
            Poner64(fin, inicio);
            Poner32(fin, 0x07064b50);
            Poner32(fin, 0);
            Poner64(fin, donde64);
            Poner32(fin, 1);
        }
        Poner32(fin, 0x06054b50);
        Poner32(fin, 0);  // disks
        const auto cantidad = static_cast<std::uint32_t>(zip64 ? 0xFFFF : entradas_);
        Poner16(fin, cantidad);
        Poner16(fin, cantidad);
        Poner32(fin, static_cast<std::uint32_t>(directorio_.size()));
        Poner32(fin, static_cast<std::uint32_t>(inicio));
        Poner16(fin, 0);
        std::ofstream(ruta, std::ios::binary) << archivo_ << directorio_ << fin;
    }

  private:
    // What local header and directory entry share, from the signature to the extra's length;
    // the directory's has the versions' two bytes more.
    static void Encabezado(std::string& s, std::uint32_t firma, std::uint32_t crc,
                           std::size_t tamano, const std::string& nombre, const Falsedad& f) {
        Poner32(s, firma);
        if (firma == 0x02014b50)
            Poner16(s, 20);  // made by
        Poner16(s, 20);      // needed
        Poner16(s, f.banderas);
        Poner16(s, f.metodo);
        Poner32(s, 0);  // time and date
        Poner32(s, crc);
        Poner32(s, static_cast<std::uint32_t>(tamano));
        Poner32(s, static_cast<std::uint32_t>(tamano));
        Poner16(s, static_cast<std::uint32_t>(nombre.size()));
        Poner16(s, 0);
    }

    std::string archivo_;
    std::string directorio_;
    std::uint64_t entradas_ = 0;
    std::uint64_t vaciasAgregadas_ = 0;
};

// Waybill 12345675 in D5, and the sheet that says so.
const Partes kLibro = prueba::LibroMinimo(
    "<row r=\"5\"><c r=\"A5\" t=\"inlineStr\"><is><t>045</t></is></c>"
    "<c r=\"D5\" t=\"inlineStr\"><is><t>12345675</t></is></c></row>");

// The caption of each row read, or the message the read stopped with.
std::string Guias(const std::filesystem::path& ruta, const xlsx::LimitesLectura& limites) {
    try {
        auto fuente = AbrirLibroXlsx(ruta.string(), ConfiguracionRegional{}, limites);
        FilasEnMemoria lista;
        LeerManifiesto(*fuente, lista);
        std::string guias;
        for (const FilaGuia& fila : lista.filas)
            guias += std::string(fila.Titulo()) + ";";
        return guias;
    } catch (const Error& e) {
        return e.what();
    }
}

TEST(MuchasEntradas, ElLibroSeLeeDondeQuieraQueEstenSusPartes) {
    struct Caso {
        const char* nombre;
        std::uint64_t antes, despues;  // empty entries before and after the parts
        std::size_t guardadas;
    };
    const std::vector<Caso> casos{
        {"200.000 entradas después", 0, 200'000, xlsx::LimitesLectura{}.entradasGuardadas},
        {"200.000 entradas antes", 200'000, 0, xlsx::LimitesLectura{}.entradasGuardadas},
        {"partes a ambos lados del límite", 3, 100, 5},
        {"ninguna entrada guardada", 10, 10, 0},
        {"todas guardadas, justo", 0, 0, kLibro.size()},
    };
    const auto carpeta = CarpetaTemporal("muchas_entradas");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ZipAMano zip;
        zip.Vacias(c.antes);
        for (const auto& [nombre, datos] : kLibro)
            zip.Agregar(nombre, datos);
        zip.Vacias(c.despues);
        const auto ruta = carpeta / "libro.xlsx";
        zip.Escribir(ruta);
        xlsx::LimitesLectura limites;
        limites.entradasGuardadas = c.guardadas;
        EXPECT_EQ(Guias(ruta, limites), "04512345675;");
    }
}

// Of two parts with the same name the first in the directory is read, whether either was kept
// in memory or not.
TEST(MuchasEntradas, DeDosPartesIgualesValeLaPrimera) {
    const std::string hoja = "xl/worksheets/sheet1.xml";
    const std::string otra = prueba::Xml(
        "<worksheet xmlns=\"" + std::string(prueba::kNsHoja) +
        "\"><sheetData><row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>999</t></is></c></row>"
        "</sheetData></worksheet>");
    const auto carpeta = CarpetaTemporal("muchas_entradas_iguales");
    for (const std::size_t guardadas : {std::size_t{0}, std::size_t{3}, kLibro.size() + 10}) {
        SCOPED_TRACE(guardadas);
        ZipAMano zip;
        for (const auto& [nombre, datos] : kLibro)
            zip.Agregar(nombre, datos);
        zip.Vacias(2);
        zip.Agregar("XL\\Worksheets\\Sheet1.xml", otra);  // the same name, as the reader sees it
        const auto ruta = carpeta / "libro.xlsx";
        zip.Escribir(ruta);
        xlsx::LimitesLectura limites;
        limites.entradasGuardadas = guardadas;
        EXPECT_EQ(Guias(ruta, limites), "04512345675;");
    }
}

// What the directory or a local header says wrongly of the sheet, stored as it is, stops the
// read with the reason.
TEST(MuchasEntradas, UnaParteQueNoEsLoQueDiceElDirectorio) {
    const std::string hoja = "xl/worksheets/sheet1.xml";
    const struct {
        const char* nombre;
        Falsedad falsedad;
        std::string razon;
    } casos[] = {
        {"CRC", {.crc = 1}, "los datos comprimidos de la parte «" + hoja + "» están dañados"},
        {"más larga que el archivo",
         {.tamano = 1u << 20},
         "el archivo está dañado (parte «" + hoja + "»)"},
        {"sin su encabezado local",
         {.firmaLocal = 0x08074b50},
         "el archivo está dañado (parte «" + hoja + "»)"},
        {"cifrada", {.banderas = 1}, std::string(kMotivoContrasena)},
        {"comprimida con bzip2",
         {.metodo = 12},
         "la parte «" + hoja + "» usa un método de compresión no admitido"},
    };
    const auto ruta = CarpetaTemporal("muchas_entradas_falsas") / "libro.xlsx";
    for (const auto& c : casos) {
        for (const std::size_t guardadas : {std::size_t{0}, std::size_t{100}}) {
            SCOPED_TRACE(std::string(c.nombre) + ", " + std::to_string(guardadas));
            ZipAMano zip;
            for (const auto& [nombre, datos] : kLibro)
                zip.Agregar(nombre, datos, nombre == hoja ? c.falsedad : Falsedad{});
            zip.Escribir(ruta);
            xlsx::LimitesLectura limites;
            limites.entradasGuardadas = guardadas;
            EXPECT_EQ(Guias(ruta, limites),
                      "No se pudo leer el libro «" + ruta.string() + "»: " + c.razon);
        }
    }
}

// A directory whose entries run past the size it declares is refused, whether the entries past
// it were to be kept or looked up later.
TEST(MuchasEntradas, UnDirectorioIncompletoSeRechaza) {
    ZipAMano zip;
    zip.Vacias(50);
    for (const auto& [nombre, datos] : kLibro)
        zip.Agregar(nombre, datos);
    const auto carpeta = CarpetaTemporal("muchas_entradas_cortado");
    const auto ruta = carpeta / "libro.xlsx";
    zip.Escribir(ruta);
    std::string bytes;
    {
        std::ifstream archivo(ruta, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(archivo), {});
    }
    // The directory's size in the end record made a quarter of what it is.
    const std::size_t fin = bytes.size() - 22;
    std::uint32_t tamano = 0;
    for (int i = 3; i >= 0; --i)
        tamano =
            tamano << 8 | static_cast<unsigned char>(bytes[fin + 12 + static_cast<std::size_t>(i)]);
    std::string cortado = bytes;
    const std::uint32_t cuarto = tamano / 4;
    for (int i = 0; i < 4; ++i)
        cortado[fin + 12 + static_cast<std::size_t>(i)] = static_cast<char>(cuarto >> (8 * i));
    prueba::EscribirArchivo(ruta, cortado);
    for (const std::size_t guardadas : {std::size_t{0}, std::size_t{1000}}) {
        xlsx::LimitesLectura limites;
        limites.entradasGuardadas = guardadas;
        const std::string mensaje = Guias(ruta, limites);
        EXPECT_NE(mensaje.find("no es un ZIP válido"), std::string::npos) << mensaje;
    }
}

}  // namespace
}  // namespace manifiesto
