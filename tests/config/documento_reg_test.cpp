/*
 * Checks the reading, querying and changing of registry export texts. `DocumentoReg::Interpretar`
 * parses a text, `Valor`, `Existe`, `SubClaves` and `Valores` query the result, `Crear`,
 * `PonerTexto` and `BytesConCambio` change it, and `Bytes` writes it out again. The tests lean on
 * round trips: text that was not touched must come back byte for byte, and text written after a
 * change must parse to the expected values. `LeerValorReg` is tested apart, against a generated
 * source too large to be worth holding in memory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/error.h"
#include "bytes.h"
#include "platform/documento_reg.h"

namespace manifiesto {
namespace {

TEST(DocumentoReg, SinCambiosSeEscribeIgualQueSeLeyo) {
    // The samples differ in line ending, byte order mark, header and encoding, because an
    // unchanged document must keep all of these. The last one is big-endian UTF-16 with bare CR
    // line ends; it needs `Bytes`, since a plain literal would stop at its first NUL.
    const std::string textos[] = {
        "",
        "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n\"x\"=\"1\"\r\n",
        "\xEF\xBB\xBFWindows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n@=\"\"\n\n",
        "REGEDIT4\n\n[HKEY_CURRENT_USER\\A]\n\"v\"=hex:01,02,\\\n  03\n; "
        "nota\n\n[-HKEY_CURRENT_USER\\B]\n",
        Bytes("\xFE\xFF\0W\0i\0n\0d\0o\0w\0s\0 \0R\0e\0g\0i\0s\0t\0r\0y\0 \0E\0d\0i\0t\0o\0r\0 "
              "\0V\0e\0r\0s\0i\0o\0n\0 \0\x35\0.\0\x30\0\x30\0\r\0[\0H\0]\0\r"),
    };
    for (const auto& texto : textos) {
        const auto documento = DocumentoReg::Interpretar(texto, "r.reg");
        // Empty text is the one exception to the round trip: it comes back as the version line and
        // a blank line, ready to take sections.
        EXPECT_EQ(documento.Bytes(),
                  texto.empty() ? "Windows Registry Editor Version 5.00\n\n" : texto);
    }
}

TEST(DocumentoReg, ValoresClavesYSubclaves) {
    auto documento = DocumentoReg::Interpretar(
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\T\\A\\Hondo]\n"
        "\"Con \\\"comillas\\\"\"=\"c:\\\\x\\\\\"\n"
        "\"Hex\"=hex(1):41,00,0a,00,42,00,00,00\n"
        "\"MalHex\"=hex(1):4g\n"
        "\"Raro\" = \"espacios\"\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\T\\b]\n",
        "r.reg");
    // The name is stored with escaped quotes and asked for unescaped and in another case, so both
    // unescaping and case folding have to work for this to match.
    EXPECT_EQ(documento.Valor("HKEY_CURRENT_USER\\Software\\T\\A\\Hondo", "con \"COMILLAS\"").texto,
              "c:\\x\\");
    // The bytes pair up as little-endian UTF-16: 41,00 is A, 0a,00 is a line feed, 42,00 is B, and
    // the closing 00,00 is dropped as the terminator.
    EXPECT_EQ(documento.Valor("HKEY_CURRENT_USER\\Software\\T\\A\\Hondo", "Hex").texto, "A\nB");
    // The digit g makes the data malformed; that costs only this value its text, and the rest of
    // the document still parses.
    EXPECT_EQ(documento.Valor("HKEY_CURRENT_USER\\Software\\T\\A\\Hondo", "MalHex").tipo,
              ValorRegistro::Tipo::NoTexto);
    EXPECT_EQ(documento.Valor("HKEY_CURRENT_USER\\Software\\T\\A\\Hondo", "Raro").texto,
              "espacios");
    // No section names this key itself. It exists because a deeper section, `Hondo`, implies its
    // parents.
    EXPECT_TRUE(documento.Existe("HKEY_CURRENT_USER\\Software\\T\\A"));
    EXPECT_TRUE(documento.Existe("hkey_current_user\\software\\t\\a\\hondo\\"));
    // Matching goes by whole path components, so the beginning of a component is not a key.
    EXPECT_FALSE(documento.Existe("HKEY_CURRENT_USER\\Software\\T\\A\\Hon"));
    // `A` comes from the implied parent and `b` from its own section; each keeps the case it was
    // written in.
    EXPECT_EQ(documento.SubClaves("HKEY_CURRENT_USER\\Software\\t"),
              (std::vector<std::string>{"A", "b"}));
    // False means nothing had to change: `B` is already there as `b`, and `RARO` already holds the
    // same text.
    EXPECT_FALSE(documento.Crear("HKEY_CURRENT_USER\\SOFTWARE\\T\\B"));
    EXPECT_FALSE(
        documento.PonerTexto("HKEY_CURRENT_USER\\Software\\T\\A\\Hondo", "RARO", "espacios"));
    EXPECT_TRUE(documento.PonerTexto("HKEY_CURRENT_USER\\Software\\T\\C", "n", "1"));
    // A value for a missing key makes a new section at the end, set off by a blank line on either
    // side.
    EXPECT_TRUE(
        documento.Bytes().ends_with("[HKEY_CURRENT_USER\\Software\\T\\b]\n\n[HKEY_CURRENT_"
                                    "USER\\Software\\T\\C]\n\"n\"=\"1\"\n\n"))
        << documento.Bytes();
}

TEST(DocumentoReg, UnTextoQueNoEsUnaExportacionNombraArchivoYLinea) {
    try {
        DocumentoReg::Interpretar("Windows Registry Editor Version 5.00\n\nhola\n", "/x/r.reg");
        FAIL() << "sin error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "El registro \"/x/r.reg\" no se puede leer: línea 3, no es una clave ni un "
                     "valor. El archivo no se ha modificado.");
    }
}

// Setting a value, written out and read back, changes nothing but that value; the text read
// back always begins with the version line, without which it could not be read again.
TEST(DocumentoReg, EscribirUnValorNoCambiaNingunOtro) {
    const std::string van = "HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN";
    // Several samples end a value in a backslash, which continues it on the next line. A value
    // added straight after one would be swallowed as its continuation, so these are the inputs
    // most likely to damage a neighbour.
    const std::string textos[] = {
        "",
        "\n",
        "; solo un comentario\r\n",
        "Windows Registry Editor Version 5.00\n\n[" + van + "]\n\"\"=\\",
        "Windows Registry Editor Version 5.00\n\n[" + van + "]\n\"\"=\\\n",
        "Windows Registry Editor Version 5.00\n\n[" + van + "]\n\"H\"=hex(1):41,00,\\  ",
        "Windows Registry Editor Version 5.00\n\n[" + van + "]\n@=hex(2):41,00,\\\n" +
            "\n[HKEY_CURRENT_USER\\Otra]\n\"v\"=hex:00,\\",
    };
    for (const auto& texto : textos) {
        auto documento = DocumentoReg::Interpretar(texto, "r.reg");
        auto esperado = documento.Valores();
        for (const std::string valor : {"", "C:\\Importar"}) {
            // Both rounds are real changes: the first adds an empty value where there was none,
            // the second replaces it with text. The change is also applied to `documento` itself,
            // which the next lines rely on.
            ASSERT_TRUE(BytesConCambio(documento, {van, "IMPORTAR", valor}, "r.reg")) << texto;
            esperado[DocumentoReg::NombreClave(van)]["IMPORTAR"] = {ValorRegistro::Tipo::Texto,
                                                                    valor};
            const std::string bytes = documento.Bytes();
            EXPECT_TRUE(bytes.starts_with("Windows Registry Editor Version 5.00")) << bytes;
            const auto releido = DocumentoReg::Interpretar(bytes, "r.reg");
            EXPECT_EQ(releido.Valores(), esperado) << texto;
            EXPECT_EQ(releido.Bytes(), bytes);
            // A change with neither name nor value only creates the key. In the second round the
            // key is already there, so the result is not asserted.
            BytesConCambio(documento, {"HKEY_CURRENT_USER\\Nueva", {}, {}}, "r.reg");
            // Indexing the map inserts an empty entry, which is how a key without values is
            // expected to appear.
            esperado[DocumentoReg::NombreClave("HKEY_CURRENT_USER\\Nueva")];
            EXPECT_EQ(DocumentoReg::Interpretar(documento.Bytes(), "r.reg").Valores(), esperado);
            // The second round starts from text that was written and read back, so damage left by
            // the first would show there.
            documento = DocumentoReg::Interpretar(documento.Bytes(), "r.reg");
        }
    }
}

// What the format cannot hold is refused before anything is written.
TEST(DocumentoReg, UnNombreQueElFormatoNoAdmiteNoSeGuarda) {
    struct Caso {
        CambioReg cambio;
        std::string mensaje;
    };
    // Written as they stand, the line break would split the first name over two lines, and the
    // second key would close its own header and bring in a value `v` and another section.
    const Caso casos[] = {
        {{"HKEY_CURRENT_USER\\A", "dos\nlineas", "x"},
         "No se puede guardar el valor \"dos\nlineas\" de la clave \"HKEY_CURRENT_USER\\A\" en "
         "el registro \"/x/r.reg\" sin alterar otros valores. El archivo no se ha modificado."},
        {{"HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n[B", {}, {}},
         "No se puede guardar la clave \"HKEY_CURRENT_USER\\A]\n\"v\"=\"1\"\n[B\" en el registro "
         "\"/x/r.reg\" sin alterar otros valores. El archivo no se ha modificado."},
    };
    for (const auto& c : casos) {
        auto documento = DocumentoReg::Interpretar("", "/x/r.reg");
        try {
            BytesConCambio(documento, c.cambio, "/x/r.reg");
            // Unlike `FAIL`, this does not leave the function, so the remaining cases still run.
            ADD_FAILURE() << "sin error: " << c.mensaje;
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.mensaje);
        }
    }
}

// An export of a whole user hive, made as it is read and never held: a lookup reads it in
// pieces, and finds the value in the last of its 400,000 keys.
class ExportacionGenerada : public FuenteBytes {
  public:
    explicit ExportacionGenerada(int claves) : claves_(claves) {}
    // Fills the buffer completely unless the text runs out, so a short count, down to 0, marks the
    // end. One call may join several pieces, and the unused tail of a piece stays in `pendiente_`
    // for the next call.
    std::size_t Leer(char* destino, std::size_t maximo) override {
        mayorPedido = std::max(mayorPedido, maximo);
        std::size_t dados = 0;
        while (dados < maximo) {
            if (pendiente_.empty() && !Siguiente())
                break;
            const std::size_t n = std::min(maximo - dados, pendiente_.size());
            pendiente_.copy(destino + dados, n);
            pendiente_.erase(0, n);
            dados += n;
        }
        total += dados;
        return dados;
    }
    std::size_t mayorPedido = 0;
    std::uint64_t total = 0;

  private:
    // Piece 0 is the header and pieces 1 to `claves_` are the keys, hence the comparison with `>`
    // rather than `>=`.
    bool Siguiente() {
        if (hecha_ > claves_)
            return false;
        if (hecha_ == 0) {
            pendiente_ = "Windows Registry Editor Version 5.00\r\n\r\n";
        } else {
            const std::string n = std::to_string(hecha_);
            pendiente_ = "[HKEY_CURRENT_USER\\Software\\Proveedor" + n +
                         "\\Programa\\Opciones]\r\n\"IMPORTAR\"=\"texto de relleno " + n +
                         " para una clave cualquiera\"\r\n\r\n";
        }
        ++hecha_;
        return true;
    }
    int claves_;
    int hecha_ = 0;
    std::string pendiente_;
};

TEST(DocumentoReg, UnaConsultaLeeLaExportacionPorPartes) {
    constexpr int kClaves = 400000;
    ExportacionGenerada exportacion(kClaves);
    const auto valor = LeerValorReg(
        exportacion, "HKEY_CURRENT_USER\\Software\\Proveedor400000\\Programa\\Opciones", "importar",
        "r.reg");
    EXPECT_EQ(valor.texto, "texto de relleno 400000 para una clave cualquiera");
    // A key with a six-digit number takes 130 bytes and the whole export about 51.7 million, so
    // this bound shows that nearly all of it was read. The next one caps a single request at 1
    // MiB.
    EXPECT_GT(exportacion.total, 50'000'000u);
    EXPECT_LE(exportacion.mayorPedido, std::size_t{1} << 20);
}

// A key with several sections, or a name with several values, reads as the registry editor
// imports it: the last one wins, and a change goes where it is read from.
TEST(DocumentoReg, ElUltimoGanaYElCambioVaDondeSeLee) {
    const std::string v = "Windows Registry Editor Version 5.00\n\n";
    struct Caso {
        std::string antes;
        std::string leido;
        std::string despues;
    };
    // In the second case `a\` is the same key as `A`, and its dword hides the earlier text, so the
    // text read is empty and the dword line is the one replaced. In the third the last section has
    // no values, so the first still answers and takes the change.
    const Caso casos[] = {
        {v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n\"N\"=\"2\"\n", "2",
         v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n\"N\"=\"x\"\n"},
        {v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n[HKEY_CURRENT_USER\\a\\]\n\"n\"=dword:1\n", "",
         v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n[HKEY_CURRENT_USER\\a\\]\n\"n\"=\"x\"\n"},
        {v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"1\"\n[HKEY_CURRENT_USER\\B]\n[HKEY_CURRENT_USER\\A]"
             "\n",
         "1",
         v + "[HKEY_CURRENT_USER\\A]\n\"n\"=\"x\"\n[HKEY_CURRENT_USER\\B]\n[HKEY_CURRENT_USER\\A]"
             "\n"},
    };
    for (const auto& c : casos) {
        auto documento = DocumentoReg::Interpretar(c.antes, "r.reg");
        EXPECT_EQ(documento.Valor("HKEY_CURRENT_USER\\A", "n").texto, c.leido) << c.antes;
        // `Valores` is indexed by upper-case names and holds pairs of type and text, so `n` and
        // `N` share the entry `N`.
        EXPECT_EQ(documento.Valores()["HKEY_CURRENT_USER\\A"]["N"].second, c.leido) << c.antes;
        ASSERT_TRUE(BytesConCambio(documento, {"HKEY_CURRENT_USER\\A", "n", "x"}, "r.reg"));
        EXPECT_EQ(documento.Bytes(), c.despues);
    }
}

}  // namespace
}  // namespace manifiesto
