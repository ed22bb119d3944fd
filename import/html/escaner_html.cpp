/*
 * Cuts an HTML page into start tags, end tags and runs of text, pulled one at a time through
 * Siguiente, without building a tree. The bytes pass through one sliding block: Asegurar brings
 * enough of them ahead, and the reading methods move pos_ over them. Comments, declarations and
 * the contents of elements such as script are passed over without an event. Text gathers as raw
 * bytes in crudo_ and is decoded into texto_ as UTF-8; the character set comes from a byte order
 * mark, from UsarJuego or, failing both, from the first byte beyond ASCII.
 */
#include "import/html/escaner_html.h"

#include <algorithm>
#include <cstring>

#include "base/error.h"
#include "base/utf8.h"
#include "base/windows_1252.h"
#include "import/html/referencias_html.h"

namespace manifiesto::html {

namespace {

constexpr std::size_t kBloque = std::size_t{64} << 10;
// Names past these are no names the readers look for; they are read and cut short.
constexpr std::size_t kNombreMaximo = 64;
constexpr std::size_t kValorMaximo = 1024;

bool EsLetra(char c) {
    // Setting bit 0x20 folds capitals without letting neighbours in: '@' becomes 0x60, just below
    // 'a', and '[' becomes 0x7B, just above 'z'.
    return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
}

// Takes an int so that the -1 Tomar gives at the end can be passed too; it counts as no blank.
bool EsBlanco(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

char Minuscula(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Elements whose contents are not markup: what is in them is never a cell's text.
bool EsCrudo(std::string_view nombre) {
    for (const std::string_view crudo :
         {"script", "style", "xmp", "iframe", "noembed", "noframes", "title", "textarea"}) {
        if (nombre == crudo)
            return true;
    }
    return false;
}

// Reads the character at `posicion` and moves past it: false for a byte that starts no
// well-formed sequence.
bool BienFormado(std::string_view texto, std::size_t& posicion) {
    const std::size_t antes = posicion;
    const char32_t leido = LeerUtf8(texto, posicion);
    // A U+FFFD written in the page itself takes three bytes (EF BF BD), so an advance of one byte
    // tells a broken sequence from it.
    return !(leido == 0xFFFD && posicion - antes == 1 &&
             static_cast<unsigned char>(texto[antes]) >= 0x80);
}

// Eight bytes differ from Latin-1; the others are their own code point. 0xA4 is the euro sign
// U+20AC, while 0xE9 stays U+00E9.
char32_t CaracterLatin9(unsigned char byte) {
    switch (byte) {
        case 0xA4:
            return 0x20AC;
        case 0xA6:
            return 0x0160;
        case 0xA8:
            return 0x0161;
        case 0xB4:
            return 0x017D;
        case 0xB8:
            return 0x017E;
        case 0xBC:
            return 0x0152;
        case 0xBD:
            return 0x0153;
        case 0xBE:
            return 0x0178;
        default:
            return byte;
    }
}

}  // namespace

// Blanks and quotes are dropped and capitals folded before comparing, so ' "UTF-8" ' matches
// "utf-8". Latin-1 and ASCII names map to Windows-1252, as in browsers. An unknown name gives
// nullopt, which leaves the choice to the caller.
std::optional<JuegoCaracteres> JuegoDeNombre(std::string_view nombre) {
    std::string n;
    for (const char c : nombre) {
        if (!EsBlanco(c) && c != '"' && c != '\'')
            n += Minuscula(c);
    }
    if (n == "utf-8" || n == "utf8" || n == "unicode-1-1-utf-8" || n.starts_with("utf-16") ||
        n == "unicode")
        return JuegoCaracteres::Utf8;  // a page that reads as text here is not in UTF-16
    if (n == "windows-1252" || n == "cp1252" || n == "x-cp1252" || n == "iso-8859-1" ||
        n == "iso8859-1" || n == "iso_8859-1" || n == "latin1" || n == "l1" || n == "us-ascii" ||
        n == "ascii" || n == "ansi_x3.4-1968")
        return JuegoCaracteres::Windows1252;
    if (n == "iso-8859-15" || n == "iso8859-15" || n == "iso_8859-15" || n == "latin-9" ||
        n == "latin9")
        return JuegoCaracteres::Latin9;
    return std::nullopt;
}

EscanerHtml::EscanerHtml(xlsx::FuenteBytes& fuente)
    : fuente_(fuente), bloque_(std::make_unique<char[]>(kBloque)) {}

EscanerHtml::~EscanerHtml() = default;

void EscanerHtml::UsarJuego(JuegoCaracteres juego) {
    // The first choice stands, and a byte order mark counts as one. A set that Decodificar guessed
    // does not fix it, so a declaration met later still replaces the guess, though only for text
    // decoded from then on.
    if (juegoFijo_)
        return;
    juego_ = juego;
    juegoFijo_ = true;
}

// Names are stored in lower case, so `nombre` must be too. The view points into a slot that the
// next tag reuses.
std::optional<std::string_view> EscanerHtml::Atributo(std::string_view nombre) const {
    for (std::size_t i = 0; i < cantidad_; ++i) {
        if (atributos_[i].nombre == nombre)
            return atributos_[i].valor;
    }
    return std::nullopt;
}

// At least `n` bytes ahead in the block, unless the file ends first.
bool EscanerHtml::Asegurar(std::size_t n) {
    if (fin_ - pos_ >= n)
        return true;
    if (agotado_)
        return false;
    // Slides the unread bytes to the front to make room: with pos_ 65530 and fin_ 65536, 6 bytes
    // move and 65530 can be read after them. Pointers into the block taken before a call are
    // therefore stale after it. `n` must not exceed kBloque, or the loop would ask for zero bytes
    // and take that for the end of the file.
    std::memmove(bloque_.get(), bloque_.get() + pos_, fin_ - pos_);
    fin_ -= pos_;
    pos_ = 0;
    while (fin_ < n) {
        const std::size_t leidos = fuente_.Leer(bloque_.get() + fin_, kBloque - fin_);
        if (leidos == 0) {
            agotado_ = true;
            break;
        }
        fin_ += leidos;
    }
    return fin_ - pos_ >= n;
}

int EscanerHtml::Tomar() {
    if (pos_ == fin_ && !Asegurar(1))
        return -1;
    // Goes through unsigned char so that a byte 0xFF gives 255 and is not mistaken for the -1 of
    // the end.
    return static_cast<unsigned char>(bloque_[pos_++]);
}

EscanerHtml::Evento EscanerHtml::Siguiente() {
    if (!empezado_) {
        empezado_ = true;
        // The mark is stepped over so it does not become text, and it fixes the set against any
        // later UsarJuego.
        if (Asegurar(3) && std::memcmp(bloque_.get() + pos_, "\xEF\xBB\xBF", 3) == 0) {
            pos_ += 3;
            juego_ = JuegoCaracteres::Utf8;
            juegoFijo_ = true;
        }
    }
    for (;;) {
        // Done on the call after the start tag's event, so the caller can still read that tag's
        // name and attributes. The end tag is left in place and comes out as Evento::Fin.
        if (!crudoHasta_.empty())
            SaltarCrudo();
        if (!Asegurar(1))
            return Evento::FinDocumento;
        if (bloque_[pos_] == '<') {
            // The result does not matter: near the end of the file the missing characters read as
            // '\0', and a lone '<' then goes to LeerTexto as text.
            Asegurar(3);
            const char d = fin_ - pos_ > 1 ? bloque_[pos_ + 1] : '\0';
            const char e = fin_ - pos_ > 2 ? bloque_[pos_ + 2] : '\0';
            if (EsLetra(d)) {
                pos_ += 1;
                Etiqueta(false);
                return Evento::Inicio;
            }
            if (d == '/') {
                pos_ += 2;
                if (EsLetra(e)) {
                    Etiqueta(true);
                    return Evento::Fin;
                }
                HastaMayor();  // "</>" and "</ 3>" say nothing
                continue;
            }
            if (d == '!') {
                pos_ += 2;
                if (Asegurar(2) && bloque_[pos_] == '-' && bloque_[pos_ + 1] == '-') {
                    pos_ += 2;
                    Comentario();
                } else if (constexpr std::string_view kDesalineadas =
                               "[if supportMisalignedColumns]>";
                           Asegurar(kDesalineadas.size()) &&
                           std::string_view(bloque_.get() + pos_, kDesalineadas.size()) ==
                               kDesalineadas) {
                    // Excel writes for browsers, between these, a row of empty cells that it
                    // leaves out itself when it opens the page: so does this reader, or the
                    // rows would be one off.
                    pos_ += kDesalineadas.size();
                    SaltarHasta("<![endif]>");
                } else {
                    HastaMayor();  // <!DOCTYPE ...>, <![CDATA[...]]> and the like
                }
                continue;
            }
            if (d == '?') {
                pos_ += 2;
                HastaMayor();
                continue;
            }
        }
        // False when the text was not asked for or came out empty; the loop then goes on to the
        // markup after it.
        if (LeerTexto())
            return Evento::Texto;
    }
}

// Reads from the first letter of the name past the closing '>', or to the end of the file. End
// tags go through the same steps, so a '>' inside a quoted value does not end them early, but
// their attributes are dropped.
void EscanerHtml::Etiqueta(bool cierre) {
    nombre_.clear();
    cantidad_ = 0;
    for (;;) {
        if (pos_ == fin_ && !Asegurar(1))
            break;
        const char c = bloque_[pos_];
        if (EsBlanco(c) || c == '/' || c == '>')
            break;
        ++pos_;
        if (nombre_.size() < kNombreMaximo)
            nombre_ += Minuscula(c);
    }
    std::string nombre;
    std::string valor;
    for (;;) {
        int c = Tomar();
        if (c < 0 || c == '>')
            break;
        if (EsBlanco(c) || c == '/')
            continue;
        // Needed because the swap below leaves in these strings whatever the slot held from an
        // earlier tag.
        nombre.clear();
        valor.clear();
        for (;;) {
            // The character already taken joins the name whatever it is, even '=', so each round
            // moves forward.
            if (nombre.size() < kNombreMaximo)
                nombre += Minuscula(static_cast<char>(c));
            if (pos_ == fin_ && !Asegurar(1))
                break;
            c = static_cast<unsigned char>(bloque_[pos_]);
            if (EsBlanco(c) || c == '/' || c == '>' || c == '=')
                break;
            ++pos_;
        }
        // Blanks may stand on both sides of the '=', as in 'colspan = "2"'. If no '=' follows, the
        // attribute has an empty value and the next round starts at the next name.
        while (Asegurar(1) && EsBlanco(bloque_[pos_]))
            ++pos_;
        if (Asegurar(1) && bloque_[pos_] == '=') {
            ++pos_;
            while (Asegurar(1) && EsBlanco(bloque_[pos_]))
                ++pos_;
            if (Asegurar(1)) {
                const char comilla = bloque_[pos_];
                if (comilla == '"' || comilla == '\'') {
                    ++pos_;
                    // In runs up to the closing quote: a value may be an image's data, long.
                    while (Asegurar(1)) {
                        const char* const desde = bloque_.get() + pos_;
                        const auto* hasta =
                            static_cast<const char*>(std::memchr(desde, comilla, fin_ - pos_));
                        const std::size_t largo = hasta == nullptr
                                                      ? fin_ - pos_
                                                      : static_cast<std::size_t>(hasta - desde);
                        // The value never passes kValorMaximo, so the subtraction cannot wrap. Of
                        // a 3000-byte value the first 1024 bytes are kept, while pos_ moves past
                        // all of them.
                        valor.append(desde, std::min(largo, kValorMaximo - valor.size()));
                        pos_ += largo;
                        if (hasta != nullptr) {
                            ++pos_;
                            break;
                        }
                    }
                } else {
                    // Without quotes a '/' belongs to the value, as in href=/a/b; only a blank or
                    // '>' ends it.
                    while (Asegurar(1) && !EsBlanco(bloque_[pos_]) && bloque_[pos_] != '>') {
                        if (valor.size() < kValorMaximo)
                            valor += bloque_[pos_];
                        ++pos_;
                    }
                }
            }
        }
        // Atributo gives an optional, so an earlier attribute with an empty value also counts as
        // present. Once the slots are full, further attributes are read but not kept.
        if (cierre || cantidad_ == atributos_.size() || Atributo(nombre))
            continue;  // as browsers, the first of two attributes of one name counts
        atributos_[cantidad_].nombre.swap(nombre);
        atributos_[cantidad_].valor.swap(valor);
        ++cantidad_;
    }
    // The '/' of "<script/>" was skipped like a blank, so that form opens raw contents as well.
    if (!cierre && EsCrudo(nombre_))
        crudoHasta_ = nombre_;
}

// After "<!--": to "-->", or to "<!-->" and "<!--->", which browsers take as empty comments.
void EscanerHtml::Comentario() {
    // Starts at 2 for the dashes of "<!--" itself, which is what lets "<!-->" close at once. In
    // "<!-- a -->" the blank resets the count and the last two dashes bring it back to 2.
    int guiones = 2;
    for (int c; (c = Tomar()) >= 0;) {
        if (c == '-')
            ++guiones;
        else if (c == '>' && guiones >= 2)
            return;
        else
            guiones = 0;
    }
}

// Moves just past the next '>', paying no heed to quotes. A block without one is used up whole,
// and Asegurar then brings the next.
void EscanerHtml::HastaMayor() {
    while (Asegurar(1)) {
        const void* mayor = std::memchr(bloque_.get() + pos_, '>', fin_ - pos_);
        if (mayor != nullptr) {
            pos_ = static_cast<std::size_t>(static_cast<const char*>(mayor) - bloque_.get()) + 1;
            return;
        }
        pos_ = fin_;
    }
}

// Past the first `fin`, or to the end.
void EscanerHtml::SaltarHasta(std::string_view fin) {
    while (Asegurar(1)) {
        const void* primero = std::memchr(bloque_.get() + pos_, fin[0], fin_ - pos_);
        if (primero == nullptr) {
            pos_ = fin_;
            continue;
        }
        // Stopping at the candidate before calling Asegurar keeps it whole when it straddles two
        // blocks: the slide moves its start to the front and the rest is read behind it.
        pos_ = static_cast<std::size_t>(static_cast<const char*>(primero) - bloque_.get());
        if (Asegurar(fin.size()) && std::string_view(bloque_.get() + pos_, fin.size()) == fin) {
            pos_ += fin.size();
            return;
        }
        // One byte only, as the real match may begin inside the failed candidate.
        ++pos_;
    }
}

// To the end tag of the element whose contents are skipped, left to be read; or to the end.
void EscanerHtml::SaltarCrudo() {
    while (Asegurar(1)) {
        const void* menor = std::memchr(bloque_.get() + pos_, '<', fin_ - pos_);
        if (menor == nullptr) {
            pos_ = fin_;
            continue;
        }
        pos_ = static_cast<std::size_t>(static_cast<const char*>(menor) - bloque_.get());
        const std::size_t largo = 2 + crudoHasta_.size();
        // One byte more than "</" and the name, to see what follows: "</script" is 8 bytes, and
        // the ninth tells "</script>" from "</scripts>". At the end of the file the name alone is
        // enough.
        Asegurar(largo + 1);
        bool cierra = fin_ - pos_ >= largo && bloque_[pos_ + 1] == '/';
        for (std::size_t i = 0; cierra && i < crudoHasta_.size(); ++i)
            cierra = Minuscula(bloque_[pos_ + 2 + i]) == crudoHasta_[i];
        if (cierra && (fin_ - pos_ == largo || EsBlanco(bloque_[pos_ + largo]) ||
                       bloque_[pos_ + largo] == '/' || bloque_[pos_ + largo] == '>')) {
            crudoHasta_.clear();
            return;
        }
        ++pos_;
    }
    // Without an end tag the rest of the page is skipped; clearing the name keeps Siguiente from
    // skipping again.
    crudoHasta_.clear();
}

// The text up to the next tag, comment or declaration: true when it was asked for and holds
// something. A '<' that starts none of them is text.
bool EscanerHtml::LeerTexto() {
    texto_.clear();
    crudo_.clear();
    if (bloque_[pos_] == '<') {  // one that starts nothing, as Siguiente found
        if (pedido_)
            crudo_ += '<';
        ++pos_;
    }
    while (Asegurar(1)) {
        const char* const inicio = bloque_.get() + pos_;
        const char* const fin = bloque_.get() + fin_;
        const char* p = inicio;
        // When nobody asked for the text, '&' is passed over like any other byte, and no reference
        // is decoded.
        while (p < fin && *p != '<' && (*p != '&' || !pedido_))
            ++p;
        if (pedido_) {
            // Counts decoded and waiting bytes together, before the new run is added.
            if (texto_.size() + crudo_.size() + static_cast<std::size_t>(p - inicio) >
                kTextoMaximoHtml)
                throw Error("la página tiene un texto desmedido (más de 32 MiB)");
            // Kept raw rather than decoded block by block, so a character whose bytes fall in two
            // blocks is whole when Volcar decodes it.
            crudo_.append(inicio, p);
        }
        pos_ = static_cast<std::size_t>(p - bloque_.get());
        if (p == fin)
            continue;
        if (*p == '&') {
            // Brings the '&' and the longest reference into the block, so that one cut by the
            // block's edge is still recognised.
            Asegurar(1 + kReferenciaMaxima);
            ++pos_;
            std::string caracter;
            const std::size_t largo =
                LeerReferencia(std::string_view(bloque_.get() + pos_, fin_ - pos_), caracter);
            if (largo == 0) {
                // No reference, as in "A & B": the '&' is text, and what follows it is read as
                // usual.
                crudo_ += '&';
            } else {
                // The waiting bytes go first to keep the order. The character must skip crudo_,
                // since it is added as it is while crudo_ is still in the page's character set.
                Volcar();
                texto_ += caracter;
                pos_ += largo;
            }
            continue;
        }
        // A '<': the text ends where markup starts.
        Asegurar(2);
        // In "a < b" a blank follows, so the '<' is text and the run goes on; in "a<b" a letter
        // follows and the run ends before the tag.
        const char d = fin_ - pos_ > 1 ? bloque_[pos_ + 1] : '\0';
        if (EsLetra(d) || d == '/' || d == '!' || d == '?')
            break;
        if (pedido_)
            crudo_ += '<';
        ++pos_;
    }
    if (!pedido_)
        return false;
    Volcar();
    return !texto_.empty();
}

void EscanerHtml::Volcar() {
    Decodificar(crudo_);
    crudo_.clear();
}

void EscanerHtml::Decodificar(std::string_view crudo) {
    // ASCII bytes are the same in all the sets handled here, so they are copied as they stand and
    // leave an undecided set undecided.
    const auto alto = std::find_if(crudo.begin(), crudo.end(),
                                   [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
    if (alto == crudo.end()) {
        texto_.append(crudo);
        return;
    }
    // The first character beyond ASCII decides for the text that follows. C3 B1 is well-formed and
    // gives Utf8; F1 followed by 'o' is not and gives Windows1252, where F1 is an ñ.
    if (juego_ == JuegoCaracteres::PorVer) {
        auto posicion = static_cast<std::size_t>(alto - crudo.begin());
        juego_ =
            BienFormado(crudo, posicion) ? JuegoCaracteres::Utf8 : JuegoCaracteres::Windows1252;
    }
    for (std::size_t p = 0; p < crudo.size();) {
        const auto byte = static_cast<unsigned char>(crudo[p]);
        if (byte < 0x80) {
            texto_ += crudo[p++];
            continue;
        }
        switch (juego_) {
            case JuegoCaracteres::Utf8: {
                const std::size_t antes = p;
                // BienFormado moves p in either case, by one byte for a broken sequence, so this
                // case has no ++p of its own. The stray byte is read as Windows-1252 instead of
                // being lost.
                if (BienFormado(crudo, p))
                    texto_.append(crudo, antes, p - antes);
                else
                    AnadirUtf8(texto_, CaracterWindows1252(byte));
                break;
            }
            case JuegoCaracteres::Latin9:
                AnadirUtf8(texto_, CaracterLatin9(byte));
                ++p;
                break;
            // Already settled above by the time the loop runs; it shares the Windows-1252 branch.
            case JuegoCaracteres::PorVer:
            case JuegoCaracteres::Windows1252:
                AnadirUtf8(texto_, CaracterWindows1252(byte));
                ++p;
                break;
        }
    }
}

}  // namespace manifiesto::html
