/*
 * Keeps a date as ten character slots and applies every edit to them, whether it arrives key by
 * key with a cursor or as a widget's whole masked text. Slots 2 and 5 belong to the separators:
 * they stay blank in the array, and the separator is inserted only when text is composed. A
 * snapshot taken on focus, or when the program sets the text, is what Escape restores. The changed
 * flag decides whether leaving is checked at all, and a refused exit makes the next focus arrival
 * keep that snapshot.
 */
#include "ventana/mascara_fecha.h"

#include <algorithm>
#include <vector>

#include "base/utf8.h"

namespace manifiesto {
namespace {

constexpr char kBlanco = ' ';

// The code points of a text, so that a part is cut by characters, not bytes.
std::vector<char32_t> Caracteres(std::string_view texto) {
    std::vector<char32_t> caracteres;
    for (std::size_t i = 0; i < texto.size();)
        caracteres.push_back(LeerUtf8(texto, i));
    return caracteres;
}

}  // namespace

MascaraFecha::MascaraFecha(std::string_view separador) {
    if (separador.empty()) {
        separador_ = "/";
    } else {
        // One character: the first code point of what the settings give.
        std::size_t fin = 0;
        LeerUtf8(separador, fin);
        separador_ = std::string(separador.substr(0, fin));
    }
    posiciones_.fill(kBlanco);
    alEnfocar_ = posiciones_;
}

std::string MascaraFecha::Componer(char blanco) const {
    std::string texto;
    for (int i = 0; i < kPosiciones; ++i) {
        if (EsSeparador(i)) {
            texto += separador_;
        } else {
            const char c = posiciones_[static_cast<std::size_t>(i)];
            texto += c == kBlanco ? blanco : c;
        }
    }
    return texto;
}

std::string MascaraFecha::Texto() const {
    return Componer(kBlanco);
}

std::string MascaraFecha::TextoEditado() const {
    return Componer(kBlancoEditado);
}

// For example, "5/3/2024" is stored as " 5", " 3" and "2024", while a year part "12024" keeps its
// last four digits.
void MascaraFecha::PonerTexto(std::string_view texto) {
    std::vector<std::string_view> partes;
    // The loop moves on by the separator's length, so separador_ must never be empty; the
    // constructor substitutes "/" for that reason.
    for (std::size_t desde = 0;;) {
        const std::size_t hasta = texto.find(separador_, desde);
        partes.push_back(
            texto.substr(desde, hasta == std::string_view::npos ? texto.npos : hasta - desde));
        if (hasta == std::string_view::npos)
            break;
        desde = hasta + separador_.size();
    }
    // Missing parts become empty views and so blank their fields; parts after the third are
    // ignored.
    partes.resize(std::max<std::size_t>(partes.size(), 3));
    const struct {
        int inicio;
        int ancho;
    } campos[] = {{0, 2}, {3, 2}, {6, 4}};
    for (std::size_t c = 0; c < 3; ++c) {
        const std::vector<char32_t> parte = Caracteres(partes[c]);
        const int ancho = campos[c].ancho;
        const int largo = static_cast<int>(parte.size());
        for (int i = 0; i < ancho; ++i) {
            // Right-aligned: the last characters of the part fill the last positions.
            const int origen = largo - ancho + i;
            const char32_t car = origen >= 0 ? parte[static_cast<std::size_t>(origen)] : U' ';
            posiciones_[static_cast<std::size_t>(campos[c].inicio + i)] =
                car >= U'0' && car <= U'9' ? static_cast<char>(car) : kBlanco;
        }
    }
    alEnfocar_ = posiciones_;
    cambiada_ = false;
    salidaRechazada_ = false;
    cursor_ = 0;
}

void MascaraFecha::AlEnfocar() {
    // This arrival is the box taking its focus back. Returning early keeps both the older snapshot
    // and the changed flag, so Escape still works and the next exit is checked again.
    if (salidaRechazada_) {
        salidaRechazada_ = false;
        return;
    }
    alEnfocar_ = posiciones_;
    cambiada_ = false;
}

// Only the year is checked, so a blank day or month doesn't hold the user, nor does a blank year
// that was left unedited.
std::optional<int> MascaraFecha::AlSalir() {
    if (!cambiada_)
        return std::nullopt;
    for (int i = kPrimeraDelAnio; i < kPosiciones; ++i) {
        if (posiciones_[static_cast<std::size_t>(i)] == kBlanco) {
            salidaRechazada_ = true;
            return i;
        }
    }
    return std::nullopt;
}

bool MascaraFecha::Escape() {
    if (!cambiada_)
        return false;
    posiciones_ = alEnfocar_;
    cambiada_ = false;
    cursor_ = 0;
    return true;
}

// Characters are matched to slots by index, which holds because the separator is a single code
// point. A text that is too short leaves the remaining slots blank.
void MascaraFecha::Editada(std::string_view textoEditado) {
    const std::vector<char32_t> caracteres = Caracteres(textoEditado);
    for (int i = 0; i < kPosiciones; ++i) {
        if (EsSeparador(i))
            continue;
        const std::size_t n = static_cast<std::size_t>(i);
        const char32_t c = n < caracteres.size() ? caracteres[n] : U' ';
        posiciones_[n] = c >= U'0' && c <= U'9' ? static_cast<char>(c) : kBlanco;
    }
    cambiada_ = true;
}

void MascaraFecha::MoverCursor(int posicion) {
    cursor_ = std::clamp(posicion, 0, kPosiciones);
}

bool MascaraFecha::Escribir(char32_t caracter) {
    if (caracter < U'0' || caracter > U'9')
        return false;
    int posicion = cursor_;
    // The cursor can be placed on a separator, in which case the digit goes into the slot after
    // it.
    if (posicion < kPosiciones && EsSeparador(posicion))
        ++posicion;
    if (posicion >= kPosiciones)
        return false;
    posiciones_[static_cast<std::size_t>(posicion)] = static_cast<char>(caracter);
    cursor_ = posicion + 1;
    // Stepping over the separator here shows the cursor where the next digit will land: typing at
    // 1 leaves it at 3.
    if (cursor_ < kPosiciones && EsSeparador(cursor_))
        ++cursor_;
    cambiada_ = true;
    return true;
}

void MascaraFecha::Retroceso() {
    int posicion = cursor_ - 1;
    // From cursor 3, the separator at 2 is passed over and the digit at 1 is blanked.
    if (posicion >= 0 && EsSeparador(posicion))
        --posicion;
    if (posicion < 0)
        return;
    posiciones_[static_cast<std::size_t>(posicion)] = kBlanco;
    cursor_ = posicion;
    cambiada_ = true;
}

void MascaraFecha::Borrar(int desde, int hasta) {
    desde = std::clamp(desde, 0, kPosiciones);
    // With `desde` as the lower bound, a reversed range collapses to an empty one and is then
    // treated as a single position.
    hasta = std::clamp(hasta, desde, kPosiciones);
    if (desde == hasta)
        hasta = std::min(desde + 1, kPosiciones);
    for (int i = desde; i < hasta; ++i) {
        if (!EsSeparador(i))
            posiciones_[static_cast<std::size_t>(i)] = kBlanco;
    }
    cursor_ = desde;
    cambiada_ = true;
}

}  // namespace manifiesto
