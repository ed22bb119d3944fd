#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

#include "import/progreso_lectura.h"

namespace manifiesto {

// A text file read a line at a time, a block at a time, for the readers of the text
// spreadsheet formats (SYLK, DIF), whose records are lines. A line ends at a line feed, a
// carriage return or both. Each of their lines holds one value, which a spreadsheet program
// keeps under 32,767 characters: a line past kLineaMaxima is a file that is not what it says.
class LineasArchivo {
  public:
    static constexpr std::size_t kLineaMaxima = std::size_t{1} << 20;

    // `medidor` (optional) is told of the bytes read. Throws Error with the reason alone (for
    // MensajeLibro) when the file cannot be opened.
    LineasArchivo(const std::string& ruta, MedidorLectura* medidor);

    std::uint64_t Tamano() const { return tamano_; }
    // The next line, without its end; false at the end of the file. The view lasts until the
    // next call. Throws Error for a line too long or a file that cannot be read.
    bool Siguiente(std::string_view& linea);
    // Reading starts over at the first line.
    void Volver();

  private:
    bool Cargar();

    std::ifstream archivo_;
    MedidorLectura* medidor_;
    std::uint64_t tamano_ = 0;
    std::unique_ptr<char[]> bloque_;
    std::size_t pos_ = 0;
    std::size_t fin_ = 0;
    bool saltarAvance_ = false;  // a line ended at a carriage return: a line feed after it goes
    std::string linea_;          // a line that spans blocks
};

// Whether the bytes are well-formed UTF-8 (ASCII among them).
bool EsUtf8(std::string_view bytes);

// Text of a file whose encoding it does not say, as the program holds it: UTF-8 when it is
// well formed, else Windows-1252, what the spreadsheet program writes these files in.
std::string TextoDeArchivo(std::string_view bytes);

}  // namespace manifiesto
