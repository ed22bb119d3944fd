// Hostile workbooks end in a clear message, in memory that does not grow with the file, in time
// that grows with its size at most. The large ones are written at test time as they are deflated
// and read by a child process whose address space is capped: the reader must stop them with its
// own message long before the cap would.
#include <gtest/gtest.h>
#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <string>

#include "apoyo/filas.h"
#include "apoyo/memoria_limitada.h"
#include "base/error.h"
#include "base/utf8.h"
#include "import/abrir_libro.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/xlsx/lector_xlsx.h"
#include "libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::CarpetaTemporal;
using prueba::LibroMinimo;
using prueba::ParteRepetida;
using prueba::Partes;

// Room for the reader's threads and libraries (some 150 MiB of address space, little of it
// used) and what its limits let a workbook take; far below what the hostile files below would
// need if any of it grew with them.
constexpr std::uint64_t kTope = std::uint64_t{384} << 20;

// What reading the workbook as the walk does, then its sheet to the end, stops with.
std::string Leer(const std::string& ruta, const xlsx::LimitesLectura& limites = {}) {
    try {
        auto fuente = AbrirLibroXlsx(ruta, ConfiguracionRegional{}, limites);
        FilasEnMemoria lista;
        LeerManifiesto(*fuente, lista);
        while (fuente->Siguiente() != nullptr) {
        }
    } catch (const Error& e) {
        return e.what();
    }
    return "(se leyó)";
}

// The parts of the minimal workbook, the one named replaced by the repeated one.
std::string Escribir(const std::string& carpeta, const ParteRepetida& grande,
                     const Partes& partes = LibroMinimo("")) {
    Partes resto;
    for (const auto& p : partes) {
        if (p.first != grande.nombre)
            resto.push_back(p);
    }
    const auto ruta = CarpetaTemporal(carpeta) / "hostil.xlsx";
    prueba::EscribirZipConParteRepetida(ruta, resto, grande);
    return ruta.string();
}

std::string Mensaje(const std::string& ruta, const std::string& razon) {
    return "No se pudo leer el libro «" + ruta + "»: " + razon;
}

// A part of one repeated pattern deflates a thousandfold, which the reader takes for a
// decompression bomb after 8 MiB; these tests go past that check to reach the others.
xlsx::LimitesLectura SinProporcion() {
    xlsx::LimitesLectura limites;
    limites.proporcion = std::uint64_t{1} << 40;
    return limites;
}

// UTF-16LE from UTF-8 text: parts in UTF-16 go through the reader's transcoding.
std::string Utf16(std::string_view utf8) {
    std::string salida;
    for (const char16_t u : Utf8AUtf16(utf8)) {
        salida += static_cast<char>(u & 0xFF);
        salida += static_cast<char>(u >> 8);
    }
    return salida;
}

const std::string kUtf16 = "\xFF\xFE" + Utf16("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n");
constexpr std::uint64_t kTreintaMillones = 30'000'000;

TEST(LibrosHostiles, AnidamientoSinFondoEnCualquierParte) {
    if (!prueba::kHayTopeDeMemoria)
        GTEST_SKIP() << "sin tope de memoria aquí";
    const struct {
        const char* nombre;
        ParteRepetida parte;
        const char* razon;
    } casos[] = {
        {"hoja en UTF-16",
         {"xl/worksheets/sheet1.xml", kUtf16 + Utf16("<worksheet>"), Utf16("<a>"), kTreintaMillones,
          ""},
         "el XML de la parte «xl/worksheets/sheet1.xml» anida más de 256 elementos (línea 2)"},
        {"libro",
         {"xl/workbook.xml", "<workbook>", "<a>", kTreintaMillones, ""},
         "el XML de la parte «xl/workbook.xml» anida más de 256 elementos (línea 1)"},
        {"relaciones",
         {"_rels/.rels", "<Relationships>", "<x:a>", kTreintaMillones, ""},
         "el XML de la parte «_rels/.rels» anida más de 256 elementos (línea 1)"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string ruta = Escribir("anidada", c.parte);
        EXPECT_EQ(prueba::EnProcesoConMemoria(kTope, [&] { return Leer(ruta); }),
                  Mensaje(ruta, c.razon));
    }
}

// A quarter of a gigabyte in one attribute, through the transcoding of UTF-16 and in a part read
// whole: the scanner stops at its tag limit, in time proportional to what it read.
TEST(LibrosHostiles, AtributoDesmedido) {
    if (!prueba::kHayTopeDeMemoria)
        GTEST_SKIP() << "sin tope de memoria aquí";
    constexpr std::uint64_t kCuartoDeGiga = std::uint64_t{256} << 20;
    const struct {
        ParteRepetida parte;
        const char* razon;
    } casos[] = {
        {{"xl/worksheets/sheet1.xml", kUtf16 + Utf16("<worksheet a=\""), Utf16("\xC3\xA9"),
          kCuartoDeGiga / 2, Utf16("\"/>")},
         "el XML de la parte «xl/worksheets/sheet1.xml» tiene un elemento desmedido (línea 2)"},
        {{"xl/workbook.xml", "<workbook a='", "a", kCuartoDeGiga, "'/>"},
         "el XML de la parte «xl/workbook.xml» tiene un elemento desmedido (línea 1)"},
    };
    for (const auto& c : casos) {
        const std::string ruta = Escribir("atributo", c.parte);
        EXPECT_EQ(prueba::EnProcesoConMemoria(kTope, [&] { return Leer(ruta, SinProporcion()); }),
                  Mensaje(ruta, c.razon));
    }
}

// Eight million cells at one place, as a sheet that held them all would not fit under the cap:
// read as a stream they cost nothing, the last one counts.
TEST(LibrosHostiles, HojaDeMillonesDeCeldas) {
    if (!prueba::kHayTopeDeMemoria)
        GTEST_SKIP() << "sin tope de memoria aquí";
    const std::string ruta =
        Escribir("celdas", {"xl/worksheets/sheet1.xml", "<worksheet><sheetData><row r=\"5\">",
                            "<c r=\"D5\"><v>1</v></c>", 8'000'000,
                            "<c r=\"D5\" t=\"e\"><v>#N/A</v></c></row></sheetData></worksheet>"});
    EXPECT_EQ(prueba::EnProcesoConMemoria(std::uint64_t{256} << 20,
                                          [&] { return Leer(ruta, SinProporcion()); }),
              "Could not convert variant of type (Dispatch) into type (OleStr)\nHoja M, celda D5");
}

// The shared strings are held whole, within a count and a size: past them, a clear message.
// (The .xls tests prove the same table at its real limits under a memory cap.)
TEST(LibrosHostiles, CadenasCompartidasSinFin) {
    const auto partes =
        LibroMinimo("<row r=\"5\"><c r=\"D5\" t=\"s\"><v>0</v></c></row>", "<si><t>a</t></si>");
    xlsx::LimitesLectura limites;
    limites.cadenas.textos = 1000;
    limites.cadenas.bytes = std::uint64_t{1} << 20;
    const struct {
        ParteRepetida parte;
        const char* razon;
    } casos[] = {
        {{"xl/sharedStrings.xml", "<sst>", "<si/>", 1001, "</sst>"},
         "la tabla de cadenas compartidas tiene más de 1000 cadenas"},
        {{"xl/sharedStrings.xml", "<sst>", "<si><t>" + std::string(600000, 'x') + "</t></si>", 2,
          "</sst>"},
         "la tabla de cadenas compartidas tiene más de 1 MiB de texto"},
        {{"xl/sharedStrings.xml", "<sst>",
          "<si><r><t>" + std::string(600000, 'x') + "</t></r></si>", 2, "</sst>"},
         "la tabla de cadenas compartidas tiene más de 1 MiB de texto"},
    };
    for (const auto& c : casos) {
        const std::string ruta = Escribir("cadenas", c.parte, partes);
        EXPECT_EQ(Leer(ruta, limites), Mensaje(ruta, c.razon));
    }
}

// A FIFO would block the read for ever, a device never end it: only regular files are read.
TEST(LibrosHostiles, SoloArchivosComunes) {
    const auto carpeta = CarpetaTemporal("fifo");
    EXPECT_EQ(Leer(carpeta.string()), Mensaje(carpeta.string(), "es una carpeta, no un archivo"));
#if !defined(_WIN32)
    const std::string fifo = (carpeta / "manifiesto.xlsx").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(Leer(fifo), Mensaje(fifo, "es una tubería (FIFO), no un archivo"));
    EXPECT_EQ(Leer("/dev/zero"), Mensaje("/dev/zero", "es un dispositivo, no un archivo"));
#endif
}

}  // namespace
}  // namespace manifiesto
