#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::html {

// The most a single text between tags may hold: a page's cell holds some words, and a hostile
// one is stopped here.
inline constexpr std::size_t kTextoMaximoHtml = std::size_t{32} << 20;

// The character set of a page's bytes.
enum class JuegoCaracteres : std::uint8_t {
    PorVer,       // UTF-8 unless the first byte past ASCII is not UTF-8: Windows-1252 then
    Utf8,         // with a byte that is not UTF-8 read as Windows-1252 would have it
    Windows1252,  // ISO-8859-1 and US-ASCII too, as browsers read them
    Latin9        // ISO-8859-15
};

// The character set a name stands for (as a <meta> gives it); nothing for one not read here.
std::optional<JuegoCaracteres> JuegoDeNombre(std::string_view nombre);

// Reads an HTML or XHTML page one tag or text at a time, as tolerantly as a browser and in one
// pass: tags with attributes quoted or not, comments, declarations and processing
// instructions passed over, the contents of <script>, <style> and the like skipped whole. It
// does not check nesting: end tags come as written. Tag and attribute names come in lower case
// (a prefix, as Word's "o:p", stays: such tags are none of HTML's). It holds a block of the file, a
// tag's name and its first attributes, each cut short, and the text asked for; nothing grows with
// the page.
class EscanerHtml {
  public:
    enum class Evento : std::uint8_t { Inicio, Fin, Texto, FinDocumento };

    explicit EscanerHtml(xlsx::FuenteBytes& fuente);
    ~EscanerHtml();
    EscanerHtml(const EscanerHtml&) = delete;
    EscanerHtml& operator=(const EscanerHtml&) = delete;

    // The next event. Texto comes only while text is asked for, for the whole text up to the
    // next tag. Throws Error for a text past kTextoMaximoHtml.
    Evento Siguiente();

    // Inicio and Fin: the tag's name.
    std::string_view Nombre() const { return nombre_; }
    // Inicio: the value of the attribute of that name (in lower case), references left as they
    // are.
    std::optional<std::string_view> Atributo(std::string_view nombre) const;
    // Texto: the text in UTF-8, its character references replaced, its white space as written.
    std::string_view Texto() const { return texto_; }

    void PedirTexto(bool pedido) { pedido_ = pedido; }
    // The character set the page names for itself; a byte-order mark has the last word.
    void UsarJuego(JuegoCaracteres juego);

  private:
    struct Atrib {
        std::string nombre;
        std::string valor;
    };

    bool Asegurar(std::size_t n);
    int Tomar();
    void Etiqueta(bool cierre);
    void Comentario();
    void HastaMayor();
    void SaltarCrudo();
    void SaltarHasta(std::string_view fin);
    bool LeerTexto();
    void Volcar();
    void Decodificar(std::string_view crudo);

    xlsx::FuenteBytes& fuente_;
    std::unique_ptr<char[]> bloque_;
    std::size_t pos_ = 0;
    std::size_t fin_ = 0;
    bool agotado_ = false;
    bool empezado_ = false;
    bool pedido_ = false;
    bool juegoFijo_ = false;
    JuegoCaracteres juego_ = JuegoCaracteres::PorVer;
    std::string nombre_;
    std::array<Atrib, 16> atributos_;
    std::size_t cantidad_ = 0;
    std::string crudo_;  // text bytes not yet decoded
    std::string texto_;
    std::string crudoHasta_;  // the element whose contents are skipped, if any
};

}  // namespace manifiesto::html
