/*
 * Looks at the start of an XML document for the encoding it declares and, when that is one of the
 * Western single-byte names, serves the document as UTF-8 with the declaration changed to match.
 * DocumentoEnUtf8 takes up to kInicio bytes from the source, ValorCodificacion finds the name in
 * them and EsOccidental judges it. The bytes already taken cannot be put back, so Documento hands
 * them out before it reads on from the same source. In both cases the caller must read through the
 * result and no longer from the source.
 */
#include "import/xlsx/documento_occidental.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <string_view>

#include "base/windows_1252.h"

namespace manifiesto::xlsx {

namespace {

// What a declaration can take: a document whose first bytes hold no end of one is no concern.
constexpr std::size_t kInicio = 1024;

std::string Minusculas(std::string_view texto) {
    std::string resultado(texto);
    std::transform(resultado.begin(), resultado.end(), resultado.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return resultado;
}

// The whole name has to match, in upper or lower case: "Latin1" is found, while a name with a
// space around it is not.
bool EsOccidental(std::string_view nombre) {
    constexpr std::array<std::string_view, 11> kNombres{
        "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",     "l1",    "windows-1252",
        "cp1252",     "us-ascii",  "ascii",      "iso-ir-100", "ibm819"};
    const std::string minusculas = Minusculas(nombre);
    return std::find(kNombres.begin(), kNombres.end(), minusculas) != kNombres.end();
}

// Where the value of the declaration's encoding stands, quotes left out; npos when there is none.
std::pair<std::size_t, std::size_t> ValorCodificacion(std::string_view inicio) {
    constexpr std::pair<std::size_t, std::size_t> kNinguno{std::string_view::npos, 0};
    if (!inicio.starts_with("<?xml"))
        return kNinguno;
    const std::size_t cierre = inicio.find("?>");
    if (cierre == std::string_view::npos)
        return kNinguno;
    // Cutting at the end of the declaration keeps the word "encoding" in the document's content
    // from being taken for the attribute.
    const std::string_view declaracion = inicio.substr(0, cierre);
    std::size_t i = declaracion.find("encoding");
    if (i == std::string_view::npos)
        return kNinguno;
    i += 8;
    while (i < declaracion.size() && (declaracion[i] == ' ' || declaracion[i] == '\t' ||
                                      declaracion[i] == '\r' || declaracion[i] == '\n'))
        ++i;
    if (i >= declaracion.size() || declaracion[i] != '=')
        return kNinguno;
    ++i;
    while (i < declaracion.size() && (declaracion[i] == ' ' || declaracion[i] == '\t' ||
                                      declaracion[i] == '\r' || declaracion[i] == '\n'))
        ++i;
    if (i >= declaracion.size() || (declaracion[i] != '"' && declaracion[i] != '\''))
        return kNinguno;
    const char comilla = declaracion[i++];
    const std::size_t fin = declaracion.find(comilla, i);
    if (fin == std::string_view::npos)
        return kNinguno;
    // For <?xml version="1.0" encoding="latin1"?> the word is found at 20, the quote stands at 29
    // and the result is {30, 6}.
    return {i, fin - i};
}

// The bytes taken to look at the start, then the rest of the source; each byte of the page in
// UTF-8 when `convertir`.
class Documento final : public FuenteBytes {
  public:
    Documento(FuenteBytes& origen, std::string inicio, bool convertir)
        : origen_(origen), pendiente_(std::move(inicio)), convertir_(convertir) {}

    std::size_t Leer(char* destino, std::size_t capacidad) override {
        if (!convertir_) {
            if (usado_ < pendiente_.size()) {
                const std::size_t n = std::min(capacidad, pendiente_.size() - usado_);
                std::memcpy(destino, pendiente_.data() + usado_, n);
                usado_ += n;
                return n;
            }
            return origen_.Leer(destino, capacidad);
        }
        // A byte grows to three at most.
        while (usado_ == pendiente_.size()) {
            // A third of the capacity lets a whole chunk usually go out in one call, and the
            // minimum of one byte keeps tiny reads moving. What does not fit stays in pendiente_:
            // with a capacity of 1, the three bytes of a euro sign take three calls.
            crudo_.resize(std::max<std::size_t>(capacidad / 3, 1));
            const std::size_t leidos = origen_.Leer(crudo_.data(), crudo_.size());
            if (leidos == 0)
                return 0;
            pendiente_ = Windows1252AUtf8(std::string_view(crudo_.data(), leidos));
            usado_ = 0;
        }
        const std::size_t n = std::min(capacidad, pendiente_.size() - usado_);
        std::memcpy(destino, pendiente_.data() + usado_, n);
        usado_ += n;
        return n;
    }

    const std::string& Nombre() const override { return origen_.Nombre(); }

  private:
    FuenteBytes& origen_;
    // Raw bytes when convertir_ is false, otherwise text already in UTF-8, which must not be
    // converted again.
    std::string pendiente_;
    std::size_t usado_ = 0;
    std::string crudo_;
    bool convertir_;
};

}  // namespace

std::unique_ptr<FuenteBytes> DocumentoEnUtf8(FuenteBytes& origen) {
    std::string inicio(kInicio, '\0');
    std::size_t lleno = 0;
    while (lleno < inicio.size()) {
        // A read may give less than asked, so it is repeated until the block is full or the source
        // ends.
        const std::size_t leidos = origen.Leer(inicio.data() + lleno, inicio.size() - lleno);
        if (leidos == 0)
            break;
        lleno += leidos;
    }
    // Without this cut, a document shorter than the block would be followed by the NULs that
    // filled it.
    inicio.resize(lleno);
    const auto [desde, largo] = ValorCodificacion(inicio);
    // The npos test has to come first, because substr throws for a start beyond the end.
    if (desde == std::string_view::npos ||
        !EsOccidental(std::string_view(inicio).substr(desde, largo))) {
        return std::make_unique<Documento>(origen, std::move(inicio), false);
    }
    // The offsets count raw bytes, so the text is cut before it is converted; a conversion first
    // could shift them.
    std::string convertido = Windows1252AUtf8(std::string_view(inicio).substr(0, desde)) + "UTF-8" +
                             Windows1252AUtf8(std::string_view(inicio).substr(desde + largo));
    return std::make_unique<Documento>(origen, std::move(convertido), true);
}

}  // namespace manifiesto::xlsx
