/*
 * Gives the walk a workbook's rows and turns their cells into text on demand. Siguiente fetches a
 * row from the reader behind SiguienteLeida and remembers a failure it catches; Texto then answers
 * for the columns of that row, passing to OtraCelda what needs a handler or a less common
 * conversion.
 */
#include "import/filas_libro.h"

#include <new>

#include "base/error.h"
#include "import/mensaje_libro.h"
#include "import/progreso_lectura.h"
#include "import/texto_numero.h"
#include "import/valor_celda.h"

namespace manifiesto {

FilasLibro::FilasLibro(std::string ruta, std::string hoja, ConfiguracionRegional regional)
    : ruta_(std::move(ruta)), hoja_(std::move(hoja)), regional_(std::move(regional)) {}

void FilasLibro::Terminar() {
    // After a remembered failure there is nothing left to read through, and the failure is not
    // thrown again here.
    if (!fallo_)
        TerminarLeidas();
}

FilaHoja* FilasLibro::Siguiente() {
    if (fallo_)
        std::rethrow_exception(fallo_);
    try {
        // Cleared first, so that if the read throws, Texto gives empty text instead of using the
        // former row.
        leida_ = nullptr;
        leida_ = SiguienteLeida();
    } catch (const LecturaCancelada&) {
        // Kept as it is, without the workbook's path, so that callers can still tell a
        // cancellation from an Error about the file.
        fallo_ = std::current_exception();
        throw;
    } catch (const Error& e) {
        fallo_ = std::make_exception_ptr(Error(MensajeLibro(ruta_, e.what())));
        std::rethrow_exception(fallo_);
    } catch (const std::bad_alloc&) {
        fallo_ = std::make_exception_ptr(Error(MensajeLibro(ruta_, "memoria insuficiente")));
        std::rethrow_exception(fallo_);
    }
    if (leida_ == nullptr)
        return nullptr;
    numero_ = leida_->numero;
    return this;
}

std::string_view FilasLibro::Texto(std::int32_t columna) {
    const int lugar = FilaLeida::Lugar(columna);
    if (lugar < 0 || leida_ == nullptr)
        return {};
    const CeldaLeida& celda = leida_->celdas[static_cast<std::size_t>(lugar)];
    switch (celda.tipo) {
        case CeldaLeida::Tipo::Vacia:
            return {};
        case CeldaLeida::Tipo::Texto:
            return celda.texto;
        case CeldaLeida::Tipo::Compartida:
            // An index the table does not hold yet, or no table at all, goes on to OtraCelda,
            // which asks Compartida for the string.
            if (tabla_ != nullptr && celda.indice < tabla_->Cantidad()) [[likely]]
                return tabla_->Texto(celda.indice);
            break;
        case CeldaLeida::Tipo::Numero:
            return TextoDeNumero(celda.numero, regional_.separadorDecimal, convertido_);
        default:
            break;
    }
    return OtraCelda(celda, columna);
}

// Out of the way of the cells read most, which need neither a handler nor a conversion.
std::string_view FilasLibro::OtraCelda(const CeldaLeida& celda, std::int32_t columna) {
    ValorCelda valor;
    switch (celda.tipo) {
        case CeldaLeida::Tipo::Compartida:
            try {
                return Compartida(celda.indice);
            } catch (const Error& e) {
                // Texto runs outside Siguiente's handlers, so the path is added here; this failure
                // is not remembered in fallo_.
                throw Error(MensajeLibro(ruta_, e.what()));
            }
        case CeldaLeida::Tipo::Fecha:
            valor.tipo = ValorCelda::Tipo::Fecha;
            break;
        case CeldaLeida::Tipo::Booleano:
            valor.tipo = ValorCelda::Tipo::Booleano;
            break;
        case CeldaLeida::Tipo::Error:
            throw ErrorValorCelda(hoja_, static_cast<std::int32_t>(numero_), columna);
        case CeldaLeida::Tipo::Invalida:
            throw Error(MensajeLibro(ruta_, celda.texto));
        case CeldaLeida::Tipo::Vacia:
        case CeldaLeida::Tipo::Texto:
        case CeldaLeida::Tipo::Numero:
            break;  // read by Texto
    }
    // From Texto, only dates and booleans get this far: both carry their value in `numero`.
    valor.numero = celda.numero;
    convertido_ = TextoDeValor(valor, regional_);
    // The view points into convertido_, so the next cell converted overwrites its text.
    return convertido_;
}

}  // namespace manifiesto
