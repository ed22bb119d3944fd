/*
 * Checks that password-protected .xlsx workbooks open, ask for a password or are refused as they
 * should be. The npm writer produces the encrypted files, the importer reads them, and the rows
 * are compared with those of the same manifest saved in clear. For the damage cases an encrypted
 * file is split into its description and its package, one of them is altered, and both are packed
 * again into a compound file whose error text must match exactly. Where the npm writer is not
 * available the tests are skipped.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/clave_secreta.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/clave_necesaria.h"
#include "import/importar_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/xls/archivo_compuesto.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;

// A consolidation with its house waybills and a direct waybill, from row 5 down, with letters
// beyond ASCII, a date-like text and decimals.
constexpr std::string_view kManifiesto = R"([
  ["MANIFIESTO DE CARGA"], null, null, null,
  ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL", null, 12, 345.5,
   "PRODUCTOS FARMACÉUTICOS", "LABORATORIOS ANDRÓMACO", "CL"],
  ["999", null, null, "11112222", null, "PUQ", null, null, "VARIOS", null, 3, 52.25,
   "CONSOLIDATION", "LAN CARGO", "CL"],
  ["NIL", null, null, "HAWB1", null, null, null, null, "PEÑA Y CÍA", null, 1.5, 0.0625,
   "ROPA USADA", "SHIPPER", "AR"],
  ["045", null, null, "9876 5432", null, "MVD", null, null, "TALVENOR", null, 40, 1234567.75,
   "SALMÓN", "AUSTRALES", "UY"]
])";

constexpr std::string_view kPredeterminada = "VelvetSweatshop";
// The letters beyond ASCII make the text encoding matter when the key is derived. The wrong
// password used below differs from this one only in the case of its first letter.
constexpr std::string_view kOtra = "Ñandú-7 clave";

const ConfiguracionRegional kRegional{};

// Runs the whole import into memory and hands the rows over. A null `clave` means that no password
// is given. Errors are left to reach the caller, which is what the password tests catch.
std::vector<FilaGuia> Filas(const std::string& ruta, const ClaveSecreta* clave = nullptr) {
    FilasEnMemoria lista;
    ImportarManifiesto(ruta, lista, kRegional, nullptr, clave);
    return std::move(lista.filas);
}

// The reason an opening fails with, after "No se pudo leer el libro «...»: ".
std::string Motivo(const std::string& ruta, const ClaveSecreta* clave = nullptr) {
    // The rows are dropped, since only the exception matters here.
    try {
        Filas(ruta, clave);
    } catch (const Error& e) {
        const std::string prefijo = "No se pudo leer el libro «" + ruta + "»: ";
        const std::string texto = e.what();
        EXPECT_EQ(texto.substr(0, prefijo.size()), prefijo);
        // The check above does not stop the function, so the text may be shorter than the prefix;
        // taking the smaller length keeps `substr` from throwing.
        return texto.substr(std::min(prefijo.size(), texto.size()));
    }
    // Reached only when the import threw nothing. The empty reason returned next will not match
    // the one the caller expects either.
    ADD_FAILURE() << "se abrió " << ruta;
    return {};
}

// The parameter is the kind of encryption asked of the npm writer, so each test runs once per
// kind, with a directory and a plain workbook of its own.
class LectorCifrado : public ::testing::TestWithParam<const char*> {
  protected:
    void SetUp() override {
        // A skip or a failed assertion in `SetUp` keeps the test's body from running, so the
        // bodies can count on `plano_` being there.
        if (!prueba::HayEscritorNpm())
            GTEST_SKIP() << prueba::kSinEscritorNpm;
        plano_ = dir_.Archivo("plano.xlsx");
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", plano_, kManifiesto));
    }
    // The manifest encrypted with `clave` in the kind under test.
    std::string Cifrado(std::string_view clave) {
        // The counter goes up before it is used, giving cifrado-1.xlsx, cifrado-2.xlsx and so on,
        // so a second call in one test does not overwrite the first file.
        const std::string ruta = dir_.Archivo("cifrado-" + std::to_string(++escritos_) + ".xlsx");
        // `EXPECT` rather than `ASSERT`, because gtest's fatal assertions only work in functions
        // that return void. After a failed write the path is still returned and the import fails
        // in turn.
        EXPECT_TRUE(prueba::EscribirConNpm("xlsx", ruta, kManifiesto, clave, GetParam()));
        return ruta;
    }

    DirectorioTemporal dir_;
    std::string plano_;
    int escritos_ = 0;
};

// The password the spreadsheet program opens without asking needs none here either, and the
// rows are those of the same workbook unencrypted.
TEST_P(LectorCifrado, LaClavePredeterminadaAbreSinPreguntar) {
    const std::vector<FilaGuia> esperadas = Filas(plano_);
    // Four rows of data give three results, as the house waybill is kept with its consolidation.
    // The count also rules out a comparison of two empty lists that would pass for nothing.
    ASSERT_EQ(esperadas.size(), 3u);
    EXPECT_EQ(Filas(Cifrado(kPredeterminada)), esperadas);
}

// Any other password: without it the error asks for it; with it, the rows; a wrong one is said
// to be wrong.
TEST_P(LectorCifrado, OtraClaveSePideYSeComprueba) {
    const std::string ruta = Cifrado(kOtra);
    // With no password given, the error must be the one that asks for it, and `Incorrecta` must be
    // false; a caller can thus tell a first request from a failed attempt.
    try {
        Filas(ruta);
        ADD_FAILURE() << "se abrió sin clave";
    } catch (const ClaveNecesaria& e) {
        EXPECT_FALSE(e.Incorrecta());
        EXPECT_EQ(std::string(e.what()), "No se pudo leer el libro «" + ruta +
                                             "»: el libro está protegido con contraseña; hace "
                                             "falta la contraseña para abrirlo");
    }
    // Only the case of the first letter differs, so a reader that folded case before deriving the
    // key would wrongly open the workbook.
    const ClaveSecreta mala{std::string("ñandú-7 clave")};
    try {
        Filas(ruta, &mala);
        ADD_FAILURE() << "se abrió con otra clave";
    } catch (const ClaveNecesaria& e) {
        EXPECT_TRUE(e.Incorrecta());
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo leer el libro «" + ruta + "»: la contraseña no es correcta");
    }
    // The right password is tried on the same file after both failures, so neither of them may
    // leave anything behind that changes the outcome.
    const ClaveSecreta buena{std::string(kOtra)};
    EXPECT_EQ(Filas(ruta, &buena), Filas(plano_));
}

// The `TEST_P` bodies run only through this line, once for each value; the strings reach the npm
// writer unchanged through `GetParam`.
INSTANTIATE_TEST_SUITE_P(Cifrados, LectorCifrado, ::testing::Values("agile", "standard"));

// The two streams of an encrypted workbook, to be put back damaged in a compound file of the
// tests' own.
struct Flujos {
    std::string informacion;
    std::string paquete;
};

// A stream that is absent comes back empty instead of failing here, so callers have to check what
// they got before indexing into it.
Flujos Extraer(const std::string& ruta) {
    const ArchivoCompuesto compuesto(prueba::LeerArchivo(ruta));
    return {compuesto.Flujo("EncryptionInfo").value_or(""),
            compuesto.Flujo("EncryptedPackage").value_or("")};
}

// Only the first occurrence changes. When `de` is absent the failure is recorded and the text
// returned as it was, so a case cannot pass quietly without its damage.
std::string Reemplazar(std::string texto, std::string_view de, std::string_view a) {
    const auto donde = texto.find(de);
    EXPECT_NE(donde, std::string::npos) << de;
    if (donde != std::string::npos)
        texto.replace(donde, de.size(), a);
    return texto;
}

// The first character of an attribute's value changed for another Base64 character.
std::string OtroValor(std::string texto, std::string_view atributo) {
    const auto donde = texto.find(std::string(atributo) + "=\"");
    EXPECT_NE(donde, std::string::npos) << atributo;
    if (donde != std::string::npos) {
        // Skips the name, the equals sign and the quote: for the 16 letters of `encryptedHmacKey`
        // the value starts 18 characters on.
        char& c = texto[donde + atributo.size() + 2];
        // The character always changes, and the value stays valid Base64 of the same length, so
        // the refusal has to come from the integrity check and not from decoding.
        c = c == 'A' ? 'B' : 'A';
    }
    return texto;
}

// Damage is refused with a reason, never read as rows nor taken for a wrong password.
TEST(LectorCifradoDanado, SeRechazaConSuMotivo) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    const std::string agil = dir.Archivo("agil.xlsx");
    const std::string estandar = dir.Archivo("estandar.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", agil, kManifiesto, kPredeterminada, "agile"));
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", estandar, kManifiesto, kPredeterminada, "standard"));
    const Flujos a = Extraer(agil);
    const Flujos e = Extraer(estandar);
    // These sizes make the fixed offsets below valid: up to byte 71 of the package, 100 bytes cut
    // from its end, and bytes 8 and 9 of the description.
    ASSERT_GT(a.paquete.size(), 4096u);
    ASSERT_GT(e.informacion.size(), 100u);

    // The standard kind's verifier follows its header, whose size is at byte 8: the salt's size
    // first (16).
    std::string verificadorDanado = e.informacion;
    {
        // The size is a little-endian number at byte 8 and the header starts at byte 12, so the
        // verifier starts at 12 plus that size. The low two bytes are enough for a header this
        // small.
        const auto cabecera =
            static_cast<std::size_t>(static_cast<unsigned char>(verificadorDanado[8]) |
                                     static_cast<unsigned char>(verificadorDanado[9]) << 8);
        ASSERT_LT(12 + cabecera, verificadorDanado.size());
        // Confirms that the offset really lands on the salt's size before it is changed from 16 to
        // 17; otherwise the case might damage some other field.
        ASSERT_EQ(verificadorDanado[12 + cabecera], '\x10');
        verificadorDanado[12 + cabecera] = '\x11';
    }
    std::string paqueteCorto = a.paquete;
    // The length declared at the front is left alone, so the package now promises more than it
    // holds. Cutting 100 bytes also leaves a partial cipher block, as 100 is not a multiple of 16.
    paqueteCorto.resize(paqueteCorto.size() - 100);
    std::string paqueteGrande = a.paquete;
    // Byte 7 is the top one of the 8-byte little-endian length, so a 1 there declares at least
    // 2^56 bytes. The reader has to compare it with the stream before relying on it.
    paqueteGrande[7] = '\x01';  // declares far more than the stream holds
    std::string paqueteAlterado = a.paquete;
    // Starts past the 8-byte length, so the size still holds and four 16-byte cipher blocks turn
    // to garbage. The reason expected is the integrity one, not a complaint about the broken
    // workbook inside.
    for (std::size_t i = 0; i < 64; ++i)
        paqueteAlterado[8 + i] = static_cast<char>(paqueteAlterado[8 + i] ^ 0x5A);
    // The last block's last byte flipped, and a byte added past the blocks, which decryption
    // leaves out: the decrypted workbook is whole or the same, only the HMAC over the package
    // tells.
    std::string ultimoAlterado = a.paquete;
    ultimoAlterado.back() = static_cast<char>(ultimoAlterado.back() ^ 0x01);
    // Adding the character appends one real zero byte; the string literal "\0" would append
    // nothing.
    const std::string alargado = a.paquete + '\0';
    const std::string integridad =
        "el libro cifrado fue alterado después de guardarse o está dañado: su comprobación de "
        "integridad no coincide";

    // Each case names its file, the streams to pack and the exact reason expected. The extensible
    // version is built with an explicit length of 4, because its bytes include zeros that would
    // end a plain literal early. In the last case the HMAC's key stays but its value is gone,
    // which counts as damage, whereas a description with no integrity element at all is accepted
    // by the test further down.
    const struct {
        const char* nombre;
        std::vector<std::pair<std::string, std::string>> flujos;
        std::string motivo;
    } casos[] = {
        {"sin-informacion",
         {{"EncryptedPackage", a.paquete}},
         "el libro está cifrado pero falta la descripción de su cifrado"},
        {"informacion-corta",
         {{"EncryptionInfo", a.informacion.substr(0, 6)}, {"EncryptedPackage", a.paquete}},
         "la descripción del cifrado del libro está dañada"},
        {"xml-sin-clave",
         {{"EncryptionInfo", Reemplazar(a.informacion, "<keyData", "<keyDatos")},
          {"EncryptedPackage", a.paquete}},
         "la descripción del cifrado del libro está dañada"},
        {"xml-roto",
         {{"EncryptionInfo", a.informacion.substr(0, a.informacion.size() / 2)},
          {"EncryptedPackage", a.paquete}},
         "la descripción del cifrado del libro está dañada"},
        {"sal-no-base64",
         {{"EncryptionInfo", Reemplazar(a.informacion, "saltValue=\"", "saltValue=\"*")},
          {"EncryptedPackage", a.paquete}},
         "la descripción del cifrado tiene un valor que no está en Base64"},
        {"otro-algoritmo",
         {{"EncryptionInfo",
           Reemplazar(a.informacion, "cipherAlgorithm=\"AES\"", "cipherAlgorithm=\"DES\"")},
          {"EncryptedPackage", a.paquete}},
         "el libro está cifrado con el algoritmo «DES», que este programa no sabe descifrar"},
        {"version-extensible",
         {{"EncryptionInfo", std::string("\x04\x00\x03\x00", 4) + e.informacion.substr(4)},
          {"EncryptedPackage", e.paquete}},
         "el libro está cifrado con un cifrado extensible de terceros, que este programa no sabe "
         "descifrar"},
        {"verificador-danado",
         {{"EncryptionInfo", verificadorDanado}, {"EncryptedPackage", e.paquete}},
         "la descripción del cifrado del libro está dañada"},
        {"paquete-corto",
         {{"EncryptionInfo", a.informacion}, {"EncryptedPackage", paqueteCorto}},
         "el contenido cifrado del libro está dañado o incompleto"},
        {"paquete-desmedido",
         {{"EncryptionInfo", a.informacion}, {"EncryptedPackage", paqueteGrande}},
         "el contenido cifrado del libro está dañado o incompleto"},
        {"paquete-alterado",
         {{"EncryptionInfo", a.informacion}, {"EncryptedPackage", paqueteAlterado}},
         integridad},
        {"ultimo-alterado",
         {{"EncryptionInfo", a.informacion}, {"EncryptedPackage", ultimoAlterado}},
         integridad},
        {"alargado",
         {{"EncryptionInfo", a.informacion}, {"EncryptedPackage", alargado}},
         integridad},
        {"hmac-alterado",
         {{"EncryptionInfo", OtroValor(a.informacion, "encryptedHmacValue")},
          {"EncryptedPackage", a.paquete}},
         integridad},
        {"clave-hmac-alterada",
         {{"EncryptionInfo", OtroValor(a.informacion, "encryptedHmacKey")},
          {"EncryptedPackage", a.paquete}},
         integridad},
        {"integridad-a-medias",
         {{"EncryptionInfo", Reemplazar(a.informacion, "encryptedHmacValue=", "otroValor=")},
          {"EncryptedPackage", a.paquete}},
         "la descripción del cifrado del libro está dañada"},
    };
    for (const auto& c : casos) {
        // Both source files use the default password, so no case needs one given, and a reader
        // that took the damage for a wrong password would show up as a different reason.
        const std::string ruta =
            dir.Escribir(std::string(c.nombre) + ".xlsx", prueba_xls::Compuesto(c.flujos)).string();
        EXPECT_EQ(Motivo(ruta), c.motivo) << c.nombre;
    }
}

// A writer may leave the integrity check out: the workbook is then read without it.
TEST(LectorCifradoSinIntegridad, SeLeeSinComprobarla) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    const std::string plano = dir.Archivo("plano.xlsx");
    const std::string agil = dir.Archivo("agil.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", plano, kManifiesto));
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", agil, kManifiesto, kPredeterminada, "agile"));
    const Flujos a = Extraer(agil);
    std::string informacion = a.informacion;
    const auto inicio = informacion.find("<dataIntegrity");
    ASSERT_NE(inicio, std::string::npos);
    // Erases from the opening bracket through the closing "/>": with the element at 100 and its
    // end found at 180, 82 characters go. The rest of the description, the password's part
    // included, stays as written.
    informacion.erase(inicio, informacion.find("/>", inicio) + 2 - inicio);
    // The package goes back untouched, so the missing integrity element is the only difference
    // from a file that opens normally.
    const std::string ruta = dir.Escribir("sin-integridad.xlsx",
                                          prueba_xls::Compuesto({{"EncryptionInfo", informacion},
                                                                 {"EncryptedPackage", a.paquete}}))
                                 .string();
    EXPECT_EQ(Filas(ruta), Filas(plano));
}

}  // namespace
}  // namespace manifiesto
