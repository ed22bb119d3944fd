/*
 * Checks that the leer, revisar and exportar commands treat a password-protected workbook like its
 * plain twin. SetUp builds one manifest in five forms: plain .xlsx, and .xlsx and .xls each
 * encrypted once with the default password and once with another. The tests run the program on
 * them through Ejecutar and compare its output with that of the plain .xlsx, so the expected rows
 * are not written out anywhere. They need the npm writer and are skipped without it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "cifrado/cifrador_xls.h"
#include "cli/proceso_hijo.h"
#include "import/xls/archivo_compuesto.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;

// A manifest from row 5 down, written by SheetJS and encrypted by officecrypto-tool (.xlsx) or
// by the tests' own encrypter (.xls).
constexpr std::string_view kManifiesto = R"([
  ["MANIFIESTO DE CARGA"], null, null, null,
  ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL", null, 12, 345.5,
   "PRODUCTOS FARMACÉUTICOS", "LABORATORIOS ANDRÓMACO", "CL"],
  ["045", null, null, "9876 5432", null, "MVD", null, null, "TALVENOR", null, 40, 1234567.75,
   "SALMÓN", "AUSTRALES", "UY"]
])";

// The locale is fixed so that numbers and messages do not depend on the machine running the tests.
prueba::ResultadoHijo Ejecutar(const DirectorioTemporal& dir, std::vector<std::string> argumentos) {
    return prueba::EjecutarPrograma(MANIFIESTO_CLI, argumentos, {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"},
                                    dir.Ruta());
}

class ComandosConClave : public ::testing::Test {
  protected:
    void SetUp() override {
        // Skipping inside SetUp also keeps the test body from running, so no test meets files that
        // were not created.
        if (!prueba::HayEscritorNpm())
            GTEST_SKIP() << prueba::kSinEscritorNpm;
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", plano_, kManifiesto));
        // This is the well-known password that Excel tries by itself, so a workbook encrypted with
        // it opens without asking.
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", predeterminada_, kManifiesto, "VelvetSweatshop",
                                           "standard"));
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", protegido_, kManifiesto, "secreta 42"));
        const std::string xls = dir_.Archivo("plano.xls");
        ASSERT_TRUE(prueba::EscribirConNpm("biff8", xls, kManifiesto));
        // Encryption in .xls applies to the records of the Workbook stream, not to the container,
        // so the stream is taken out of the plain file first.
        const std::string workbook =
            ArchivoCompuesto(prueba::LeerArchivo(xls)).Flujo("Workbook").value_or("");
        // Encrypts the extracted stream and wraps it in a new compound file that holds just that
        // stream.
        const auto cifrar = [&](const std::string& ruta, std::string_view clave,
                                prueba_xls::MetodoXls metodo) {
            dir_.Escribir(
                ruta, prueba_xls::Compuesto(
                          {{"Workbook", prueba_xls::CifrarXls(workbook, clave, metodo).cifrado}}));
        };
        // Each .xls uses a different method, RC4 for the default password and CryptoAPI for the
        // other, so both are covered.
        cifrar(predeterminadaXls_, "VelvetSweatshop", prueba_xls::MetodoXls::Rc4);
        cifrar(protegidoXls_, "secreta 42", prueba_xls::MetodoXls::CryptoApi);
    }

    // Declared first because the paths below are built from it as the members are initialized.
    DirectorioTemporal dir_;
    std::string plano_ = dir_.Archivo("plano.xlsx");
    std::string predeterminada_ = dir_.Archivo("predeterminada.xlsx");
    std::string protegido_ = dir_.Archivo("protegido.xlsx");
    std::string predeterminadaXls_ = dir_.Archivo("predeterminada.xls");
    std::string protegidoXls_ = dir_.Archivo("protegido.xls");
};

// "leer" and "revisar" on an encrypted workbook say what they say of the same workbook plain:
// without a question for the password the spreadsheet program does not ask for either, with
// --clave (both spellings) for any other.
TEST_F(ComandosConClave, LeerYRevisarDanLoDelLibroSinCifrar) {
    for (const char* comando : {"leer", "revisar"}) {
        // The baseline has to succeed and be non-empty; otherwise two equally empty outputs would
        // pass as equal.
        const auto plano = Ejecutar(dir_, {comando, plano_});
        ASSERT_EQ(plano.codigo, 0) << plano.errores;
        ASSERT_NE(plano.salida, "");
        // The option is given both before and after the workbook, so its position must not matter.
        // The .xls files are held to the output of the plain .xlsx as well.
        for (const std::vector<std::string>& argumentos :
             {std::vector<std::string>{comando, predeterminada_},
              std::vector<std::string>{comando, protegido_, "--clave", "secreta 42"},
              std::vector<std::string>{comando, "--clave=secreta 42", protegido_},
              std::vector<std::string>{comando, predeterminadaXls_},
              std::vector<std::string>{comando, protegidoXls_, "--clave", "secreta 42"}}) {
            const auto r = Ejecutar(dir_, argumentos);
            EXPECT_EQ(r.codigo, 0) << r.errores;
            EXPECT_EQ(r.errores, "");
            EXPECT_EQ(r.salida, plano.salida) << comando;
        }
    }
}

// With no terminal to ask on, the message says how to give the password; a wrong one is said
// to be wrong; neither writes a row.
TEST_F(ComandosConClave, SinClaveOConUnaMala) {
    for (const std::string& protegido : {protegido_, protegidoXls_}) {
        const std::string prefijo = "No se pudo leer el libro «" + protegido + "»: ";
        const auto sin = Ejecutar(dir_, {"leer", protegido});
        EXPECT_EQ(sin.codigo, 1);
        EXPECT_EQ(sin.salida, "");
        EXPECT_EQ(sin.errores, prefijo +
                                   "el libro está protegido con contraseña; hace falta la "
                                   "contraseña para abrirlo\nIndique la contraseña con --clave.\n");
        // Differs from the right password only in its capital S, so it also pins that case counts.
        const auto mala = Ejecutar(dir_, {"revisar", protegido, "--clave", "Secreta 42"});
        EXPECT_EQ(mala.codigo, 1);
        EXPECT_EQ(mala.salida, "");
        EXPECT_EQ(mala.errores, prefijo + "la contraseña no es correcta\n");
        // An option without its value is a usage error, hence 2 and not the 1 of a workbook that
        // cannot be opened.
        const auto falta = Ejecutar(dir_, {"leer", protegido, "--clave"});
        EXPECT_EQ(falta.codigo, 2);
    }
}

// "exportar" writes the same files from the encrypted workbook as from the plain one.
TEST_F(ComandosConClave, ExportarConClave) {
    const std::vector<std::string> vuelo{"--vuelo", "LA1234", "--fecha", "2026-03-05"};
    const auto exportar = [&](const std::string& libro, const std::string& carpeta,
                              std::vector<std::string> mas) {
        // Each run gets its own folder, so the second cannot overwrite the first, and it is made
        // beforehand because exportar is expected to fail when the folder is missing.
        std::filesystem::create_directory(dir_.Ruta() / carpeta);
        std::vector<std::string> argumentos{"exportar", libro, "--directorio",
                                            dir_.Archivo(carpeta)};
        argumentos.insert(argumentos.end(), vuelo.begin(), vuelo.end());
        argumentos.insert(argumentos.end(), mas.begin(), mas.end());
        return Ejecutar(dir_, argumentos);
    };
    const auto plano = exportar(plano_, "plano", {});
    ASSERT_EQ(plano.codigo, 0) << plano.errores;
    const auto cifrado = exportar(protegido_, "cifrado", {"--clave", "secreta 42"});
    // Fatal, like the check on the plain run, so that files are compared only after both exports
    // have succeeded.
    ASSERT_EQ(cifrado.codigo, 0) << cifrado.errores;
    for (const char* archivo : {"Manifest.txt", "BL.txt", "BLLine.txt"}) {
        EXPECT_EQ(prueba::LeerArchivo(dir_.Ruta() / "cifrado" / archivo),
                  prueba::LeerArchivo(dir_.Ruta() / "plano" / archivo))
            << archivo;
    }
}

}  // namespace
}  // namespace manifiesto
