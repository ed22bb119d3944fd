#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/regional.h"
#include "import/fila_leida.h"
#include "import/fuente_celdas.h"
#include "import/tabla_textos.h"

namespace manifiesto {

// A worksheet read as a stream of rows, as the readers of both formats give it to the walk. The
// walk only moves down, so a reader keeps a row or two, never the sheet; a cell asked for above
// them makes the reader start the sheet again.
//
// Failures: an error value raises ErrorValorCelda with the sheet and the cell; a cell the workbook
// holds wrongly, and anything the reader cannot read on the way, raise Error "No se pudo leer el
// libro «NAME»: ..." with the reason. The latter ends the source: later calls raise it again.
// LecturaCancelada passes as it comes.
class FuenteFilas : public FuenteCeldas {
  public:
    std::string TextoCelda(std::int32_t fila, std::int32_t columna) final;
    std::string_view VistaCelda(std::int32_t fila, std::int32_t columna) final;

  protected:
    FuenteFilas(std::string ruta, std::string hoja, ConfiguracionRegional regional);

    // The row, read on as far as it takes. Throws Error with the reason alone.
    virtual const FilaLeida& Fila(std::uint32_t fila) = 0;
    // The text of a shared string. Throws Error with the reason alone when there is none.
    virtual std::string_view Compartida(std::uint32_t indice) = 0;
    // The table Compartida reads, if it is one: the texts it holds are then taken from it
    // directly, and Compartida is only asked for the others (to say why there is none).
    void UsarTabla(const TablaTextos* tabla) { tabla_ = tabla; }

  private:
    const FilaLeida& FilaPedida(std::uint32_t fila);
    std::string_view OtraCelda(const CeldaLeida& celda, std::int32_t fila, std::int32_t columna);

    std::string ruta_;
    std::string hoja_;
    ConfiguracionRegional regional_;
    std::exception_ptr fallo_;
    const FilaLeida* ultima_ = nullptr;  // the row asked for last
    std::uint32_t numeroUltima_ = 0;
    std::string convertido_;  // the text of the last number, date or truth value asked for
    const TablaTextos* tabla_ = nullptr;
};

}  // namespace manifiesto
