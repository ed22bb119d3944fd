/*
 * Builds small DIF files from text pieces and checks the rows that AbrirLibroDif gives back, or
 * the reason it refuses the file. The constants and helpers each write one piece of the format, a
 * header, a row start, a value or the end mark, and a case is their concatenation. Filas turns
 * rows and errors alike into a list of strings, so both kinds of outcome share one table. The last
 * test watches the reader through an observer.
 */
#include "import/lector_dif.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "base/error.h"
#include "import/progreso_lectura.h"
#include "import/volcado_filas.h"

namespace manifiesto {
namespace {

using Lista = std::vector<std::string>;

Lista Filas(const std::string& bytes) {
    const prueba::DirectorioTemporal carpeta;
    const auto ruta = carpeta.Escribir("hoja.dif", bytes).string();
    try {
        auto fuente = AbrirLibroDif(ruta, ConfiguracionRegional{});
        return prueba::VolcarFilas(*fuente);
    } catch (const Error& e) {
        const std::string motivo = e.what();
        // Keeps only the reason, after the path, which changes with each temporary directory. The
        // closing quote mark takes two bytes in UTF-8, so with the colon and the space there are 4
        // to skip.
        return {"!" + motivo.substr(motivo.find("»: ") + 4)};
    }
}

// The counts here, 15 and 3, do not bind the rows that follow: one case has four rows and still
// gets its fourth read.
constexpr const char* kCabecera =
    "TABLE\r\n0,1\r\n\"EXCEL\"\r\nVECTORS\r\n0,15\r\n\"\"\r\nTUPLES\r\n0,3\r\n\"\"\r\nDATA\r\n0,"
    "0\r\n"
    "\"\"\r\n";
constexpr const char* kFila = "-1,0\r\nBOT\r\n";
constexpr const char* kFin = "-1,0\r\nEOD\r\n";

// The text goes in as given, so the caller adds the quotes and doubles the inner ones; one case
// leaves them out on purpose.
std::string Texto(const std::string& t) {
    return "1,0\r\n" + t + "\r\n";
}
std::string Numero(const std::string& n) {
    return "0," + n + "\r\nV\r\n";
}
const std::string kVacia = Texto("\"\"");

TEST(LectorDif, CasosDeValores) {
    // They keep later values in their columns: after 045 in A, two empty ones put the next text in
    // D. TRUE and FALSE come out as -1 and 0, and NA as an error. A row with text only in B yields
    // nothing but still counts.
    const std::string hasta = kVacia + kVacia;  // columns B and C, which the walk does not read
    const struct {
        const char* nombre;
        std::string bytes;
        Lista filas;
    } casos[] = {
        {"valores de cada clase",
         std::string(kCabecera) + kFila + Texto("\"GUIA\"") + kFila + Texto("\"=\"\"045\"\"\"") +
             hasta + Texto("\"di \"\"hola\"\"\"") + kVacia + Numero("12.5") + hasta +
             Numero("1e+15") + kVacia + "0,1\r\nTRUE\r\n" + "0,0\r\nFALSE\r\n" + Numero("45000") +
             Texto("sin comillas") + "0,0\r\nNA\r\n" + kFin,
         {"1:GUIA", "2:045|di \"hola\"|12.5|1E+15|-1|0|45000|sin comillas|<error>"}},
        {"filas sin nada que leer, una tupla vacía y sin EOD",
         std::string(kCabecera) + kFila + kVacia + Texto("\"B\"") + kFila + kFila +
             Texto("\"Pe\xF1"
                   "a\"") +
             kFila +
             Texto("\"Pe\xC3\xB1"
                   "a\""),
         {"3:Peña", "4:Peña"}},
        {"saltos de línea sueltos y valores antes de la primera fila",
         "TABLE\n0,1\n\"\"\nDATA\n0,0\n\"\"\n1,0\n\"fuera\"\n-1,0\nBOT\n0,7\nV\n-1,0\nEOD\n",
         {"1:7"}},
        // A value in a number's place that is no number is kept as its text.
        {"número escrito como se muestra",
         std::string(kCabecera) + kFila + "0,15/01/2024\r\nV\r\n" + kVacia + kVacia +
             "0, abc \r\nV\r\n" + kFin,
         {"1:15/01/2024|abc"}},
        {"cabecera sin datos",
         "TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n",
         {"!el archivo DIF está incompleto: sus datos no terminan"}},
        {"no es DIF", "GUIA;PESO\n", {"!no es un archivo DIF válido"}},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(Filas(c.bytes), c.filas);
    }
}

// The reader tells an observer how far it got, and stops when asked, before any row.
TEST(LectorDif, ProgresoYCancelacion) {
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
    const auto ruta =
        carpeta.Escribir("hoja.txt", std::string(kCabecera) + kFila + Texto("\"GUIA\"") + kFin)
            .string();
    // Declared before the reader that is given its address, so it outlives it.
    Observador mira(false);
    auto fuente = AbrirLibroDif(ruta, ConfiguracionRegional{}, &mira);
    ASSERT_NE(fuente->Siguiente(), nullptr);
    EXPECT_EQ(fuente->Siguiente(), nullptr);
    EXPECT_GE(mira.avisos, 1);
    Observador para(true);
    // The exception comes from the opening call itself, so no reader is ever returned.
    EXPECT_THROW(AbrirLibroDif(ruta, ConfiguracionRegional{}, &para), LecturaCancelada);
}

}  // namespace
}  // namespace manifiesto
