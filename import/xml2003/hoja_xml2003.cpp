/*
 * Turns a stream of XML events into rows of cells. The constructor handles events until the first
 * Worksheet opens, and Avanzar later handles more of them until filas_ asks for a pause or the
 * sheet ends. Both send tags to Inicio and Fin, which share a stack of open elements, so a name
 * counts only under the parent it belongs to. Row and column counters carry the position from one
 * tag to the next. A value gathers in texto_ while its Data is open and reaches its cell when that
 * Data closes.
 */
#include "import/xml2003/hoja_xml2003.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "base/error.h"
#include "base/texto.h"
#include "import/valor_celda.h"
#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/referencia_celda.h"
#include "import/xml2003/formato_xml2003.h"

namespace manifiesto::xml2003 {

namespace {

using xlsx::AtributoXml;
using xlsx::LectorXml;

// The same day's serial is this much higher in the 1900 date system than in the 1904 one: 1
// January 1904 is 1462 against 0.
constexpr double kDias1904 = 1462;
// Excel keeps some thousands of styles in a workbook; past this a styles list is hostile.
constexpr std::size_t kEstilosMaximos = std::size_t{1} << 16;
// A style inherits its number format from its parent's; a longer chain is a loop.
constexpr int kHerenciaMaxima = 64;

// The attribute of that local name: Excel writes "ss:Index", a writer that makes the
// spreadsheet namespace its default may write "Index".
std::optional<std::string_view> Atributo(std::span<const AtributoXml> atributos,
                                         std::string_view local) {
    for (const AtributoXml& a : atributos) {
        // In "ss:Index" the colon is at 2, which leaves "Index"; a name without a colon is
        // compared whole. The result is a view of the attribute's value, so callers that keep it
        // copy it.
        const auto dos = a.nombre.rfind(':');
        const std::string_view nombre =
            dos == std::string_view::npos ? a.nombre : a.nombre.substr(dos + 1);
        if (nombre == local)
            return a.valor;
    }
    return std::nullopt;
}

// A whole number from `minimo` to `maximo`; nothing for anything else.
std::optional<std::uint32_t> Entero(std::string_view texto, std::uint32_t minimo,
                                    std::uint32_t maximo) {
    texto = Recortada(texto);
    std::uint32_t n = 0;
    // An overflow or a missing digit sets ec. "12a" stops at the a, so fin falls short of the end
    // and the text is refused.
    const auto [fin, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    if (ec != std::errc() || fin != texto.data() + texto.size() || n < minimo || n > maximo)
        return std::nullopt;
    return n;
}

}  // namespace

LectorHojaXml2003::LectorHojaXml2003(xlsx::FuenteBytes& fuente) : xml_(fuente) {
    pila_.reserve(16);
    while (!hojaVista_) {
        // Styles, the date system and the sheet's name all come from tags and attributes, so no
        // text is needed yet.
        xml_.PedirTexto(false);
        switch (xml_.Siguiente()) {
            case LectorXml::Evento::Inicio:
                Inicio();
                break;
            case LectorXml::Evento::Fin:
                Fin();
                break;
            case LectorXml::Evento::Texto:
                break;
            case LectorXml::Evento::FinDocumento:
                throw Error("el libro no tiene ninguna hoja de cálculo");
        }
    }
}

void LectorHojaXml2003::Avanzar() {
    pausa_ = false;
    while (!pausa_ && !terminado_) {
        xml_.PedirTexto(enDato_);
        switch (xml_.Siguiente()) {
            case LectorXml::Evento::Inicio:
                Inicio();
                break;
            case LectorXml::Evento::Fin:
                Fin();
                break;
            case LectorXml::Evento::Texto:
                if (enDato_) {
                    const std::string_view pieza = xml_.Texto();
                    // Text may come in several pieces; measuring before the append keeps texto_
                    // within the limit.
                    if (texto_.size() + pieza.size() > xlsx::kTextoMaximoCelda) {
                        throw Error("la celda " +
                                    NombreCelda(static_cast<std::int32_t>(fila_),
                                                static_cast<std::int32_t>(columna_)) +
                                    " tiene un texto desmedido (más de 32 MiB)");
                    }
                    texto_.append(pieza);
                }
                break;
            case LectorXml::Evento::FinDocumento:
                terminado_ = true;
                break;
        }
    }
}

// Every opening tag pushes one entry, known or not, so that Fin pops the one that matches.
// Children of an Otro are Otro too, which leaves out a whole unknown subtree even if names inside
// it look familiar.
void LectorHojaXml2003::Inicio() {
    const std::string_view nombre = xml_.Nombre();
    const auto atributos = xml_.Atributos();
    Elemento e = Elemento::Otro;
    if (pila_.empty()) {
        if (nombre != "Workbook") {
            throw Error("el archivo no es un libro XML de Excel 2003 (su elemento principal es «" +
                        std::string(nombre.substr(0, 40)) + "»)");
        }
        e = Elemento::Libro;
    } else {
        switch (pila_.back()) {
            case Elemento::Libro:
                if (nombre == "Styles") {
                    e = Elemento::Estilos;
                } else if (nombre == "ExcelWorkbook") {
                    e = Elemento::LibroExcel;
                } else if (nombre == "Worksheet") {
                    e = Elemento::Hoja;
                    hojaVista_ = true;
                    nombreHoja_ = Atributo(atributos, "Name").value_or("");
                    // Must happen before the first cell, since EsFecha looks only at fechas_.
                    ResolverEstilos();
                }
                break;
            case Elemento::Estilos:
                if (nombre == "Style") {
                    e = Elemento::Estilo;
                    if (estilos_.size() >= kEstilosMaximos) {
                        throw Error("el libro tiene más de " + std::to_string(kEstilosMaximos) +
                                    " estilos");
                    }
                    estiloActual_ = Atributo(atributos, "ID").value_or("");
                    estilos_[estiloActual_].padre = Atributo(atributos, "Parent").value_or("");
                }
                break;
            case Elemento::Estilo:
                if (nombre == "NumberFormat") {
                    Estilo& estilo = estilos_[estiloActual_];
                    // A NumberFormat without Format counts as General and still marks the style as
                    // having its own, which stops the search through its parents.
                    estilo.formato = Atributo(atributos, "Format").value_or("General");
                    estilo.tieneFormato = true;
                }
                break;
            case Elemento::LibroExcel:
                if (nombre == "Date1904")
                    fecha1904_ = true;
                break;
            case Elemento::Hoja:
                if (nombre == "Table")
                    e = Elemento::Tabla;
                break;
            case Elemento::Tabla:
                if (nombre == "Row") {
                    e = Elemento::Fila;
                    IniciarFila();
                }
                break;
            case Elemento::Fila:
                if (nombre == "Cell") {
                    e = Elemento::Celda;
                    IniciarCelda();
                }
                break;
            case Elemento::Celda:
                // A Comment holds Data of its own, which is not the cell's.
                if (nombre == "Data") {
                    e = Elemento::Dato;
                    IniciarDato();
                }
                break;
            // Tags inside a Data are not classed, but enDato_ stays set, so formatted text is
            // joined: "ab" in one tag and "cd" after it give "abcd".
            case Elemento::Dato:
            case Elemento::Otro:
                break;
        }
    }
    pila_.push_back(e);
}

void LectorHojaXml2003::Fin() {
    const Elemento e = pila_.back();
    pila_.pop_back();
    switch (e) {
        case Elemento::Dato:
            TerminarDato();
            break;
        case Elemento::Tabla:
        case Elemento::Hoja:
            // The first sheet is all the walk reads: the rest of the document is left unread.
            terminado_ = true;
            break;
        default:
            break;
    }
}

void LectorHojaXml2003::IniciarFila() {
    if (const auto indice = Atributo(xml_.Atributos(), "Index")) {
        const auto fila = Entero(*indice, 1, xlsx::kUltimaFila);
        if (!fila) {
            throw Error("la hoja tiene un número de fila no válido («" +
                        std::string(indice->substr(0, 40)) + "»)");
        }
        fila_ = *fila;
    } else {
        if (siguienteFila_ > xlsx::kUltimaFila)
            throw Error("la hoja tiene filas más allá de la 1048576");
        fila_ = siguienteFila_;
    }
    // ss:Span: as many more rows alike follow, with no cells of their own.
    std::uint32_t mas = 0;
    // An unreadable Span counts as 0, while a bad Index stops the reading.
    if (const auto span = Atributo(xml_.Atributos(), "Span"))
        mas = Entero(*span, 0, xlsx::kUltimaFila).value_or(0);
    // A row at 5 with a Span of 2 stands for rows 5 to 7, so the next one without an Index is 8.
    // The sum may pass the last row; that fails only if such a row does follow.
    siguienteFila_ = fila_ + 1 + mas;
    siguienteColumna_ = 1;
}

void LectorHojaXml2003::IniciarCelda() {
    const auto atributos = xml_.Atributos();
    if (const auto indice = Atributo(atributos, "Index")) {
        const auto columna = Entero(*indice, 1, xlsx::kUltimaColumna);
        if (!columna) {
            throw Error("la fila " + std::to_string(fila_) +
                        " tiene un número de columna no válido («" +
                        std::string(indice->substr(0, 40)) + "»)");
        }
        columna_ = *columna;
    } else {
        if (siguienteColumna_ > xlsx::kUltimaColumna)
            throw Error("la hoja tiene una celda fuera de A1:XFD1048576");
        columna_ = siguienteColumna_;
    }
    // The cells a merge covers are empty, and the next cell comes after them.
    std::uint32_t unidas = 0;
    if (const auto fusion = Atributo(atributos, "MergeAcross"))
        unidas = Entero(*fusion, 0, xlsx::kUltimaColumna).value_or(0);
    // A cell at column 3 with MergeAcross 2 covers 4 and 5, so the next goes to 6.
    siguienteColumna_ = columna_ + 1 + unidas;
    estiloCelda_ = Atributo(atributos, "StyleID").value_or("Default");
    // A column with no place in FilaLeida still moves the counters above, but its Data is skipped:
    // enDato_ stays false and TerminarDato returns at once.
    guardar_ = FilaLeida::Lugar(columna_) >= 0;
}

void LectorHojaXml2003::IniciarDato() {
    if (!guardar_)
        return;
    enDato_ = true;
    tipo_ = Atributo(xml_.Atributos(), "Type").value_or("String");
    texto_.clear();
}

void LectorHojaXml2003::Invalida(CeldaLeida& celda, const std::string& motivo) const {
    celda.tipo = CeldaLeida::Tipo::Invalida;
    celda.texto =
        "la celda " +
        NombreCelda(static_cast<std::int32_t>(fila_), static_cast<std::int32_t>(columna_)) + " " +
        motivo;
}

// The cell's value into its place in the row; a value its type does not allow makes the cell
// fail when the walk reads it, as in a workbook.
void LectorHojaXml2003::TerminarDato() {
    if (!enDato_)
        return;
    enDato_ = false;
    // A row is entered at its first kept Data, not at its Row tag, so a row without any never
    // reaches filas_. The pause takes effect back in Avanzar, once this value has been stored.
    if (filas_.Entrar(fila_))
        pausa_ = true;
    CeldaLeida& celda = filas_.Celda(static_cast<std::size_t>(FilaLeida::Lugar(columna_)));
    // The trimmed form serves the other types; a String keeps its blanks. It is a view of texto_,
    // so it must not be used after the swap below.
    const std::string_view valor = Recortada(texto_);
    const auto invalido = [&] {
        Invalida(celda, "tiene un valor no válido («" + std::string(valor.substr(0, 40)) + "»)");
    };
    if (tipo_ == "String") {
        // Text is cut at a first NUL: what the automation string would hold.
        if (const auto nul = texto_.find('\0'); nul != std::string::npos)
            texto_.resize(nul);
        if (texto_.empty())
            return;
        // The new text replaces what the cell holds, so that part is not counted twice: 100 bytes
        // in the row, 30 of them in this cell, and 50 new ones make 120.
        const std::size_t antes = filas_.Curso().BytesDeTexto() - celda.texto.size();
        if (antes + texto_.size() > xlsx::kTextoMaximoFila) {
            throw Error("la fila " + std::to_string(fila_) +
                        " tiene un texto desmedido (más de 32 MiB)");
        }
        celda.tipo = CeldaLeida::Tipo::Texto;
        // The swap hands the text over without a copy and leaves the cell's former string in
        // texto_ for VaciarTexto.
        celda.texto.swap(texto_);
        FilaLeida::VaciarTexto(texto_);
    } else if (tipo_ == "Number") {
        double numero = 0;
        // The decimal mark is a point whatever the locale, so "1,5" stops at the comma and is
        // refused. "inf" and "nan" do parse, hence the finite check.
        const auto [fin, ec] = std::from_chars(valor.data(), valor.data() + valor.size(), numero);
        if (valor.empty() || ec != std::errc() || fin != valor.data() + valor.size() ||
            !std::isfinite(numero)) {
            invalido();
            return;
        }
        const bool fecha = EsFecha(estiloCelda_);
        celda.tipo = fecha ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
        // Dates are kept in the 1900 system, so a 1904 workbook's 0 becomes 1462; plain numbers
        // stay as written.
        celda.numero = fecha && fecha1904_ ? numero + kDias1904 : numero;
    } else if (tipo_ == "DateTime") {
        const auto serial = xlsx::SerialDeFechaIso(valor);
        if (!serial) {
            invalido();
            return;
        }
        // The date as the number it stands for; its style says whether it shows as a date.
        const bool fecha = EsFecha(estiloCelda_);
        celda.tipo = fecha ? CeldaLeida::Tipo::Fecha : CeldaLeida::Tipo::Numero;
        // The serial is already in the 1900 system, so here it is the plain number that changes,
        // back to the workbook's own count: 1462 becomes 0.
        celda.numero = !fecha && fecha1904_ ? *serial - kDias1904 : *serial;
    } else if (tipo_ == "Boolean") {
        if (valor.empty()) {
            invalido();
            return;
        }
        celda.tipo = CeldaLeida::Tipo::Booleano;
        celda.numero = valor == "0" || valor == "false" || valor == "FALSE" ? 0 : 1;
    } else if (tipo_ == "Error") {
        celda.tipo = CeldaLeida::Tipo::Error;
    } else {
        Invalida(celda, "tiene un tipo desconocido («" + tipo_.substr(0, 40) + "»)");
    }
}

// Each style's number format, its own or its parent's, told as a date or not once for all the
// cells.
void LectorHojaXml2003::ResolverEstilos() {
    for (const auto& [id, estilo] : estilos_) {
        const Estilo* actual = &estilo;
        // Climbs to the nearest style with a format of its own. A missing parent ends the climb
        // with null; a loop ends it at the step limit on a style without a format, which is why
        // tieneFormato is tested again below.
        for (int paso = 0; actual != nullptr && !actual->tieneFormato && paso < kHerenciaMaxima;
             ++paso) {
            const auto padre = estilos_.find(actual->padre);
            actual = actual->padre.empty() || padre == estilos_.end() ? nullptr : &padre->second;
        }
        // Only date styles get an entry, so EsFecha need only ask whether the ID is there, and an
        // unknown style is no date.
        if (actual != nullptr && actual->tieneFormato && EsFormatoFechaXml2003(actual->formato))
            fechas_[id] = true;
    }
    estilos_.clear();
}

bool LectorHojaXml2003::EsFecha(const std::string& estilo) const {
    if (fechas_.empty())
        return false;
    return fechas_.contains(estilo);
}

}  // namespace manifiesto::xml2003
