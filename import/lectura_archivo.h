#pragma once

#include <fstream>
#include <string>

#include "import/progreso_lectura.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto {

// A workbook file read in blocks from start to end, for the readers of formats that are one
// stream of text (SpreadsheetML, web pages): the bytes taken are counted for the progress, and
// a stop asked for is honoured at the next block.
class LecturaArchivo final : public xlsx::FuenteBytes {
  public:
    // Throws Error with the reason when the file cannot be opened.
    LecturaArchivo(const std::string& ruta, ProgresoLectura* progreso);

    // Throws Error when the file cannot be read to its end, LecturaCancelada when asked to stop.
    std::size_t Leer(char* destino, std::size_t capacidad) override;
    const std::string& Nombre() const override { return ruta_; }

  private:
    std::string ruta_;
    std::ifstream archivo_;
    MedidorLectura medidor_;
};

}  // namespace manifiesto
