#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "import/xlsx/codificacion_xml.h"
#include "import/xlsx/fuente_bytes.h"

namespace manifiesto::xlsx {

// What any part may make the scanner hold. Workbook writers nest a few levels and write tags of
// a few hundred bytes; the caps stand far above that and far below what would exhaust memory.
inline constexpr std::size_t kProfundidadMaximaXml = 256;
// One tag, reference, comment, CDATA section or declaration must fit in the buffer. Text itself
// is passed on in pieces.
inline constexpr std::size_t kEtiquetaMaximaXml = std::size_t{32} << 20;

struct AtributoXml {
    std::string_view nombre;  // as written, prefix included
    std::string_view valor;   // references replaced, white space normalized
};

// The local part of a qualified name: writers use "x:", "ns0:" or none for the same namespace.
inline std::string_view NombreLocal(std::string_view nombre) {
    const auto dos = nombre.rfind(':');
    return dos == std::string_view::npos ? nombre : nombre.substr(dos + 1);
}

// The value of the attribute with that local name, or nothing.
std::optional<std::string_view> AtributoLocal(std::span<const AtributoXml> atributos,
                                              std::string_view local);

// Reads one XML document an event at a time. Documents come in UTF-8 or UTF-16 (either byte
// order, told by a byte-order mark or by the first characters); a declaration that names any other
// encoding is refused, and so is a document type declaration (workbook parts never need one, and
// entity expansion attacks start there) and nesting past kProfundidadMaximaXml. Past the XML
// declaration, which is checked only as far as it takes to find the encoding, the document is
// checked as Expat would: what Expat refuses is refused, what it accepts gives the same elements,
// attributes and text. Every input is read in one pass, in time proportional to its size. Errors
// are Error with the reason in Spanish and the line.
class LectorXml {
  public:
    enum class Evento : std::uint8_t { Inicio, Fin, Texto, FinDocumento };

    explicit LectorXml(FuenteBytes& fuente);
    ~LectorXml();
    LectorXml(const LectorXml&) = delete;
    LectorXml& operator=(const LectorXml&) = delete;

    // The next event; FinDocumento once the root element has closed and nothing but comments,
    // processing instructions and white space followed it. What the accessors give lasts until
    // the next call.
    Evento Siguiente();

    // Inicio and Fin: the element's name without its prefix (writers use "x:", "ns0:" or none for
    // the same namespace). An empty element gives Inicio and then Fin.
    std::string_view Nombre() const { return nombre_; }
    // Inicio: the attributes in document order.
    std::span<const AtributoXml> Atributos() const { return {atributos_.data(), cantidad_}; }
    // Texto: a piece of character data; an element's text may come in several pieces.
    std::string_view Texto() const { return texto_; }

    // A reader that needs the text of few elements asks for it only while inside them; text is
    // still checked, but no Texto events are made for the rest.
    void PedirTexto(bool pedido) { textoPedido_ = pedido; }

    // For a reader that takes the commonest constructs itself, faster than through events: the
    // bytes ahead, already checked as UTF-8 XML characters (empty while an event is pending or
    // before the root element). At least kHolguraXml bytes after them may be read, not used.
    std::string_view Adelante() const {
        if (cierrePendiente_ || profundidad_ == 0)
            return {};
        return std::string_view(Base() + pos_, validos_ - pos_);
    }
    // Passes over the first `n` bytes of Adelante(), which the caller has checked as Expat would
    // and which hold white space and whole elements, or the end of the innermost open element
    // and the start of one of the same name (see AbiertoEs).
    void Saltar(std::size_t n) { pos_ += n; }
    // Whether the innermost open element's name, as written (prefix included), is `nombre`.
    bool AbiertoEs(std::string_view nombre) const;

    // The line (from 1) of what the last event came from, for messages.
    std::uint64_t Linea() const;

  private:
    enum class Paso : std::uint8_t { Sigue, Evento, Falta };

    // An open element: its name packed in 8 bytes when that short (most are), otherwise kept in
    // nombresLargos_ from `desde`.
    struct Abierto {
        std::uint64_t corto = 0;
        std::uint32_t largo = 0;
        std::uint32_t desde = 0;
    };

    Evento SiguienteSinTraducir();
    Paso Dar(const char* p);
    Paso Comienzo(const char* p, const char* fin);
    Paso TextoEn(const char* p, const char* fin);
    Paso Apertura(const char* p, const char* fin);
    Paso Cierre(const char* p, const char* fin);
    Paso Instruccion(const char* p, const char* fin);
    Paso Declaracion(const char* p, const char* fin);
    void Rellenar();
    void Cerrar();
    const char* FinNombre(const char* p, const char* fin) const;
    void ComprobarRepetidos() const;
    bool QuedanBytes() const { return !(fin_ && validos_ == lleno_); }
    char* Base() { return buffer_.get(); }
    const char* Base() const { return buffer_.get(); }
    std::uint64_t LineaEn(const char* donde) const;
    void Avanzar(const char* p) { pos_ = static_cast<std::size_t>(p - Base()); }

    FuenteBytes& fuente_;
    FuenteBytes* entrada_;
    std::unique_ptr<FuenteBytes> transcodificador_;
    Codificacion codificacion_ = Codificacion::Utf8;
    std::unique_ptr<char[]> buffer_;  // capacidad_ bytes, and slack for 16-byte loads
    std::size_t capacidad_ = 0;
    std::size_t pos_ = 0;       // next byte to scan
    std::size_t validos_ = 0;   // bytes checked as UTF-8 XML characters
    std::size_t lleno_ = 0;     // bytes read
    std::uint64_t lineas_ = 0;  // line feeds among the bytes checked, discarded ones included
    std::size_t inicioEvento_ = 0;
    Evento evento_ = Evento::FinDocumento;
    bool fin_ = false;
    bool invalido_ = false;
    bool arranqueVisto_ = false;
    bool comienzoVisto_ = false;
    bool raizCerrada_ = false;
    bool cierrePendiente_ = false;
    bool textoPedido_ = true;
    bool terminado_ = false;

    std::array<Abierto, kProfundidadMaximaXml> abiertos_;
    std::size_t profundidad_ = 0;
    std::string nombresLargos_;
    std::vector<AtributoXml> atributos_;
    std::size_t cantidad_ = 0;
    std::string normalizados_;  // attribute values that needed changing
    std::vector<std::size_t> cortes_;
    std::string_view nombre_;
    std::string_view texto_;
    std::string propio_;  // text that is not in the buffer as it stands (a reference, a line end)
};

}  // namespace manifiesto::xlsx
