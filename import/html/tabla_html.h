#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/regional.h"
#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"
#include "import/html/escaner_html.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::html {

// The first table of a web page as a sheet, streamed row by row for the walk, as a spreadsheet
// program lays it out when it opens the page: each <tr> of the table a row, from row 1; each
// <td> or <th> a cell, in the next column its row has free; a cell spanning columns (colspan)
// or rows (rowspan) holds its value in its first column and row and keeps the rest empty, the
// rows below included. A tag the page leaves open is closed by the next one, as a browser does.
// A cell's value is its text as a browser shows it (tags left out, <br> a line break, white
// space collapsed), a number when it reads as one under the regional settings, the text
// otherwise: dates and the rest stay as written. A table inside a cell is part of its text.
// Nothing after the first table is read.
class LectorTablaHtml final : public HojaPorFilas {
  public:
    LectorTablaHtml(xlsx::FuenteBytes& fuente, ConfiguracionRegional regional);

  private:
    void Avanzar() override;
    void Inicio();
    void Fin();
    void AbrirFila();
    void CerrarFila();
    void AbrirCelda();
    void CerrarCelda();
    void Agregar(std::string_view texto);
    void Salto(char salto);
    void Meta();

    EscanerHtml escaner_;
    const ConfiguracionRegional regional_;
    int tablas_ = 0;  // tables open, the first one included
    bool enFila_ = false;
    bool enCelda_ = false;
    bool guardar_ = false;  // whether the open cell is one the walk reads
    std::uint32_t fila_ = 0;
    std::uint32_t columna_ = 0;  // of the open cell
    std::uint32_t libre_ = 1;    // where the next cell of the row may go
    // Per column the walk reads, the last row a cell spanning rows above keeps.
    std::array<std::uint32_t, 16> reservadas_{};
    std::string texto_;
    std::string numero_;
};

}  // namespace manifiesto::html
