#pragma once

#include <cstdint>
#include <fstream>
#include <string>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::ods {

// A whole file as the XML reader takes it, in the blocks it asks for: a flat document is its
// own content. Errors are Error with the reason in Spanish.
class FuenteArchivo : public xlsx::FuenteBytes {
  public:
    explicit FuenteArchivo(const std::string& ruta);

    std::size_t Leer(char* destino, std::size_t capacidad) override;
    // The file's name, without its folder, for the reader's messages.
    const std::string& Nombre() const override { return nombre_; }
    // Its size when it was opened: a hint for the progress, nothing else.
    std::uint64_t Tamano() const { return tamano_; }

  private:
    std::ifstream archivo_;
    std::string nombre_;
    std::uint64_t tamano_ = 0;
};

}  // namespace manifiesto::ods
