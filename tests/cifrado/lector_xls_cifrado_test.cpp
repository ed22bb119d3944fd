/*
 * Checks the reading of encrypted .xls workbooks. The npm writer saves a long plain manifest, its
 * Workbook stream is encrypted by the tests' own encrypter and wrapped in a compound file, and the
 * result is judged twice: by an independent decryption, compared byte for byte, and by our
 * importer, compared row by row. The damage test instead builds its FILEPASS records by hand and
 * needs no npm writer, so it runs even where the others are skipped.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/clave_secreta.h"
#include "base/error.h"
#include "cifrado/cifrador_xls.h"
#include "import/clave_necesaria.h"
#include "import/importar_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/xls/archivo_compuesto.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba_xls::MetodoXls;

constexpr std::string_view kPredeterminada = "VelvetSweatshop";
// Letters beyond ASCII exercise the password's conversion to UTF-16; the wrong password used below
// changes only the case of the first one.
constexpr std::string_view kOtra = "Ñandú-7";

const ConfiguracionRegional kRegional{};

// A manifest long enough that its stream runs over many of the cipher's 1024-byte pieces and its
// table of shared texts goes on in CONTINUE records: a consolidation with house waybills, then
// direct waybills with letters beyond ASCII.
std::string Manifiesto() {
    std::string json = R"({"compartidas": true, "hojas": [{"nombre": "Manifiesto", "filas": [
  ["MANIFIESTO DE CARGA"], null, null, null,
  ["999", null, null, "11112222", null, "PUQ", null, null, "VARIOS", null, 3, 52.25,
   "CONSOLIDATION", "LAN CARGO", "CL"],
  ["NIL", null, null, "HAWB1", null, null, null, null, "PEÑA Y CÍA", null, 1.5, 0.0625,
   "ROPA USADA", "SHIPPER", "AR"])";
    // The number is different in each row and is repeated inside two texts, so those texts cannot
    // be shared between rows and the table keeps growing. For `i` = 1 the row carries 10000007, 2
    // and 1.25.
    for (int i = 0; i < 400; ++i) {
        const std::string n = std::to_string(10000000 + i * 7);
        json += R"(, ["045", null, null, ")" + n +
                R"(", null, "SCL", null, null, "CONSIGNATARIO )" + n + R"( ÁÉÍÓÚ", null, )" +
                std::to_string(i + 1) + ", " + std::to_string(i) +
                R"(.25, "PRODUCTOS FARMACÉUTICOS )" + n + R"(", "LABORATORIOS ANDRÓMACO", "CL"])";
    }
    // Closes the row list, the sheet, the sheet list and the object that the opening literal left
    // open.
    return json + "]}]}";
}

// Imports into memory; a null `clave` means that none is given, and errors pass through to the
// caller.
std::vector<FilaGuia> Filas(const std::string& ruta, const ClaveSecreta* clave = nullptr) {
    FilasEnMemoria lista;
    ImportarManifiesto(ruta, lista, kRegional, nullptr, clave);
    return std::move(lista.filas);
}

// A file without that stream gives an empty string, which the size check in `SetUp` or the
// comparison in the test then turns into a failure.
std::string Workbook(const std::string& ruta) {
    return ArchivoCompuesto(prueba::LeerArchivo(ruta)).Flujo("Workbook").value_or("");
}

// Holds the plain workbook in the two forms the test needs: its rows as our importer reads them,
// and its raw stream as input for the encrypter.
class LectorXlsCifrado : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!prueba::HayEscritorNpm())
            GTEST_SKIP() << prueba::kSinEscritorNpm;
        plano_ = dir_.Archivo("plano.xls");
        ASSERT_TRUE(prueba::EscribirConNpm("biff8", plano_, Manifiesto()));
        esperadas_ = Filas(plano_);
        // One consolidation and 400 direct waybills.
        ASSERT_EQ(esperadas_.size(), 401u);  // the house waybill goes with its consolidation
        workbook_ = Workbook(plano_);
        // More than sixteen pieces of 1024 bytes, so the cipher has to change its key many times
        // along the stream.
        ASSERT_GT(workbook_.size(), 16384u);
    }

    DirectorioTemporal dir_;
    std::string plano_;
    std::vector<FilaGuia> esperadas_;
    std::string workbook_;
};

// Each way the spreadsheet program encrypts a workbook, with the password it opens without
// asking and with another. officecrypto-tool's decryption of the file gives back the plain
// stream (bar the FILEPASS it blanks), which shows the encryption is the format's; our reading
// gives the plain workbook's rows, unasked with the default password, and with the other only
// when it is given.
TEST_F(LectorXlsCifrado, CadaMetodoYClaveDaLasFilasDelLibroPlano) {
    // With `Rc4` the encrypter ignores `bits`, so the 128 there has no effect. The 40 and 56 bit
    // cases differ in more than length: the first key is padded with zeros to 16 bytes, the second
    // is used as its 7 bytes.
    const struct {
        const char* nombre;
        MetodoXls metodo;
        int bits;
        std::string_view clave;
    } casos[] = {
        {"rc4", MetodoXls::Rc4, 128, kPredeterminada},
        {"cryptoapi-40", MetodoXls::CryptoApi, 40, kPredeterminada},
        {"cryptoapi-128", MetodoXls::CryptoApi, 128, kPredeterminada},
        {"rc4-otra", MetodoXls::Rc4, 128, kOtra},
        {"cryptoapi-40-otra", MetodoXls::CryptoApi, 40, kOtra},
        {"cryptoapi-56-otra", MetodoXls::CryptoApi, 56, kOtra},
        {"cryptoapi-128-otra", MetodoXls::CryptoApi, 128, kOtra},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const prueba_xls::LibroXlsCifrado libro =
            prueba_xls::CifrarXls(workbook_, c.clave, c.metodo, c.bits);
        const std::string ruta = dir_.Escribir(std::string(c.nombre) + ".xls",
                                               prueba_xls::Compuesto({{"Workbook", libro.cifrado}}))
                                     .string();

        const std::string descifrado = dir_.Archivo(std::string(c.nombre) + "-descifrado.xls");
        // Fatal on purpose: without the decrypted file the comparisons that follow would mean
        // nothing.
        ASSERT_TRUE(prueba::DescifrarConNpm(ruta, descifrado, c.clave));
        std::string esperado = libro.claro;
        // The blanked record keeps its length field: bytes 0 and 1, the type, become zero, bytes 2
        // and 3 stay, and everything after the 4-byte header is zero. As nothing is removed, the
        // sheet positions in `claro` still hold.
        esperado.replace(libro.inicioFilepass, 2, std::string(2, '\0'));
        esperado.replace(libro.inicioFilepass + 4, libro.largoFilepass - 4,
                         std::string(libro.largoFilepass - 4, '\0'));
        // Compared inside `EXPECT_TRUE` so that a mismatch does not print two long binary streams.
        EXPECT_TRUE(Workbook(descifrado) == esperado);
        // Our importer also has to pass over the blanked record and read this file as an
        // unencrypted one.
        EXPECT_EQ(Filas(descifrado), esperadas_);

        if (c.clave == kPredeterminada) {
            EXPECT_EQ(Filas(ruta), esperadas_);
            // The default password is tried without asking, so the checks for a missing or wrong
            // password do not apply to these cases.
            continue;
        }
        try {
            Filas(ruta);
            ADD_FAILURE() << "se abrió sin clave";
        } catch (const ClaveNecesaria& e) {
            EXPECT_FALSE(e.Incorrecta());
        }
        // A wrong password must end in the verifier's refusal, with `Incorrecta` true, and not in
        // an attempt to read garbled records.
        const ClaveSecreta mala{std::string("ñandú-7")};
        try {
            Filas(ruta, &mala);
            ADD_FAILURE() << "se abrió con otra clave";
        } catch (const ClaveNecesaria& e) {
            EXPECT_TRUE(e.Incorrecta());
            EXPECT_EQ(std::string(e.what()),
                      "No se pudo leer el libro «" + ruta + "»: la contraseña no es correcta");
        }
        const ClaveSecreta buena{std::string(c.clave)};
        EXPECT_EQ(Filas(ruta, &buena), esperadas_);
    }
}

// The reason an opening fails with, after "No se pudo leer el libro «...»: ".
std::string Motivo(const std::string& ruta) {
    // The handler for a password request comes first, so that a damaged record mistaken for a
    // password problem is reported as exactly that. The empty string returned then fails the
    // caller's comparison as well.
    try {
        Filas(ruta);
    } catch (const ClaveNecesaria& e) {
        ADD_FAILURE() << "se pidió la clave: " << e.what();
        return {};
    } catch (const Error& e) {
        const std::string prefijo = "No se pudo leer el libro «" + ruta + "»: ";
        const std::string texto = e.what();
        EXPECT_EQ(texto.substr(0, prefijo.size()), prefijo);
        // The prefix check does not stop the function, hence the guard against a message shorter
        // than the prefix.
        return texto.substr(std::min(prefijo.size(), texto.size()));
    }
    ADD_FAILURE() << "se abrió " << ruta;
    return {};
}

// A FILEPASS the reader cannot use is refused with its reason, never taken for a wrong
// password nor read as rows.
TEST(LectorXlsCifradoDanado, SeRechazaConSuMotivo) {
    using prueba_xls::U16;
    using prueba_xls::U32;
    const DirectorioTemporal dir;
    // A good CryptoAPI description to damage: version 4.2, flags, the header's size, the header.
    const std::string cabecera =
        U32(4) + U32(0) + U32(0x6801) + U32(0x8004) + U32(128) + U32(1) + U32(0) + U32(0) + U16(0);
    // Salt size 16, then 32 bytes in place of salt and encrypted verifier, then digest size 20 and
    // its 20 bytes: the layout the encrypter writes. The letters are filler; only the sizes have
    // to be right.
    const std::string verificador = U32(16) + std::string(32, 'v') + U32(20) + std::string(20, 'h');
    // The header's size is taken from the header passed in, so the two always agree here; a case
    // that needs a false size has to spell its record out.
    const auto cryptoApi = [&](const std::string& cab, const std::string& ver) {
        return U16(1) + U16(4) + U16(2) + U32(4) + U32(static_cast<std::uint32_t>(cab.size())) +
               cab + ver;
    };
    const std::string danada = "la descripción del cifrado del libro está dañada";
    const std::string otroMetodo = "el libro está cifrado con un método que no se lee";
    // The good record has 14 bytes before its 34-byte header, so cutting it to 40 ends inside the
    // header. The oversized header declares 0xFFFFFFF0 bytes, where adding 16 in 32 bits would
    // wrap to 0, so a bounds check must not overflow. The AES case differs from the good header
    // only in the algorithm number, and it expects the unsupported method's reason instead of the
    // damage one.
    const struct {
        const char* nombre;
        std::string filepass;
        std::string motivo;
    } casos[] = {
        {"vacio", "", danada},
        {"rc4-corto", U16(1) + U16(1) + U16(1) + std::string(20, 's'), danada},
        {"cryptoapi-corto", cryptoApi(cabecera, verificador).substr(0, 40), danada},
        {"cabecera-desmedida", U16(1) + U16(4) + U16(2) + U32(4) + U32(0xFFFFFFF0u), danada},
        {"sin-verificador", cryptoApi(cabecera, ""), danada},
        {"sal-de-otro-largo",
         cryptoApi(cabecera, U32(8) + std::string(40, 'v') + U32(20) + std::string(20, 'h')),
         danada},
        {"clave-de-200-bits",
         cryptoApi(U32(4) + U32(0) + U32(0x6801) + U32(0x8004) + U32(200) + U32(1) + U32(0) +
                       U32(0) + U16(0),
                   verificador),
         danada},
        {"aes",
         cryptoApi(U32(4) + U32(0) + U32(0x660E) + U32(0x8004) + U32(128) + U32(1) + U32(0) +
                       U32(0) + U16(0),
                   verificador),
         otroMetodo},
        {"version-desconocida", U16(1) + U16(5) + U16(7) + std::string(60, 'x'), otroMetodo},
        {"xor", U16(0) + U16(0x1234) + U16(0x5678),
         "el libro está protegido con contraseña con la ofuscación XOR de las versiones antiguas "
         "de Excel, que no se lee; quítesela en Excel y vuelva a intentarlo"},
    };
    for (const auto& c : casos) {
        // A small workbook is enough, since the import has to stop at the FILEPASS and its cells
        // are never expected as rows.
        const std::string libro = prueba_xls::LibroSimple(
            {prueba_xls::Numero(4, 0, 45)}, {prueba_xls::Registro(0x002F, c.filepass)});
        const std::string ruta = dir.Escribir(std::string(c.nombre) + ".xls",
                                              prueba_xls::Compuesto({{"Workbook", libro}}))
                                     .string();
        EXPECT_EQ(Motivo(ruta), c.motivo) << c.nombre;
    }
}

}  // namespace
}  // namespace manifiesto
