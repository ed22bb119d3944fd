/*
 * Writes small SYLK sheets to a temporary folder, opens them with AbrirLibroSylk and compares the
 * rows that come out, or the reason for a refusal, with the expected text. Filas folds both
 * outcomes into one list of strings, so a single table holds readable and refused sheets side by
 * side. A second test hands the reader a progress observer and checks its reports and the
 * cancellation.
 */
#include "import/lector_sylk.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/progreso_lectura.h"
#include "import/volcado_filas.h"

namespace manifiesto {
namespace {

using Lista = std::vector<std::string>;

// Gives the dumped rows, or one line made of "!" and the reason when either opening or walking the
// sheet throws Error. The source is declared after the folder, so it is destroyed first.
Lista Filas(const std::string& bytes) {
    const prueba::DirectorioTemporal carpeta;
    const auto ruta = carpeta.Escribir("hoja.slk", bytes).string();
    try {
        auto fuente = AbrirLibroSylk(ruta, ConfiguracionRegional{});
        return prueba::VolcarFilas(*fuente);
    } catch (const Error& e) {
        const std::string motivo = e.what();
        // The separator takes four bytes in UTF-8, two for » and one each for the colon and the
        // space; what follows is the reason alone.
        return {"!" + motivo.substr(motivo.find("»: ") + 4)};
    }
}

// In the date case the font record takes no format number: General is 0, dd/mm/yyyy is 1 and the
// format with hours is 2. So 45000.5 under format 2 gives 15/03/2023 12:00:00, while 45000 in X6
// of row 2, with no date format of its own, stays a number. Text in X2 is absent from the expected
// rows.
TEST(LectorSylk, CasosDeRegistros) {
    const struct {
        const char* nombre;
        std::string bytes;
        Lista filas;
    } casos[] = {
        {"valores, y la fila que sigue de la celda anterior",
         "ID;PWXL;N;E\r\nC;Y1;X1;K\"GUIA\"\r\nC;Y2;X1;K12.5\r\nC;X4;K\"a;;b\"\r\nC;X6;KTRUE\r\n"
         "C;X9;KFALSE\r\nC;X11;K1e15\r\nC;X12;K\"di \"\"hola\"\"\"\r\nC;X13;K-0.5;E1-1.5\r\n"
         "C;X2;K\"columna B\"\r\nE\r\n",
         {"1:GUIA", "2:12.5|a;b|-1|0|1E+15|di \"hola\"|-0.5"}},
        {"una fórmula sin valor deja la celda vacía",
         "ID;PWXL\nC;Y5;X4;EA1+1\nC;Y5;X6;K3\n",
         {"5:||3"}},
        {"fechas por formato de celda, de columna y de fila",
         "ID;PWXL;N;E\r\nP;PGeneral\r\nP;Pdd/mm/yyyy\r\nP;EArial;M200\r\nP;Pyyyy\\-mm\\-dd "
         "hh:mm\r\n"
         "F;P0;DG0G8;M255\r\nF;P1;FG0G;C4\r\nF;P2;FG0G;Y2;X1\r\nF;P1;FG0G;R3\r\n"
         "C;Y2;X1;K45000.5\r\nC;X4;K45000\r\nC;X6;K45000\r\nC;Y3;X6;K45001\r\nE\r\n",
         {"2:15/03/2023 12:00:00|15/03/2023|45000", "3:||16/03/2023"}},
        {"fecha por formato de la hoja, en el sistema de 1904",
         "ID;PWXL\nP;Pd/m/yy\nF;P0;DG0G8;M255\nO;L;D;V4;K47;G100 0.001\nC;Y1;X1;K0\nE\n",
         {"1:01/01/1904"}},
        {"la columna llega desde un registro F", "ID;P\nF;P0;FG0G;X4\nC;Y1;K5\nE\n", {"1:|5"}},
        {"celdas fuera del orden de sus filas",
         "ID;P\nC;Y3;X1;K\"c\"\nC;Y1;X1;K\"a\"\nC;Y2;X4;K2\nC;Y1;X4;K1\nE\n",
         {"1:a|1", "2:|2", "3:c"}},
        {"Windows-1252, UTF-8 y escapes de Excel",
         "ID;PWXL\nC;Y1;X1;K\"Pe\xF1"
         "a\"\nC;Y2;X1;K\"Pe\xC3\xB1"
         "a\"\n"
         "C;Y3;X1;K\"Pe\x1BNDna y C\x1BNBIa \x1BN#\x1B :\"\nE\n",
         {"1:Peña", "2:Peña", "3:Peña y CÍa £\n"}},
        {"un valor de error", "ID;P\nC;Y1;X4;K#N/A\nC;X6;K1\nE\n", {"1:|<error>|1"}},
        {"lo que sigue al final no se lee", "ID;P\nC;Y1;X1;K1\nE\nC;Y2;X1;K2\n", {"1:1"}},
        {"posición no válida",
         "ID;P\nC;Y1;X1;K1\nC;Y0;X1;K2\n",
         {"!un registro del archivo SYLK tiene una posición no válida"}},
        {"no es SYLK", "GUIA;PESO\n", {"!no es un archivo SYLK válido"}},
        {"una línea sin fin",
         "ID;P\nC;Y1;X1;K\"" + std::string(std::size_t{1} << 21, 'x'),
         {"!una línea del archivo pasa de 1 MiB; no es una hoja de cálculo"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Filas(c.bytes), c.filas);
    }
}

// The reader tells an observer how far it got, and stops when asked, before any row.
TEST(LectorSylk, ProgresoYCancelacion) {
    class Observador : public ProgresoLectura {
      public:
        explicit Observador(bool parar) : parar_(parar) {}
        void Avance(std::uint64_t hecho, std::uint64_t total) override {
            EXPECT_LE(hecho, total);
            ++avisos;
        }
        bool Cancelado() const override { return parar_; }
        int avisos = 0;

      private:
        bool parar_;
    };
    const prueba::DirectorioTemporal carpeta;
    const auto ruta = carpeta.Escribir("hoja.txt", "ID;PWXL\nC;Y5;X4;K\"GUIA\"\nE\n").string();
    Observador mira(false);
    // The single cell lies on row 5, so one row comes out and the next call gives null.
    auto fuente = AbrirLibroSylk(ruta, ConfiguracionRegional{}, &mira);
    ASSERT_NE(fuente->Siguiente(), nullptr);
    EXPECT_EQ(fuente->Siguiente(), nullptr);
    EXPECT_GE(mira.avisos, 1);
    Observador para(true);
    // The throw must come from the opening itself, since Siguiente is not called here.
    EXPECT_THROW(AbrirLibroSylk(ruta, ConfiguracionRegional{}, &para), LecturaCancelada);
}

}  // namespace
}  // namespace manifiesto
