#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace manifiesto {

// The rules of the flight-date box, whatever widget shows it. Ten positions: day (two digits
// or blanks), the date separator, month (two digits or blanks), the separator, year (four
// digits, all required). The separator is the user's regional one and stays in place.
//
// A widget wraps the model: it forwards the focus, Escape and either the user's keys (for an
// edit box without a mask of its own) or its masked text after every edit, and it shows
// TextoEditado() with the cursor at Cursor().
class MascaraFecha {
  public:
    static constexpr int kPosiciones = 10;
    static constexpr int kPrimeraDelAnio = 6;
    // The text a widget shows for a blank position while the box is edited.
    static constexpr char kBlancoEditado = '_';

    // `separador`: the regional date separator, one character in UTF-8; "/" when empty.
    explicit MascaraFecha(std::string_view separador);

    const std::string& Separador() const { return separador_; }

    // What the program reads: the separators in place and a space for each blank position.
    std::string Texto() const;
    // What the box shows while edited: "_" for each blank position.
    std::string TextoEditado() const;

    // Text the program puts in: split at the separator, and day, month and year each fitted
    // into its positions from the right (a short part gets leading blanks, a long one loses its
    // leading characters, anything but a digit is a blank). Counts as no change by the user.
    void PonerTexto(std::string_view texto);

    // The focus arrives from another control of the window. The text it finds is what Escape
    // brings back, unless the focus comes back after leaving was refused: then the text from
    // before that visit stays the one to go back to.
    void AlEnfocar();
    // The focus goes to another control of the window. Leaving after a change while a year
    // position is blank is refused: the first such position is returned, the box must take
    // the focus back and show the error. Nothing when the box may be left.
    std::optional<int> AlSalir();
    // Escape: the text the box had when it got the focus comes back. False when there was no
    // change to undo, so that the key can go on to the window.
    bool Escape();
    // Changed by the user since the box got the focus (or since the program set its text).
    bool Cambiada() const { return cambiada_; }

    // A masked widget's text after the user edited it: ten positions, separators in place,
    // blanks as "_" or spaces.
    void Editada(std::string_view textoEditado);

    // Editing through the model, for an edit box without a mask. The cursor stands before a
    // position, 0 to 10; typing skips the separators.
    int Cursor() const { return cursor_; }
    void MoverCursor(int posicion);
    // A digit goes to the position at the cursor and the cursor moves on. False for anything
    // but a digit, or with the cursor at the end: nothing changes.
    bool Escribir(char32_t caracter);
    // Blanks the position before the cursor and moves back to it (Backspace).
    void Retroceso();
    // Blanks the positions from `desde` up to, not including, `hasta` (Delete on a selection);
    // with desde == hasta, the position at the cursor. The cursor goes to `desde`.
    void Borrar(int desde, int hasta);

    static bool EsSeparador(int posicion) { return posicion == 2 || posicion == 5; }

  private:
    using Posiciones = std::array<char, kPosiciones>;  // a digit, or ' ' for a blank
    std::string Componer(char blanco) const;

    std::string separador_;
    Posiciones posiciones_;
    Posiciones alEnfocar_;
    int cursor_ = 0;
    bool cambiada_ = false;
    bool salidaRechazada_ = false;
};

}  // namespace manifiesto
