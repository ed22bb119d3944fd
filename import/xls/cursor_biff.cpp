/*
 * Walks a record's data and its continuations as one run of bytes. The integer reads, the skips
 * and the code-page text go through Fin, which moves to the next segment once the current one is
 * used up, so they may straddle a boundary. TextoUnicode crosses boundaries itself while it reads
 * characters, because there a new segment opens with an options byte that is not text. Running out
 * of segments in the middle of a read throws.
 */
#include "import/xls/cursor_biff.h"

#include "base/utf8.h"

#include <algorithm>

#include "base/error.h"
#include "import/xls/pagina_codigos_xls.h"
#include "import/xls/registros_biff.h"

namespace manifiesto::xls {

namespace {

constexpr std::uint8_t kAlto = 0x01;
constexpr std::uint8_t kFonetico = 0x04;
constexpr std::uint8_t kRico = 0x08;

[[noreturn]] void Cortado() {
    throw Error("un registro termina antes que sus datos");
}

}  // namespace

// `sustituto` carries a high surrogate from one call to the next: it starts at 0, and the caller
// must deal with one left over after the last unit. D83D then DE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600; a surrogate without its pair becomes U+FFFD.
void AnadirUtf16(std::string& destino, char16_t unidad, char16_t& sustituto) {
    const bool alta = unidad >= 0xD800 && unidad <= 0xDBFF;
    const bool baja = unidad >= 0xDC00 && unidad <= 0xDFFF;
    if (sustituto != 0) {
        if (baja) {
            AnadirUtf8(destino, 0x10000 + ((static_cast<char32_t>(sustituto) - 0xD800) << 10) +
                                    (unidad - 0xDC00));
            sustituto = 0;
            return;
        }
        AnadirUtf8(destino, 0xFFFD);
        sustituto = 0;
    }
    if (alta) {
        sustituto = unidad;
    } else if (baja) {
        AnadirUtf8(destino, 0xFFFD);
    } else {
        AnadirUtf8(destino, unidad);
    }
}

bool CursorBiff::SiguienteSegmento() {
    std::string_view siguiente;
    if (registros_ == nullptr || !registros_->Continuacion(siguiente))
        return false;
    segmento_ = siguiente;
    pos_ = 0;
    return true;
}

bool CursorBiff::Fin() {
    // A loop and not a single test, since a continuation may be empty.
    while (pos_ == segmento_.size()) {
        if (!SiguienteSegmento())
            return true;
    }
    return false;
}

std::uint8_t CursorBiff::Byte() {
    if (Fin())
        Cortado();
    return static_cast<std::uint8_t>(segmento_[pos_++]);
}

std::uint16_t CursorBiff::U16() {
    // Read in a statement of its own: within one expression the order of the two Byte calls would
    // be unspecified.
    const std::uint16_t bajo = Byte();
    return static_cast<std::uint16_t>(bajo | (Byte() << 8));
}

std::uint32_t CursorBiff::U32() {
    const std::uint32_t bajo = U16();
    return bajo | (static_cast<std::uint32_t>(U16()) << 16);
}

void CursorBiff::Saltar(std::uint64_t bytes) {
    while (bytes > 0) {
        if (Fin())
            Cortado();
        const std::size_t n =
            static_cast<std::size_t>(std::min<std::uint64_t>(bytes, segmento_.size() - pos_));
        pos_ += n;
        bytes -= n;
    }
}

std::string CursorBiff::TextoUnicode(std::uint32_t caracteres) {
    std::uint8_t opciones = Byte();
    const std::uint32_t corridas = (opciones & kRico) ? U16() : 0;
    const std::uint32_t fonetico = (opciones & kFonetico) ? U32() : 0;
    std::string texto;
    texto.reserve(caracteres);
    char16_t sustituto = 0;
    for (std::uint32_t i = 0; i < caracteres; ++i) {
        while (pos_ == segmento_.size()) {
            // The characters go on in the next CONTINUE record, which starts with the options
            // byte again: the width may change from one record to the next. A writer may leave
            // a CONTINUE empty, or holding that byte alone: the characters are in the next one.
            if (!SiguienteSegmento())
                Cortado();
            if (!segmento_.empty())
                opciones = static_cast<std::uint8_t>(segmento_[pos_++]);
        }
        char16_t unidad = static_cast<unsigned char>(segmento_[pos_++]);
        if (opciones & kAlto) {
            // Segments are only changed between characters, so a two-byte unit cut in half by a
            // boundary throws.
            if (pos_ >= segmento_.size())
                Cortado();
            unidad = static_cast<char16_t>(unidad |
                                           (static_cast<unsigned char>(segmento_[pos_++]) << 8));
        }
        AnadirUtf16(texto, unidad, sustituto);
    }
    if (sustituto != 0)
        AnadirUtf8(texto, 0xFFFD);
    // Leaves the cursor just past the string, so that strings stored back to back can be read in
    // turn; 3 runs skip 12 bytes.
    Saltar(4ull * corridas);
    Saltar(fonetico);
    return texto;
}

std::string CursorBiff::TextoPagina(std::uint32_t bytes, int pagina) {
    // Page 65001 is UTF-8 already, so its bytes are copied unchanged; a high byte of a page
    // without a table becomes U+FFFD.
    const std::array<char16_t, 128>* altos = PaginaUnByte(pagina == 0 ? 1252 : pagina);
    std::string texto;
    texto.reserve(bytes);
    for (std::uint32_t i = 0; i < bytes; ++i) {
        const std::uint8_t b = Byte();
        if (pagina == 65001 || b < 0x80) {
            texto.push_back(static_cast<char>(b));
        } else if (altos != nullptr) {
            AnadirUtf8(texto, (*altos)[b - 0x80]);
        } else {
            AnadirUtf8(texto, 0xFFFD);
        }
    }
    return texto;
}

}  // namespace manifiesto::xls
