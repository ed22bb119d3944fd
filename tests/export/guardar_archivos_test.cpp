/*
 * Checks how lines become the bytes of an import file, and how three such files are saved into a
 * folder as one set. The save tests run on the real file system in a temporary folder, then
 * compare its names and contents with what a whole save or an untouched folder would show.
 * Failures come from a wrapper that makes one chosen rename throw, or from a folder or file
 * standing where the save needs something else. In those cases the save must throw ErrorGuardado
 * and leave what was there before.
 */
#include "export/guardar_archivos.h"

#include <gtest/gtest.h>

#include <array>

#include "apoyo/directorio_temporal.h"
#include "apoyo/sistema_real.h"
#include "base/entorno_envoltorio.h"
#include "export/pagina_utf8.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
namespace fs = std::filesystem;

// The \xD1 byte is not valid UTF-8 here, so it shows that a save writes bytes as given, and the
// empty BLLine.txt shows that a file with no content is still created.
std::array<ArchivoImportacion, 3> Archivos() {
    return {{{"Manifest.txt", std::string("\"M\"\r\n")},
             {"BL.txt", std::string("\"B1\"\r\n\"B\xD1\"\r\n")},
             {"BLLine.txt", std::string()}}};
}

TEST(ContenidoArchivo, CrLfTrasCadaLineaEnLaPaginaAnsi) {
    const auto ansi = PaginaWindows1252();
    EXPECT_EQ(ContenidoArchivo({}, *ansi), "");
    // One empty line still gets its line ending, unlike no lines at all, which give no bytes.
    EXPECT_EQ(ContenidoArchivo({""}, *ansi), "\r\n");
    EXPECT_EQ(ContenidoArchivo({"A", "B"}, *ansi), "A\r\nB\r\n");
    // The input is three UTF-8 characters: C3 91 becomes the single byte D1, E2 82 AC becomes 80,
    // and E4 B8 AD, which Windows-1252 lacks, becomes a question mark.
    EXPECT_EQ(ContenidoArchivo({"\xC3\x91\xE2\x82\xAC\xE4\xB8\xAD"}, *ansi), "\xD1\x80?\r\n");
    EXPECT_EQ(ContenidoArchivo({"A", "\xC3\x91", "B"}, *ansi), "A\r\n\xD1\r\nB\r\n");
}

TEST(ContenidoArchivo, Utf8ConMarcaDondeLaPaginaEsUtf8) {
    const prueba::PaginaUtf8 utf8;
    // The mark EF BB BF is written even with no lines, so an empty UTF-8 file has three bytes, not
    // zero.
    EXPECT_EQ(ContenidoArchivo({}, utf8), "\xEF\xBB\xBF");
    EXPECT_EQ(ContenidoArchivo({"\xC3\x91"}, utf8), "\xEF\xBB\xBF\xC3\x91\r\n");
}

TEST(GuardarArchivos, EscribeLosTresYNadaMas) {
    const DirectorioTemporal dir;
    GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), Archivos());
    EXPECT_EQ(dir.Nombres(), (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
    EXPECT_EQ(dir.Leer("Manifest.txt"), "\"M\"\r\n");
    EXPECT_EQ(dir.Leer("BL.txt"), "\"B1\"\r\n\"B\xD1\"\r\n");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "");
}

TEST(GuardarArchivos, ReemplazaLosAnterioresEnteros) {
    const DirectorioTemporal dir;
    // The earlier files are longer than the new ones, so writing over them without truncating
    // would leave a tail of x.
    for (const char* nombre : {"Manifest.txt", "BL.txt", "BLLine.txt"})
        dir.Escribir(nombre, std::string(10000, 'x'));
    GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), Archivos());
    EXPECT_EQ(dir.Nombres().size(), 3u);
    EXPECT_EQ(dir.Leer("Manifest.txt"), "\"M\"\r\n");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "");
}

// What a failed save must leave: the three earlier files, and nothing beside them.
void EsperarAnterioresIntactos(const DirectorioTemporal& dir) {
    EXPECT_EQ(dir.Nombres(), (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
    EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
    EXPECT_EQ(dir.Leer("BL.txt"), "viejo BL");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "viejo BLLine");
}

// Each file gets different text, so a file put back under another's name would show.
void EscribirAnteriores(const DirectorioTemporal& dir) {
    dir.Escribir("Manifest.txt", "viejo Manifest");
    dir.Escribir("BL.txt", "viejo BL");
    dir.Escribir("BLLine.txt", "viejo BLLine");
}

// Each of the six renames of a replacement over three earlier files fails in turn: the ones
// before it have already happened and must be undone.
class FalloAlReemplazar : public testing::TestWithParam<int> {};

TEST_P(FalloAlReemplazar, DejaLosArchivosAnterioresComoEstaban) {
    const DirectorioTemporal dir;
    EscribirAnteriores(dir);
    struct RenombreQueFalla : EntornoEnvoltorio {
        using EntornoEnvoltorio::EntornoEnvoltorio;
        int llamada = 0;
        int fallar = 0;
        void Renombrar(const fs::path& desde, const fs::path& hacia) override {
            // The counter equals the chosen number once only, so the later renames that undo the
            // save go through. The throw comes before the real rename, which leaves the disk as it
            // was at that call.
            if (++llamada == fallar)
                throw fs::filesystem_error(
                    "rename", desde, hacia,
                    std::make_error_code(std::errc::device_or_resource_busy));
            EntornoEnvoltorio::Renombrar(desde, hacia);
        }
    } sistema(prueba::SistemaReal());
    sistema.fallar = GetParam();
    try {
        GuardarArchivosImportacion(sistema, dir.Texto(), Archivos());
        FAIL() << "the save should fail";
    } catch (const ErrorGuardado& error) {
        // Renames go in pairs, one pair per file in the order of Archivos: 1 and 2 for
        // Manifest.txt, 3 and 4 for BL.txt, 5 and 6 for BLLine.txt. With 3, Manifest.txt is
        // already replaced and must be put back, and the error names BL.txt.
        const std::string nombre = GetParam() <= 2   ? "Manifest.txt"
                                   : GetParam() <= 4 ? "BL.txt"
                                                     : "BLLine.txt";
        EXPECT_NE(std::string(error.what()).find(nombre), std::string::npos) << error.what();
        // The expected reason comes from the same TextoError, so the check does not depend on the
        // system's wording.
        EXPECT_NE(std::string(error.what())
                      .find(prueba::SistemaReal().TextoError(
                          std::make_error_code(std::errc::device_or_resource_busy))),
                  std::string::npos)
            << error.what();
    }
    EsperarAnterioresIntactos(dir);
}

// Range leaves out its end, so this runs 1 to 6.
INSTANTIATE_TEST_SUITE_P(CadaRenombre, FalloAlReemplazar, testing::Range(1, 7));

TEST(GuardarArchivos, UnaCarpetaEnLugarDeBLtxtNoSeToca) {
    const DirectorioTemporal dir;
    EscribirAnteriores(dir);
    fs::remove(dir.Ruta() / "BL.txt");
    // The folder is not empty, so the file inside it can show whether it was moved or emptied.
    fs::create_directory(dir.Ruta() / "BL.txt");
    dir.Escribir("BL.txt/dentro", "x");
    EXPECT_THROW(GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), Archivos()),
                 ErrorGuardado);
    EXPECT_EQ(dir.Nombres(), (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
    EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
    EXPECT_EQ(dir.Leer("BL.txt/dentro"), "x");
}

TEST(GuardarArchivos, DirectorioInexistenteNoCreaNada) {
    const DirectorioTemporal dir;
    // The missing folder would lie inside the temporary one, so creating it, or anything beside
    // it, would show in the final check.
    const std::string falta = (dir.Ruta() / "no-existe").string();
    try {
        GuardarArchivosImportacion(prueba::SistemaReal(), falta, Archivos());
        FAIL() << "the save should fail";
    } catch (const ErrorGuardado& error) {
        EXPECT_NE(std::string(error.what()).find(falta), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what())
                      .find(prueba::SistemaReal().TextoError(
                          std::make_error_code(std::errc::no_such_file_or_directory))),
                  std::string::npos)
            << error.what();
    }
    EXPECT_TRUE(dir.Nombres().empty());
}

TEST(GuardarArchivos, UnArchivoEnLugarDelDirectorio) {
    const DirectorioTemporal dir;
    dir.Escribir("archivo", "x");
    EXPECT_THROW(GuardarArchivosImportacion(prueba::SistemaReal(),
                                            (dir.Ruta() / "archivo").string(), Archivos()),
                 ErrorGuardado);
    EXPECT_EQ(dir.Nombres(), std::set<std::string>{"archivo"});
}

}  // namespace
}  // namespace manifiesto
