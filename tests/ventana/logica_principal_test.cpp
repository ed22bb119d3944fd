/*
 * Drives the main window's logic from start-up through reading a workbook, editing rows and
 * exporting, with a fake view that records what the user would see. A read runs on a worker thread
 * and posts its results to the view; nothing reaches the list until the test, acting as the
 * window's thread, runs the pending work. The tests replace the import and export services with
 * lambdas to force failures, pauses and restarts. Services are set before the logic is built, and
 * rows are filled in after it, because the list belongs to the logic.
 */
#include "ventana/logica_principal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <set>
#include <stdexcept>
#include <thread>

#include "apoyo/directorio_temporal.h"
#include "apoyo/filas.h"
#include "apoyo/registro_memoria.h"
#include "apoyo/servicios_prueba.h"
#include "base/error.h"
#include "import/clave_necesaria.h"
#include "vista_de_prueba.h"

namespace manifiesto {
namespace {

constexpr auto kRutaImportar = "Software\\Talvenor\\DOMIRA\\Ini\\VAN";

// The logic over the toolkit-free view, an in-memory registry, fixed settings and a fixed day.
class LogicaPrincipalTest : public testing::Test {
  protected:
    LogicaPrincipalTest() {
        servicios = prueba::ServiciosDePrueba(registro, sinIni.Texto());
        // Returns the fixture's settings at the time of the call, so a test can change regional
        // without replacing the service.
        servicios.regional = [this] { return regional; };
        servicios.exportar = EjecutarExportacion;
    }

    // Builds a new logic over the same view and runs its start-up at once. Whatever start-up
    // reads, such as the registry value or files left in the directory, must be in place before
    // this call. Start-up also writes today's date into the view, so a test that needs another
    // date sets it afterwards.
    LogicaPrincipal& Crear() {
        logica = std::make_unique<LogicaPrincipal>(vista, servicios);
        logica->FormCreate();
        return *logica;
    }
    // The logic reads this value again at each export, so a change made after Crear takes effect
    // without building the logic again.
    void PonerDirectorio(const std::string& directorio) {
        registro.PonerTexto(RaizRegistro::UsuarioActual, kRutaImportar, "IMPORTAR", directorio);
    }
    // Needs Crear first, since logica is null until then. The rows go in through the list's own
    // Reemplazar, so the logic is notified as for any other change and updates its marks and
    // status line.
    void Llenar(std::vector<FilaGuia> filas) { logica->Lista().Reemplazar(std::move(filas)); }
    // "Excel" to its end: the worker finishes, then the window's thread takes its rows.
    void LeerHastaElFinal() {
        // One round is enough for a read that runs once. When the pending work can start another
        // read, as after a password is typed, the test has to loop on Leyendo instead.
        logica->btnExcelClick();
        logica->EsperarLectura();
        vista.EjecutarPendientes();
    }

    prueba::DirectorioTemporal sinIni;
    RegistroEnMemoria registro;
    ConfiguracionRegional regional;
    ServiciosVentana servicios;
    prueba::VistaDePrueba vista;
    // Declared last so that it is destroyed first, while the view, the services and the registry
    // it works with still exist.
    std::unique_ptr<LogicaPrincipal> logica;
};

// The eight sub-items of a full row. Index 4 is the number of packages and index 5 the weight, so
// each ticked row made from it adds 3 bultos and 12.5 kg to the status line.
const std::vector<std::string> kCompleta = {"CL", "SCL", "M1", "ACME", "3", "12.5", "ROPA", "EXP"};

TEST_F(LogicaPrincipalTest, FormCreatePoneLaFechaDeHoyYElDirectorio) {
    PonerDirectorio("/srv/importar");
    Crear();
    EXPECT_EQ(vista.TextoFecha(), "05/03/2026");
    EXPECT_EQ(vista.directorio, "/srv/importar");
    EXPECT_TRUE(vista.cajas.empty());
}

TEST_F(LogicaPrincipalTest, SinDirectorioDiceNoDefinidoYUnFalloSeInformaConElTituloDelPrograma) {
    Crear();
    EXPECT_EQ(vista.directorio, "No definido");

    // The failing logic gets a view of its own, so that the boxes and texts checked below cannot
    // come from the logic already created.
    prueba::VistaDePrueba otra;
    servicios.registro = []() -> std::unique_ptr<Registry> { throw Error("Registro roto"); };
    LogicaPrincipal conFallo(otra, servicios);
    conFallo.FormCreate();
    ASSERT_EQ(otra.cajas.size(), 1u);
    EXPECT_EQ(otra.cajas[0].titulo, "Manifiesto");
    EXPECT_EQ(otra.cajas[0].texto, "Registro roto.");
    // The directory keeps the text the view began with, while the date is filled in all the same:
    // a registry failure costs only what depends on the registry.
    EXPECT_EQ(otra.directorio, "label");
    EXPECT_EQ(otra.TextoFecha(), "05/03/2026");
}

// No workbook is chosen here, which stands for closing the file dialog. The importer must not be
// called, and the old row must keep even its unticked state.
TEST_F(LogicaPrincipalTest, ExcelCanceladoNoTocaLaLista) {
    int lecturas = 0;
    servicios.importar = [&](const std::string&, SumideroGuias&, const ConfiguracionRegional&,
                             ProgresoLectura*, const ClaveSecreta*) { ++lecturas; };
    Crear();
    Llenar({prueba::Fila("viejo", kCompleta, false)});
    logica->btnExcelClick();
    EXPECT_EQ(lecturas, 0);
    ASSERT_EQ(logica->Lista().Cantidad(), 1);
    EXPECT_FALSE(logica->Lista().Fila(0).Marcada());
}

// The old row goes and the rows read before the error stay, the incomplete one included. The error
// still reaches the user, after the rows are in the list.
TEST_F(LogicaPrincipalTest, ExcelReemplazaLaListaConLoLeidoAunSiLaLecturaFalla) {
    vista.libro = "/datos/Manifiesto Año.xlsx";
    regional.separadorDecimal = ",";
    // A plain string is enough although the worker writes it: the test reads it after
    // EsperarLectura, when the worker has finished.
    std::string leido;
    servicios.importar = [&](const std::string& ruta, SumideroGuias& filas,
                             const ConfiguracionRegional& r, ProgresoLectura*,
                             const ClaveSecreta*) {
        leido = ruta;
        // The sink is filled in order: NuevaFila opens a row, and the calls that follow act on
        // that last row. A row is unticked until MarcarUltima, so "045-2" arrives unticked.
        filas.NuevaFila("045-1", 5);
        for (const std::string& texto : kCompleta)
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
        filas.NuevaFila("045-2", 6);
        // Puts the separator received by the importer into the row, which proves that the regional
        // settings reach the worker.
        filas.AgregarSubItem(r.separadorDecimal);
        throw Error("Could not convert variant of type (Dispatch) into type (OleStr)");
    };
    Crear();
    Llenar({prueba::Fila("viejo", kCompleta)});

    LeerHastaElFinal();

    EXPECT_EQ(leido, "/datos/Manifiesto Año.xlsx");
    const ListaGuias& lista = logica->Lista();
    ASSERT_EQ(lista.Cantidad(), 2);
    EXPECT_EQ(lista.Fila(0), prueba::Fila("045-1", kCompleta));
    EXPECT_EQ(lista.Fila(1), prueba::Fila("045-2", {","}, false));
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.cajas[0].titulo, "Manifiesto");
    EXPECT_EQ(vista.cajas[0].texto,
              "Could not convert variant of type (Dispatch) into type (OleStr)");
}

// A workbook that asks for a password: the window asks for it in its password box and reads
// again with it, asking again after a wrong one, until the right one or a cancel. A cancel
// leaves the list empty and shows no error.
TEST_F(LogicaPrincipalTest, ExcelPideLaClaveHastaLaCorrecta) {
    vista.libro = "/datos/protegido.xlsx";
    std::vector<std::string> dadas;
    servicios.importar = [&](const std::string& ruta, SumideroGuias& filas,
                             const ConfiguracionRegional&, ProgresoLectura*,
                             const ClaveSecreta* clave) {
        // Notes the password of each attempt, with a null pointer written as "(ninguna)", so the
        // test can check the order of the attempts as well as the outcome.
        dadas.emplace_back(clave ? clave->Texto() : "(ninguna)");
        // The flag passed to the exception tells whether a password had been tried. It is false on
        // the first attempt and true after "mala", and it decides whether the next question opens
        // with the line about a wrong password.
        if (clave == nullptr || clave->Texto() != "buena")
            throw ClaveNecesaria(ruta, clave != nullptr);
        filas.NuevaFila("045-1", 5);
        for (const std::string& texto : kCompleta)
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
    };
    // Running the pending work may ask for a password and start the next read, so one wait is not
    // enough. With "mala" and then "buena" there are three reads and two questions.
    const auto leerHastaQueTermine = [&] {
        logica->btnExcelClick();
        while (logica->Leyendo()) {
            logica->EsperarLectura();
            vista.EjecutarPendientes();
        }
    };
    Crear();

    vista.claves = {"mala", "buena"};
    leerHastaQueTermine();
    EXPECT_EQ(dadas, (std::vector<std::string>{"(ninguna)", "mala", "buena"}));
    ASSERT_EQ(vista.preguntasClave.size(), 2u);
    const std::string pregunta =
        "El libro «/datos/protegido.xlsx» está protegido con contraseña. Escriba la contraseña "
        "para abrirlo:";
    EXPECT_EQ(vista.preguntasClave[0].titulo, "Manifiesto");
    EXPECT_EQ(vista.preguntasClave[0].texto, pregunta);
    EXPECT_EQ(vista.preguntasClave[1].texto, "La contraseña no es correcta.\n\n" + pregunta);
    ASSERT_EQ(logica->Lista().Cantidad(), 1);
    EXPECT_EQ(logica->Lista().Fila(0), prueba::Fila("045-1", kCompleta));
    EXPECT_TRUE(vista.cajas.empty());
    EXPECT_FALSE(vista.leyendo);

    // The same book is read again with no password left to give, which the view treats as a
    // cancel. The first attempt comes without a password even though "buena" worked a moment ago:
    // it is not carried over to the next read.
    dadas.clear();
    vista.claves.clear();
    vista.preguntasClave.clear();
    leerHastaQueTermine();
    EXPECT_EQ(dadas, (std::vector<std::string>{"(ninguna)"}));
    EXPECT_EQ(vista.preguntasClave.size(), 1u);
    EXPECT_EQ(logica->Lista().Cantidad(), 0);
    EXPECT_TRUE(vista.cajas.empty());
    EXPECT_FALSE(vista.leyendo);
    EXPECT_TRUE(vista.procesar);
}

// A read that starts over (the workbook's cells were out of the order of their rows) leaves in
// the list only the rows of the second walk, though the window had taken some of the first.
TEST_F(LogicaPrincipalTest, UnaLecturaQueEmpiezaDeNuevoDejaSoloLasFilasNuevas) {
    vista.libro = "/datos/desordenado.xlsx";
    servicios.importar = [&](const std::string&, SumideroGuias& filas, const ConfiguracionRegional&,
                             ProgresoLectura*, const ClaveSecreta*) {
        const auto agregar = [&](int desde, int cantidad) {
            for (int i = desde; i < desde + cantidad; ++i) {
                filas.NuevaFila("045-" + std::to_string(i), static_cast<std::uint32_t>(i));
                for (const std::string& texto : kCompleta)
                    filas.AgregarSubItem(texto);
                filas.MarcarUltima();
            }
        };
        // The first walk is long enough for batches to be posted before the restart. Both walks
        // begin at 045-5, so the row count shows leftovers that the first titles would hide.
        agregar(5, 5000);
        filas.Reiniciar();
        agregar(5, 3);
    };
    Crear();
    logica->btnExcelClick();
    // Loops until the logic itself says the read is over, so the test does not depend on how many
    // rounds of pending work the restart takes.
    while (logica->Leyendo()) {
        logica->EsperarLectura();
        vista.EjecutarPendientes();
    }
    ASSERT_EQ(logica->Lista().Cantidad(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(logica->Lista().Fila(i), prueba::Fila("045-" + std::to_string(5 + i), kCompleta));
    EXPECT_TRUE(vista.cajas.empty());
}

// Memory running out, in the read's worker or in a handler, is told in words, never with the
// library's own text ("std::bad_alloc").
TEST_F(LogicaPrincipalTest, LaFaltaDeMemoriaSeInformaConUnMensaje) {
    // Both exceptions count as lack of memory. The length_error carries library text of its own,
    // which must not show up in the box either.
    const std::vector<std::function<void()>> fallos{
        [] { throw std::bad_alloc(); },
        [] { throw std::length_error("basic_string::_M_create"); },
    };
    PonerDirectorio("/srv/importar");
    vista.libro = "/datos/manifiesto.xlsx";
    for (std::size_t i = 0; i < fallos.size(); ++i) {
        servicios.importar = [&](const std::string&, SumideroGuias& filas,
                                 const ConfiguracionRegional&, ProgresoLectura*,
                                 const ClaveSecreta*) {
            // The row opened before the failure stays in the list, which is why one row is
            // expected after each read.
            filas.NuevaFila("045-1", 5);
            fallos[i]();
        };
        servicios.exportar = [&](const DatosVuelo&, VistaFilas, AvisosExportacion&,
                                 const EntornoExportacion&) -> bool {
            fallos[i]();
            return true;
        };
        // The view outlives the logic of each round. Without this the second round would count the
        // boxes of the first, and the expected two, one for the read and one for the export, would
        // not hold.
        vista.cajas.clear();
        Crear();
        LeerHastaElFinal();
        EXPECT_EQ(logica->Lista().Cantidad(), 1) << i;
        logica->btnProcesarClick();
        ASSERT_EQ(vista.cajas.size(), 2u) << i;
        for (const auto& caja : vista.cajas) {
            EXPECT_EQ(caja.titulo, "Manifiesto") << i;
            EXPECT_EQ(caja.texto, std::string(kMensajeSinMemoria) + ".") << i;
        }
        // Both commands must be usable again after the failures, or the user could not retry.
        EXPECT_TRUE(vista.excel) << i;
        EXPECT_TRUE(vista.procesar) << i;
    }
}

TEST_F(LogicaPrincipalTest, LaLecturaVaEnOtroHiloMuestraElAvanceYSePuedeDetener) {
    vista.libro = "/datos/grande.xlsx";
    // Atomic because the worker sets it while the test's thread polls it. It is set after the row
    // and the progress are delivered, so everything above it has happened once the test sees true.
    std::atomic<bool> empezada = false;
    servicios.importar = [&](const std::string&, SumideroGuias& filas, const ConfiguracionRegional&,
                             ProgresoLectura* progreso, const ClaveSecreta*) {
        filas.NuevaFila("045-1", 5);
        for (const std::string& texto : kCompleta)
            filas.AgregarSubItem(texto);
        filas.MarcarUltima();
        progreso->Avance(25, 100);
        progreso->Avance(25, 100);  // the same percentage is not posted twice
        empezada = true;
        // Holds the worker inside the read until a stop is asked for. The checks made meanwhile
        // therefore do not depend on timing.
        while (!progreso->Cancelado())
            std::this_thread::yield();
        throw LecturaCancelada();
    };
    Crear();
    Llenar({prueba::Fila("viejo", kCompleta)});

    logica->btnExcelClick();
    while (!empezada)
        std::this_thread::yield();
    // The window stays in its hands meanwhile: the list is empty, "Procesar" waits.
    EXPECT_TRUE(logica->Leyendo());
    EXPECT_TRUE(vista.leyendo);
    EXPECT_FALSE(vista.procesar);
    // The worker has already delivered a row, but the pending work has not been run, so the list
    // shows only that the old rows were cleared.
    EXPECT_EQ(logica->Lista().Cantidad(), 0);

    // The same button starts and stops a read: while one is under way, a click asks the worker to
    // cancel and does not open another book.
    logica->btnExcelClick();  // "Detener"
    logica->EsperarLectura();
    // The single row did not cause a post of its own; it reaches the list with the end of the
    // read. A second post for 25 % would make this three.
    ASSERT_EQ(vista.CantidadPendientes(), 2u);  // the bar at 25, then the end
    vista.EjecutarPendientes();

    EXPECT_FALSE(logica->Leyendo());
    EXPECT_FALSE(vista.leyendo);
    EXPECT_TRUE(vista.procesar);
    // The bar goes back to zero when a read stops halfway, although it had been sent to 25, while
    // the row already read is kept.
    EXPECT_EQ(vista.barra, 0);
    ASSERT_EQ(logica->Lista().Cantidad(), 1);
    EXPECT_EQ(logica->Lista().Fila(0).Titulo(), "045-1");
    EXPECT_TRUE(vista.cajas.empty());  // a stop asked for is no error
    EXPECT_EQ(vista.estado, "1 guía, 1 marcada: 3 bultos, 12.5 kg · lectura detenida");
}

// A large manifest shows its first rows at once: they come in batches while the worker reads,
// each with its checks, in the order read, and the rest once the read ends.
TEST_F(LogicaPrincipalTest, LasFilasLleganPorLotesMientrasSigueLaLectura) {
    vista.libro = "/datos/grande.xlsx";
    constexpr int kFilas = 300;
    std::atomic<bool> empezada = false;
    servicios.importar = [&](const std::string&, SumideroGuias& filas, const ConfiguracionRegional&,
                             ProgresoLectura* progreso, const ClaveSecreta*) {
        for (int i = 0; i < kFilas; ++i) {
            // Row 1's number has a wrong check digit (045-1234567-5 is the right one).
            filas.NuevaFila(i == 1 ? "04512345674" : "F" + std::to_string(i),
                            static_cast<std::uint32_t>(5 + i));
            for (const std::string& texto : kCompleta)
                filas.AgregarSubItem(texto);
            filas.MarcarUltima();
        }
        // An unticked row without sub-items closes the read. It checks that the last row is
        // neither lost nor given a warning for being incomplete.
        filas.NuevaFila("corta", 5 + kFilas);
        empezada = true;
        while (!progreso->Cancelado())
            std::this_thread::yield();
        throw LecturaCancelada();
    };
    Crear();
    Llenar({prueba::Fila("viejo", kCompleta)});
    // Drops the changes recorded while filling in the old row, so that the first entry belongs to
    // the new read.
    vista.cambios.clear();

    logica->btnExcelClick();
    while (!empezada)
        std::this_thread::yield();
    vista.EjecutarPendientes();
    // Strictly between 0 and 300: some batches have been posted, and the rows of the unfinished
    // one are still held back until the read ends.
    const int durante = logica->Lista().Cantidad();
    EXPECT_GT(durante, 0);
    EXPECT_LT(durante, kFilas);
    EXPECT_TRUE(logica->Leyendo());
    EXPECT_FALSE(vista.procesar);
    EXPECT_EQ(logica->Lista().Fila(0).Titulo(), "F0");
    EXPECT_EQ(logica->MarcaDeFila(1), AnotacionesFilas::Marca::Aviso);
    // The status line starts with the number of rows, so its text up to the first space must
    // follow the list while the read goes on.
    EXPECT_EQ(vista.estado.substr(0, vista.estado.find(' ')), std::to_string(durante));

    logica->DetenerLectura();
    logica->EsperarLectura();
    vista.EjecutarPendientes();
    EXPECT_FALSE(logica->Leyendo());
    // The 300 numbered rows plus the short one. The loop below uses the sheet row, which runs from
    // 5, to show that no batch was lost, repeated or put out of order.
    ASSERT_EQ(logica->Lista().Cantidad(), kFilas + 1);
    for (int i = 0; i < kFilas; ++i)
        ASSERT_EQ(logica->Lista().Fila(i).FilaHoja(), static_cast<std::uint32_t>(5 + i)) << i;
    EXPECT_EQ(logica->Lista().Fila(kFilas).CantidadSubItems(), 0);
    EXPECT_EQ(logica->MarcaDeFila(kFilas), AnotacionesFilas::Marca::Ninguna);  // unticked
    EXPECT_EQ(logica->MarcaDeFila(1), AnotacionesFilas::Marca::Aviso);
    // The list was cleared once, then only grew, each batch after the one before.
    ASSERT_GE(vista.cambios.size(), 3u);
    EXPECT_EQ(vista.cambios[0], "reiniciada");
    // Each entry has the form "agregadas <first index> <count>". The first index must equal the
    // sum of the counts so far, so a gap or an overlap between batches fails at the entry where it
    // appears.
    int siguiente = 0;
    for (std::size_t i = 1; i < vista.cambios.size(); ++i) {
        const std::string prefijo = "agregadas " + std::to_string(siguiente) + " ";
        // A search backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        ASSERT_EQ(vista.cambios[i].rfind(prefijo, 0), 0u) << vista.cambios[i];
        siguiente += std::stoi(vista.cambios[i].substr(prefijo.size()));
    }
    EXPECT_EQ(siguiente, kFilas + 1);
    // The totals cover the 300 ticked rows: 300 × 3 = 900 bultos and 300 × 12.5 = 3750 kg. Titles
    // such as "F0" draw no warning, so row 1 is the only one counted.
    EXPECT_EQ(vista.estado,
              "301 guías, 300 marcadas: 900 bultos, 3,750 kg; 1 con avisos · lectura detenida");
}

TEST_F(LogicaPrincipalTest, LasFilasDudosasSeMarcanYLaLineaDeEstadoSigueLasMarcas) {
    regional.separadorDecimal = ",";
    Crear();
    // 045-1234567-5: 1234567 mod 7 is 5, right; 045-1234567-4 is wrong.
    Llenar({prueba::Fila("04512345675", {"CL", "SCL", "", "A", "2", "10,5", "ROPA", "E"}),
            prueba::Fila("04512345674", {"CL", "SCL", "", "B", "1", "1000", "ROPA", "E"}),
            prueba::Fila("SCL1", {"CL", "SCL", "", "C", "3", "1,25", "ROPA", "E"}, false)});
    EXPECT_EQ(logica->MarcaDeFila(0), AnotacionesFilas::Marca::Ninguna);
    EXPECT_EQ(logica->MarcaDeFila(1), AnotacionesFilas::Marca::Aviso);
    EXPECT_EQ(logica->TextoDeFila(1),
              "Dígito de control incorrecto en la guía: debería terminar en 5, no en 4");
    // Only ticked rows add up: 2 + 1 bultos and 10,5 + 1000 kg. Setting the decimal separator to a
    // comma is enough for the thousands to be grouped with a dot.
    EXPECT_EQ(vista.estado, "3 guías, 2 marcadas: 3 bultos, 1.010,5 kg; 1 con avisos");

    vista.cambios.clear();
    // Ticking the third row adds its 3 bultos and 1,25 kg, and the view is told about that row
    // alone.
    logica->Lista().Marcar(2, true);
    EXPECT_EQ(vista.cambios, std::vector<std::string>{"fila 2"});
    EXPECT_EQ(vista.estado, "3 guías, 3 marcadas: 6 bultos, 1.011,75 kg; 1 con avisos");
    logica->Lista().PonerTitulo(1, "04512345675");  // now the same number as row 0
    EXPECT_EQ(logica->MarcaDeFila(0), AnotacionesFilas::Marca::Aviso);
    EXPECT_EQ(logica->MarcaDeFila(1), AnotacionesFilas::Marca::Aviso);
    // Row 0 was not edited, but its warning depends on the other rows' numbers, so the view must
    // be told to redraw it as well.
    EXPECT_EQ(vista.cambios.back(), "fila 0");
}

TEST_F(LogicaPrincipalTest, UnaExportacionRechazadaMarcaLasFilasYMuestraLaPrimera) {
    prueba::DirectorioTemporal importar;
    PonerDirectorio(importar.Texto());
    Crear();
    vista.vuelo = "XX1";
    vista.PonerTextoFecha("15/01/2024");
    Llenar({prueba::Fila("04512345675", kCompleta), prueba::Fila("2", kCompleta),
            prueba::Fila("3", {"CL", "SCL", "", "A", "x", "1", "R", "E"})});
    // One bad value in a ticked row stops the whole export: no file is written, not even for the
    // two good rows.
    logica->btnProcesarClick();
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.barra, 0);
    EXPECT_TRUE(importar.Nombres().empty());
    EXPECT_EQ(logica->MarcaDeFila(2), AnotacionesFilas::Marca::Rechazo);
    // The first 14 characters are the first line with its line break: the row's title, the field
    // and the value refused.
    EXPECT_EQ(logica->TextoDeFila(2).substr(0, 14), "3: Bultos \"x\"\n");
    EXPECT_EQ(vista.mostradas, std::vector<int>{2});
    // Corrected in the dialog: the mark goes, and the export goes through.
    logica->Lista().ReemplazarSubItem(2, 4, "1");
    // Asks only that the rejection is gone, since an edited row may still carry a mark of another
    // kind.
    EXPECT_NE(logica->MarcaDeFila(2), AnotacionesFilas::Marca::Rechazo);
    logica->btnProcesarClick();
    EXPECT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(importar.Nombres().size(), 3u);
    // The weights are 12.5 + 12.5 + 1 = 26, the last from the corrected row. The time comes from
    // the fixed clock of the test services.
    EXPECT_EQ(vista.estado,
              "3 guías, 3 marcadas: 7 bultos, 26 kg · 3 guías exportadas a las 14:05");
    EXPECT_EQ(vista.directorio, importar.Texto());

    // A run that writes nothing leaves no sign of success, and says why it failed.
    registro.PonerTexto(RaizRegistro::UsuarioActual, kRutaImportar, "IMPORTAR", "");
    logica->btnProcesarClick();
    EXPECT_EQ(vista.estado,
              "3 guías, 3 marcadas: 7 bultos, 26 kg · exportación fallida: No se ha definido "
              "Directorio de Importacion");
    EXPECT_EQ(vista.directorio, "No definido");
}

// A failed export stays on the status line, with its reason in one line, until the user does
// something else: another command, or a change of the rows.
TEST_F(LogicaPrincipalTest, UnaExportacionFallidaQuedaEnLaLineaDeEstadoHastaLaSiguienteAccion) {
    prueba::DirectorioTemporal importar;
    using Exportar = decltype(servicios.exportar);
    // The service handed to the logic forwards to this variable. Each case can thus swap the
    // export after the logic has been built.
    Exportar exportar;
    servicios.exportar = [&](const DatosVuelo& vuelo, VistaFilas filas, AvisosExportacion& avisos,
                             const EntornoExportacion& entorno) {
        return exportar(vuelo, filas, avisos, entorno);
    };
    struct Caso {
        const char* nombre;
        std::function<void(Exportar&)> preparar;
        std::string motivo;
    };
    // A directory that does not exist under one that does, so the save fails and the reason has to
    // name this path.
    const std::string faltante = (importar.Ruta() / "no-existe").string();
    const Caso casos[] = {
        {"sin vuelo", [this](Exportar&) { vista.vuelo = ""; },
         "Es necesario ingresar el numero del vuelo"},
        {"numeros invalidos",
         [this](Exportar&) { logica->Lista().ReemplazarSubItem(1, 5, "doce"); },
         "1 valor de Bultos o Kilos que no es un número"},
        {"guardado imposible", [&](Exportar&) { PonerDirectorio(faltante); }, faltante},
        {"error inesperado",
         [](Exportar& e) {
             e = [](const DatosVuelo&, VistaFilas, AvisosExportacion&,
                    const EntornoExportacion&) -> bool {
                 // The message has two lines to check that the status line keeps the first and
                 // takes in no line break.
                 throw std::runtime_error("sin memoria\npara seguir");
             };
         },
         "sin memoria"},
    };
    const std::string fallida = " · exportación fallida: ";
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Each round undoes what the case before may have changed: the export function, the
        // registry value, the flight and the rows. The case is prepared last because one of them
        // edits a row that must already be in the list.
        exportar = EjecutarExportacion;
        PonerDirectorio(importar.Texto());
        Crear();
        vista.vuelo = "XX1";
        vista.PonerTextoFecha("15/01/2024");
        Llenar({prueba::Fila("1", kCompleta), prueba::Fila("2", kCompleta)});
        caso.preparar(exportar);
        vista.cajas.clear();
        logica->btnProcesarClick();
        // Each failure shows exactly one box, besides leaving its reason on the status line.
        EXPECT_EQ(vista.cajas.size(), 1u);
        ASSERT_NE(vista.estado.find(fallida + caso.motivo), std::string::npos) << vista.estado;
        EXPECT_EQ(vista.estado.find('\n'), std::string::npos) << vista.estado;
        // Still there once the box is closed and a row is looked at...
        vista.seleccionada = 0;
        logica->listaDblClick();
        EXPECT_NE(vista.estado.find(fallida), std::string::npos) << vista.estado;
        // ...and gone at the next change of the rows.
        logica->Lista().Marcar(0, false);
        EXPECT_EQ(vista.estado.find("exportación fallida"), std::string::npos) << vista.estado;
    }
}

// Goes from failure to success to failure and then to a new read, to show that each command
// replaces the result of the one before instead of adding to it.
TEST_F(LogicaPrincipalTest, ElSiguienteComandoReemplazaElResultadoFallido) {
    prueba::DirectorioTemporal importar;
    PonerDirectorio(importar.Texto());
    Crear();
    vista.PonerTextoFecha("15/01/2024");
    Llenar({prueba::Fila("1", kCompleta)});
    logica->btnProcesarClick();
    EXPECT_EQ(vista.estado,
              "1 guía, 1 marcada: 3 bultos, 12.5 kg · exportación fallida: Es necesario "
              "ingresar el numero del vuelo");
    vista.vuelo = "XX1";
    logica->btnProcesarClick();
    EXPECT_EQ(vista.estado, "1 guía, 1 marcada: 3 bultos, 12.5 kg · 1 guía exportada a las 14:05");

    vista.vuelo = "";
    logica->btnProcesarClick();
    ASSERT_NE(vista.estado.find("exportación fallida"), std::string::npos);
    vista.libro = "/libros/otro.xlsx";
    LeerHastaElFinal();
    EXPECT_EQ(vista.estado.find("exportación fallida"), std::string::npos) << vista.estado;
}

// The second row is unticked, so BLLine.txt gets a single line. The window's date 15/01/2024 is
// written as 20240115, and the amounts get three decimals: "12" becomes 12.000 and "345.5" becomes
// 345.500.
TEST_F(LogicaPrincipalTest, ProcesarEscribeLosArchivosConLosCamposDeLaVentana) {
    prueba::DirectorioTemporal importar;
    PonerDirectorio(importar.Texto());
    Crear();
    vista.vuelo = "XX1234";
    vista.PonerTextoFecha("15/01/2024");
    vista.tipo = 1;
    Llenar({prueba::Fila("12345678901", {"CL", "SCL", "99987654321", "IMPORTADORA DEL SUR SA", "12",
                                         "345.5", "REPUESTOS", "EXPORTADORA ANDINA LTDA"}),
            prueba::Fila("2", kCompleta, false)});

    logica->btnProcesarClick();

    EXPECT_TRUE(vista.cajas.empty());
    EXPECT_EQ(importar.Leer("Manifest.txt"),
              "\"XX1234\",\"12\",\"XX1234\",\"\",\"\",\"UY MVD\",\"CL SCL\",\"UY "
              "MVD\",\"0\",\"20240115\"\r\n");
    EXPECT_EQ(importar.Leer("BLLine.txt"),
              "\"XX1234\",\"12345678901\",\"1\",12.000,\"PCS\",\"KGM\",345.500,\"REPUESTOS\",\"\","
              "\"\",\"S/M\",\"\",\"\",\"\",\"2089\"\r\n");
    // After a success the bar stays full; the failed and stopped runs elsewhere in these tests set
    // it back to 0.
    EXPECT_EQ(vista.barra, 100);
    EXPECT_TRUE(vista.excel);
    EXPECT_TRUE(vista.procesar);
}

// These messages take the title "Error" and are shown as they are, without the full stop that the
// default report adds. The focus moves to the field to be corrected.
TEST_F(LogicaPrincipalTest, LosMensajesDeProcesarVanALaCajaErrorYElFocoAlCampo) {
    PonerDirectorio("/srv/importar");
    Crear();
    vista.vuelo = "";
    logica->btnProcesarClick();
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.cajas[0].titulo, "Error");
    EXPECT_EQ(vista.cajas[0].texto, "Es necesario ingresar el numero del vuelo");
    EXPECT_EQ(vista.focos, std::vector<std::string>{"vuelo"});

    vista.vuelo = "XX1";
    // The shape of the date is right but the day does not exist, so checking the format alone
    // would let it through.
    vista.PonerTextoFecha("31/02/2024");
    logica->btnProcesarClick();
    EXPECT_EQ(vista.cajas.back().texto, "Formato de fecha incorrecta");
    EXPECT_EQ(vista.focos.back(), "fecha");
}

TEST_F(LogicaPrincipalTest, SinDirectorioElMensajeNombraElAlmacenDelRegistro) {
    class RegistroEnArchivoSimulado : public RegistroPrestado {
      public:
        using RegistroPrestado::RegistroPrestado;
        // The place where this registry keeps its values. The message adds it in brackets, so the
        // user knows which file to look at.
        std::string UbicacionUsuario() const override { return "/home/u/registry.reg"; }
    };
    servicios.registro = [this] { return std::make_unique<RegistroEnArchivoSimulado>(registro); };
    Crear();
    // With a flight number and the date set at start-up, the missing directory is the first thing
    // the export has to report.
    vista.vuelo = "XX1";
    logica->btnProcesarClick();
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.cajas[0].texto,
              "No se ha definido Directorio de Importacion\n"
              " Ayudar: HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN, valor IMPORTAR"
              " (guardado en /home/u/registry.reg)");
}

TEST_F(LogicaPrincipalTest, DobleClicEditaLaFilaElegidaYGuardarLaEscribe) {
    Crear();
    Llenar({prueba::Fila("045-1", kCompleta, false), prueba::Fila("045-2", kCompleta)});
    // Nothing selected: nothing happens.
    logica->listaDblClick();
    EXPECT_TRUE(vista.editadas.empty());

    vista.seleccionada = 0;
    // Stands in for the user in the dialog: it changes the texts, and its result tells whether
    // they were saved. Text 0 is the title and texts 1 to 8 are the sub-items, so textos[5] is
    // sub-item 4.
    vista.alEditar = [](std::array<std::string, 9>& textos) {
        textos[0] = "045-9";
        textos[5] = "";
        return true;
    };
    logica->listaDblClick();
    ASSERT_EQ(vista.editadas.size(), 1u);
    // The view keeps the texts as the dialog received them, before the changes made by alEditar.
    EXPECT_EQ(vista.editadas[0][0], "045-1");
    EXPECT_EQ(vista.editadas[0][8], "EXP");
    std::vector<std::string> esperados = kCompleta;
    esperados[4] = "";
    // Saving writes the texts but leaves the tick alone: the row was unticked before and still is.
    EXPECT_EQ(logica->Lista().Fila(0), prueba::Fila("045-9", esperados, false));
    EXPECT_EQ(logica->Lista().Fila(1), prueba::Fila("045-2", kCompleta));

    // Closed without saving: the row stays as it was.
    vista.alEditar = [](std::array<std::string, 9>& textos) {
        textos[0] = "otro";
        return false;
    };
    // The texts were changed before the dialog closed, so the row may be written only when the
    // result is true.
    logica->listaDblClick();
    EXPECT_EQ(logica->Lista().Fila(0).Titulo(), "045-9");
}

// The dialog needs eight sub-items and this row has five, with indexes 0 to 4. The first one
// missing is index 5, the number in the message. The texts are gathered before the dialog opens,
// so it never appears half filled.
TEST_F(LogicaPrincipalTest, DobleClicEnUnaFilaCortaInformaElIndiceSinAbrirElDialogo) {
    Crear();
    Llenar({prueba::Fila("045-3", {"AR", "EZE", "M", "C", "5"}, false)});
    vista.seleccionada = 0;
    logica->listaDblClick();
    EXPECT_TRUE(vista.editadas.empty());
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.cajas[0].titulo, "Manifiesto");
    EXPECT_EQ(vista.cajas[0].texto, "List index out of bounds (5)");
}

TEST_F(LogicaPrincipalTest, MarcarYDesmarcarTodosCambianSoloLasMarcas) {
    Crear();
    logica->Marcartodos1Click();  // an empty list: nothing to do
    Llenar({prueba::Fila("1", kCompleta, false), prueba::Fila("2", {"CL"}, false)});
    logica->Marcartodos1Click();
    EXPECT_TRUE(logica->Lista().Fila(0).Marcada());
    EXPECT_TRUE(logica->Lista().Fila(1).Marcada());
    logica->Desmarcartodos1Click();
    // Compares the whole row to show that ticking and unticking leave its title and its single
    // sub-item as they were.
    EXPECT_EQ(logica->Lista().Fila(1), prueba::Fila("2", {"CL"}, false));
    EXPECT_TRUE(vista.cajas.empty());
}

TEST_F(LogicaPrincipalTest, LaFechaInvalidaSeInformaConElInformePorDefecto) {
    Crear();
    logica->FechaInvalida();
    ASSERT_EQ(vista.cajas.size(), 1u);
    EXPECT_EQ(vista.cajas[0].titulo, "Manifiesto");
    // The text already ends in a full stop, so the default report does not add another.
    EXPECT_EQ(vista.cajas[0].texto, "Invalid input value.  Use escape key to abandon changes.");
}

}  // namespace
}  // namespace manifiesto

namespace manifiesto {
namespace {

// The files and the registry value are set up before Crear, because the clean-up runs during
// start-up, in the directory named by the registry. It shows no box, and the finished file keeps
// its old content.
TEST_F(LogicaPrincipalTest, AlArrancarTerminaUnGuardadoQueQuedoAMedias) {
    prueba::DirectorioTemporal importar;
    PonerDirectorio(importar.Texto());
    // What a save killed before its renames leaves: a temporary file of a process that is gone
    // and no journal. Nothing was replaced yet, so it goes.
    importar.Escribir("Manifest.txt", "viejo");
    importar.Escribir(".Manifest.txt.999999999-0123456789ab.nuevo", "nuevo a medias");
    Crear();
    EXPECT_TRUE(vista.cajas.empty());
    EXPECT_EQ(importar.Nombres(), std::set<std::string>{"Manifest.txt"});
    EXPECT_EQ(importar.Leer("Manifest.txt"), "viejo");
}

}  // namespace
}  // namespace manifiesto
