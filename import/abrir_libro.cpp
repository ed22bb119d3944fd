#include "import/abrir_libro.h"

#include <fstream>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/cifrado/lector_cifrado.h"
#include "import/lector_csv.h"
#include "import/mensaje_libro.h"
#include "import/reconocer_archivo.h"
#include "import/xls/lector_xls.h"
#include "import/xlsx/lector_xlsx.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto {

namespace {

// An .xlsb or an .ods not told by its first bytes fails in the .xlsx reader for want of an
// .xlsx's parts; its own parts then say what it is, which is more use to the user than the part
// that was missing. Looked at only after a failure, so that a good workbook opens as fast as
// ever.
void NombrarOtroZip(const std::string& ruta) {
    std::string_view motivo;
    try {
        const xlsx::ArchivoZip zip(ruta, {});
        if (zip.Existe("xl/workbook.bin"))
            motivo = kMotivoXlsb;
        else if (zip.Existe("mimetype") && zip.Existe("content.xml"))
            motivo = kMotivoOds;
    } catch (const Error&) {
        // A directory that cannot be read says nothing more than the first failure did.
    }
    if (!motivo.empty())
        throw Error(MensajeLibro(ruta, motivo));
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibro(const std::string& ruta,
                                        const ConfiguracionRegional& regional,
                                        ProgresoLectura* progreso, const ClaveSecreta* clave) {
    try {
        ExigirArchivoComun(ruta);
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
    std::ifstream archivo(RutaDeLibro(ruta), std::ios::binary);
    if (!archivo)
        throw Error(MensajeLibro(ruta, MotivoSinAbrir(ruta)));
    std::string inicio(kBytesParaReconocer, '\0');
    archivo.read(inicio.data(), static_cast<std::streamsize>(inicio.size()));
    inicio.resize(static_cast<std::size_t>(archivo.gcount()));
    archivo.close();

    const ClaseArchivo clase = ReconocerArchivo(inicio);
    switch (clase.tipo) {
        case ClaseArchivo::Tipo::Zip:
            try {
                return AbrirLibroXlsx(ruta, regional, {}, progreso);
            } catch (const LecturaCancelada&) {
                throw;
            } catch (const Error&) {
                NombrarOtroZip(ruta);
                throw;
            }
        case ClaseArchivo::Tipo::Compuesto:
            // An .xlsx saved with a password is a compound file too.
            if (auto cifrado = AbrirLibroCifrado(ruta, regional, progreso, clave))
                return cifrado;
            return AbrirLibroXls(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Vacio:
            throw Error(MensajeLibro(ruta, "el archivo está vacío"));
        case ClaseArchivo::Tipo::Texto:
            return AbrirLibroCsv(ruta, regional, progreso);
        case ClaseArchivo::Tipo::NoSeLee:
            break;
    }
    throw Error(MensajeLibro(ruta, clase.motivo));
}

}  // namespace manifiesto
