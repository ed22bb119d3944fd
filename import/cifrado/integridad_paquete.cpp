/*
 * Recomputes the HMAC of the encrypted package and compares it with the one stored in the
 * workbook's description. The package's key first decrypts the stored HMAC key and value, each
 * under its own IV. The stream is then read once from its first byte, so the plain size at its
 * head is covered too, and fed to one or two HMACs that differ only in how much of the key they
 * use. A match with either is enough.
 */
#include "import/cifrado/integridad_paquete.h"

#include <nettle/hmac.h>
#include <nettle/nettle-meta.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "base/clave_secreta.h"
#include "base/error.h"
#include "import/cifrado/descifrado_aes.h"
#include "import/cifrado/resumen.h"

namespace manifiesto::cifrado {

namespace {

// What the HMAC's key and value are each told apart by.
constexpr std::string_view kBloqueClaveHmac = "\x5F\xB2\xAD\x01\x0C\xB9\xE1\xF6";
constexpr std::string_view kBloqueValorHmac = "\xA0\x67\x7F\x02\xB2\x2C\x84\x33";

// The stream is read in pieces of this size, so memory use does not grow with the package.
constexpr std::size_t kTramo = std::size_t{1} << 20;

// One HMAC over pieces given in turn (Nettle's), its state wiped when it goes.
class Hmac {
  public:
    // Nettle's HMAC works on three hash contexts, the outer, the inner and the running one, held
    // here side by side in a single buffer. `funcion` is kept by reference and must outlive the
    // object.
    Hmac(const nettle_hash& funcion, std::string_view clave)
        : funcion_(funcion), estado_(3 * Palabras(funcion)) {
        hmac_set_key(Exterior(), Interior(), Estado(), &funcion_, clave.size(),
                     reinterpret_cast<const std::uint8_t*>(clave.data()));
    }
    ~Hmac() { BorrarMemoria(estado_.data(), estado_.size() * sizeof(std::max_align_t)); }
    Hmac(const Hmac&) = delete;
    Hmac& operator=(const Hmac&) = delete;

    void Agregar(std::string_view bytes) {
        hmac_update(Estado(), &funcion_, bytes.size(),
                    reinterpret_cast<const std::uint8_t*>(bytes.data()));
    }
    std::string Terminar() {
        std::string valor(funcion_.digest_size, '\0');
        hmac_digest(Exterior(), Interior(), Estado(), &funcion_, valor.size(),
                    reinterpret_cast<std::uint8_t*>(valor.data()));
        return valor;
    }

  private:
    // Rounds a context up to whole max_align_t elements, so that each of the three starts aligned:
    // with 16-byte elements, 100 bytes take 7.
    static std::size_t Palabras(const nettle_hash& f) {
        return (f.context_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
    }
    void* Exterior() { return estado_.data(); }
    void* Interior() { return estado_.data() + Palabras(funcion_); }
    void* Estado() { return estado_.data() + 2 * Palabras(funcion_); }

    const nettle_hash& funcion_;
    std::vector<std::max_align_t> estado_;
};

// The hash of salt and block label, fitted to the cipher's block: SHA-1's 20 bytes are cut to 16.
// The 0x36 filling serves only a hash shorter than the block.
std::string Iv(const ParametrosAgiles& p, std::string_view bloque) {
    std::string iv = Resumir(p.resumen, p.sal + std::string(bloque));
    iv.resize(p.bloque, '\x36');
    return iv;
}

}  // namespace

void ComprobarIntegridad(const CifradoAgil& cifrado, std::string_view clave, FlujoBytes& paquete,
                         ProgresoLectura* progreso) {
    if (cifrado.claveHmac.empty())
        return;
    const ParametrosAgiles& p = cifrado.datos;
    const DescifradoAes aes(clave);
    std::string claveHmac = aes.Cbc(Iv(p, kBloqueClaveHmac), cifrado.claveHmac);
    std::string esperado = aes.Cbc(Iv(p, kBloqueValorHmac), cifrado.valorHmac);
    // Drops the padding that filled the last AES block, so that a SHA-1 value goes from 32
    // decrypted bytes to 20, the length Terminar returns. LeerAgil has made sure there are at
    // least that many.
    esperado.resize(p.bytesResumen);

    // The key is as long as the hash; some writers make it 64 bytes whatever the hash, and
    // encrypt it whole: the HMAC under either is the writer's.
    const nettle_hash& funcion = FuncionNettle(p.resumen);
    Hmac corta(funcion, std::string_view(claveHmac).substr(0, p.bytesResumen));
    std::optional<Hmac> entera;
    if (claveHmac.size() > p.bytesResumen)
        entera.emplace(funcion, claveHmac);
    // Both HMACs have taken in the key by now, so the plain copy is no longer needed.
    BorrarTexto(claveHmac);

    std::string tramo(kTramo, '\0');
    const std::uint64_t total = paquete.Tamano();
    for (std::uint64_t hecho = 0, vuelta = 0; hecho < total; ++vuelta) {
        // Looks for a stop before every sixteenth piece, the first time with 15 MiB read.
        if (progreso != nullptr && vuelta % 16 == 15 && progreso->Cancelado())
            throw LecturaCancelada();
        const auto cantidad =
            static_cast<std::size_t>(std::min<std::uint64_t>(kTramo, total - hecho));
        if (paquete.Leer(hecho, tramo.data(), cantidad) != cantidad)
            throw Error("el contenido cifrado del libro está dañado o incompleto");
        const std::string_view pieza(tramo.data(), cantidad);
        // Both candidates are fed in the same pass, which avoids reading the package again for the
        // second.
        corta.Agregar(pieza);
        if (entera)
            entera->Agregar(pieza);
        hecho += cantidad;
    }
    if (IgualesSinAtajos(corta.Terminar(), esperado) ||
        (entera && IgualesSinAtajos(entera->Terminar(), esperado)))
        return;
    throw Error(
        "el libro cifrado fue alterado después de guardarse o está dañado: su comprobación de "
        "integridad no coincide");
}

}  // namespace manifiesto::cifrado
