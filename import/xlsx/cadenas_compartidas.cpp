/*
 * Reads the shared strings XML into the table, one entry per string, so that an entry's position
 * is the index cells use. Directly under the root it first tries CadenaDirecta, which matches a
 * whole plain string in the scanner's look-ahead; whatever that leaves goes through the scanner's
 * events, with a stack of element kinds telling which text counts. Both ways end in guardar, which
 * adds the string or throws when the table is full.
 */
#include "import/xlsx/cadenas_compartidas.h"

#include <string>
#include <vector>

#include "base/error.h"
#include "import/xlsx/busqueda_xml.h"
#include "import/xlsx/escapes_xlsx.h"
#include "import/xlsx/lector_xml.h"
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::xlsx {

namespace {

// What an open element means for the text. Otro still takes a place on the stack, to keep the
// depth right and to shut out what is inside it: a t within a phonetic run has Otro as its parent
// and is not captured.
enum class Elemento : std::uint8_t { Otro, Cadena, Corrida, T };

std::string Millones(std::uint64_t bytes) {
    // Whole mebibytes, rounded down: 1,572,864 bytes read "1 MiB".
    return std::to_string(bytes >> 20) + " MiB";
}

// A whole <si><t>text</t></si> of plain text (or with <t xml:space="preserve">), taken straight
// from the scanner's buffer: nothing in it to replace, so it is well formed as it stands and
// reads as the events would give it. Returns how many bytes it took, or 0 to leave it to the
// events.
std::size_t CadenaDirecta(std::string_view adelante, std::string_view& texto) {
    const char* const p = adelante.data();
    const char* const fin = p + adelante.size();
    const char* s = p;
    while (s < fin && (*s == ' ' || *s == '\n' || *s == '\r' || *s == '\t'))
        ++s;
    constexpr std::string_view kAbre = "<si><t>";
    constexpr std::string_view kAbreEspacios = "<si><t xml:space=\"preserve\">";
    const std::string_view resto(s, static_cast<std::size_t>(fin - s));
    if (resto.starts_with(kAbre)) {
        s += kAbre.size();
    } else if (resto.starts_with(kAbreEspacios)) {
        s += kAbreEspacios.size();
    } else {
        return 0;
    }
    const char* t = s;
    // FinTexto may look a few bytes past the end, so the look-ahead must lie in a buffer that
    // keeps kHolguraXml bytes of slack.
    s = FinTexto(s, fin);
    constexpr std::string_view kCierra = "</t></si>";
    // The run must stop exactly at the closing tags. With "A&amp;B" it stops at the '&', and with
    // a string cut by the end of the look-ahead it stops there; either way 0 is returned and
    // nothing has been consumed.
    if (!std::string_view(s, static_cast<std::size_t>(fin - s)).starts_with(kCierra))
        return 0;
    texto = std::string_view(t, static_cast<std::size_t>(s - t));
    // Leading white space counts too: a line feed and <si><t>Ana</t></si> take 1 + 7 + 3 + 9 = 20
    // bytes.
    return static_cast<std::size_t>(s + kCierra.size() - p);
}

}  // namespace

void LeerCadenasCompartidas(FuenteBytes& parte, TablaTextos& tabla) {
    LectorXml xml(parte);
    std::vector<Elemento> pila;
    pila.reserve(8);
    std::string texto;
    bool capturar = false;
    const auto guardar = [&](std::string_view t) {
        if (!tabla.Agregar(t)) {
            const auto& tope = tabla.Tope();
            // A refusal has two possible causes; the count at its limit tells the first, otherwise
            // it was the bytes.
            throw Error(tabla.Cantidad() >= tope.textos
                            ? "la tabla de cadenas compartidas tiene más de " +
                                  std::to_string(tope.textos) + " cadenas"
                            : "la tabla de cadenas compartidas tiene más de " +
                                  Millones(tope.bytes) + " de texto");
        }
    };
    for (;;) {
        // One open element means the scanner is right under the root, the one place where a new
        // string can start.
        if (pila.size() == 1) {
            std::string_view directo;
            const std::size_t tomados = CadenaDirecta(xml.Adelante(), directo);
            if (tomados != 0) {
                // Without "_x" there is no escape to decode, so the text goes from the buffer to
                // the table without a copy in between.
                if (directo.find("_x") == std::string_view::npos) {
                    guardar(directo);
                } else {
                    texto.assign(directo);
                    DecodificarEscapes(texto);
                    // When there is no NUL, find gives npos and min takes the whole size.
                    guardar(
                        std::string_view(texto.data(), std::min(texto.size(), texto.find('\0'))));
                }
                // Done after storing, since directo points into the bytes being passed over.
                xml.Saltar(tomados);
                continue;
            }
        }
        xml.PedirTexto(capturar);
        switch (xml.Siguiente()) {
            case LectorXml::Evento::Inicio: {
                const std::string_view nombre = xml.Nombre();
                const Elemento padre = pila.empty() ? Elemento::Otro : pila.back();
                Elemento e = Elemento::Otro;
                if (pila.size() == 1 && nombre == "si") {
                    e = Elemento::Cadena;
                    // Cleared once per string and not per t, so the runs of a rich text join in
                    // it.
                    texto.clear();
                } else if (padre == Elemento::Cadena && nombre == "r") {
                    e = Elemento::Corrida;
                } else if ((padre == Elemento::Cadena || padre == Elemento::Corrida) &&
                           nombre == "t") {
                    e = Elemento::T;
                    capturar = true;
                }
                pila.push_back(e);
                break;
            }
            case LectorXml::Evento::Fin: {
                const Elemento e = pila.back();
                pila.pop_back();
                if (e == Elemento::T) {
                    capturar = false;
                } else if (e == Elemento::Cadena) {
                    DecodificarEscapes(texto);
                    // Stored even when empty: leaving out a string without text would shift the
                    // index of those after it.
                    guardar(
                        std::string_view(texto.data(), std::min(texto.size(), texto.find('\0'))));
                    // One very long string should not hold its memory for the rest of the part.
                    if (texto.capacity() > (std::size_t{1} << 20))
                        std::string().swap(texto);
                }
                break;
            }
            case LectorXml::Evento::Texto:
                // Checked before appending, so the text never grows past the limit. The count of
                // strings stored so far is also the zero-based index of this one.
                if (texto.size() + xml.Texto().size() > kTextoMaximoCelda) {
                    throw Error("la cadena compartida " + std::to_string(tabla.Cantidad()) +
                                " tiene un texto desmedido (más de 32 MiB)");
                }
                texto.append(xml.Texto());
                break;
            case LectorXml::Evento::FinDocumento:
                return;
        }
    }
}

}  // namespace manifiesto::xlsx
