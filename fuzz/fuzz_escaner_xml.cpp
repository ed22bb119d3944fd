// The worksheet XML scanner over any bytes, fed in small pieces: it gives its events or its
// error, never anything else.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/error.h"
#include "import/xlsx/escaner_xml.h"

namespace {

using namespace manifiesto::xlsx;

class Entrada : public FuenteBytes {
  public:
    Entrada(const std::uint8_t* datos, std::size_t tamano)
        : datos_(reinterpret_cast<const char*>(datos)), tamano_(tamano) {}
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        // Pieces of a few bytes, so that every construct is also met cut in two.
        const std::size_t n = std::min({capacidad, tamano_ - posicion_, std::size_t{7}});
        std::memcpy(destino, datos_ + posicion_, n);
        posicion_ += n;
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    const char* datos_;
    std::size_t tamano_;
    std::size_t posicion_ = 0;
    std::string nombre_ = "xl/worksheets/sheet1.xml";
};

class Eventos : public ManejadorXml {
  public:
    void Inicio(std::string_view nombre, const char** atributos) override {
        cuenta_ += nombre.size();
        for (; *atributos != nullptr; ++atributos)
            cuenta_ += std::strlen(*atributos);
    }
    void Fin(std::string_view nombre) override { cuenta_ += nombre.size(); }
    void Texto(std::string_view texto) override { cuenta_ += texto.size(); }

  private:
    std::size_t cuenta_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    Entrada entrada(datos, tamano);
    Eventos eventos;
    try {
        EscanearXml(entrada, eventos);
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
