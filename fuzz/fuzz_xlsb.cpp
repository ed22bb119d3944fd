// The .xlsb reader over any bytes: a zip is opened as a workbook and the walk reads its first
// worksheet; anything else is read as each of the binary parts (workbook, styles, shared
// strings, sheet), where mutations reach the records without breaking a zip's checksums.
// Either way it reads or stops with the reader's error, never anything else.

#include <cstdint>
#include <string>
#include <vector>

#include "base/error.h"
#include "fuzz/archivo_entrada.h"
#include "import/filas_ordenadas.h"
#include "import/leer_manifiesto.h"
#include "import/sumidero_guias.h"
#include "import/xlsb/cadenas_xlsb.h"
#include "import/xlsb/estilos_xlsb.h"
#include "import/xlsb/hoja_xlsb.h"
#include "import/xlsb/lector_xlsb.h"
#include "import/xlsb/libro_xlsb.h"
#include "import/xlsx/fuente_bytes.h"

namespace {

class Bytes : public manifiesto::xlsx::FuenteBytes {
  public:
    Bytes(const std::uint8_t* datos, std::size_t tamano) : datos_(datos), tamano_(tamano) {}
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        const std::size_t n = std::min(capacidad, tamano_ - pos_);
        std::copy(datos_ + pos_, datos_ + pos_ + n, destino);
        pos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    const std::uint8_t* datos_;
    std::size_t tamano_;
    std::size_t pos_ = 0;
    std::string nombre_ = "parte";
};

template <typename F>
void Intentar(F&& leer) {
    try {
        leer();
    } catch (const manifiesto::Error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    using namespace manifiesto;
    if (tamano >= 2 && datos[0] == 'P' && datos[1] == 'K') {
        static fuzz::ArchivoEntrada archivo(".xlsb");
        const std::string& ruta = archivo.Escribir(datos, tamano);
        FilasEnMemoria filas;
        Intentar([&] {
            auto fuente = AbrirLibroXlsb(ruta, ConfiguracionRegional{});
            LeerManifiesto(*fuente, filas);
        });
        return 0;
    }
    Intentar([&] {
        Bytes parte(datos, tamano);
        xlsb::LeerLibro(parte);
    });
    Intentar([&] {
        Bytes parte(datos, tamano);
        xlsb::LeerEstilosDeFecha(parte);
    });
    Intentar([&] {
        Bytes parte(datos, tamano);
        TablaTextos tabla(LimitesTablaTextos{1 << 16, 1 << 24});
        xlsb::LeerCadenasCompartidas(parte, tabla);
    });
    const std::vector<bool> estilos{false, true, false};
    Intentar([&] {
        Bytes parte(datos, tamano);
        xlsb::LectorHojaXlsb hoja(parte, estilos, false);
        while (hoja.Siguiente() != nullptr) {
        }
    });
    Intentar([&] {
        Bytes parte(datos, tamano);
        xlsb::LectorHojaXlsb hoja(parte, estilos, true);
        hoja.AdmitirDesorden();
        FilasOrdenadas orden(std::uint64_t{4} * tamano + 4096);
        orden.Leer(hoja);
        while (orden.Siguiente() != nullptr) {
        }
    });
    return 0;
}
