#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "base/regional.h"
#include "import/fila_leida.h"
#include "import/fuente_filas.h"
#include "import/tabla_textos.h"

namespace manifiesto {

// A worksheet of a workbook as the readers of both formats give it to the walk: the rows as the
// reader streams them, each cell turned into its text only when the walk looks it up. A reader
// keeps a row or two, never the sheet.
//
// Failures: an error value raises ErrorValorCelda with the sheet and the cell; a cell the workbook
// holds wrongly, and anything the reader cannot read on the way, raise Error "No se pudo leer el
// libro «NAME»: ..." with the reason. The latter ends the source: later calls raise it again.
// LecturaCancelada passes as it comes.
class FilasLibro : public FuenteFilas, private FilaHoja {
  public:
    FilaHoja* Siguiente() final;
    void Terminar() final;

  protected:
    FilasLibro(std::string ruta, std::string hoja, ConfiguracionRegional regional);

    // The next row as the reader found it; null at the end. Throws Error with the reason alone.
    virtual const FilaLeida* SiguienteLeida() = 0;
    // As FuenteFilas::Terminar.
    virtual void TerminarLeidas() {}
    // The text of a shared string. Throws Error with the reason alone when there is none.
    virtual std::string_view Compartida(std::uint32_t indice) = 0;
    // The table Compartida reads, if it is one: the texts it holds are then taken from it
    // directly, and Compartida is only asked for the others (to say why there is none).
    void UsarTabla(const TablaTextos* tabla) { tabla_ = tabla; }

  private:
    std::string_view Texto(std::int32_t columna) final;
    std::string_view OtraCelda(const CeldaLeida& celda, std::int32_t columna);

    std::string ruta_;
    std::string hoja_;
    ConfiguracionRegional regional_;
    std::exception_ptr fallo_;
    const FilaLeida* leida_ = nullptr;  // the row handed over last
    std::string convertido_;  // the text of the last number, date or truth value looked up
    const TablaTextos* tabla_ = nullptr;
};

}  // namespace manifiesto
