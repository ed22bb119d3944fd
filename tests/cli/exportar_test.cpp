/*
 * Runs the program's exportar command as a child process on a small workbook and checks the exit
 * code, the messages and the text files it leaves. The fixture lays out a temporary folder, SetUp
 * writes the workbook there, Exportar launches the program under a chosen locale, and Leer and
 * Salidas then inspect the output folder. Two suites derived from the fixture repeat one check
 * over several values: locales with dates, and malformed command lines. Exit code 1 means the run
 * failed and 2 that the command line could not be used; the failure tests also check what is left
 * on disk.
 */
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "apoyo/archivo_bloqueado.h"
#include "apoyo/directorio_temporal.h"
#include "apoyo/regional_usuario.h"
#include "cli/proceso_hijo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EjecutarPrograma;
using prueba::ResultadoHijo;
namespace fs = std::filesystem;

// One sheet row from row 5 down: column letter to a text or a number.
struct Celda {
    int columna;  // 0 = A
    std::string texto;
    double numero = 0;
    bool esNumero = false;
};
// The column letter must be a single capital: 'A' gives 0 and 'D' gives 3, the zero-based index
// libxlsxwriter expects.
Celda T(char columna, std::string texto) {
    return {columna - 'A', std::move(texto)};
}
Celda N(char columna, double numero) {
    return {columna - 'A', {}, numero, true};
}

// Returns void because the ASSERT macros need it. A failed one leaves this function but not its
// caller, so a test that calls it directly goes on to its next line.
void EscribirLibro(const fs::path& ruta, const std::vector<std::vector<Celda>>& filas) {
    lxw_workbook* libro = workbook_new(ruta.string().c_str());
    ASSERT_NE(libro, nullptr);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    worksheet_write_string(hoja, 0, 0, "MANIFIESTO DE CARGA", nullptr);
    for (std::size_t i = 0; i < filas.size(); ++i) {
        // Rows are zero-based in libxlsxwriter, so index 4 is row 5 of the sheet and filas[2]
        // lands on row 7.
        const auto fila = static_cast<lxw_row_t>(4 + i);
        for (const auto& celda : filas[i]) {
            const auto columna = static_cast<lxw_col_t>(celda.columna);
            if (celda.esNumero)
                worksheet_write_number(hoja, fila, columna, celda.numero, nullptr);
            else
                worksheet_write_string(hoja, fila, columna, celda.texto.c_str(), nullptr);
        }
    }
    // The .xlsx is written to disk here, not by the earlier calls, and closing also frees the
    // workbook, so libro must not be used afterwards.
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);
}

// A direct row, a consolidation and one of its house rows, with numbers kept as numbers so the
// reader writes them with the regional decimal separator.
const std::vector<std::vector<Celda>> kManifiesto{
    {T('A', "123"), T('D', "4567-8901"), T('F', "SCL"),
     T('I',
       "IMPORTADORA \xC3\x91"
       "AND\xC3\x9A SA"),
     N('K', 12), N('L', 345.5), T('M', "REPUESTOS"), T('N', "EXPORTADORA ANDINA LTDA"),
     T('O', "CL")},
    {T('A', "999"), T('D', "11112222"), T('M', "CONSOLIDATION")},
    {T('A', "NIL"), T('D', "555"), T('I', "CONSIG \"X\""), N('K', 3), N('L', 0.0625),
     T('M', "ROPA"), T('N', "SHIPPER"), T('O', "AR")},
};

// The five date spellings of the regional suite must all end up as 20240115 in the last field. The
// literals spell out \r\n because the files are compared byte by byte.
const std::string kManifestIngreso =
    "\"XX1234\",\"13\",\"XX1234\",\"\",\"\",\"CL SCL\",\"UY MVD\",\"\",\"0\",\"20240115\"\r\n";
// The accented letters are single Windows-1252 bytes here, D1 and DA, where the workbook has the
// UTF-8 pairs C3 91 and C3 9A. The literal is cut after \xD1 because the A that follows would be
// read as another hex digit. Columns A and D join without the hyphen: "123" and "4567-8901" give
// 12345678901. The consolidation gets no line of its own; its number, 99911112222, appears in the
// line of house waybill 555. Quotes inside a text are doubled.
const std::string kBLIngreso =
    "\"XX1234\",\"12345678901\",\"1\",\"EXPORTADORA ANDINA LTDA\",\"IMPORTADORA \xD1"
    "AND\xDA SA\","
    "\"CL SCL\",\"UY MVD\",\"\",\"\",\"\",\"\",\"\",\"12345678901\",\"\",\"\",\"\",\"\"\r\n"
    "\"XX1234\",\"555\",\"1\",\"SHIPPER\",\"CONSIG \"\"X\"\"\",\"AR\",\"UY "
    "MVD\",\"\",\"\",\"\",\"\","
    "\"\",\"99911112222\",\"\",\"\",\"\",\"\"\r\n";
const std::string kBLLine =
    "\"XX1234\",\"12345678901\",\"1\",12.000,\"PCS\",\"KGM\",345.500,\"REPUESTOS\",\"\",\"\",\"S/"
    "M\","
    "\"\",\"\",\"\",\"2089\"\r\n"
    "\"XX1234\",\"555\",\"1\",3.000,\"PCS\",\"KGM\",0.063,\"ROPA\",\"\",\"\",\"S/"
    "M\",\"\",\"\",\"\","
    "\"2089\"\r\n";

class ExportarPorLineaDeComandos : public testing::Test {
  protected:
#ifdef _WIN32
    // The settings live in the user's registry there, not under XDG_CONFIG_HOME.
    prueba::RegistroLimpio registroLimpio;
#endif
    // Must stay ahead of the paths below: members are initialized in declaration order and each
    // path is built from dir.
    DirectorioTemporal dir;
    fs::path trabajo = dir.Ruta() / "trabajo";
    fs::path salida = dir.Ruta() / "salida";
    fs::path libro = dir.Ruta() / "trabajo" / "manifiesto.xlsx";

    // The folders come first because the workbook is saved inside trabajo. If writing it fails,
    // the fatal failure recorded during SetUp makes GoogleTest skip the test body.
    void SetUp() override {
        fs::create_directories(trabajo);
        fs::create_directories(salida);
        EscribirLibro(libro, kManifiesto);
    }
    // Takes the arguments by value so that it can put the subcommand in front. Home and
    // configuration folders point inside the temporary directory, which keeps the settings of
    // whoever runs the tests out of the result.
    ResultadoHijo Exportar(std::vector<std::string> argumentos, const std::string& locale) {
        argumentos.insert(argumentos.begin(), "exportar");
#ifdef _WIN32
        // Windows takes the regional settings from the user's, not from the environment.
        const prueba::RegionalDeUsuario regional(locale);
#endif
        return EjecutarPrograma(MANIFIESTO_CLI, argumentos,
                                {"LC_ALL=" + locale, "HOME=" + dir.Texto(),
                                 "XDG_CONFIG_HOME=" + (dir.Ruta() / "config").string()},
                                trabajo);
    }
    std::string Leer(const std::string& nombre) const {
        // Binary mode keeps \r\n intact on Windows. A file that does not exist reads as an empty
        // string, which still fails against the non-empty texts expected.
        std::ifstream archivo(salida / nombre, std::ios::binary);
        return {std::istreambuf_iterator<char>(archivo), {}};
    }
    std::vector<std::string> Salidas() const {
        std::vector<std::string> nombres;
        for (const auto& e : fs::directory_iterator(salida))
            nombres.push_back(e.path().filename().string());
        // Directory iteration has no defined order, so the names are sorted to compare with a
        // fixed list. BL.txt comes before BLLine.txt because the point sorts below the letter L.
        std::sort(nombres.begin(), nombres.end());
        return nombres;
    }
};

// A locale and a date as a user would type it there; each pair must stand for 15 January 2024.
struct CasoRegional {
    const char* locale;
    const char* fecha;
};

// The fixture already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BytesEsperados : public ExportarPorLineaDeComandos,
                       public testing::WithParamInterface<CasoRegional> {};

TEST_P(BytesEsperados, EnWindows1252) {
    const auto r = Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", GetParam().fecha,
                             "--directorio", salida.string()},
                            GetParam().locale);
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
    EXPECT_EQ(Leer("Manifest.txt"), kManifestIngreso);
    EXPECT_EQ(Leer("BL.txt"), kBLIngreso);
    EXPECT_EQ(Leer("BLLine.txt"), kBLLine);
    // The exact list also catches a stray file, such as a temporary one left behind.
    EXPECT_EQ(Salidas(), (std::vector<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
}

// The same day is written day first for es_UY, with four and two digits of year, month first for
// en_US, and in ISO form under both.
INSTANTIATE_TEST_SUITE_P(Configuraciones, BytesEsperados,
                         testing::Values(CasoRegional{"es_UY.UTF-8", "15/01/2024"},
                                         CasoRegional{"es_UY.UTF-8", "15/01/24"},
                                         CasoRegional{"en_US.UTF-8", "01/15/2024"},
                                         CasoRegional{"en_US.UTF-8", "2024-01-15"},
                                         CasoRegional{"es_UY.UTF-8", "2024-01-15"}),
                         [](const testing::TestParamInfo<CasoRegional>& caso) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, and they must be unique. The first case becomes
                             // es_UY_15_01_2024; the locale prefix tells the two ISO dates apart.
                             std::string nombre = std::string(caso.param.locale).substr(0, 5) +
                                                  "_" + caso.param.fecha;
                             for (char& c : nombre)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return nombre;
                         });

// Going out, the route turns round: UY MVD becomes the origin and the place given with --lugar the
// destination, and the second field is 12 where the incoming manifest has 13. The --option=value
// spelling is exercised here too.
TEST_F(ExportarPorLineaDeComandos, SalidaConLugarPropio) {
    const auto r = Exportar({libro.string(), "--vuelo=XX1234", "--fecha=2024-01-15", "--tipo",
                             "salida", "--lugar", "AR BUE", "--directorio", salida.string()},
                            "es_UY.UTF-8");
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(Leer("Manifest.txt"),
              "\"XX1234\",\"12\",\"XX1234\",\"\",\"\",\"UY MVD\",\"AR BUE\",\"UY "
              "MVD\",\"0\",\"20240115\"\r\n");
    // The house waybill keeps its own country, AR, as destination instead of taking AR BUE, and
    // shipper and consignee do not trade places.
    EXPECT_NE(
        Leer("BL.txt").find("\"555\",\"1\",\"SHIPPER\",\"CONSIG \"\"X\"\"\",\"UY MVD\",\"AR\","),
        std::string::npos);
    EXPECT_EQ(Leer("BLLine.txt"), kBLLine);
}

TEST_F(ExportarPorLineaDeComandos, DirectorioConfiguradoEnDomiraIni) {
    // The stream is a temporary, destroyed at the end of this statement, so the file is flushed
    // and closed before the program starts.
    std::ofstream(trabajo / "DOMIRA.INI", std::ios::binary)
        << "[VAN]\r\nIMPORTAR=" << salida.string() << "\r\n";
    const auto r =
        Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "2024-01-15"}, "en_US.UTF-8");
    ASSERT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(Leer("BLLine.txt"), kBLLine);
}

TEST_F(ExportarPorLineaDeComandos, SinDirectorioConfigurado) {
    const auto r =
        Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "2024-01-15"}, "en_US.UTF-8");
    EXPECT_EQ(r.codigo, 1);
#ifdef _WIN32
    const std::string almacen;  // the registry itself
#else
    // Away from Windows the message also names the file that holds the settings, under the
    // XDG_CONFIG_HOME that Exportar sets.
    const std::string almacen =
        " (guardado en " + (dir.Ruta() / "config" / "Talvenor" / "registry.reg").string() + ")";
#endif
    EXPECT_EQ(r.errores,
              "No se ha definido Directorio de Importacion\n"
              " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR" +
                  almacen + "\n");
    EXPECT_TRUE(Salidas().empty());
}

// The message must give the waybill, the field and the text as typed. The first row is valid, yet
// no file may appear, so a bad weight further down has to stop the run before any output is left.
TEST_F(ExportarPorLineaDeComandos, PesoNoNumericoDetieneYNombraLaGuia) {
    auto filas = kManifiesto;
    filas[2][5] = T('L', "12.5kg");
    EscribirLibro(libro, filas);
    const auto r = Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "2024-01-15",
                             "--directorio", salida.string()},
                            "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find("555: Kilos \"12.5kg\""), std::string::npos) << r.errores;
    EXPECT_TRUE(Salidas().empty());
}

// The date is well formed but February has no day 31. An empty --vuelo is a failed run with code
// 1, while leaving the option out is a usage error with code 2, as the malformed command lines
// below show.
TEST_F(ExportarPorLineaDeComandos, FechaInvalidaYVueloVacio) {
    auto r = Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "31/02/2024", "--directorio",
                       salida.string()},
                      "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.errores, "Formato de fecha incorrecta\n");
    r = Exportar(
        {libro.string(), "--vuelo", "", "--fecha", "2024-01-15", "--directorio", salida.string()},
        "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.errores, "Es necesario ingresar el numero del vuelo\n");
    EXPECT_TRUE(Salidas().empty());
}

TEST_F(ExportarPorLineaDeComandos, LibroQueNoExiste) {
    const auto r = Exportar({(trabajo / "no-existe.xlsx").string(), "--vuelo", "X", "--fecha",
                             "2024-01-15", "--directorio", salida.string()},
                            "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 1);
    EXPECT_NE(r.errores.find("no-existe.xlsx"), std::string::npos) << r.errores;
    EXPECT_TRUE(Salidas().empty());
}

#ifdef _WIN32
// BL.txt open in another program that does not share it (an editor, the suite itself): the
// run stops with the file named and the reason, and leaves the earlier files as they were.
TEST_F(ExportarPorLineaDeComandos, BLtxtBloqueadoPorOtroPrograma) {
    for (const char* nombre : {"Manifest.txt", "BL.txt", "BLLine.txt"})
        std::ofstream(salida / nombre, std::ios::binary) << "viejo " << nombre;
    // The lambda bounds the lock: it is held while the program runs and released on return, so
    // that Leer can open BL.txt afterwards.
    const auto r = [&] {
        const prueba::ArchivoBloqueado bloqueo(salida / "BL.txt");
        return Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "2024-01-15",
                         "--directorio", salida.string()},
                        "es_UY.UTF-8");
    }();
    EXPECT_EQ(r.codigo, 1);
    EXPECT_TRUE(r.errores.starts_with(
        "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
        (salida / "BL.txt").string() + ": "))
        << r.errores;
    // Manifest.txt was not locked and still keeps its old content: one blocked file must prevent
    // the replacement of the other two.
    EXPECT_EQ(Leer("Manifest.txt"), "viejo Manifest.txt");
    EXPECT_EQ(Leer("BL.txt"), "viejo BL.txt");
    EXPECT_EQ(Leer("BLLine.txt"), "viejo BLLine.txt");
}
#endif

// No folder where the import directory should be: the run stops before writing anything.
TEST_F(ExportarPorLineaDeComandos, DirectorioDeImportacionQueNoExiste) {
    const fs::path falta = dir.Ruta() / "no-hay";
    const auto r = Exportar({libro.string(), "--vuelo", "XX1234", "--fecha", "2024-01-15",
                             "--directorio", falta.string()},
                            "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 1);
    // Only the start is compared, because the reason after the colon comes from the system and
    // varies.
    EXPECT_TRUE(r.errores.starts_with(
        "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
        (falta / "Manifest.txt").string() + ": "))
        << r.errores;
    EXPECT_FALSE(fs::exists(falta));
}

class LineaDeComandosIncorrecta : public ExportarPorLineaDeComandos,
                                  public testing::WithParamInterface<std::vector<std::string>> {};

// The fixture's workbook is manifiesto.xlsx, so the libro.xlsx of these cases does not exist, and
// "1" is no date. Getting 2 and not 1 shows that the arguments are judged before either is used.
TEST_P(LineaDeComandosIncorrecta, SaleConDosYMuestraElUso) {
    const auto r = Exportar(GetParam(), "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 2);
    EXPECT_NE(r.errores.find("Uso: manifiesto-cli exportar"), std::string::npos) << r.errores;
    EXPECT_TRUE(Salidas().empty());
}

// In order: no arguments, no flight, no date, no workbook, two workbooks, a --tipo that is not
// accepted, an unknown option, and an option without its value.
INSTANTIATE_TEST_SUITE_P(
    Casos, LineaDeComandosIncorrecta,
    testing::Values(
        std::vector<std::string>{}, std::vector<std::string>{"libro.xlsx", "--fecha", "2024-01-15"},
        std::vector<std::string>{"libro.xlsx", "--vuelo", "X"},
        std::vector<std::string>{"--vuelo", "X", "--fecha", "2024-01-15"},
        std::vector<std::string>{"libro.xlsx", "otro.xlsx", "--vuelo", "X", "--fecha", "1"},
        std::vector<std::string>{"libro.xlsx", "--vuelo", "X", "--fecha", "1", "--tipo", "ENTRADA"},
        std::vector<std::string>{"libro.xlsx", "--vuelo", "X", "--fecha", "1", "--color", "rojo"},
        std::vector<std::string>{"libro.xlsx", "--vuelo", "X", "--fecha"}),
    [](const testing::TestParamInfo<std::vector<std::string>>& caso) {
        return "caso" + std::to_string(caso.index);
    });

// Help that was asked for goes to standard output with code 0; the usage shown after a mistake
// goes to standard error with code 2.
TEST_F(ExportarPorLineaDeComandos, AyudaEnCastellano) {
    const auto r = Exportar({"--help"}, "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 0);
    EXPECT_NE(r.salida.find("Uso: manifiesto-cli exportar LIBRO --vuelo V --fecha F"),
              std::string::npos);
    EXPECT_NE(r.salida.find("--directorio D"), std::string::npos);
}

}  // namespace
}  // namespace manifiesto
