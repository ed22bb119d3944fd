/*
 * Holds a sheet's cells as one vector of small records, with their texts end to end in a single
 * string. A cell's dato depends on its type: the bits of a double, a shared string's index, or a
 * text's place and length. The calls have an order: add the cells, Cerrar to sort them and learn
 * which shared strings they use, ResolverCompartidas to turn those indices into text, and then
 * Valor, on which TextoCelda rests. Reading relies on the sorted order and on a remembered row.
 */
#include "import/xlsx/celdas_hoja.h"

#include <algorithm>
#include <bit>

#include "base/error.h"

namespace manifiesto::xlsx {

namespace {
// Whether indices up to `maximo` are few enough, against `cantidad` uses, for a table by index.
bool Denso(std::uint64_t maximo, std::size_t cantidad) {
    // Ten uses allow indices below 40 + 65,536 = 65,576. The fixed part lets small tables through
    // however few the uses.
    return maximo < 4 * static_cast<std::uint64_t>(cantidad) + 65536;
}

template <typename C>
bool Antes(const C& a, const C& b) {
    return a.fila != b.fila ? a.fila < b.fila : a.columna < b.columna;
}
}  // namespace

std::uint64_t CeldasHoja::GuardarTexto(std::string_view texto) {
    // Text is cut at a first NUL: what the automation string would hold.
    texto = texto.substr(0, texto.find('\0'));
    const std::uint64_t inicio = textos_.size();
    // The place and the length must each fit in 32 bits, as they share one dato.
    if (inicio + texto.size() > 0xFFFFFFFFull)
        throw Error("la hoja tiene demasiado texto");
    textos_.append(texto);
    // Place in the high half, length in the low one: five bytes at place 10 give 0xA00000005.
    return inicio << 32 | texto.size();
}

void CeldasHoja::AgregarTexto(std::uint32_t fila, std::uint32_t columna, std::string_view texto) {
    // AgregarNumero adds the cell and checks the order; the 0 is then replaced by the text's
    // place.
    AgregarNumero(fila, columna, Tipo::Texto, 0);
    celdas_.back().dato = GuardarTexto(texto);
}

void CeldasHoja::AgregarCompartida(std::uint32_t fila, std::uint32_t columna,
                                   std::uint32_t indice) {
    AgregarNumero(fila, columna, Tipo::Compartida, 0);
    celdas_.back().dato = indice;
    maxCompartida_ = std::max(maxCompartida_, indice);
    ++compartidas_;
}

void CeldasHoja::Reservar(std::size_t cantidad) {
    celdas_.reserve(cantidad);
}

void CeldasHoja::AgregarNumero(std::uint32_t fila, std::uint32_t columna, Tipo tipo,
                               double numero) {
    // The column is kept in 16 bits, so it must be below 65,536. The number is kept bit for bit.
    Celda celda{fila, static_cast<std::uint16_t>(columna), tipo, 0,
                std::bit_cast<std::uint64_t>(numero)};
    // A cell at the same position as the last one also counts as disorder, so that Cerrar goes on
    // to remove the repeat.
    if (!celdas_.empty() && !Antes(celdas_.back(), celda))
        ordenadas_ = false;
    celdas_.push_back(celda);
}

std::vector<std::uint32_t> CeldasHoja::Cerrar() {
    if (!ordenadas_) {
        // Stable, so cells at one position stay in the order they were written and the last
        // written comes last.
        std::stable_sort(celdas_.begin(), celdas_.end(), Antes<Celda>);
        // Of the cells at one position keep the last one written.
        std::vector<Celda> unicas;
        unicas.reserve(celdas_.size());
        for (const auto& c : celdas_) {
            // After sorting, not being before means being at the same position: of 5 and then 7
            // written to one cell, the 7 replaces the 5.
            if (!unicas.empty() && !Antes(unicas.back(), c)) {
                unicas.back() = c;
            } else {
                unicas.push_back(c);
            }
        }
        celdas_.swap(unicas);
        ordenadas_ = true;
    }
    // The remembered place may point elsewhere after sorting, so the search starts afresh.
    filaPista_ = 0;
    inicioPista_ = 0;
    std::vector<std::uint32_t> indices;
    // The maximum and the count include cells dropped as repeats, so they just choose the method;
    // the list itself comes from the cells that remain. Both methods give ascending indices
    // without repeats, which ResolverCompartidas needs for its searches.
    if (Denso(maxCompartida_, compartidas_)) {
        // Writers number shared strings densely: a bitmap beats sorting every use.
        std::vector<bool> usados(static_cast<std::size_t>(maxCompartida_) + 1);
        for (const auto& c : celdas_) {
            if (c.tipo == Tipo::Compartida)
                usados[c.dato] = true;
        }
        for (std::size_t i = 0; i < usados.size(); ++i) {
            if (usados[i])
                indices.push_back(static_cast<std::uint32_t>(i));
        }
        return indices;
    }
    for (const auto& c : celdas_) {
        if (c.tipo == Tipo::Compartida)
            indices.push_back(static_cast<std::uint32_t>(c.dato));
    }
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());
    return indices;
}

void CeldasHoja::ResolverCompartidas(const std::vector<std::uint32_t>& indices,
                                     const std::vector<std::string>& textos) {
    // textos must run parallel to indices, the list Cerrar gave. Each text is stored once, and the
    // cells that use it share its place.
    std::vector<std::uint64_t> guardados;
    guardados.reserve(textos.size());
    for (const auto& t : textos)
        guardados.push_back(GuardarTexto(t));
    std::vector<std::uint32_t> lugar;
    // From a shared index to its position in the list: with indices 2 and 5, lugar[2] is 0 and
    // lugar[5] is 1. When the indices are too sparse lugar stays empty and each cell does a binary
    // search instead.
    if (!indices.empty() && Denso(indices.back(), indices.size())) {
        lugar.resize(static_cast<std::size_t>(indices.back()) + 1);
        for (std::size_t i = 0; i < indices.size(); ++i) {
            lugar[indices[i]] = static_cast<std::uint32_t>(i);
        }
    }
    for (auto& c : celdas_) {
        if (c.tipo != Tipo::Compartida)
            continue;
        const std::size_t i =
            lugar.empty()
                ? static_cast<std::size_t>(
                      std::lower_bound(indices.begin(), indices.end(), c.dato) - indices.begin())
                : lugar[c.dato];
        c.tipo = Tipo::Texto;
        c.dato = guardados[i];
    }
}

// Gives the first cell whose row is not before this one; for a row without cells that is a later
// row's cell or the end, so the caller must check. Though const, it updates the remembered row, so
// concurrent calls on one object need a lock.
std::size_t CeldasHoja::InicioDeFila(std::uint32_t fila) const {
    // The walk goes down the sheet a row at a time: start from the row it read last.
    if (fila == filaPista_)
        return inicioPista_;
    const auto porFila = [](const Celda& c, std::uint32_t f) { return c.fila < f; };
    std::size_t i = inicioPista_;
    if (fila > filaPista_) {
        // The next row is usually close: up to 64 cells are stepped over before a binary search of
        // the rest.
        const std::size_t tope = std::min(celdas_.size(), i + 64);
        while (i < tope && celdas_[i].fila < fila)
            ++i;
        if (i == tope && i < celdas_.size() && celdas_[i].fila < fila) {
            i = static_cast<std::size_t>(
                std::lower_bound(celdas_.begin() + static_cast<std::ptrdiff_t>(i), celdas_.end(),
                                 fila, porFila) -
                celdas_.begin());
        }
    } else {
        // Going back up, the remembered place is no help and the whole vector is searched.
        i = static_cast<std::size_t>(
            std::lower_bound(celdas_.begin(), celdas_.end(), fila, porFila) - celdas_.begin());
    }
    filaPista_ = fila;
    inicioPista_ = i;
    return i;
}

ValorCelda CeldasHoja::Valor(std::uint32_t fila, std::uint32_t columna) const {
    std::size_t i = InicioDeFila(fila);
    while (i < celdas_.size() && celdas_[i].fila == fila && celdas_[i].columna < columna)
        ++i;
    const auto it = celdas_.begin() + static_cast<std::ptrdiff_t>(i);
    ValorCelda valor;
    // No cell at that position: the value is returned as it was constructed.
    if (it == celdas_.end() || it->fila != fila || it->columna != columna)
        return valor;
    switch (it->tipo) {
        case Tipo::Texto:
        case Tipo::Compartida:
            valor.tipo = ValorCelda::Tipo::Texto;
            valor.texto = textos_.substr(it->dato >> 32, it->dato & 0xFFFFFFFFu);
            break;
        case Tipo::Numero:
            valor.tipo = ValorCelda::Tipo::Numero;
            break;
        case Tipo::Fecha:
            valor.tipo = ValorCelda::Tipo::Fecha;
            break;
        case Tipo::Booleano:
            valor.tipo = ValorCelda::Tipo::Booleano;
            break;
        case Tipo::Error:
            valor.tipo = ValorCelda::Tipo::Error;
            break;
    }
    // Booleans and errors were added through AgregarNumero as well, so their dato also holds a
    // double's bits.
    if (valor.tipo != ValorCelda::Tipo::Texto)
        valor.numero = std::bit_cast<double>(it->dato);
    return valor;
}

std::string FuenteXlsx::TextoCelda(std::int32_t fila, std::int32_t columna) {
    // Checked while still signed: as unsigned, -1 would become row 4,294,967,295.
    if (fila < 1 || columna < 1)
        return {};
    return TextoDeValor(
        celdas_.Valor(static_cast<std::uint32_t>(fila), static_cast<std::uint32_t>(columna)),
        regional_);
}

}  // namespace manifiesto::xlsx
