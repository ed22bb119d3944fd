#include "import/abrir_libro.h"

#include <fstream>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/cifrado/lector_cifrado.h"
#include "import/html/lector_html.h"
#include "import/lector_csv.h"
#include "import/lector_dif.h"
#include "import/lector_sylk.h"
#include "import/mensaje_libro.h"
#include "import/ods/lector_ods.h"
#include "import/reconocer_archivo.h"
#include "import/xls/lector_xls.h"
#include "import/xlsb/lector_xlsb.h"
#include "import/xlsx/lector_xlsx.h"
#include "import/xlsx/zip_lectura.h"
#include "import/xml2003/lector_xml2003.h"

namespace manifiesto {

namespace {

// An .ods whose writer deflated its "mimetype" is not told by its first bytes: it fails in the
// .xlsx reader for want of an .xlsx's parts, and its own parts then say what it is. Looked at
// only after a failure, so that a good workbook opens as fast as ever.
bool EsZipOds(const std::string& ruta) {
    try {
        const xlsx::ArchivoZip zip(ruta, {});
        if (zip.Existe("mimetype") && zip.Existe("content.xml"))
            return true;
    } catch (const Error&) {
        // A directory that cannot be read says nothing more than the first failure did.
    }
    return false;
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
                // A binary workbook has an .xlsx's parts with records for XML: the .xlsx
                // reader refuses it at once, from the package's relationships.
                if (EsLibroXlsb(ruta))
                    return AbrirLibroXlsb(ruta, regional, {}, progreso);
                if (EsZipOds(ruta))
                    return AbrirLibroOds(ruta, regional, progreso);
                throw;
            }
        case ClaseArchivo::Tipo::Compuesto:
            // An .xlsx saved with a password is a compound file too.
            if (auto cifrado = AbrirLibroCifrado(ruta, regional, progreso, clave))
                return cifrado;
            return AbrirLibroXls(ruta, regional, progreso, clave);
        case ClaseArchivo::Tipo::Biff:
            return AbrirLibroXls(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Vacio:
            throw Error(MensajeLibro(ruta, "el archivo está vacío"));
        case ClaseArchivo::Tipo::Texto:
            return AbrirLibroCsv(ruta, regional, progreso);
        case ClaseArchivo::Tipo::OpenDocument:
            return AbrirLibroOds(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Sylk:
            return AbrirLibroSylk(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Dif:
            return AbrirLibroDif(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Xml2003:
            return AbrirLibroXml2003(ruta, regional, progreso);
        case ClaseArchivo::Tipo::Html:
            return AbrirLibroHtml(ruta, regional, progreso);
        case ClaseArchivo::Tipo::NoSeLee:
            break;
    }
    throw Error(MensajeLibro(ruta, clase.motivo));
}

}  // namespace manifiesto
