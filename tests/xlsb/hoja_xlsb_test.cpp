#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/error.h"
#include "import/filas_ordenadas.h"
#include "import/xlsb/hoja_xlsb.h"
#include "registros_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba::xlsb;
using Tipo = CeldaLeida::Tipo;

// Cell format 1 shows dates, 0 does not.
const std::vector<bool> kEstilos{false, true};

// Record types of the cells, as the format numbers them.
constexpr std::uint32_t kVacia = 0x01, kRk = 0x02, kError = 0x03, kBooleano = 0x04, kReal = 0x05,
                        kTexto = 0x06, kCompartida = 0x07, kFormulaTexto = 0x08,
                        kFormulaNumero = 0x09, kFormulaBooleano = 0x0A, kFormulaError = 0x0B,
                        kCortaRk = 0x0D, kCortaReal = 0x10, kCortaTexto = 0x11,
                        kTextoConFormato = 0x3E;

// A formula's cached result, then its flags and an empty formula, as Excel stores it.
std::string ConFormula(std::string valor) {
    return valor + std::string(2, '\0') + U32(0);
}

std::vector<FilaLeida> LeerFilas(const std::string& celdas, bool fecha1904 = false) {
    PartePrueba parte(Hoja(celdas));
    xlsb::LectorHojaXlsb hoja(parte, kEstilos, fecha1904);
    std::vector<FilaLeida> filas;
    while (const FilaLeida* fila = hoja.Siguiente())
        filas.push_back(*fila);
    return filas;
}

std::string MensajeAlLeer(const std::string& parte) {
    try {
        PartePrueba fuente(parte);
        xlsb::LectorHojaXlsb hoja(fuente, kEstilos, false);
        while (hoja.Siguiente() != nullptr) {
        }
    } catch (const Error& e) {
        return e.what();
    }
    return "(se leyó)";
}

// Every kind of cell record, with its column or after the cell before it, as it reaches the
// walk: formulas by the result the workbook keeps, rich text by its text.
TEST(HojaXlsb, CadaClaseDeCelda) {
    const struct {
        const char* nombre;
        std::string registro;  // the cell, in column D of row 5
        Tipo tipo;
        double numero;
        std::string texto;
    } casos[] = {
        {"rk entero", Registro(kRk, Celda(4, 0, U32((-7u << 2) | 2))), Tipo::Numero, -7, ""},
        {"rk por cien", Registro(kRk, Celda(4, 0, U32((12345u << 2) | 3))), Tipo::Numero, 123.45,
         ""},
        {"rk doble", Registro(kRk, Celda(4, 0, U32(0x3FF80000u))), Tipo::Numero, 1.5, ""},
        {"real", Registro(kReal, Celda(4, 0, Doble(1e-7))), Tipo::Numero, 1e-7, ""},
        {"real con fecha", Registro(kReal, Celda(4, 1, Doble(46085))), Tipo::Fecha, 46085, ""},
        {"estilo fuera de la tabla", Registro(kReal, Celda(4, 9, Doble(2))), Tipo::Numero, 2, ""},
        {"booleano", Registro(kBooleano, Celda(4, 0, "\x01")), Tipo::Booleano, 1, ""},
        {"error", Registro(kError, Celda(4, 0, "\x2A")), Tipo::Error, 0, ""},
        {"texto",
         Registro(kTexto, Celda(4, 0,
                                Ancho("Pe\xF1"
                                      "a"))),
         Tipo::Texto, 0,
         "Pe\xC3\xB1"
         "a"},
        {"texto cortado en un NUL", Registro(kTexto, Celda(4, 0, Ancho(std::string("ab\0c", 4)))),
         Tipo::Texto, 0, "ab"},
        {"texto con formato",
         Registro(kTextoConFormato, Celda(4, 0, "\x01" + Ancho("RICO") + U32(0))), Tipo::Texto, 0,
         "RICO"},
        {"fórmula de texto", Registro(kFormulaTexto, Celda(4, 0, ConFormula(Ancho("SCL")))),
         Tipo::Texto, 0, "SCL"},
        {"fórmula de número", Registro(kFormulaNumero, Celda(4, 0, ConFormula(Doble(2.5)))),
         Tipo::Numero, 2.5, ""},
        {"fórmula de fecha", Registro(kFormulaNumero, Celda(4, 1, ConFormula(Doble(45000)))),
         Tipo::Fecha, 45000, ""},
        {"fórmula booleana",
         Registro(kFormulaBooleano, Celda(4, 0, ConFormula(std::string(1, '\0')))), Tipo::Booleano,
         0, ""},
        {"fórmula de error", Registro(kFormulaError, Celda(4, 0, ConFormula("\x07"))), Tipo::Error,
         0, ""},
        {"infinito", Registro(kReal, Celda(4, 0, Doble(std::numeric_limits<double>::infinity()))),
         Tipo::Invalida, 0, "la celda D5 tiene un número no válido"},
        // Short records: the column after the cell before, A after the row header.
        {"corta",
         Registro(kCortaRk, U32(0) + U32((3u << 2) | 2)) + Registro(kCortaRk, U32(0) + U32(0)) +
             Registro(kCortaRk, U32(0) + U32(0)) + Registro(kCortaReal, U32(1) + Doble(46000)),
         Tipo::Fecha, 46000, ""},
        {"corta tras una celda",
         Registro(kTexto, Celda(3, 0, Ancho("x"))) + Registro(kCortaTexto, U32(0) + Ancho("AEP")),
         Tipo::Texto, 0, "AEP"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto filas = LeerFilas(Fila(5) + c.registro);
        ASSERT_EQ(filas.size(), 1u);
        EXPECT_EQ(filas[0].numero, 5u);
        const CeldaLeida& d = filas[0].celdas[static_cast<std::size_t>(FilaLeida::Lugar(4))];
        EXPECT_EQ(d.tipo, c.tipo);
        if (c.tipo == Tipo::Numero || c.tipo == Tipo::Fecha || c.tipo == Tipo::Booleano) {
            EXPECT_DOUBLE_EQ(d.numero, c.numero);
        }
        if (c.tipo == Tipo::Texto || c.tipo == Tipo::Invalida) {
            EXPECT_EQ(d.texto, c.texto);
        }
    }
    // A shared string comes as its index; a date of the 1904 system as the 1900 serial.
    auto filas = LeerFilas(Fila(5) + Registro(kCompartida, Celda(4, 0, U32(7))));
    EXPECT_EQ(filas.at(0).celdas[1].tipo, Tipo::Compartida);
    EXPECT_EQ(filas.at(0).celdas[1].indice, 7u);
    filas = LeerFilas(Fila(5) + Registro(kReal, Celda(4, 1, Doble(100))), true);
    EXPECT_EQ(filas.at(0).celdas[1].tipo, Tipo::Fecha);
    EXPECT_DOUBLE_EQ(filas.at(0).celdas[1].numero, 1562);
}

// Rows 1 to 4 and the columns the walk never reads are passed over; of two cells at one place
// the last one with a value counts; records the reader does not know, large ones too, and
// texts larger than a block of the part are read through.
TEST(HojaXlsb, FilasYLugares) {
    const std::string largo(300000, 'x');
    const auto filas = LeerFilas(
        Fila(1) + Registro(kTexto, Celda(4, 0, Ancho("TITULO"))) + Fila(5) +
        Registro(kTexto, Celda(2, 0, Ancho("B"))) + Registro(kRk, Celda(4, 0, U32((1u << 2) | 2))) +
        Registro(kVacia, Celda(4, 0, "")) + Registro(0x25, std::string(400000, '\x7F')) +
        Registro(kTexto, Celda(6, 0, Ancho(largo))) + Fila(7) +
        Registro(kRk, Celda(16, 0, U32((1u << 2) | 2))) +
        Registro(kRk, Celda(1, 0, U32(2 << 2 | 2))));
    ASSERT_EQ(filas.size(), 2u);
    EXPECT_EQ(filas[0].numero, 5u);
    EXPECT_EQ(filas[0].celdas[1].tipo, Tipo::Numero);  // D5, the blank after it left it
    EXPECT_EQ(filas[0].celdas[2].texto, largo);        // F5
    EXPECT_EQ(filas[1].numero, 7u);
    EXPECT_EQ(filas[1].celdas[0].numero, 2);  // A7
}

// A cell of a row above one read already: the rows cannot go out as they come, unless a table
// is to put them in order.
TEST(HojaXlsb, FilasFueraDeOrden) {
    const std::string celdas = Fila(6) + Registro(kRk, Celda(4, 0, U32(6 << 2 | 2))) + Fila(5) +
                               Registro(kRk, Celda(4, 0, U32(5 << 2 | 2)));
    EXPECT_NE(
        MensajeAlLeer(Hoja(celdas)).find("no están en orden (la fila 5 viene después de la 6)"),
        std::string::npos);

    PartePrueba parte(Hoja(celdas));
    xlsb::LectorHojaXlsb hoja(parte, kEstilos, false);
    hoja.AdmitirDesorden();
    FilasOrdenadas orden(1 << 20);
    orden.Leer(hoja);
    const FilaLeida* quinta = orden.Siguiente();
    ASSERT_NE(quinta, nullptr);
    EXPECT_EQ(quinta->numero, 5u);
    EXPECT_EQ(quinta->celdas[1].numero, 5);
    ASSERT_NE(orden.Siguiente(), nullptr);
    EXPECT_EQ(orden.Siguiente(), nullptr);
}

// Damaged parts stop the read with the reason, never holding what a size claims.
TEST(HojaXlsb, PartesDanadas) {
    const std::string d5 = Registro(kRk, Celda(4, 0, U32(1 << 2 | 2)));
    const std::string inicio = Registro(0x81) + Registro(0x91);  // the sheet, its cells begin
    const struct {
        const char* nombre;
        std::string parte;
        const char* razon;
    } casos[] = {
        {"registro cortado", inicio + Fila(5) + d5.substr(0, d5.size() - 1),
         "la parte «xl/worksheets/sheet1.bin» termina en medio de un registro"},
        {"cabecera cortada", Hoja(Fila(5)).substr(0, 6) + "\x02",
         "termina en medio de un registro"},
        {"sin fin de las celdas", inicio + Fila(5) + d5, "termina antes que las celdas de la hoja"},
        {"tipo de tres bytes", Registro(0x91) + "\x81\x81\x01\x00", "tipo de registro no válido"},
        {"tamaño de cinco bytes", Registro(0x91) + "\x02\x80\x80\x80\x80\x01",
         "tamaño de registro no válido"},
        {"celda desmedida", inicio + Fila(5) + "\x06\xFF\xFF\xFF\x7F" + U32(3),
         "tiene un registro desmedido (más de 32 MiB)"},
        {"celda sin fila", Hoja(d5), "una celda antes de la primera fila"},
        {"fila fuera", Hoja(Fila(1048577)), "número de fila no válido (1048577)"},
        {"columna fuera", Hoja(Fila(5) + Registro(kRk, Celda(16385, 0, U32(2)))),
         "fuera de A1:XFD1048576"},
        {"corta tras XFD",
         Hoja(Fila(5) + Registro(kRk, Celda(16384, 0, U32(2))) +
              Registro(kCortaRk, U32(0) + U32(2))),
         "fuera de A1:XFD1048576"},
        {"valor incompleto", Hoja(Fila(5) + Registro(kReal, Celda(4, 0, "\x01\x02"))),
         "tiene un registro incompleto"},
        {"texto más largo que su registro",
         Hoja(Fila(5) + Registro(kTexto, Celda(4, 0, U32(1000) + "a"))),
         "tiene un registro incompleto"},
    };
    for (const auto& c : casos) {
        const std::string mensaje = MensajeAlLeer(c.parte);
        EXPECT_NE(mensaje.find(c.razon), std::string::npos) << c.nombre << ": " << mensaje;
    }
}

}  // namespace
}  // namespace manifiesto
