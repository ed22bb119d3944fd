/*
 * Hashes bytes through Nettle's generic hash descriptions, so that one class serves the four SHA
 * functions. FuncionNettle picks the description; Estado keeps it beside the raw context it works
 * on, and Agregar and the two finishing methods reach Nettle through its function pointers. Pieces
 * count in the order they are added.
 */
#include "import/cifrado/resumen.h"

#include <nettle/memops.h>
#include <nettle/nettle-meta.h>

#include <vector>

#include "base/clave_secreta.h"

namespace manifiesto::cifrado {

const nettle_hash& FuncionNettle(AlgoritmoResumen algoritmo) {
    switch (algoritmo) {
        case AlgoritmoResumen::Sha1:
            return nettle_sha1;
        case AlgoritmoResumen::Sha256:
            return nettle_sha256;
        case AlgoritmoResumen::Sha384:
            return nettle_sha384;
        case AlgoritmoResumen::Sha512:
            // Sha512 leaves through the return below, which also gives the function a result on
            // every path.
            break;
    }
    return nettle_sha512;
}

bool IgualesSinAtajos(std::string_view a, std::string_view b) {
    // The sizes are compared first because memeql_sec takes one length for both; its time depends
    // on that length, not on where the bytes differ.
    return a.size() == b.size() && memeql_sec(a.data(), b.data(), a.size()) != 0;
}

struct Resumen::Estado {
    const nettle_hash& funcion;
    // Nettle's contexts want the alignment of their largest member: max_align_t gives it.
    std::vector<std::max_align_t> contexto;

    // Rounds the context's bytes up to whole elements: with elements of 16 bytes, a context of 100
    // takes (100 + 15) / 16 = 7, that is 112 bytes.
    explicit Estado(const nettle_hash& f)
        : funcion(f),
          contexto((f.context_size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t)) {
        funcion.init(contexto.data());
    }
    ~Estado() { BorrarMemoria(contexto.data(), contexto.size() * sizeof(std::max_align_t)); }
    Estado(const Estado&) = delete;
    Estado& operator=(const Estado&) = delete;
};

Resumen::Resumen(AlgoritmoResumen algoritmo)
    : estado_(std::make_unique<Estado>(FuncionNettle(algoritmo))) {}

// Defined here, where Estado is complete, as unique_ptr needs to delete it.
Resumen::~Resumen() = default;

Resumen& Resumen::Agregar(std::string_view bytes) {
    estado_->funcion.update(estado_->contexto.data(), bytes.size(),
                            reinterpret_cast<const std::uint8_t*>(bytes.data()));
    return *this;
}

std::string Resumen::Terminar() {
    std::string digesto(estado_->funcion.digest_size, '\0');
    estado_->funcion.digest(estado_->contexto.data(), digesto.size(),
                            reinterpret_cast<std::uint8_t*>(digesto.data()));
    return digesto;
}

void Resumen::TerminarEn(char* destino) {
    estado_->funcion.digest(estado_->contexto.data(), estado_->funcion.digest_size,
                            reinterpret_cast<std::uint8_t*>(destino));
}

std::size_t Resumen::Tamano() const {
    return estado_->funcion.digest_size;
}

std::string Resumir(AlgoritmoResumen algoritmo, std::string_view bytes) {
    return Resumen(algoritmo).Agregar(bytes).Terminar();
}

}  // namespace manifiesto::cifrado
