/*
 * Turns the records of an .xlsb worksheet into rows of cells. Avanzar pulls records and hands
 * those of rows and cells to Celda, which tracks the current place, checks it against the sheet's
 * limits and stores values in filas_, with the help of Numero and Texto. Avanzar returns once
 * Celda has set pausa_ on entering a row, or sets terminado_ when the cells have ended. fila_
 * counts from 1, with 0 for no row yet, while columna_ counts from 0, with -1 for no cell yet in
 * the row.
 */
#include "import/xlsb/hoja_xlsb.h"

#include <cmath>
#include <cstring>

#include "base/error.h"
#include "import/valor_celda.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::xlsb {

namespace {

// Records of the sheet's cells.
constexpr std::uint32_t kFila = 0x00;
constexpr std::uint32_t kVacia = 0x01;
constexpr std::uint32_t kRk = 0x02;
constexpr std::uint32_t kError = 0x03;
constexpr std::uint32_t kBooleano = 0x04;
constexpr std::uint32_t kReal = 0x05;
constexpr std::uint32_t kTexto = 0x06;
constexpr std::uint32_t kCompartida = 0x07;
constexpr std::uint32_t kFormulaTexto = 0x08;
constexpr std::uint32_t kFormulaNumero = 0x09;
constexpr std::uint32_t kFormulaBooleano = 0x0A;
constexpr std::uint32_t kFormulaError = 0x0B;
// The same cells without their column: each is the one after the cell before it in the row.
constexpr std::uint32_t kCortaVacia = 0x0C;
// Celda recognises the short cells by the range from kCortaVacia to kCortaCompartida, so only
// short cells may have values in it.
constexpr std::uint32_t kCortaRk = 0x0D;
constexpr std::uint32_t kCortaError = 0x0E;
constexpr std::uint32_t kCortaBooleano = 0x0F;
constexpr std::uint32_t kCortaReal = 0x10;
constexpr std::uint32_t kCortaTexto = 0x11;
constexpr std::uint32_t kCortaCompartida = 0x12;
// Lies outside the run from 0x00 to 0x12, so Avanzar tests for it separately.
constexpr std::uint32_t kTextoConFormato = 0x3E;
constexpr std::uint32_t kInicioDatos = 0x91;
constexpr std::uint32_t kFinDatos = 0x92;

// Days between the 1900 and 1904 date systems: day 0 of the latter is day 1,462 of the former.
constexpr double kDias1904 = 1462;

// An RK number packs a value into 30 bits and uses the two lowest as flags: bit 1 for an integer,
// bit 0 for a value stored times 100. 0x134B has both set: 0x134B >> 2 is 1,234, which gives
// 12.34.
double DesdeRk(std::uint32_t rk) {
    double valor;
    if (rk & 0x02) {
        // The signed cast comes before the shift so that negatives survive: 0xFFFFFFFE gives -1.
        valor = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
    } else {
        // The 30 bits are the top of a double whose other bits are zero: 0x3FF00000 becomes 1.0.
        const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&valor, &bits, sizeof valor);
    }
    return (rk & 0x01) ? valor / 100 : valor;
}

}  // namespace

LectorHojaXlsb::LectorHojaXlsb(xlsx::FuenteBytes& parte, const std::vector<bool>& estilosFecha,
                               bool fecha1904)
    : registros_(parte),
      estilosFecha_(estilosFecha),
      fecha1904_(fecha1904),
      incompleto_("la parte «" + parte.Nombre() + "» tiene un registro incompleto") {}

// Names the current cell for messages. Only columna_ needs the 1 added, since fila_ already counts
// from 1.
std::string LectorHojaXlsb::Nombre() const {
    return NombreCelda(static_cast<std::int32_t>(fila_), static_cast<std::int32_t>(columna_ + 1));
}

// Reads records until a row the walk reads begins (the one before it is then complete) or the
// sheet's cells end.
void LectorHojaXlsb::Avanzar() {
    pausa_ = false;
    while (!pausa_) {
        if (!registros_.Siguiente()) {
            // Running out of records is an error only between the start and end records of the
            // cells; a part that never starts them just ends with no rows.
            if (enDatos_) {
                throw Error("la parte «" + registros_.Nombre() +
                            "» termina antes que las celdas de la hoja");
            }
            terminado_ = true;
            return;
        }
        const std::uint32_t tipo = registros_.Tipo();
        if (!enDatos_) {
            enDatos_ = tipo == kInicioDatos;
            continue;
        }
        if (tipo <= kCortaCompartida || tipo == kTextoConFormato) {
            Celda(tipo);
        } else if (tipo == kFinDatos) {
            // What follows the cells (merged ranges, print settings...) says nothing the walk
            // reads, but is read through: the part's checksum is checked at its end.
            while (registros_.Siguiente()) {
            }
            enDatos_ = false;
            terminado_ = true;
            return;
        }
    }
}

void LectorHojaXlsb::Celda(std::uint32_t tipo) {
    if (tipo == kFila) {
        CampoXlsb campo(registros_.Datos(), incompleto_.c_str());
        const std::uint32_t fila = campo.U32();
        if (fila >= xlsx::kUltimaFila) {
            // Widened before adding 1, so the largest 32-bit row prints as 4294967296 instead of
            // wrapping to 0.
            throw Error("la hoja tiene un número de fila no válido (" +
                        std::to_string(std::uint64_t{fila} + 1) + ")");
        }
        fila_ = fila + 1;
        // One before the first column, so a short cell that opens the row lands on column 0.
        columna_ = -1;
        return;
    }
    const bool corta = tipo >= kCortaVacia && tipo <= kCortaCompartida;
    if (corta) {
        // Counted before any early return, so that unread cells still move the place on: after a
        // cell in column 4, two short ones are in 5 and 6, whether or not they are kept.
        ++columna_;
        if (columna_ >= xlsx::kUltimaColumna)
            throw Error("la hoja tiene una celda fuera de A1:XFD1048576");
    }
    if (fila_ == 0)
        throw Error("la hoja tiene una celda antes de la primera fila");
    // The column comes first in the data: the records of cells the walk never reads are passed
    // over after it.
    std::string_view datos;
    if (!corta) {
        datos = registros_.Datos();
        CampoXlsb campo(datos, incompleto_.c_str());
        const std::uint32_t columna = campo.U32();
        if (columna >= xlsx::kUltimaColumna)
            throw Error("la hoja tiene una celda fuera de A1:XFD1048576");
        columna_ = columna;
    }
    const auto columna = static_cast<std::uint32_t>(columna_ + 1);
    if (!xlsx::CeldaLegible(fila_, columna))
        return;
    // A short cell needs no data to know its column, so its data is fetched only once the cell is
    // known to be read.
    if (corta)
        datos = registros_.Datos();
    // The pause takes effect only when Avanzar tests it again. This cell is still stored below,
    // since its record has already been taken from the stream.
    if (filas_.Entrar(fila_))
        pausa_ = true;
    CeldaLeida& celda = filas_.Celda(static_cast<std::size_t>(FilaLeida::Lugar(columna)));
    CampoXlsb campo(datos, incompleto_.c_str());
    if (!corta)
        campo.U32();
    // The style is the low 24 bits; the top byte is dropped, so 0x01000005 gives style 5.
    const std::uint32_t estilo = campo.U32() & 0xFFFFFF;
    switch (tipo) {
        case kVacia:
        case kCortaVacia:
            return;  // as a cell with no value: the place stays as it was
        case kRk:
        case kCortaRk:
            Numero(celda, DesdeRk(campo.U32()), estilo);
            return;
        case kReal:
        case kCortaReal:
        case kFormulaNumero:
            Numero(celda, campo.Doble(), estilo);
            return;
        case kError:
        case kCortaError:
        case kFormulaError:
            campo.U8();
            celda.tipo = CeldaLeida::Tipo::Error;
            return;
        case kBooleano:
        case kCortaBooleano:
        case kFormulaBooleano:
            celda.numero = campo.U8() != 0 ? 1 : 0;
            celda.tipo = CeldaLeida::Tipo::Booleano;
            return;
        case kTexto:
        case kCortaTexto:
        case kFormulaTexto:
            Texto(celda, campo.TextoAncho());
            return;
        case kTextoConFormato:
            campo.U8();  // whether runs of formatting and phonetic text follow the text
            Texto(celda, campo.TextoAncho());
            return;
        case kCompartida:
        case kCortaCompartida:
            // Only the index is stored; the text is not looked up here.
            celda.indice = campo.U32();
            celda.tipo = CeldaLeida::Tipo::Compartida;
            return;
        default:
            return;
    }
}

void LectorHojaXlsb::Numero(CeldaLeida& celda, double numero, std::uint32_t estilo) const {
    // A NaN or infinity does not stop the reading: the cell itself carries the message, worded now
    // while fila_ and columna_ still point at it.
    if (!std::isfinite(numero)) {
        celda.tipo = CeldaLeida::Tipo::Invalida;
        celda.texto = "la celda " + Nombre() + " tiene un número no válido";
        return;
    }
    // A style beyond the list counts as a plain number.
    const bool fecha = estilo < estilosFecha_.size() && estilosFecha_[estilo];
    celda.tipo = fecha ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
    // Only dates are moved to the 1900 system; a plain number in a 1904 workbook stays as it is.
    celda.numero = fecha && fecha1904_ ? numero + kDias1904 : numero;
}

void LectorHojaXlsb::Texto(CeldaLeida& celda, std::string_view ancho) {
    texto_.clear();
    AnadirTextoAncho(texto_, ancho);
    if (texto_.empty())
        return;  // as an empty text in an .xlsx: the place stays as it was
    // The text this cell already holds is about to be replaced, so it is left out of the sum: with
    // 10 bytes in the row, 4 of them here, a new text of 7 makes 13.
    const std::size_t antes = filas_.Curso().BytesDeTexto() - celda.texto.size();
    if (antes + texto_.size() > xlsx::kTextoMaximoFila) {
        throw Error("la fila " + std::to_string(fila_) +
                    " tiene un texto desmedido (más de 32 MiB)");
    }
    celda.tipo = CeldaLeida::Tipo::Texto;
    // Swapping hands the text over without a copy and leaves the cell's old buffer in texto_ for
    // reuse, unless it is larger than what is worth retaining.
    celda.texto.swap(texto_);
    if (texto_.capacity() > FilaLeida::kCapacidadRetenida)
        std::string().swap(texto_);
}

}  // namespace manifiesto::xlsb
