/*
 * Drives the CSV reader through temporary files and compares the rows it yields with rows written
 * out as text. Filas writes the bytes to disk, opens them with AbrirLibroCsv and pulls rows with
 * Siguiente until it returns null, so decoding, splitting and numbering are tested together.
 * TextoDeCampo is also tested on its own, for the conversion of numeric fields. The settings from
 * Punto and Coma decide which fields read as numbers, and the separator too unless the file itself
 * settles it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "base/error.h"
#include "import/lector_csv.h"

namespace manifiesto {
namespace {

ConfiguracionRegional Punto() {
    return ConfiguracionRegional{};  // "." decimal, "," thousands and list
}

// With the decimal comma the list separator has to change as well: 1,5;2 must split into 1,5 and
// 2, not into three fields.
ConfiguracionRegional Coma() {
    ConfiguracionRegional regional;
    regional.separadorDecimal = ",";
    regional.separadorMiles = ".";
    regional.separadorLista = ";";
    return regional;
}

// The rows as the walk sees them: "number:A|B|C", the columns up to the last that holds text.
std::vector<std::string> Filas(const std::string& bytes, const ConfiguracionRegional& regional) {
    // Declared before the reader and so destroyed after it: the reader is gone before the
    // directory object goes.
    const prueba::DirectorioTemporal carpeta;
    const auto ruta = carpeta.Escribir("datos.csv", bytes);
    auto fuente = AbrirLibroCsv(ruta.string(), regional);
    std::vector<std::string> filas;
    while (FilaHoja* fila = fuente->Siguiente()) {
        std::vector<std::string> textos;
        // Short rows are asked for columns they do not have, which must come back as empty text.
        for (std::int32_t columna = 1; columna <= 8; ++columna)
            textos.emplace_back(fila->Texto(columna));
        // Only the empty texts at the end go; those between two values stay, so a,,c, becomes
        // a||c.
        while (!textos.empty() && textos.back().empty())
            textos.pop_back();
        // The number is the reader's own, not a count kept here, which is how rows left out show:
        // a, two empty lines, b, a line of commas and c give 1, 4 and 6.
        std::string texto = std::to_string(fila->Numero()) + ":";
        for (std::size_t i = 0; i < textos.size(); ++i)
            texto += (i == 0 ? "" : "|") + textos[i];
        filas.push_back(texto);
    }
    return filas;
}

using Lista = std::vector<std::string>;

TEST(LectorCsv, CasosDeTexto) {
    const struct {
        const char* nombre;
        // A std::string, because the NUL case needs its length of 8 given: a plain C string would
        // end at the NUL. Some literals are split after a hex escape because a following letter A
        // would be taken as one more hex digit.
        std::string bytes;
        bool coma;  // regional settings with the decimal comma
        Lista filas;
    } casos[] = {
        {"simple", "a,b,c\n1,2,3\n", false, {"1:a|b|c", "2:1|2|3"}},
        {"punto y coma con coma decimal", "a;b\n1,5;2\n", true, {"1:a|b", "2:1,5|2"}},
        {"la coma no separa con punto y coma", "a,b;c\n", true, {"1:a,b|c"}},
        {"comillas y comillas dobladas",
         "\"a,b\",\"di \"\"hola\"\"\",c\n",
         false,
         {"1:a,b|di \"hola\"|c"}},
        {"salto de línea entre comillas",
         "\"uno\ndos\",x\r\n\"tres\r\ncuatro\",y\r\n",
         false,
         {"1:uno\ndos|x", "2:tres\ncuatro|y"}},
        {"texto tras la comilla de cierre", "\"ab\"cd,e\n", false, {"1:abcd|e"}},
        {"comilla en medio de un campo", "a\"b,c\n", false, {"1:a\"b|c"}},
        {"comillas sin cerrar hasta el final", "a,\"b\nc\n", false, {"1:a|b\nc\n"}},
        {"BOM UTF-8",
         "\xEF\xBB\xBFGU\xC3\x8D"
         "A,1\n",
         false,
         {"1:GUÍA|1"}},
        {"UTF-8 sin BOM", "CAMI\xC3\x93N,ni\xC3\xB1o\n", false, {"1:CAMIÓN|niño"}},
        {"Windows-1252", "CAMI\xD3N,ni\xF1o \x80\n", false, {"1:CAMIÓN|niño €"}},
        {"byte suelto en un archivo UTF-8", "\xC3\xA1,\xE9\n", false, {"1:á|é"}},
        {"líneas vacías cuentan como filas", "a\n\n\nb\n,,\nc", false, {"1:a", "4:b", "6:c"}},
        {"filas de largo distinto", "a\nb,c,d,e\nf,g\n", false, {"1:a", "2:b|c|d|e", "3:f|g"}},
        {"campos vacíos por medio", "a,,c,\n", false, {"1:a||c"}},
        {"fin de línea CR solo", "a,b\rc,d\r", false, {"1:a|b", "2:c|d"}},
        {"tabuladores sin separador en la primera línea",
         "a\tb;c\n1\t2,5\n",
         false,
         {"1:a|b;c", "2:1|2,5"}},
        {"tabuladores con separador en la primera línea", "a\tb,c\n", false, {"1:a\tb|c"}},
        {"sep= elige el separador y no es una fila",
         "sep=;\r\na;b\r\n1.5;2\r\n",
         false,
         {"1:a|b", "2:1.5|2"}},
        {"NUL corta el texto", std::string("ab\0cd,e\n", 8), false, {"1:ab|e"}},
        {"vacío", "", false, {}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Filas(c.bytes, c.coma ? Coma() : Punto()), c.filas);
    }
}

TEST(LectorCsv, NumerosComoEnUnaCeldaNumerica) {
    // A field changes only if all of it is a number under the settings in use: 1.234 stays under
    // the decimal point but becomes 1234 under the comma, where the point groups thousands.
    // Results carry 15 significant digits, so 123456789012345.6 gives 123456789012346. Text that a
    // number would spoil stays as written: the leading zero of 045, the 16 digits of
    // 1234567890123456, the bad grouping of 12,3456 and the overflow of 1e999.
    const struct {
        const char* campo;
        const char* punto;  // under "." decimal, "," thousands
        const char* coma;   // under "," decimal, "." thousands
    } casos[] = {
        {"12", "12", "12"},
        {"345.5", "345.5", "345.5"},  // under the comma, "345.5" is no number: text
        {"345,5", "345,5", "345,5"},  // and the other way round
        {"1,234.5", "1234.5", "1,234.5"},
        {"1.234,5", "1.234,5", "1234,5"},
        {"1.234", "1.234", "1234"},
        {"12,34", "12,34", "12,34"},
        {" 7 ", "7", "7"},
        {"+3", "3", "3"},
        {"-0.25", "-0.25", "-0.25"},
        {"-0,25", "-0,25", "-0,25"},
        {".5", "0.5", ".5"},
        {"1E3", "1000", "1000"},
        {"2.5e-3", "0.0025", "2.5e-3"},
        {"0.1000000000000000055", "0.1", "0.1000000000000000055"},
        {"123456789012345.6", "123456789012346", "123456789012345.6"},
        {"1234567890123456789.0", "1.23456789012346E+18", "1234567890123456789.0"},
        {"0", "0", "0"},
        {"045", "045", "045"},
        {"00.5", "00.5", "00.5"},
        {"1234567890123456", "1234567890123456", "1234567890123456"},
        {"1234-5675", "1234-5675", "1234-5675"},
        {"9876 5432", "9876 5432", "9876 5432"},
        {"12,3456", "12,3456", "12,3456"},
        {"1e", "1e", "1e"},
        {"-", "-", "-"},
        {"1e999", "1e999", "1e999"},
        {"12 kg", "12 kg", "12 kg"},
        {"16/12/2026", "16/12/2026", "16/12/2026"},
    };
    for (const auto& c : casos) {
        std::string texto;
        EXPECT_EQ(TextoDeCampo(c.campo, Punto(), texto), c.punto) << c.campo;
        EXPECT_EQ(TextoDeCampo(c.campo, Coma(), texto), c.coma) << c.campo;
    }
}

// The file is read in blocks: fields and rows that cross from one block to the next, and many
// rows, come out whole.
TEST(LectorCsv, FilasQueCruzanBloques) {
    std::string bytes;
    Lista esperadas;
    for (int i = 1; i <= 3000; ++i) {
        // Lengths run from 0 to 672 in a cycle of 97 rows, about a million bytes in all, so block
        // edges fall at varied places. Row 100 has 3 * 7 = 21 letters. The line break inside the
        // quotes must not advance the row number, which stays equal to i.
        const std::string largo(static_cast<std::size_t>(i % 97) * 7, 'x');
        bytes += "\"" + largo + "\n" + std::to_string(i) + "\"," + std::to_string(i) + ".5\r\n";
        esperadas.push_back(std::to_string(i) + ":" + largo + "\n" + std::to_string(i) + "|" +
                            std::to_string(i) + ".5");
    }
    EXPECT_EQ(Filas(bytes, Punto()), esperadas);
}

// A quote never closed would take the rest of the file into one field: past 32 MiB the row
// stops the read with a message, the rows before it given.
// Excel's "Unicode text": UTF-16 in either byte order, tab-separated, read as the same text; a
// character of two units cut by the end of a block, or an odd byte at the end, loses nothing
// before it.
TEST(LectorCsv, TextoUnicodeEnUtf16) {
    const auto utf16 = [](const std::u16string& texto, bool be) {
        std::string bytes = be ? "\xFE\xFF" : "\xFF\xFE";
        for (const char16_t u : texto) {
            const char alto = static_cast<char>(u >> 8);
            const char bajo = static_cast<char>(u & 0xFF);
            bytes += be ? alto : bajo;
            bytes += be ? bajo : alto;
        }
        return bytes;
    };
    const std::u16string tabla = u"GUIA\tPESO\r\n045-1\t12,5\r\nPEÑA €\t\t3\r\n";
    // The tab separates although the settings name the semicolon, and 12,5 stays whole.
    const std::vector<std::string> esperadas{"1:GUIA|PESO", "2:045-1|12,5", "3:PEÑA €||3"};
    EXPECT_EQ(Filas(utf16(tabla, false), Coma()), esperadas);
    EXPECT_EQ(Filas(utf16(tabla, true), Coma()), esperadas);
    // A block takes a third of 64 KiB of the file: 10,922 units.
    const std::u16string largo(10920, u'a');
    // After the byte order mark come x, a tab and 10,919 letters, 10,921 units; the first half of
    // the surrogate pair is unit 10,922 and the second half is the next one.
    EXPECT_EQ(Filas(utf16(u"x\t" + largo.substr(1) + u"\U0001F600\tz\r\n", false), Punto()),
              std::vector<std::string>{"1:x|" + std::string(10919, 'a') + "\xF0\x9F\x98\x80|z"});
    // The added byte is half a unit, with no partner to complete it.
    EXPECT_EQ(Filas(utf16(u"a\tb", false) + "\x41", Punto()), std::vector<std::string>{"1:a|b"});
}

TEST(LectorCsv, FilaDemasiadoLarga) {
    const prueba::DirectorioTemporal carpeta;
    const auto ruta =
        carpeta.Escribir("abierta.csv", "a,b\n\"x" + std::string((std::size_t{32} << 20) + 1, 'x'));
    auto fuente = AbrirLibroCsv(ruta.string(), Punto());
    // The short first row must still be given; the failure belongs to the second call, and its
    // message names row 2.
    ASSERT_NE(fuente->Siguiente(), nullptr);
    try {
        fuente->Siguiente();
        ADD_FAILURE() << "se leyó la fila";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo leer el libro «" + ruta.string() +
                      "»: la fila 2 del archivo pasa de 32 MiB; puede que falte cerrar unas "
                      "comillas");
    }
}

TEST(LectorCsv, ArchivoQueNoExiste) {
    const prueba::DirectorioTemporal carpeta;
    const std::string ruta = carpeta.Archivo("no-existe.csv");
    try {
        // The missing file is reported on opening, before a row is asked for. Without an exception
        // the next line fails the test.
        AbrirLibroCsv(ruta, Punto());
        ADD_FAILURE() << "se abrió";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo leer el libro «" + ruta + "»: el archivo no existe");
    }
}

}  // namespace
}  // namespace manifiesto
