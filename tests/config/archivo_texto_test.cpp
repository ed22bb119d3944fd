/*
 * Checks how the bytes of a text file become UTF-8 lines, which paths count as files and how a
 * failed opening is reported. The splitting works on bytes in memory, the other tests on paths in
 * a temporary directory.
 */
#include <gtest/gtest.h>

#include "apoyo/directorio_temporal.h"
#include "apoyo/sistema_real.h"
#include "base/error.h"
#include "base/pagina_codigos.h"
#include "bytes.h"
#include "config/archivo_texto.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EnDirectorio;

using Lineas = std::vector<std::string>;

TEST(LineasDeTexto, FinesDeLineaYFinDelTexto) {
    const auto ansi = PaginaWindows1252();
    struct Caso {
        std::string bytes;
        Lineas esperado;
    };
    // CR LF is one line end but LF CR is two, hence the empty line in "a\n\rb"; an end at the
    // close of the text opens no further line, and a NUL stops the reading. A byte order mark
    // selects UTF-8 or UTF-16 (D83D DE00 joins into U+1F600); without one the code page passed
    // applies, E9 giving é.
    const Caso casos[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\rb\r", {"a", "", "b"}},
        {Bytes("a\nb\0c\nd"), {"a", "b"}},
        {"\xEF\xBB\xBF"
         "a\xC3\xA9\r\n",
         {"a\xC3\xA9"}},
        {"\xEF\xBB\xBF", {}},
        {Bytes("\xFF\xFE"
               "a\0\r\0\n\0\x3D\xD8\x00\xDE"),
         {"a", "\xF0\x9F\x98\x80"}},
        {Bytes("\xFE\xFF\0a\0\r\xD8\x3D"), {"a", "\xEF\xBF\xBD"}},  // cut surrogate
        {Bytes("\xFF\xFE"
               "a\0b"),
         {"a"}},  // an odd last byte is no character
        {"\xE9t\xE9", {"\xC3\xA9t\xC3\xA9"}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(LineasDeTexto(c.bytes, *ansi), c.esperado) << c.bytes;
}

TEST(EsArchivo, SoloLosArchivos) {
    DirectorioTemporal dir;
    dir.Escribir("a.ini", "x");
    // Named like a file, so the extension can't decide the answer.
    std::filesystem::create_directory(dir.Ruta() / "carpeta.ini");
    EXPECT_TRUE(EsArchivo((dir.Ruta() / "a.ini").string()));
    EXPECT_FALSE(EsArchivo((dir.Ruta() / "carpeta.ini").string()));
    EXPECT_FALSE(EsArchivo((dir.Ruta() / "falta.ini").string()));
    EXPECT_FALSE(EsArchivo(""));
}

TEST(LeerArchivo, UnArchivoQueNoSeAbreDiceCual) {
    DirectorioTemporal dir;
    const std::string ruta = (dir.Ruta() / "falta.ini").string();
    // FAIL is reached only if LeerArchivo returns without throwing.
    try {
        LeerArchivo(prueba::SistemaReal(), ruta);
        FAIL() << "sin error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("No se puede abrir el archivo \"" + ruta + "\""),
                  std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace manifiesto
