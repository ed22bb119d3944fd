/*
 * Checks the quoted, comma-separated lines written for a manifest, its waybills and their goods,
 * first against worked rows and then against slower reference routes. A sample row is changed by
 * each case, passed to the line functions that return a string, and compared with the literal text
 * or split back into fields. The later tests drive the writer that fills a caller's buffer: a row
 * is looked at once, the space it needs is asked for, and the line's length is taken from the end
 * pointer returned. That writer must give the bytes of the string functions once converted to the
 * code page and ended with CR LF.
 */
#include "export/lineas_exportacion.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "apoyo/filas.h"

namespace manifiesto {
namespace {

// Sub-items go by position: 0 and 1 make the place, 2 is field 13 of the waybill line, 3 is field
// 5 and 7 is field 4; 6 is the description in the goods line, and 4 and 5 hold the count and
// weight as text. Each call builds a new row, so a test may change its own freely.
GuiaExportada GuiaDelEjemplo() {
    return {"12345678901",
            {"CL", "SCL", "99987654321", "IMPORTADORA DEL SUR SA", "12", "345.5", "REPUESTOS",
             "EXPORTADORA ANDINA LTDA"}};
}

TEST(LineasDelEjemplo, Ingreso) {
    // Ingreso writes 13 in the second field and the row's place before UY MVD; the eighth field
    // stays empty, unlike in Salida.
    EXPECT_EQ(LineaManifiesto("XX1234", Direccion::Ingreso, "CL SCL", "20240115"),
              R"("XX1234","13","XX1234","","","CL SCL","UY MVD","","0","20240115")");
    EXPECT_EQ(LineaGuia("XX1234", Direccion::Ingreso, GuiaDelEjemplo()),
              R"("XX1234","12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA",)"
              R"("CL SCL","UY MVD","","","","","","99987654321","","","","")");
    // The count and weight come in as numbers, not from sub-items 4 and 5, and are the two fields
    // written without quotes, with three decimals.
    EXPECT_EQ(LineaMercaderia("XX1234", GuiaDelEjemplo(), 12, 345.5),
              R"("XX1234","12345678901","1",12.000,"PCS","KGM",345.500,"REPUESTOS","","","S/M",)"
              R"("","","","2089")");
}

TEST(LineasDelEjemplo, Salida) {
    // Salida writes 12, swaps the two places and repeats UY MVD in the eighth field.
    EXPECT_EQ(LineaManifiesto("XX1234", Direccion::Salida, "CL SCL", "20240115"),
              R"("XX1234","12","XX1234","","","UY MVD","CL SCL","UY MVD","0","20240115")");
    EXPECT_EQ(LineaGuia("XX1234", Direccion::Salida, GuiaDelEjemplo()),
              R"("XX1234","12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA",)"
              R"("UY MVD","CL SCL","","","","","","99987654321","","","","")");
}

// One row changed from the worked example; the fields expected of the waybill line.
struct CasoGuia {
    // Becomes part of the test's name, so it must be unique among the cases and made of ASCII
    // letters, digits and underscores, as GoogleTest demands.
    const char* nombre;
    // A plain function pointer is enough because the lambdas of the cases capture nothing. It
    // edits a fresh sample row in place.
    void (*cambiar)(GuiaExportada&);
    Direccion direccion;
    const char* campos;  // fields 2 to 7 and 13 of the waybill line
};

// Splits a line of quoted fields as a quote-aware reader does: "" inside a field is a quote.
std::vector<std::string> Campos(const std::string& linea) {
    // Fields keep their outer quotes and their doubled ones, so they can be compared with the raw
    // line: "a""b","c" gives "a""b" and "c". Every field must be quoted; the bare numbers of a
    // goods line would lose their first character here.
    std::vector<std::string> campos;
    std::size_t i = 0;
    while (i < linea.size()) {
        std::string campo = "\"";
        // Steps over the opening quote, already put in campo, so that it isn't taken for the
        // closing one.
        for (++i; i < linea.size(); ++i) {
            campo += linea[i];
            if (linea[i] != '"')
                continue;
            // A quote followed by another is content, and both are taken at once; otherwise the
            // second would end the field. A value of one quote is written as four: the opening
            // one, the pair and the closing one.
            if (i + 1 < linea.size() && linea[i + 1] == '"') {
                campo += linea[++i];
            } else {
                // Leaves i just past the closing quote, on the comma. After the last field the
                // step over the comma goes beyond the end, which the outer loop's < allows for.
                ++i;
                break;
            }
        }
        campos.push_back(campo);
        ++i;  // the comma
    }
    return campos;
}

class LineaDeGuia : public testing::TestWithParam<CasoGuia> {};

TEST_P(LineaDeGuia, CamposDeLaFila) {
    GuiaExportada guia = GuiaDelEjemplo();
    GetParam().cambiar(guia);
    const std::string linea = LineaGuia("XX1234", GetParam().direccion, guia);
    const auto campos = Campos(linea);
    // Must stop the test on failure, since field 13 is read by index below. A quote left undoubled
    // inside a value can also show up here as a wrong count.
    ASSERT_EQ(campos.size(), 17u) << linea;
    std::string elegidos;
    // Field numbers count from one, the vector from zero.
    for (const std::size_t n : {2, 3, 4, 5, 6, 7, 13})
        elegidos += campos[n - 1] + ",";
    elegidos.pop_back();
    EXPECT_EQ(elegidos, GetParam().campos) << linea;
}

// The place joins country and city with one space, but a blank part drops out along with the
// space: CL alone gives "CL", and two blanks give "". The no-break space case shows that only
// ASCII blanks and control characters are expected to be trimmed.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaDeGuia,
    testing::Values(
        CasoGuia{
            "sin_pais_ni_ciudad_ingreso",
            [](GuiaExportada& g) { g.subItems[0] = g.subItems[1] = ""; }, Direccion::Ingreso,
            R"("12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","","UY MVD","99987654321")"},
        CasoGuia{
            "sin_pais_ni_ciudad_salida",
            [](GuiaExportada& g) { g.subItems[0] = g.subItems[1] = " "; }, Direccion::Salida,
            R"("12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","UY MVD","","99987654321")"},
        CasoGuia{
            "sin_ciudad", [](GuiaExportada& g) { g.subItems[1] = ""; }, Direccion::Ingreso,
            R"("12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","CL","UY MVD","99987654321")"},
        CasoGuia{
            "sin_pais", [](GuiaExportada& g) { g.subItems[0] = ""; }, Direccion::Ingreso,
            R"("12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","SCL","UY MVD","99987654321")"},
        CasoGuia{
            "lugar_con_blancos_y_tab",
            [](GuiaExportada& g) {
                // Each part is trimmed before joining, so the tab and blanks don't end up inside
                // "CL SCL".
                g.subItems[0] = " CL\t";
                g.subItems[1] = "\tSCL ";
            },
            Direccion::Ingreso,
            R"("12345678901","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","CL SCL","UY MVD","99987654321")"},
        CasoGuia{
            "master_sin_recortar_numero_recortado",
            [](GuiaExportada& g) {
                g.subItems[2] = "  999 ";
                g.numero = " 123 ";
            },
            Direccion::Ingreso,
            R"("123","1","EXPORTADORA ANDINA LTDA","IMPORTADORA DEL SUR SA","CL SCL","UY MVD","  999 ")"},
        CasoGuia{"comillas_dobladas",
                 [](GuiaExportada& g) {
                     // The comma inside the value must not split the field; only the quotes around
                     // it tell the two kinds of comma apart.
                     g.subItems[3] = R"(LA "ESTRELLA", SA)";
                     g.subItems[7] = "\"";
                 },
                 Direccion::Ingreso,
                 R"("12345678901","1","""","LA ""ESTRELLA"", SA","CL SCL","UY MVD","99987654321")"},
        CasoGuia{"saltos_de_linea",
                 [](GuiaExportada& g) {
                     // CR and LF each become a space, so the inner pair leaves two between A and
                     // B, while those at the ends are trimmed away.
                     g.subItems[3] = "\r\nA\r\nB\n";
                     // The same replacement without trimming: the last LF stays as a trailing
                     // space, giving "9 9 ".
                     g.subItems[2] = "9\r9\n";
                 },
                 Direccion::Ingreso,
                 R"("12345678901","1","EXPORTADORA ANDINA LTDA","A  B","CL SCL","UY MVD","9 9 ")"},
        CasoGuia{"nbsp_no_se_recorta", [](GuiaExportada& g) { g.subItems[7] = "\xC2\xA0X"; },
                 Direccion::Ingreso,
                 "\"12345678901\",\"1\",\"\xC2\xA0X\",\"IMPORTADORA DEL SUR SA\",\"CL SCL\",\"UY "
                 "MVD\",\"99987654321\""}),
    [](const testing::TestParamInfo<CasoGuia>& caso) { return std::string(caso.param.nombre); });

TEST(LineaDeMercaderia, DescripcionRecortadaYSinSaltos) {
    GuiaExportada guia = GuiaDelEjemplo();
    guia.numero = "\t12345678901 ";
    // The ends are trimmed, the inner LF becomes one space and the quote is doubled: REP""UESTOS
    // VARIOS.
    guia.subItems[6] = "\n REP\"UESTOS\nVARIOS \r\n";
    // The flight keeps its trailing blank while the waybill number loses its tab and blank. A
    // weight of -0.0001 rounds to zero but keeps its sign.
    EXPECT_EQ(LineaMercaderia("XX1234 ", guia, 0, -0.0001),
              R"("XX1234 ","12345678901","1",0.000,"PCS","KGM",-0.000,"REP""UESTOS VARIOS","","",)"
              R"("S/M","","","","2089")");
}

TEST(LineaDeManifiesto, VueloYLugarSinRecortarConComillasDobladas) {
    EXPECT_EQ(LineaManifiesto(" X\"1 ", Direccion::Ingreso, "", "00010101"),
              R"(" X""1 ","13"," X""1 ","","","","UY MVD","","0","00010101")");
    // The place given to the manifest line keeps its outer blanks, unlike the country and city of
    // a waybill; only its LF is replaced.
    EXPECT_EQ(LineaManifiesto("V", Direccion::Salida, " AR\nBUE ", "20240115"),
              R"("V","12","V","","","UY MVD"," AR BUE ","UY MVD","0","20240115")");
}

// Values are copied several bytes at a time: any byte (a quote, CR or LF among them) at any
// place of a value of any length, alone or with a quote, must come out as it does one byte at
// a time.
TEST(LineaDeGuia, CadaLargoYCadaLugarDeCadaByte) {
    // The reference: one byte in, and one or two out. A quote is doubled, CR and LF become a
    // space, and the rest passes unchanged.
    const auto unoAUno = [](const std::string& valor) {
        std::string salida = "\"";
        for (const char c : valor)
            salida +=
                c == '"' ? std::string("\"\"") : std::string(1, c == '\r' || c == '\n' ? ' ' : c);
        return salida + "\"";
    };
    // Up to 26 the filling letters run from a to z without repeating, so a byte copied to the
    // wrong place changes the text.
    for (std::size_t largo = 0; largo <= 26; ++largo) {
        // With lugar equal to largo the special byte is left out, which covers the value of plain
        // letters.
        for (std::size_t lugar = 0; lugar <= largo; ++lugar) {
            for (int byte = 1; byte < 256; ++byte) {
                const auto especial = static_cast<char>(byte);
                std::string valor(largo, 'a');
                for (std::size_t i = 0; i < largo; ++i)
                    valor[i] = static_cast<char>('a' + i);
                if (lugar < largo)
                    valor[lugar] = especial;
                // Values of up to nine bytes carry the special byte alone. In longer ones the
                // quote goes to index largo - 9, such as 11 for a length of 20, and replaces the
                // special byte if both fall there.
                if (largo > 9)
                    valor[largo - 9] = '"';  // a second one, in another word
                GuiaExportada guia = GuiaDelEjemplo();
                guia.subItems[2] = valor;  // Master: written as it is
                const std::string linea = LineaGuia("XX1234", Direccion::Ingreso, guia);
                // The empty fields on both sides are part of the search, so a value with a byte
                // too many or too few isn't found. The first failure stops the loops, which write
                // 96,390 lines in all.
                ASSERT_NE(linea.find(R"("","",)" + unoAUno(valor) + R"(,"","")"), std::string::npos)
                    << largo << " " << lugar << " " << byte << ": " << linea;
            }
        }
    }
}

// Once a look over all of a row's texts finds no quote nor control character, each value is
// copied without being looked at. Any byte at any place of rows of every length must give the
// lines that looking at each value gives, in the code page, with their line ends.
TEST(LineasDeFilas, UnaMiradaATodaLaFilaEscribeLoMismoQueMirarCadaValor) {
    const auto ansi = PaginaWindows1252();
    // The lengths of the caption and sub-items other than Bultos and Kilos: rows shorter than
    // one look of sixteen bytes, of a few looks, and ending anywhere in the last.
    const std::vector<std::array<std::size_t, 7>> largos = {
        {0, 0, 0, 0, 0, 0, 0},    {1, 1, 1, 1, 1, 1, 1},      {2, 3, 1, 0, 5, 4, 2},
        {3, 1, 1, 0, 16, 17, 15}, {11, 2, 3, 11, 22, 22, 23}, {12, 0, 2, 9, 31, 1, 40}};
    // Texts 5 and 6, the count and weight, are left out: they must stay numbers for the goods line
    // to be written at all. Text 0 is the caption and text i + 1 is sub-item i.
    constexpr std::array<int, 7> kNumeros = {0, 1, 2, 3, 4, 7, 8};  // text numbers in the row
    for (const auto direccion : {Direccion::Ingreso, Direccion::Salida}) {
        const LineasDeFilas lineas("XX1234", direccion, *ansi);
        for (const auto& largo : largos) {
            std::array<std::string, 9> textos = {"", "", "", "", "", "12", "345.5", "", ""};
            for (std::size_t t = 0; t < kNumeros.size(); ++t)
                for (std::size_t i = 0; i < largo[t]; ++i)
                    textos[static_cast<std::size_t>(kNumeros[t])] +=
                        static_cast<char>('a' + i % 26);
            for (std::size_t t = 0; t < kNumeros.size(); ++t) {
                for (std::size_t lugar = 0; lugar < largo[t]; ++lugar) {
                    for (int byte = 1; byte < 256; ++byte) {
                        auto conByte = textos;
                        std::string& texto = conByte[static_cast<std::size_t>(kNumeros[t])];
                        texto[lugar] = static_cast<char>(byte);
                        const FilaGuia fila = prueba::Fila(
                            conByte[0],
                            std::vector<std::string>(conByte.begin() + 1, conByte.end()));
                        GuiaExportada guia{fila.Texto(0), {}};
                        for (int i = 0; i < 8; ++i)
                            guia.subItems[static_cast<std::size_t>(i)] = fila.Texto(i + 1);
                        MirarDeUnaVez(guia, fila.Textos());
                        // The row must stay SinMirar exactly when it holds a quote or a byte under
                        // 0x20. 0x7F and the bytes from 0x80 up count as plain.
                        ASSERT_EQ(guia.textos == GuiaExportada::Textos::SinMirar,
                                  byte < 0x20 || byte == '"')
                            << byte;

                        // Espacio gives the room to reserve, not the length; the line ends where
                        // the returned pointer says, and the rest is cut off.
                        std::string linea(lineas.Espacio(guia), '\0');
                        linea.resize(static_cast<std::size_t>(lineas.Guia(linea.data(), guia) -
                                                              linea.data()));
                        // A byte from 0x80 up stands among ASCII letters here and so is malformed
                        // UTF-8; both routes must still agree on what it becomes.
                        ASSERT_EQ(linea,
                                  ansi->DesdeUtf8(LineaGuia("XX1234", direccion, guia)) + "\r\n")
                            << t << " " << lugar << " " << byte;
                        // The string was cut to the waybill line, so it is grown back to the full
                        // space before the goods line is written.
                        linea.assign(lineas.Espacio(guia), '\0');
                        linea.resize(static_cast<std::size_t>(
                            lineas.Mercaderia(linea.data(), guia, ",") - linea.data()));
                        ASSERT_EQ(
                            linea,
                            ansi->DesdeUtf8(LineaMercaderia("XX1234", guia, 12, 345.5)) + "\r\n")
                            << t << " " << lugar << " " << byte;
                    }
                }
            }
        }
    }
}

TEST(LineasDeFilas, BultosOKilosQueNoSonNumeroNoDanLinea) {
    const auto ansi = PaginaWindows1252();
    const LineasDeFilas lineas("XX1234", Direccion::Ingreso, *ansi);
    // One bad value is enough: first the count, then the weight, each beside a good one.
    for (const auto& [bultos, kilos] : {std::pair{"x", "1"}, std::pair{"1", "1 5"}}) {
        GuiaExportada guia = GuiaDelEjemplo();
        guia.subItems[4] = bultos;
        guia.subItems[5] = kilos;
        std::string linea(lineas.Espacio(guia), '\0');
        // Null takes the place of the end pointer, so a caller must check it before working out a
        // length.
        EXPECT_EQ(lineas.Mercaderia(linea.data(), guia, ","), nullptr) << bultos << " " << kilos;
    }
}

}  // namespace
}  // namespace manifiesto
