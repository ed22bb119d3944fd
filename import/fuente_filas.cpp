/*
 * Answers lookups of cell texts by row and column from the rows a reader supplies. VistaCelda
 * serves the common cells straight from the row last fetched, FilaPedida fetches another row, and
 * OtraCelda handles conversions and errors. A failure to fetch a row is kept in fallo_ and ends
 * the source, while a failure of a single cell is thrown without being kept.
 */
#include "import/fuente_filas.h"

#include <new>

#include "base/error.h"
#include "import/mensaje_libro.h"
#include "import/progreso_lectura.h"
#include "import/texto_numero.h"
#include "import/valor_celda.h"

namespace manifiesto {

FuenteFilas::FuenteFilas(std::string ruta, std::string hoja, ConfiguracionRegional regional)
    : ruta_(std::move(ruta)), hoja_(std::move(hoja)), regional_(std::move(regional)) {}

std::string FuenteFilas::TextoCelda(std::int32_t fila, std::int32_t columna) {
    // Copied because the view may point into the row, the shared table or convertido_, which later
    // calls can change.
    return std::string(VistaCelda(fila, columna));
}

std::string_view FuenteFilas::VistaCelda(std::int32_t fila, std::int32_t columna) {
    if (fallo_)
        std::rethrow_exception(fallo_);
    const int lugar = FilaLeida::Lugar(columna);
    // Tested before the cast to unsigned below, where row -1 would turn into 4294967295.
    if (fila < 1 || lugar < 0)
        return {};
    // The walk reads several cells of a row in turn: only the first asks the reader.
    const FilaLeida* leida = ultima_;
    if (leida == nullptr || numeroUltima_ != static_cast<std::uint32_t>(fila)) [[unlikely]]
        leida = &FilaPedida(static_cast<std::uint32_t>(fila));
    const CeldaLeida& celda = leida->celdas[static_cast<std::size_t>(lugar)];
    switch (celda.tipo) {
        case CeldaLeida::Tipo::Vacia:
            return {};
        case CeldaLeida::Tipo::Texto:
            return celda.texto;
        case CeldaLeida::Tipo::Compartida:
            // An index past the table's end falls through to OtraCelda, where Compartida gets to
            // say what is wrong with it.
            if (tabla_ != nullptr && celda.indice < tabla_->Cantidad()) [[likely]]
                return tabla_->Texto(celda.indice);
            break;
        case CeldaLeida::Tipo::Numero:
            return TextoDeNumero(celda.numero, regional_.separadorDecimal, convertido_);
        default:
            break;
    }
    return OtraCelda(celda, fila, columna);
}

// Out of the way of the cells read most, which need neither a handler nor a conversion.
const FilaLeida& FuenteFilas::FilaPedida(std::uint32_t fila) {
    try {
        // Forgotten before the reader is asked, so that a failed fetch leaves no pointer to a row
        // the reader may have overwritten.
        ultima_ = nullptr;
        const FilaLeida& leida = Fila(fila);
        ultima_ = &leida;
        numeroUltima_ = fila;
        return leida;
    } catch (const LecturaCancelada&) {
        // Kept without the workbook message, so later calls raise the cancellation again as what
        // it is.
        fallo_ = std::current_exception();
        throw;
    } catch (const Error& e) {
        // Wrapped once here; later calls to VistaCelda rethrow this same exception.
        fallo_ = std::make_exception_ptr(Error(MensajeLibro(ruta_, e.what())));
        std::rethrow_exception(fallo_);
    } catch (const std::bad_alloc&) {
        fallo_ = std::make_exception_ptr(Error(MensajeLibro(ruta_, "memoria insuficiente")));
        std::rethrow_exception(fallo_);
    }
}

std::string_view FuenteFilas::OtraCelda(const CeldaLeida& celda, std::int32_t fila,
                                        std::int32_t columna) {
    ValorCelda valor;
    switch (celda.tipo) {
        case CeldaLeida::Tipo::Compartida:
            try {
                return Compartida(celda.indice);
            } catch (const Error& e) {
                // Not stored in fallo_: only this cell fails, and the walk can still look up
                // others.
                throw Error(MensajeLibro(ruta_, e.what()));
            }
        case CeldaLeida::Tipo::Fecha:
            valor.tipo = ValorCelda::Tipo::Fecha;
            break;
        case CeldaLeida::Tipo::Booleano:
            valor.tipo = ValorCelda::Tipo::Booleano;
            break;
        case CeldaLeida::Tipo::Error:
            throw ErrorValorCelda(hoja_, fila, columna);
        case CeldaLeida::Tipo::Invalida:
            throw Error(MensajeLibro(ruta_, celda.texto));
        case CeldaLeida::Tipo::Vacia:
        case CeldaLeida::Tipo::Texto:
        case CeldaLeida::Tipo::Numero:
            break;  // read by VistaCelda
    }
    valor.numero = celda.numero;
    // The text lives in a member because a view of it is returned; the next conversion overwrites
    // it.
    convertido_ = TextoDeValor(valor, regional_);
    return convertido_;
}

}  // namespace manifiesto
