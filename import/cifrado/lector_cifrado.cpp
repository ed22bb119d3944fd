/*
 * Opens a password-protected workbook by decrypting its package into memory and passing the
 * resulting archive to the ordinary .xlsx reader. Descifrar does the work in a fixed order: find
 * the streams, parse the description, obtain the key, decrypt, check integrity. The outer function
 * sorts the failures, adding the workbook's name to those meant for the user. A compound file
 * without a package is not an error but a null result.
 */
#include "import/cifrado/lector_cifrado.h"

#include <new>
#include <optional>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/cifrado/clave_paquete.h"
#include "import/cifrado/informacion_cifrado.h"
#include "import/cifrado/integridad_paquete.h"
#include "import/cifrado/paquete_cifrado.h"
#include "import/clave_necesaria.h"
#include "import/mensaje_libro.h"
#include "import/xls/archivo_compuesto.h"
#include "import/xlsx/lector_xlsx.h"

namespace manifiesto {

namespace {

// The description is a few hundred bytes; a larger one is not a workbook's.
constexpr std::uint64_t kInformacionMaxima = std::uint64_t{1} << 20;

// The decrypted archive, or nothing when the compound file holds no encrypted package.
std::optional<std::string> Descifrar(const std::string& ruta, ProgresoLectura* progreso,
                                     const ClaveSecreta* clave) {
    ExigirArchivoComun(ruta);
    const ArchivoCompuesto compuesto(OrigenArchivo(ruta));
    const std::unique_ptr<FlujoBytes> paquete = compuesto.AbrirFlujo("EncryptedPackage");
    if (!paquete)
        return std::nullopt;
    const std::unique_ptr<FlujoBytes> flujoInformacion = compuesto.AbrirFlujo("EncryptionInfo");
    if (!flujoInformacion)
        throw Error("el libro está cifrado pero falta la descripción de su cifrado");
    // Checked before the buffer is allocated, since the size comes from the file.
    if (flujoInformacion->Tamano() > kInformacionMaxima)
        throw Error("la descripción del cifrado del libro está dañada");
    std::string bytes(static_cast<std::size_t>(flujoInformacion->Tamano()), '\0');
    if (flujoInformacion->Leer(0, bytes.data(), bytes.size()) != bytes.size())
        throw Error("la descripción del cifrado del libro está dañada");
    const cifrado::InformacionCifrado informacion = cifrado::LeerInformacionCifrado(bytes);

    std::optional<ClaveSecreta> llave =
        cifrado::ClavePaquete(informacion, kClavePredeterminada, progreso);
    // The caller's password is tried only if the default one fails, so a wrong one does no harm to
    // a workbook the default opens.
    if (!llave && clave != nullptr)
        llave = cifrado::ClavePaquete(informacion, clave->Texto(), progreso);
    // The second argument tells a wrong password from one that was never given.
    if (!llave)
        throw ClaveNecesaria(ruta, clave != nullptr);
    std::string zip = cifrado::DescifrarPaquete(informacion, llave->Texto(), *paquete, progreso);
    // Only the XML kind carries an HMAC. The check comes before the archive is returned, so
    // altered content never reaches the .xlsx reader.
    if (const auto* agil = std::get_if<cifrado::CifradoAgil>(&informacion))
        cifrado::ComprobarIntegridad(*agil, llave->Texto(), *paquete, progreso);
    return zip;
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroCifrado(const std::string& ruta,
                                               const ConfiguracionRegional& regional,
                                               ProgresoLectura* progreso,
                                               const ClaveSecreta* clave) {
    std::optional<std::string> zip;
    try {
        zip = Descifrar(ruta, progreso, clave);
    } catch (const LecturaCancelada&) {
        // These two leave unchanged, because callers act on their type. Their clauses come before
        // the one for Error, which could otherwise turn them into a plain message.
        throw;
    } catch (const ClaveNecesaria&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
    if (!zip)
        return nullptr;
    // Outside the try, so this reader's errors are not given the workbook's name a second time.
    // The archive is moved into shared ownership, not copied.
    return AbrirLibroXlsx(std::make_shared<const std::string>(std::move(*zip)), ruta, regional, {},
                          progreso);
}

}  // namespace manifiesto
