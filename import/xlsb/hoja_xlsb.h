#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"
#include "import/xlsb/registros_xlsb.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsb {

// Streams a binary worksheet part row by row for the walk, record by record: Siguiente reads
// on until a row is complete and gives its cells in columns A, D, F, I, K, L, M, N and O (rows
// 1 to 4 never). Only that row and the one after it are held. A cell takes its row from the
// row header before it and gives its column, or (the short cell records) is the one after the
// cell before it in the row. Numbers whose cell format is a date come as dates in the 1900
// date system; formulas give the result the workbook keeps. A cell the walk reads that comes
// after a later row's throws FilasDesordenadas, unless disorder was admitted.
class LectorHojaXlsb final : public HojaPorFilas {
  public:
    LectorHojaXlsb(xlsx::FuenteBytes& parte, const std::vector<bool>& estilosFecha, bool fecha1904);

  private:
    void Avanzar() override;
    void Celda(std::uint32_t tipo);
    void Numero(CeldaLeida& celda, double numero, std::uint32_t estilo) const;
    void Texto(CeldaLeida& celda, std::string_view ancho);
    std::string Nombre() const;

    RegistrosXlsb registros_;
    const std::vector<bool>& estilosFecha_;
    const bool fecha1904_;
    const std::string incompleto_;
    bool enDatos_ = false;
    std::uint32_t fila_ = 0;     // of the last row header, counted from 1; 0 before the first
    std::int64_t columna_ = -1;  // of the last cell in the row, counted from 0
    std::string texto_;
};

}  // namespace manifiesto::xlsb
