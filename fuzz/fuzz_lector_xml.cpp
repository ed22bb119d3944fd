// The XML reader over any bytes, fed in small pieces: it gives its events or its error, never
// anything else.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "base/error.h"
#include "import/xlsx/lector_xml.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    Entrada entrada(datos, tamano);
    // Every byte each event gives is read, so that the sanitizers see a view that outlived its
    // bytes.
    std::size_t suma = 0;
    const auto tocar = [&](std::string_view v) {
        for (const char c : v)
            suma += static_cast<unsigned char>(c);
    };
    try {
        LectorXml xml(entrada);
        for (bool seguir = true; seguir;) {
            xml.PedirTexto(suma % 2 == 0);
            switch (xml.Siguiente()) {
                case LectorXml::Evento::Inicio:
                    tocar(xml.Nombre());
                    for (const AtributoXml& a : xml.Atributos()) {
                        tocar(a.nombre);
                        tocar(a.valor);
                    }
                    break;
                case LectorXml::Evento::Fin:
                    tocar(xml.Nombre());
                    break;
                case LectorXml::Evento::Texto:
                    tocar(xml.Texto());
                    break;
                case LectorXml::Evento::FinDocumento:
                    seguir = false;
                    break;
            }
        }
    } catch (const manifiesto::Error&) {
    }
    return 0;
}
