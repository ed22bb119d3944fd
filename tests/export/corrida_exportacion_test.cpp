/*
 * Runs the export against a real temporary directory and a window that records what it is told,
 * then compares file bytes, messages, focus moves and bar positions. A test fills the window's
 * header fields and rows, calls Ejecutar, and looks at the record and the directory. The run gets
 * its directory and regional settings through lambdas that read the fixture's members, so a test
 * changes those members before it runs. Several failing cases first write old files, to check that
 * they outlive the run.
 */
#include "export/corrida_exportacion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/filas.h"
#include "apoyo/sistema_real.h"
#include "base/entorno_envoltorio.h"
#include "export/pagina_utf8.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
namespace fs = std::filesystem;

// The window as the run sees it: header fields and rows to fill, and a record of what the run
// told it.
class VentanaDePrueba : public AvisosExportacion {
  public:
    std::string vuelo = "XX1234";
    std::string fecha = "15/01/2024";
    int tipo = 0;
    std::string lugar = "CL SCL";
    std::vector<FilaGuia> lista;
    std::vector<std::string> hechos;  // messages, focus moves and buttons, in order
    std::vector<int> barra;
    std::vector<std::string> detalles;  // of each message
    std::vector<FilaObservada> observadas;
    std::vector<std::string> fallos;  // the one-line reason of each run that wrote nothing

    // Built from the fields as they are at the call, so a change made after the run has started
    // would not reach it.
    DatosVuelo Datos() const { return {vuelo, fecha, tipo, lugar}; }

    void EnfocarVuelo() override { hechos.push_back("foco vuelo"); }
    void EnfocarFecha() override { hechos.push_back("foco fecha"); }
    void EnfocarLugar() override { hechos.push_back("foco lugar"); }
    void PosicionBarra(int posicion) override { barra.push_back(posicion); }
    void HabilitarComandos(bool si) override {
        hechos.push_back(si ? "comandos si" : "comandos no");
    }
    // Text and detail are stored at the same position in two lists, so detalles[0] belongs to
    // Mensajes()[0]. An empty detail is stored too, which keeps the two in step.
    void MensajeError(const std::string& mensaje, const std::string& detalle) override {
        hechos.push_back("mensaje " + mensaje);
        detalles.push_back(detalle);
    }
    // A span only views the caller's rows, so they are copied to be read after the run. A second
    // call would replace the first one's rows rather than add to them.
    void FilasObservadas(std::span<const FilaObservada> filas) override {
        observadas.assign(filas.begin(), filas.end());
    }
    void Fallida(const std::string& motivo) override { fallos.push_back(motivo); }

    void Agregar(std::string numero, std::vector<std::string> subItems, bool marcada = true) {
        lista.push_back(prueba::Fila(numero, subItems, marcada));
    }
    void AgregarEjemplo(bool marcada = true) {
        // The fifth cell is Bultos and the sixth Kilos: "12" and "345.5" come out in BLLine.txt as
        // 12.000 and 345.500. The eighth, the exporter, is written before the fourth, the
        // importer, in BL.txt.
        Agregar("12345678901",
                {"CL", "SCL", "99987654321", "IMPORTADORA DEL SUR SA", "12", "345.5", "REPUESTOS",
                 "EXPORTADORA ANDINA LTDA"},
                marcada);
    }
    std::vector<std::string> Mensajes() const {
        std::vector<std::string> mensajes;
        // Picks the messages out of the mixed record, in order. The prefix "mensaje " is 8
        // characters long, hence substr(8).
        for (const auto& hecho : hechos)
            if (hecho.starts_with("mensaje "))
                mensajes.push_back(hecho.substr(8));
        return mensajes;
    }
};

// The record of a run that showed no message and moved no focus: buttons off, then on. Compared
// whole, it also fails if either happens twice.
const std::vector<std::string> kBotonesIdaYVuelta{"comandos no", "comandos si"};

class CorridaExportacion : public testing::Test {
  protected:
    // Must stay above directorio, whose initial value is read from it; members are initialised in
    // the order they are declared.
    DirectorioTemporal dir;
    std::unique_ptr<PaginaCodigosAnsi> ansi = PaginaWindows1252();
    ConfiguracionRegional regional;
    // What the run is told, kept apart from dir so that a test can blank it or point it at a
    // missing place while dir still shows whether something was written.
    std::string directorio = dir.Texto();
    VentanaDePrueba ventana;

    EntornoExportacion Entorno(manifiesto::Entorno& sistema = prueba::SistemaReal()) {
        // Both lambdas hold this and read the member when the run asks, so they are valid only
        // while the fixture lives.
        EntornoExportacion entorno{.directorioImportacion = [this] { return directorio; },
                                   .regional = [this] { return regional; },
                                   .ansi = *ansi,
                                   .sistema = sistema};
        // Never opened by these tests; it has to appear word for word in the messages about the
        // import directory.
        entorno.almacenRegistro = "/home/u/.config/Talvenor/registry.reg";
        // Pinned, so that what the run takes for the current year does not depend on the day the
        // tests are run.
        entorno.anioActual = [] { return 2024; };
        return entorno;
    }
    bool Ejecutar() { return Ejecutar(Entorno()); }
    // The window goes in three ways: its header as a copy, its rows, and itself as the listener.
    // True means that the three files were written; false means that a reason was given to the
    // window.
    bool Ejecutar(const EntornoExportacion& entorno) {
        return EjecutarExportacion(ventana.Datos(), ventana.lista, ventana, entorno);
    }
    // Each file gets a text of its own, so old contents put back under the wrong name would show.
    void EscribirAnteriores() {
        dir.Escribir("Manifest.txt", "viejo Manifest");
        dir.Escribir("BL.txt", "viejo BL");
        dir.Escribir("BLLine.txt", "viejo BLLine");
    }
    void EsperarAnterioresIntactos() {
        // The exact set of names matters as much as the contents: a temporary file left behind by
        // a failed run fails here.
        EXPECT_EQ(dir.Nombres(), (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
        EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
        EXPECT_EQ(dir.Leer("BL.txt"), "viejo BL");
        EXPECT_EQ(dir.Leer("BLLine.txt"), "viejo BLLine");
    }
};

TEST_F(CorridaExportacion, ElEjemploCompleto) {
    ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(
        dir.Leer("Manifest.txt"),
        "\"XX1234\",\"13\",\"XX1234\",\"\",\"\",\"CL SCL\",\"UY MVD\",\"\",\"0\",\"20240115\"\r\n");
    EXPECT_EQ(
        dir.Leer("BL.txt"),
        "\"XX1234\",\"12345678901\",\"1\",\"EXPORTADORA ANDINA LTDA\",\"IMPORTADORA DEL SUR SA\","
        "\"CL SCL\",\"UY MVD\",\"\",\"\",\"\",\"\",\"\",\"99987654321\",\"\",\"\",\"\",\"\"\r\n");
    EXPECT_EQ(
        dir.Leer("BLLine.txt"),
        "\"XX1234\",\"12345678901\",\"1\",12.000,\"PCS\",\"KGM\",345.500,\"REPUESTOS\",\"\",\"\","
        "\"S/M\",\"\",\"\",\"\",\"2089\"\r\n");
    EXPECT_EQ(ventana.hechos, kBotonesIdaYVuelta);
    // 1 comes after the header line and 100 after the single row, 1 of 1.
    EXPECT_EQ(ventana.barra, (std::vector<int>{1, 100}));
}

// One broken header: preparar spoils a good window or directory, and hechos is the whole record
// expected after it. As preparar is a plain function pointer, its lambdas cannot capture. The name
// becomes part of the test's name, so it may hold only letters, digits and underscores.
struct CasoControl {
    const char* nombre;
    void (*preparar)(VentanaDePrueba&, std::string& directorio);
    std::vector<std::string> hechos;
};

class ControlesDelEncabezado : public CorridaExportacion,
                               public testing::WithParamInterface<CasoControl> {};

TEST_P(ControlesDelEncabezado, MensajeYFocoSinTocarBotonesNiArchivos) {
    ventana.AgregarEjemplo();
    EscribirAnteriores();
    // Comes after the good row and the old files are in place, so what this changes is the one
    // reason for the run to stop. The old files are in dir even when directorio is blanked here.
    GetParam().preparar(ventana, directorio);
    EXPECT_FALSE(Ejecutar());
    EXPECT_EQ(ventana.hechos, GetParam().hechos);
    // Header checks come before the run starts work: no bar position is told, not even 0, and
    // hechos has no button entries.
    EXPECT_TRUE(ventana.barra.empty());
    EsperarAnterioresIntactos();
    // The reason in one line: the message's first.
    const std::string mensaje = ventana.Mensajes().at(0);
    // Without a line break find gives npos, and substr then takes the whole message.
    EXPECT_EQ(ventana.fallos, std::vector<std::string>{mensaje.substr(0, mensaje.find('\n'))});
}

// The cases with two faults fix the order of the checks: a missing flight is told before a missing
// place, and a missing directory before a bad date, one message per run. The directory messages
// move no focus, as the header has no field for it. In the NUL case the length 7 is given because
// a plain literal would end at the NUL; it counts "/x/x", the NUL and "/y", and the message quotes
// the part before it.
INSTANTIATE_TEST_SUITE_P(
    Casos, ControlesDelEncabezado,
    testing::Values(
        CasoControl{"sin_vuelo",
                    [](VentanaDePrueba& v, std::string&) { v.vuelo = ""; },
                    {"mensaje Es necesario ingresar el numero del vuelo", "foco vuelo"}},
        CasoControl{"sin_vuelo_ni_lugar",
                    [](VentanaDePrueba& v, std::string&) {
                        v.vuelo = "";
                        v.lugar = "";
                    },
                    {"mensaje Es necesario ingresar el numero del vuelo", "foco vuelo"}},
        CasoControl{
            "sin_directorio",
            [](VentanaDePrueba&, std::string& d) { d = ""; },
            {"mensaje No se ha definido Directorio de Importacion\n"
             " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR"
             " (guardado en /home/u/.config/Talvenor/registry.reg)"}},
        CasoControl{
            "sin_directorio_ni_fecha",
            [](VentanaDePrueba& v, std::string& d) {
                d = "";
                // The date field with nothing typed: blanks around the separators, which is not an
                // empty string but is refused as a date.
                v.fecha = "  /  /    ";
            },
            {"mensaje No se ha definido Directorio de Importacion\n"
             " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR"
             " (guardado en /home/u/.config/Talvenor/registry.reg)"}},
        CasoControl{
            "directorio_con_nul",
            [](VentanaDePrueba&, std::string& d) { d = std::string("/x/x\0/y", 7); },
            {"mensaje El directorio de importación tiene un carácter nulo (NUL) tras \"/x/x\", "
             "que una ruta no puede llevar.\n"
             " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR"
             " (guardado en /home/u/.config/Talvenor/registry.reg)"}},
        CasoControl{"fecha_en_blanco",
                    [](VentanaDePrueba& v, std::string&) { v.fecha = "  /  /    "; },
                    {"mensaje Formato de fecha incorrecta", "foco fecha"}},
        CasoControl{"fecha_inexistente",
                    [](VentanaDePrueba& v, std::string&) { v.fecha = "31/02/2024"; },
                    {"mensaje Formato de fecha incorrecta", "foco fecha"}},
        CasoControl{"sin_lugar",
                    [](VentanaDePrueba& v, std::string&) { v.lugar = ""; },
                    {"mensaje Es necesario ingresar el lugar del vuelo", "foco lugar"}}),
    [](const testing::TestParamInfo<CasoControl>& caso) { return std::string(caso.param.nombre); });

// Just an empty string counts as missing. A single blank passes the header checks and is written
// as it stands, so trimming it on the way would change the file.
TEST_F(CorridaExportacion, VueloYLugarEnBlancoPasanSinRecortar) {
    ventana.vuelo = " ";
    ventana.lugar = " ";
    ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(dir.Leer("Manifest.txt"),
              "\" \",\"13\",\" \",\"\",\"\",\" \",\"UY MVD\",\"\",\"0\",\"20240115\"\r\n");
}

TEST_F(CorridaExportacion, SinFilasNoEscribeNada) {
    EXPECT_FALSE(Ejecutar());
    // The empty list is noticed after the buttons have been turned off, unlike a bad header, so
    // the run has to turn them on again after the message.
    EXPECT_EQ(ventana.hechos,
              (std::vector<std::string>{"comandos no", "mensaje No hay guias ingresadas",
                                        "comandos si"}));
    EXPECT_EQ(ventana.fallos, std::vector<std::string>{"No hay guias ingresadas"});
    EXPECT_TRUE(dir.Nombres().empty());
    // The bar is put back to 0 without passing through 1, since no header line was built.
    EXPECT_EQ(ventana.barra, std::vector<int>{0});
}

TEST_F(CorridaExportacion, SinFilasMarcadasSoloElEncabezado) {
    // Unticked rows still make the list non-empty, so the run succeeds where an empty list fails,
    // and leaves two files of zero bytes.
    ventana.AgregarEjemplo(false);
    ventana.AgregarEjemplo(false);
    EXPECT_TRUE(Ejecutar());
    EXPECT_EQ(
        dir.Leer("Manifest.txt"),
        "\"XX1234\",\"13\",\"XX1234\",\"\",\"\",\"CL SCL\",\"UY MVD\",\"\",\"0\",\"20240115\"\r\n");
    EXPECT_EQ(dir.Leer("BL.txt"), "");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "");
    EXPECT_EQ(dir.Nombres().size(), 3u);
    // No row is exported, so nothing moves the bar past the 1 of the header line; it does not jump
    // to 100 at the end.
    EXPECT_EQ(ventana.barra, std::vector<int>{1});
    EXPECT_EQ(ventana.hechos, kBotonesIdaYVuelta);
}

TEST_F(CorridaExportacion, PaginaUtf8ConMarcaAunSinLineas) {
    const prueba::PaginaUtf8 utf8;
    ventana.AgregarEjemplo(false);
    ventana.lugar = "CL \xC3\x91UB";
    auto entorno = Entorno();
    // Takes the fixture's directory, settings and system but another code page. The store path and
    // the current year are not carried over; the four-digit date used here needs neither.
    EntornoExportacion conUtf8{.directorioImportacion = entorno.directorioImportacion,
                               .regional = entorno.regional,
                               .ansi = utf8,
                               .sistema = entorno.sistema};
    EXPECT_TRUE(Ejecutar(conUtf8));
    EXPECT_TRUE(
        dir.Leer("Manifest.txt")
            .starts_with("\xEF\xBB\xBF\"XX1234\",\"13\",\"XX1234\",\"\",\"\",\"CL \xC3\x91UB\""));
    // The byte order mark is written when the file is made and not with its first line, so a file
    // without lines has 3 bytes here and 0 under Windows-1252.
    EXPECT_EQ(dir.Leer("BL.txt"), "\xEF\xBB\xBF");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "\xEF\xBB\xBF");
}

TEST_F(CorridaExportacion, Windows1252ConSignoDePreguntaParaLoQueFalta) {
    // The name is cut after \x91 because the A that follows is a hexadecimal digit and would be
    // read as part of the escape.
    ventana.Agregar("1", {"CL", "SCL", "",
                          "\xC3\x91"
                          "AND\xC3\x9A \xE4\xB8\xAD",
                          "1", "1", "", ""});
    EXPECT_TRUE(Ejecutar());
    // Ñ and Ú shrink from two bytes to one, D1 and DA. The Chinese character has no place in the
    // page, and its three bytes give one question mark, not three.
    EXPECT_NE(dir.Leer("BL.txt").find("\"\xD1"
                                      "AND\xDA ?\""),
              std::string::npos);
}

TEST_F(CorridaExportacion, BarraConTresFilas) {
    for (int i = 0; i < 3; ++i)
        ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
    // Whole-number percentages, rounded down: 100 / 3 is 33, 200 / 3 is 66 and 300 / 3 is 100.
    EXPECT_EQ(ventana.barra, (std::vector<int>{1, 33, 66, 100}));
}

TEST_F(CorridaExportacion, BarraConCincoDeDiezYLineasEnOrden) {
    // Rows 1 to 5 are unticked and 6 to 10 ticked. Bultos repeats the waybill number, so the order
    // of the lines can be read from the quantities.
    for (int i = 1; i <= 10; ++i)
        ventana.Agregar(std::to_string(i), {"", "", "", "", std::to_string(i), "", "", ""}, i >= 6);
    ventana.tipo = 1;
    EXPECT_TRUE(Ejecutar());
    // Steps of 20 show that the share is taken of the 5 ticked rows; of all 10 it would move in
    // tens.
    EXPECT_EQ(ventana.barra, (std::vector<int>{1, 20, 40, 60, 80, 100}));
    const std::string lineas = dir.Leer("BLLine.txt");
    std::string numeros;
    // Finds the third field, "1", of each line; the quantity starts 4 characters later and runs to
    // the next comma. Row 1 must stay unticked, or its own number would match as well. Stepping on
    // by 4 keeps find from returning the same match for ever.
    for (std::size_t i = 0; (i = lineas.find("\"1\",", i)) != std::string::npos; i += 4)
        numeros += lineas.substr(i + 4, lineas.find(',', i + 4) - i - 4) + " ";
    EXPECT_EQ(numeros, "6.000 7.000 8.000 9.000 10.000 ");
    // With tipo 1, "UY MVD" moves from the seventh field to the sixth. The seventh is empty like
    // the row's own place cells, although the window's lugar is "CL SCL".
    EXPECT_NE(dir.Leer("BL.txt").find(R"("XX1234","6","1","","","UY MVD","",)"), std::string::npos);
}

TEST_F(CorridaExportacion, BarraSinPerderPorRedondeo) {
    // 29 of 100 is 29: a floating-point 0.29 * 100 would give 28. The bar is told each
    // position once: 1 after the header line (also the first row's), then 2 to 100.
    for (int i = 0; i < 100; ++i)
        ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
    // Has to stop the test when the count is off, as the loop below reads up to index 99.
    ASSERT_EQ(ventana.barra.size(), 100u);
    for (int k = 1; k <= 100; ++k)
        EXPECT_EQ(ventana.barra[static_cast<std::size_t>(k - 1)], k);
}

TEST_F(CorridaExportacion, BarraConMasFilasQuePosiciones) {
    for (int i = 0; i < 250; ++i)
        ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
    // 1 after the header line; the first two rows are 0 % of 250; then each position once.
    std::vector<int> esperado = {1, 0};
    for (int k = 1; k <= 100; ++k)
        esperado.push_back(k);
    // Row 3 gives 300 / 250 = 1 and row 5 gives 2. A position is left out when it equals the last
    // one told, not when it was told before, which is why 1 appears twice.
    EXPECT_EQ(ventana.barra, esperado);
}

TEST_F(CorridaExportacion, ComaDecimalRegional) {
    // With a comma set, both "345,5" and "0.25" are read as decimals, and the file gets a point
    // and three places whatever the setting.
    regional.separadorDecimal = ",";
    ventana.Agregar("1", {"CL", "SCL", "", "", "3", "345,5", "", ""});
    ventana.Agregar("2", {"CL", "SCL", "", "", "1", "0.25", "", ""});
    EXPECT_TRUE(Ejecutar());
    const std::string lineas = dir.Leer("BLLine.txt");
    EXPECT_NE(lineas.find("3.000,\"PCS\",\"KGM\",345.500,"), std::string::npos) << lineas;
    EXPECT_NE(lineas.find("1.000,\"PCS\",\"KGM\",0.250,"), std::string::npos) << lineas;
}

TEST_F(CorridaExportacion, NumerosInvalidosSeListanTodosSinEscribir) {
    EscribirAnteriores();
    ventana.Agregar(" 111 ", {"", "", "", "", "1", "12.5kg", "", ""});
    ventana.Agregar("222", {"", "", "", "", "x", "1", "", ""}, false);  // unticked: not checked
    ventana.AgregarEjemplo();
    // Two bad values in one row give two lines and two observed entries, so the size below is 3
    // for 2 rows. The comma is refused here because the test leaves the decimal separator as it
    // was.
    ventana.Agregar("333", {"", "", "", "", "1,5", "1 5", "", ""});
    // A copy to compare with at the end: the blanks around " 111 " are dropped in the message but
    // must stay in the row.
    const auto antes = ventana.lista;
    EXPECT_FALSE(Ejecutar());
    EXPECT_EQ(ventana.Mensajes(),
              std::vector<std::string>{"Estas guías tienen Bultos o Kilos que no son un número:\n"
                                       "fila 1 de la lista, guía 111: Kilos \"12.5kg\"\n"
                                       "fila 4 de la lista, guía 333: Bultos \"1,5\"\n"
                                       "fila 4 de la lista, guía 333: Kilos \"1 5\"\n"
                                       "Corríjalas o desmárquelas y vuelva a procesar."});
    // The message has room for the three lines, so the detail stays empty.
    EXPECT_EQ(ventana.detalles, std::vector<std::string>{""});
    ASSERT_EQ(ventana.observadas.size(), 3u);
    // Observed rows count from 0 and message lines from 1: the fourth row is "fila 4" to the user
    // and 3 here. The unticked second row is counted in both.
    EXPECT_EQ(ventana.observadas[0].fila, 0);
    EXPECT_EQ(ventana.observadas[0].motivo, "111: Kilos \"12.5kg\"");
    EXPECT_EQ(ventana.observadas[2].fila, 3);
    EXPECT_EQ(ventana.hechos.back(), "comandos si");
    // The good row after the first bad one does not move the bar: the rest are still checked, but
    // progress has ended.
    EXPECT_EQ(ventana.barra, (std::vector<int>{1, 0}));
    EsperarAnterioresIntactos();
    EXPECT_EQ(ventana.lista, antes);
}

// A waybill number can be on two rows of the sheet: each line names the sheet row it was read
// from, and the status line gets the count in one line.
TEST_F(CorridaExportacion, NumerosInvalidosNombranLaFilaDeLaHoja) {
    ventana.Agregar("04512345675", {"", "", "", "", "1", "x", "", ""});
    ventana.lista.back().PonerFilaHoja(17);
    ventana.AgregarEjemplo();
    ventana.lista.back().PonerFilaHoja(18);
    ventana.Agregar("04512345675", {"", "", "", "", "dos", "2", "", ""});
    ventana.lista.back().PonerFilaHoja(23);
    EXPECT_FALSE(Ejecutar());
    EXPECT_EQ(ventana.Mensajes(),
              std::vector<std::string>{"Estas guías tienen Bultos o Kilos que no son un número:\n"
                                       "fila 17 de la hoja, guía 04512345675: Kilos \"x\"\n"
                                       "fila 23 de la hoja, guía 04512345675: Bultos \"dos\"\n"
                                       "Corríjalas o desmárquelas y vuelva a procesar."});
    ASSERT_EQ(ventana.observadas.size(), 2u);
    // Still the position in the list, 2 for the third row, even though the message speaks of row
    // 23 of the sheet.
    EXPECT_EQ(ventana.observadas[1].fila, 2);
    EXPECT_EQ(ventana.observadas[1].motivo, "04512345675: Bultos \"dos\"");
    EXPECT_EQ(ventana.fallos,
              std::vector<std::string>{"2 valores de Bultos o Kilos que no son un número"});
}

// The files are built as the rows are checked: rows built before the one that stops the run
// move the bar, and what they wrote goes with the temporary files.
TEST_F(CorridaExportacion, UnaFilaQueDetieneDespuesDeOtrasNoDejaNadaEscrito) {
    // The same stop for both kinds of bad row: one with too few cells and one with a value that is
    // not a number.
    for (const bool incompleta : {false, true}) {
        SCOPED_TRACE(incompleta);
        EscribirAnteriores();
        // A new window drops the rows and records of the first pass, which would otherwise add up
        // and change the percentages.
        ventana = VentanaDePrueba();
        ventana.AgregarEjemplo();
        ventana.AgregarEjemplo();
        if (incompleta)
            ventana.Agregar("98765", {"CL", "SCL", ""});
        else
            ventana.Agregar("98765", {"CL", "SCL", "", "", "1", "x", "", ""});
        ventana.AgregarEjemplo();
        EXPECT_FALSE(Ejecutar());
        ASSERT_EQ(ventana.observadas.size(), 1u);
        EXPECT_EQ(ventana.observadas[0].fila, 2);
        // Four ticked rows make steps of 25. Two are built before the third stops the run, and the
        // 0 is the reset.
        EXPECT_EQ(ventana.barra, (std::vector<int>{1, 25, 50, 0}));
        EXPECT_EQ(ventana.hechos.back(), "comandos si");
        EsperarAnterioresIntactos();
    }
}

// Rows to correct are told before a save that cannot be made, and all of them: the user
// corrects them whatever the disk does.
TEST_F(CorridaExportacion, LasFilasACorregirSeAvisanAntesQueUnFalloDelDisco) {
    directorio = (dir.Ruta() / "no-existe").string();
    ventana.AgregarEjemplo();
    ventana.Agregar("111", {"", "", "", "", "x", "1", "", ""});
    ventana.Agregar("222", {"", "", "", "", "1", "y", "", ""});
    EXPECT_FALSE(Ejecutar());
    EXPECT_EQ(ventana.Mensajes(),
              std::vector<std::string>{"Estas guías tienen Bultos o Kilos que no son un número:\n"
                                       "fila 2 de la lista, guía 111: Bultos \"x\"\n"
                                       "fila 3 de la lista, guía 222: Kilos \"y\"\n"
                                       "Corríjalas o desmárquelas y vuelva a procesar."});
    EXPECT_EQ(ventana.observadas.size(), 2u);
    EXPECT_TRUE(dir.Nombres().empty());

    // directorio still names the missing folder, so this second half checks that an incomplete
    // row, too, is told before the disk failure.
    ventana = VentanaDePrueba();
    ventana.AgregarEjemplo();
    ventana.Agregar("98765", {"CL", "SCL", ""});
    EXPECT_FALSE(Ejecutar());
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    EXPECT_TRUE(ventana.Mensajes()[0].starts_with("La guía \"98765\" (fila 2 de la lista)"))
        << ventana.Mensajes()[0];
}

TEST_F(CorridaExportacion, MuchosNumerosInvalidosMuestranLosPrimerosYElRestoEnDetalles) {
    for (int i = 1; i <= 25; ++i)
        ventana.Agregar(std::to_string(i), {"", "", "", "", "1", "x" + std::to_string(i), "", ""});
    EXPECT_FALSE(Ejecutar());
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    const std::string mensaje = ventana.Mensajes()[0];
    std::string esperado = "Estas guías tienen Bultos o Kilos que no son un número:\n";
    std::string todas;
    for (int i = 1; i <= 25; ++i) {
        const std::string linea = "fila " + std::to_string(i) + " de la lista, guía " +
                                  std::to_string(i) + ": Kilos \"x" + std::to_string(i) + "\"";
        // The message shows the first 20 lines and counts the other 5; the detail holds all 25,
        // joined without a line break at the end.
        if (i <= 20)
            esperado += linea + "\n";
        todas += (i == 1 ? "" : "\n") + linea;
    }
    esperado += "… y 5 más.\nCorríjalas o desmárquelas y vuelva a procesar.";
    EXPECT_EQ(mensaje, esperado);
    EXPECT_EQ(ventana.detalles, std::vector<std::string>{todas});
    EXPECT_EQ(ventana.observadas.size(), 25u);
}

TEST_F(CorridaExportacion, FilaMarcadaIncompletaDetieneSinEscribir) {
    EscribirAnteriores();
    ventana.AgregarEjemplo();
    // Three cells where a full row has eight. Such a row stops the run with a message of its own,
    // not with the list of bad numbers.
    ventana.Agregar("98765", {"CL", "SCL", ""});
    ventana.AgregarEjemplo();
    EXPECT_FALSE(Ejecutar());
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    EXPECT_EQ(
        ventana.Mensajes()[0],
        "La guía \"98765\" (fila 2 de la lista) está incompleta: desmárquela o vuelva a leer el "
        "libro con \"Excel\".");
    ASSERT_EQ(ventana.observadas.size(), 1u);
    EXPECT_EQ(ventana.observadas[0].fila, 1);
    EXPECT_EQ(ventana.hechos.back(), "comandos si");
    EXPECT_EQ(ventana.barra.back(), 0);
    EsperarAnterioresIntactos();
}

TEST_F(CorridaExportacion, FilaIncompletaSinMarcarNoMolesta) {
    ventana.Agregar("98765", {"CL"}, false);
    ventana.AgregarEjemplo();
    EXPECT_TRUE(Ejecutar());
}

TEST_F(CorridaExportacion, DirectorioInexistente) {
    directorio = (dir.Ruta() / "no-existe").string();
    ventana.AgregarEjemplo();
    EXPECT_FALSE(Ejecutar());
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    EXPECT_TRUE(ventana.Mensajes()[0].starts_with(
        "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
        directorio))
        << ventana.Mensajes()[0];
    // The status line keeps the system's reason, which names the file.
    ASSERT_EQ(ventana.fallos.size(), 1u);
    EXPECT_TRUE(ventana.fallos[0].starts_with(directorio)) << ventana.fallos[0];
    // For a bad header the status line is the message's first line; here it is the end of the
    // message, since the first line is the same for any failed save.
    EXPECT_TRUE(ventana.Mensajes()[0].ends_with(ventana.fallos[0]));
    EXPECT_EQ(ventana.hechos.back(), "comandos si");
    EXPECT_EQ(ventana.barra.back(), 0);
    EXPECT_TRUE(dir.Nombres().empty());
}

TEST_F(CorridaExportacion, FalloAlGuardarBLtxtDejaLosTresAnteriores) {
    EscribirAnteriores();
    ventana.AgregarEjemplo();
    // The new BL.txt cannot take its place once the new Manifest.txt has taken its own.
    struct BLSinLugar : EntornoEnvoltorio {
        using EntornoEnvoltorio::EntornoEnvoltorio;
        // Refuses just the move of a .nuevo file onto BL.txt. A rename onto BL.txt from another
        // extension still goes through, so an old file can be put back.
        void Renombrar(const fs::path& desde, const fs::path& hacia) override {
            if (hacia.filename() == "BL.txt" && desde.extension() == ".nuevo")
                throw fs::filesystem_error("rename", desde, hacia,
                                           std::make_error_code(std::errc::permission_denied));
            EntornoEnvoltorio::Renombrar(desde, hacia);
        }
    } sistema(prueba::SistemaReal());
    EXPECT_FALSE(Ejecutar(Entorno(sistema)));
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    // The reason is asked of the system instead of being written out, because its wording can
    // differ between platforms.
    EXPECT_EQ(
        ventana.Mensajes()[0],
        "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
            (fs::path(directorio) / "BL.txt").string() + ": " +
            prueba::SistemaReal().TextoError(std::make_error_code(std::errc::permission_denied)));
    EXPECT_EQ(ventana.hechos.back(), "comandos si");
    EXPECT_EQ(ventana.barra.back(), 0);
    // Manifest.txt had already been replaced when BL.txt failed, so finding its old text shows
    // that the run undid a finished step.
    EsperarAnterioresIntactos();
}

TEST_F(CorridaExportacion, UnaCarpetaLlamadaBLtxtDetieneSinTocarLosOtros) {
    // A failure that no permission bit decides, so that it holds when the tests run as root.
    EscribirAnteriores();
    fs::remove(dir.Ruta() / "BL.txt");
    fs::create_directory(dir.Ruta() / "BL.txt");
    ventana.AgregarEjemplo();
    EXPECT_FALSE(Ejecutar());
    ASSERT_EQ(ventana.Mensajes().size(), 1u);
    EXPECT_EQ(
        ventana.Mensajes()[0],
        "Se genero un error al intentar salvar los archivo, es necesario volver a procesar.\n" +
            (fs::path(directorio) / "BL.txt").string() + ": no es un archivo");
    EXPECT_EQ(dir.Nombres(), (std::set<std::string>{"BL.txt", "BLLine.txt", "Manifest.txt"}));
    // Checked one by one, as EsperarAnterioresIntactos would try to read BL.txt, now a folder, as
    // a file.
    EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
    EXPECT_EQ(dir.Leer("BLLine.txt"), "viejo BLLine");
    EXPECT_TRUE(fs::is_directory(dir.Ruta() / "BL.txt"));
}

TEST_F(CorridaExportacion, UnErrorAlArmarLasLineasRehabilitaLosBotonesSinDejarArchivos) {
    // A code page that fails on the first text it must convert.
    class PaginaQueFalla : public PaginaCodigosAnsi {
      public:
        std::string DesdeUtf8(std::string_view) const override { throw Error("página rota"); }
        std::string HaciaUtf8(std::string_view bytes) const override { return std::string(bytes); }
        bool EsUtf8() const override { return false; }
    } rota;
    // The Ñ gives the page a text outside ASCII to convert.
    ventana.Agregar("1", {"CL", "SCL", "", "\xC3\x91", "1", "1", "", ""});
    auto entorno = Entorno();
    EntornoExportacion conFalla{.directorioImportacion = entorno.directorioImportacion,
                                .regional = entorno.regional,
                                .ansi = rota,
                                .sistema = entorno.sistema};
    EXPECT_THROW(Ejecutar(conFalla), Error);
    // The exception reaches the caller with no message to the window, yet the buttons are on
    // again, the bar is at 0 and no file remains.
    EXPECT_EQ(ventana.hechos, kBotonesIdaYVuelta);
    EXPECT_EQ(ventana.barra.back(), 0);
    EXPECT_TRUE(dir.Nombres().empty());
}

}  // namespace
}  // namespace manifiesto
