/*
 * Keeps rows packed in large byte blocks: each row is the lengths of its texts followed by the
 * texts joined, and an entry in filas_ says where it begins. Writing measures the row, makes room
 * and appends at actual_, the block being filled; at most one reserved block follows it. Reading
 * turns the lengths back into ends.
 */
#include "ventana/filas_compactas.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "base/error.h"

namespace manifiesto {
namespace {

// Seven bits per byte, lowest first, the high bit set while more follow: 300 becomes AC 02.
char* EscribirLargo(char* destino, std::uint32_t largo) {
    while (largo >= 0x80) {
        *destino++ = static_cast<char>((largo & 0x7F) | 0x80);
        largo >>= 7;
    }
    *destino++ = static_cast<char>(largo);
    return destino;
}

const char* LeerLargo(const char* origen, std::uint32_t& largo) {
    auto byte = static_cast<std::uint8_t>(*origen++);
    largo = byte & 0x7Fu;
    for (int desplazamiento = 7; byte >= 0x80; desplazamiento += 7) {
        byte = static_cast<std::uint8_t>(*origen++);
        largo |= static_cast<std::uint32_t>(byte & 0x7Fu) << desplazamiento;
    }
    return origen;
}

}  // namespace

// Ends are running sums: lengths 3, 0, 4 give 3, 3, 7. After the loop p is at the first text,
// inside the block's own buffer.
VistaFila FilasCompactas::Fila(std::size_t fila) const {
    const Entrada& e = filas_[fila];
    const char* p = bloques_[e.bloque].datos.get() + e.posicion;
    VistaFila::Fines fines;
    std::uint32_t fin = 0;
    for (std::uint32_t& f : fines) {
        std::uint32_t largo = 0;
        p = LeerLargo(p, largo);
        fin += largo;
        f = fin;
    }
    return VistaFila(p, fines, e.cantidad, e.marcada, e.filaHoja);
}

void FilasCompactas::Reservar(std::size_t filas, std::size_t bytes) {
    if (filas_.capacity() - filas_.size() < filas)
        filas_.reserve(std::max(filas_.size() + filas, filas_.size() * 3 / 2));
    Espacio(bytes);
}

void FilasCompactas::Espacio(std::size_t bytes) {
    const auto libres = [](const Bloque& b) { return b.capacidad - b.usados; };
    if (!bloques_.empty() && libres(bloques_[actual_]) >= bytes)
        return;
    // The block after actual_ holds no rows yet, so one too small can be dropped and replaced.
    if (actual_ + 1 < bloques_.size()) {
        if (bloques_.back().capacidad >= bytes)
            return;
        bloques_.pop_back();
    }
    // An entry stores block and position in 32 bits.
    if (bloques_.size() >= std::numeric_limits<std::uint32_t>::max() ||
        bytes > std::numeric_limits<std::uint32_t>::max())
        throw Error("La lista no tiene lugar para más guías.");
    Bloque bloque;
    bloque.capacidad = std::max(bytes, kBloque);
    bloque.datos = std::make_unique_for_overwrite<char[]>(bloque.capacidad);
    if (bloques_.capacity() == bloques_.size())
        bloques_.reserve(std::max<std::size_t>(16, bloques_.size() * 2));
    bloques_.push_back(std::move(bloque));
}

// Must agree with EscribirLargo byte for byte: an empty text costs 1, one of 300 costs 2 + 300.
std::size_t FilasCompactas::Bytes(const VistaFila& fila) {
    std::size_t bytes = fila.Textos().size();
    std::uint32_t inicio = 0;
    for (const std::uint32_t fin : fila.FinesTextos()) {
        for (std::uint32_t largo = fin - inicio; largo >= 0x80; largo >>= 7)
            ++bytes;
        ++bytes;
        inicio = fin;
    }
    return bytes;
}

FilasCompactas::Entrada FilasCompactas::Escribir(const VistaFila& fila) {
    const std::string_view textos = fila.Textos();
    const std::size_t bytes = Bytes(fila);
    Espacio(bytes);
    // Espacio may have found the room in the next block; what is left in this one stays unused.
    if (bloques_[actual_].capacidad - bloques_[actual_].usados < bytes)
        ++actual_;
    Bloque& bloque = bloques_[actual_];
    const Entrada entrada{static_cast<std::uint32_t>(actual_),
                          static_cast<std::uint32_t>(bloque.usados), fila.FilaHoja(),
                          static_cast<std::uint8_t>(fila.CantidadSubItems()), fila.Marcada()};
    char* p = bloque.datos.get() + bloque.usados;
    std::uint32_t inicio = 0;
    for (const std::uint32_t fin : fila.FinesTextos()) {
        p = EscribirLargo(p, fin - inicio);
        inicio = fin;
    }
    // An empty view may hold a null pointer, which memcpy must not get even for zero bytes.
    if (!textos.empty())
        std::memcpy(p, textos.data(), textos.size());
    bloque.usados += bytes;
    return entrada;
}

void FilasCompactas::Agregar(const VistaFila& fila) {
    if (filas_.size() == filas_.capacity())
        filas_.reserve(std::max<std::size_t>(64, filas_.size() * 3 / 2));
    filas_.push_back(Escribir(fila));
}

// The new row is appended and the entry redirected; the old bytes stay in their block until
// Vaciar.
void FilasCompactas::Reemplazar(std::size_t fila, const VistaFila& nueva) {
    filas_[fila] = Escribir(nueva);
}

// Swapping with empty vectors gives the memory back, which clear() would not do for their
// capacity.
void FilasCompactas::Vaciar() {
    std::vector<Entrada>().swap(filas_);
    std::vector<Bloque>().swap(bloques_);
    actual_ = 0;
}

}  // namespace manifiesto
