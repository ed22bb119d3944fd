#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/celdas_leidas.h"
#include "import/importar_manifiesto.h"
#include "import/leer_manifiesto.h"
#include "import/progreso_lectura.h"
#include "import/sumidero_guias.h"
#include "import/xlsb/lector_xlsb.h"
#include "registros_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba::xlsb;
using prueba::DirectorioTemporal;

const ConfiguracionRegional kRegional{};

// A manifest as SheetJS is given it: a title, then from row 5 texts (with letters beyond ASCII
// and a repeated one), whole numbers small and large, decimals, numbers beyond 15 digits and
// tiny ones, dates with a date format and booleans.
const std::string kFilas = R"([
  ["MANIFIESTO DE CARGA"], [], [], [],
  ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACÉUTICA ÑUÑOA", null,
   12, 345.5, "PRODUCTOS FARMACÉUTICOS", "LABORATORIOS", "CL"],
  ["NIL", null, null, "HAWB1", null, "PUQ", null, null, "PEÑA Y CÍA", null,
   1000, 0.0625, "ROPA", 123456789012345678, "AR"],
  ["NIL", null, null, 2147483647, null, 1e-7, null, null, "PEÑA Y CÍA", null,
   -3, -536870913, {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"},
   {"fecha": "1999-12-31", "formato": "yyyy-mm-dd hh:mm"}, true],
  ["999", null, null, 999, null, 1234567.75, null, null, false, null,
   {"n": 1234.5, "formato": "#,##0.00"}, 0.1, "SALMÓN", "", "UY"]
])";

std::string LibroJson(std::string_view filas, bool compartidas) {
    return R"({"hojas": [{"nombre": "Manifiesto", "filas": )" + std::string(filas) +
           R"(}], "compartidas": )" + (compartidas ? "true" : "false") + "}";
}

// Every cell's text as the walk would see it, row by row, to the end of the sheet.
std::vector<std::string> Textos(std::unique_ptr<FuenteFilas> fuente) {
    prueba::CeldasLeidas celdas(*fuente);
    std::vector<std::string> textos;
    for (std::int32_t fila = 1; fila <= 12; ++fila) {
        for (std::int32_t columna = 1; columna <= 15; ++columna)
            textos.push_back(std::to_string(fila) + "," + std::to_string(columna) + " " +
                             celdas.Texto(fila, columna));
    }
    return textos;
}

std::string MensajeAlLeer(const std::filesystem::path& ruta) {
    try {
        prueba::LibroLeido celdas(AbrirLibro(ruta.string(), kRegional));
        celdas.HastaElFinal();
        for (std::int32_t fila = 5; fila <= 8; ++fila) {
            for (std::int32_t columna = 1; columna <= 15; ++columna)
                celdas.Texto(fila, columna);
        }
    } catch (const Error& e) {
        return e.what();
    }
    return "(se leyó)";
}

class LectorXlsb : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!prueba::HayEscritorNpm())
            GTEST_SKIP() << prueba::kSinEscritorNpm;
    }
    // The manifest written as `formato` into the folder.
    std::filesystem::path Escribir(std::string_view formato, std::string_view nombre,
                                   std::string_view libro) {
        const auto ruta = dir_.Ruta() / nombre;
        EXPECT_TRUE(prueba::EscribirConNpm(formato, ruta.string(), libro)) << nombre;
        return ruta;
    }

    DirectorioTemporal dir_;
};

// The workbook saved as .xlsb gives the walk the texts it gives saved as .xlsx, its texts in
// the cells or in a table of shared strings.
TEST_F(LectorXlsb, DaLoQueSuXlsx) {
    for (const bool compartidas : {false, true}) {
        SCOPED_TRACE(compartidas ? "cadenas compartidas" : "textos en las celdas");
        const std::string libro = LibroJson(kFilas, compartidas);
        const auto xlsx = Escribir("xlsx", "manifiesto.xlsx", libro);
        const auto xlsb = Escribir("xlsb", "manifiesto.xlsb", libro);
        EXPECT_TRUE(EsLibroXlsb(xlsb.string()));
        EXPECT_FALSE(EsLibroXlsb(xlsx.string()));
        const auto esperado = Textos(AbrirLibro(xlsx.string(), kRegional));
        EXPECT_EQ(Textos(AbrirLibro(xlsb.string(), kRegional)), esperado);
        // A few of them spelt out, so that both readers cannot go wrong alike.
        prueba::LibroLeido celdas(AbrirLibro(xlsb.string(), kRegional));
        EXPECT_EQ(celdas.Texto(5, 9), "FARMACÉUTICA ÑUÑOA");
        EXPECT_EQ(celdas.Texto(5, 12), "345.5");
        EXPECT_EQ(celdas.Texto(6, 14), "1.23456789012346E+17");
        EXPECT_EQ(celdas.Texto(7, 6), "0.0000001");
        EXPECT_EQ(celdas.Texto(7, 12), "-536870913");
        EXPECT_EQ(celdas.Texto(7, 13), "04/03/2026");
        EXPECT_EQ(celdas.Texto(7, 15), "-1");
        EXPECT_EQ(celdas.Texto(8, 11), "1234.5");
        EXPECT_EQ(celdas.Texto(1, 1), "");  // the walk never reads the title's rows
    }
}

// An error value stops the walk with the automation's message where it is met.
TEST_F(LectorXlsb, UnValorDeErrorDetieneElRecorrido) {
    const auto ruta =
        Escribir("xlsb", "error.xlsb",
                 LibroJson(R"([[], [], [], [], ["045", null, null, "1234-5675", null, "SCL"],
                  ["045", null, null, "1234-5686", null, {"error": "#N/A"}]])",
                           false));
    FilasEnMemoria filas;
    try {
        LeerManifiesto(*AbrirLibro(ruta.string(), kRegional), filas);
        ADD_FAILURE() << "se leyó";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "Could not convert variant of type (Dispatch) into type (OleStr)\n"
                     "Hoja Manifiesto, celda F6");
    }
    // The row stopped at its cell stays, unticked.
    ASSERT_EQ(filas.filas.size(), 2u);
    EXPECT_TRUE(filas.filas[0].Marcada());
    EXPECT_FALSE(filas.filas[1].Marcada());
}

// SheetJS keeps no date system in an .xlsb; a workbook of the 1904 system (as a Mac's Excel
// saves it) reads its dates as they show.
TEST_F(LectorXlsb, FechasDelSistema1904) {
    const std::string filas =
        R"([[], [], [], [], ["045", null, null, {"fecha": "2026-03-04", "formato": "dd/mm/yyyy"}]])";
    const auto ruta = Escribir("xlsb", "1904.xlsb", LibroJson(filas, false));
    // The serial SheetJS wrote is of the 1900 system: 1462 days later in the 1904 one.
    ReemplazarParte(ruta, "xl/workbook.bin", prueba::xlsb::Libro(true));
    prueba::LibroLeido celdas(AbrirLibro(ruta.string(), kRegional));
    EXPECT_EQ(celdas.Texto(5, 4), "05/03/2030");
}

// Rows whose records come out of order are given in order.
TEST_F(LectorXlsb, FilasFueraDeOrden) {
    const auto ruta = Escribir("xlsb", "orden.xlsb", LibroJson(R"([["x"]])", false));
    ReemplazarParte(ruta, "xl/worksheets/sheet1.bin",
                    Hoja(Fila(6) + Registro(0x02, Celda(4, 0, U32(6 << 2 | 2))) + Fila(5) +
                         Registro(0x02, Celda(4, 0, U32(5 << 2 | 2)))));
    const auto fuente = AbrirLibro(ruta.string(), kRegional);
    prueba::CeldasLeidas celdas(*fuente);
    celdas.HastaElFinal();
    EXPECT_EQ(celdas.Filas(), (std::vector<std::uint32_t>{5, 6}));
    EXPECT_EQ(celdas.Texto(5, 4), "5");
    EXPECT_EQ(celdas.Texto(6, 4), "6");
}

// Counts what the reader tells; asks it to stop once it has told of half the bytes, if told to.
class Observador : public ProgresoLectura {
  public:
    explicit Observador(bool pararAMitad = false) : pararAMitad_(pararAMitad) {}
    void Avance(std::uint64_t hecho, std::uint64_t total) override {
        EXPECT_LE(hecho, total);
        mitad_ = hecho >= total / 2;
        ++avisos;
    }
    bool Cancelado() const override { return pararAMitad_ && mitad_; }
    int avisos = 0;

  private:
    bool pararAMitad_;
    bool mitad_ = false;
};

// The reader tells how far it is in the sheet, and stops when asked to, keeping the rows read.
TEST_F(LectorXlsb, ProgresoYCancelacion) {
    constexpr std::uint32_t kGuias = 40000;
    std::string celdas;
    for (std::uint32_t fila = 5; fila < 5 + kGuias; ++fila) {
        celdas += Fila(fila) + Registro(0x06, Celda(1, 0, Ancho("045"))) +
                  Registro(0x02, Celda(4, 0, U32(fila << 2 | 2))) +
                  Registro(0x06, Celda(9, 0, Ancho("FARMACIA CENTRAL MONTEVIDEO"))) +
                  Registro(0x05, Celda(12, 0, Doble(345.5)));
    }
    const auto ruta = Escribir("xlsb", "grande.xlsb", LibroJson(R"([["x"]])", false));
    ReemplazarParte(ruta, "xl/worksheets/sheet1.bin", Hoja(celdas));

    Observador observador;
    FilasEnMemoria lista;
    ImportarManifiesto(ruta.string(), lista, kRegional, &observador);
    EXPECT_EQ(lista.filas.size(), std::size_t{kGuias});
    EXPECT_GE(observador.avisos, 3);  // some megabytes of sheet, told every one

    Observador cancela(true);
    FilasEnMemoria parcial;
    EXPECT_THROW(ImportarManifiesto(ruta.string(), parcial, kRegional, &cancela), LecturaCancelada);
    EXPECT_GT(parcial.filas.size(), 0u);
    EXPECT_LT(parcial.filas.size(), std::size_t{kGuias});
}

// Workbooks that cannot be read say why, naming the file.
TEST_F(LectorXlsb, LibrosQueNoSeLeen) {
    const std::string filas = R"([[], [], [], [], ["045", null, null, "1234-5675"]])";
    const struct {
        const char* nombre;
        std::string parte;
        std::string bytes;  // empty: the part is taken out
        const char* razon;
    } casos[] = {
        {"sin hojas", "xl/workbook.bin", Registro(0x83) + Registro(0x84),
         "el libro no tiene ninguna hoja de cálculo"},
        {"libro que no es binario", "xl/workbook.bin", "<workbook/>",
         "la parte «xl/workbook.bin» no es un libro binario de Excel"},
        {"registro cortado", "xl/worksheets/sheet1.bin",
         Registro(0x81) + Registro(0x91) + Fila(5) +
             Registro(0x06, Celda(4, 0, Ancho("abc"))).substr(0, 12),
         "la parte «xl/worksheets/sheet1.bin» termina en medio de un registro"},
        {"cadena que la tabla no tiene", "xl/worksheets/sheet1.bin",
         Hoja(Fila(5) + Registro(0x07, Celda(4, 0, U32(7)))),
         "la hoja usa la cadena compartida 7, que la tabla de cadenas no tiene"},
        {"sin tabla de cadenas", "xl/sharedStrings.bin", "",
         "falta la tabla de cadenas compartidas"},
        {"cadena cortada", "xl/sharedStrings.bin",
         Registro(0x9F, U32(1) + U32(1)) + Registro(0x13, std::string(1, '\0') + U32(9) + "ab"),
         "la parte «xl/sharedStrings.bin» tiene un registro incompleto"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto ruta = Escribir("xlsb", "malo.xlsb", LibroJson(filas, true));
        if (c.bytes.empty())
            QuitarParte(ruta, c.parte);
        else
            ReemplazarParte(ruta, c.parte, c.bytes);
        const std::string mensaje = MensajeAlLeer(ruta);
        EXPECT_EQ(mensaje.rfind("No se pudo leer el libro «" + ruta.string() + "»: ", 0), 0u)
            << mensaje;
        EXPECT_NE(mensaje.find(c.razon), std::string::npos) << mensaje;
    }
}

}  // namespace
}  // namespace manifiesto
