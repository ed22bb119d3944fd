#include "import/abrir_libro.h"

#include <array>
#include <cstring>
#include <fstream>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/mensaje_libro.h"
#include "import/xls/lector_xls.h"
#include "import/xlsx/lector_xlsx.h"

namespace manifiesto {

namespace {
constexpr std::array<unsigned char, 4> kZip{'P', 'K', 3, 4};
constexpr std::array<unsigned char, 8> kOle{0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibro(const std::string& ruta,
                                        const ConfiguracionRegional& regional,
                                        ProgresoLectura* progreso) {
    try {
        ExigirArchivoComun(ruta);
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
    std::ifstream archivo(RutaDeLibro(ruta), std::ios::binary);
    if (!archivo)
        throw Error(MensajeLibro(ruta, MotivoSinAbrir(ruta)));
    std::array<unsigned char, 8> inicio{};
    archivo.read(reinterpret_cast<char*>(inicio.data()), inicio.size());
    const auto leidos = static_cast<std::size_t>(archivo.gcount());

    // The extension says nothing: users rename files, and mail gateways too.
    if (leidos >= kZip.size() && std::memcmp(inicio.data(), kZip.data(), kZip.size()) == 0) {
        archivo.close();
        return AbrirLibroXlsx(ruta, regional, {}, progreso);
    }
    if (leidos == kOle.size() && inicio == kOle) {
        // A password-protected .xlsx is a compound file too: the .xls reader tells it apart.
        archivo.close();
        return AbrirLibroXls(ruta, regional, progreso);
    }
    if (leidos == 0)
        throw Error(MensajeLibro(ruta, "el archivo está vacío"));
    throw Error(MensajeLibro(ruta, "el archivo no es un libro de Excel (.xlsx, .xlsm o .xls)"));
}

}  // namespace manifiesto
