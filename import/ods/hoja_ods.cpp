/*
 * Turns the XML of an OpenDocument spreadsheet into rows, handing out those from row 5 on that
 * hold some value. Abrir runs to the start of the first table and Siguiente goes on from there,
 * one row per call. Inicio classifies each start tag by its parent and pushes it on pila_, and Fin
 * pops it. A cell's attributes are noted at its start, its paragraphs gather in texto_, and
 * TerminarCelda settles the value in celda_ and copies it into fila_. That one fila_ is reused, so
 * a returned row lasts until the next call.
 */
#include "import/ods/hoja_ods.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/error.h"
#include "base/texto.h"
#include "import/ods/valores_ods.h"
#include "import/valor_celda.h"
#include "import/xlsx/fecha_iso.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/referencia_celda.h"

namespace manifiesto::ods {

namespace {

// The manifest walk starts at this row too (kPrimeraFila in leer_manifiesto.cpp); starting that
// one higher without this one would leave it without those rows.
constexpr std::uint64_t kPrimeraFilaLeida = 5;
// The last column the walk reads (O): cells further right are passed over unread.
constexpr std::uint64_t kUltimaColumnaLeida = 15;
// Where counts of rows and columns stop adding up: past the sheet's last row, far from any
// overflow.
constexpr std::uint64_t kTopeCuenta = std::uint64_t{1} << 40;

// A repeat count; 1 where there is none or it is not a count (the element then stands for
// itself, as the format's default has it).
std::uint64_t Repeticiones(std::string_view texto) {
    std::uint64_t n = 0;
    const auto [fin, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), n);
    // The whole text must be a number: 3 gives 3, while 0, 3x, an empty text or a number beyond 64
    // bits gives 1.
    if (ec != std::errc() || fin != texto.data() + texto.size() || n == 0)
        return 1;
    return std::min(n, kTopeCuenta);
}

bool EsBlanco(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

LectorHojaOds::LectorHojaOds(xlsx::FuenteBytes& contenido) : xml_(contenido) {
    pila_.reserve(16);
}

void LectorHojaOds::Abrir() {
    xml_.PedirTexto(false);
    while (!tablaVista_) {
        switch (xml_.Siguiente()) {
            case xlsx::LectorXml::Evento::Inicio:
                Inicio();
                break;
            case xlsx::LectorXml::Evento::Fin:
                pila_.pop_back();
                break;
            case xlsx::LectorXml::Evento::Texto:
                break;
            case xlsx::LectorXml::Evento::FinDocumento:
                throw Error("el libro no tiene ninguna hoja de cálculo");
        }
    }
}

const FilaLeida* LectorHojaOds::Siguiente() {
    // Repeats of the last row go out first, the same cells under the next number. This comes
    // before the test of terminado_, which TerminarFila may have set while closing that very row.
    if (pendientes_ > 0) {
        --pendientes_;
        ++fila_.numero;
        return &fila_;
    }
    while (!terminado_) {
        xml_.PedirTexto(capturando_);
        switch (xml_.Siguiente()) {
            case xlsx::LectorXml::Evento::Inicio:
                Inicio();
                break;
            case xlsx::LectorXml::Evento::Fin:
                if (Fin())
                    return &fila_;
                break;
            case xlsx::LectorXml::Evento::Texto:
                Agregar(xml_.Texto());
                break;
            case xlsx::LectorXml::Evento::FinDocumento:
                terminado_ = true;
                break;
        }
    }
    return nullptr;
}

// The parent on top of pila_ decides what a name means. What the parent does not expect becomes
// Otro, and so do its descendants, which skips whole subtrees: a table inside a cell cannot be
// taken for rows. Element names are compared without their prefix, attribute names with it.
void LectorHojaOds::Inicio() {
    const std::string_view nombre = xml_.Nombre();
    Elemento e = Elemento::Otro;
    if (pila_.empty()) {
        // The package's content, or a flat document holding it all.
        if (nombre != "document-content" && nombre != "document")
            throw Error("el archivo no es una hoja de cálculo OpenDocument");
        pila_.push_back(Elemento::Raiz);
        return;
    }
    switch (pila_.back()) {
        case Elemento::Raiz:
            if (nombre == "body")
                e = Elemento::Cuerpo;
            break;
        case Elemento::Cuerpo:
            if (nombre == "spreadsheet") {
                e = Elemento::Hoja;
            } else if (nombre == "text" || nombre == "drawing" || nombre == "presentation" ||
                       nombre == "chart" || nombre == "image" || nombre == "graphics") {
                throw Error("es un documento OpenDocument, no una hoja de cálculo");
            }
            break;
        case Elemento::Hoja:
            if (nombre == "table" && !tablaVista_) {
                e = Elemento::Tabla;
                // This also ends the loop in Abrir, and keeps a second table from being read as
                // the sheet.
                tablaVista_ = true;
                for (const xlsx::AtributoXml& a : xml_.Atributos()) {
                    if (a.nombre == "table:name")
                        nombre_ = a.valor;
                }
            }
            break;
        // Groups take the same children as the table, so rows are found however deep the groups
        // nest.
        case Elemento::Tabla:
        case Elemento::Grupo:
            if (nombre == "table-row") {
                e = Elemento::Fila;
                IniciarFila();
            } else if (nombre == "table-row-group" || nombre == "table-header-rows" ||
                       nombre == "table-rows") {
                e = Elemento::Grupo;
            }
            break;
        case Elemento::Fila:
            if (nombre == "table-cell" || nombre == "covered-table-cell") {
                e = Elemento::Celda;
                IniciarCelda();
            }
            break;
        case Elemento::Celda:
            // Only the cell's own paragraphs: a comment's, or a drawing's, are not its text.
            if (nombre == "p") {
                e = Elemento::Parrafo;
                if (capturando_) {
                    // Paragraphs are joined by a line feed. Sumar clears blanco_, so it is set
                    // afterwards: blanks at the start of a second paragraph are dropped as at the
                    // first.
                    if (parrafos_++ > 0)
                        Sumar(1, '\n');
                    blanco_ = true;
                    colapsado_ = false;
                }
            }
            break;
        case Elemento::Parrafo:
        case Elemento::EnParrafo:
            if (nombre == "s" || nombre == "tab" || nombre == "line-break") {
                e = Elemento::Oculto;
                if (!capturando_)
                    break;
                if (nombre == "s") {
                    std::uint64_t cuantos = 1;
                    for (const xlsx::AtributoXml& a : xml_.Atributos()) {
                        if (a.nombre == "text:c")
                            cuantos = Repeticiones(a.valor);
                    }
                    // Compared while still 64 bits wide: a count may reach 2^40, which a narrower
                    // size_t would cut short.
                    if (cuantos > xlsx::kTextoMaximoCelda)
                        TextoDesmedido();
                    Sumar(static_cast<std::size_t>(cuantos), ' ');
                } else {
                    Sumar(1, nombre == "tab" ? '\t' : '\n');
                }
            } else if (nombre == "annotation" || nombre == "note" || nombre == "note-body" ||
                       nombre == "ruby-text" || nombre == "frame" || nombre == "custom-shape" ||
                       nombre == "rect" || nombre == "ellipse" || nombre == "circle" ||
                       nombre == "line" || nombre == "polyline" || nombre == "polygon" ||
                       nombre == "path" || nombre == "g" || nombre == "connector" ||
                       nombre == "caption" || nombre == "measure" || nombre == "control") {
                e = Elemento::Oculto;
            } else {
                e = Elemento::EnParrafo;
            }
            break;
        case Elemento::Oculto:
            // Hiding is inherited, so the paragraphs inside a note or a shape add nothing to the
            // cell.
            e = Elemento::Oculto;
            break;
        case Elemento::Otro:
            break;
    }
    pila_.push_back(e);
}

// Closes the innermost element; true when it was a row the walk reads, now ready.
bool LectorHojaOds::Fin() {
    const Elemento e = pila_.back();
    pila_.pop_back();
    switch (e) {
        case Elemento::Parrafo:
            // White space at the end of a paragraph is not part of it.
            if (capturando_ && colapsado_)
                texto_.pop_back();
            colapsado_ = false;
            return false;
        case Elemento::Celda:
            TerminarCelda();
            return false;
        case Elemento::Fila:
            return TerminarFila();
        case Elemento::Tabla:
            terminado_ = true;  // the first sheet is all the walk reads
            return false;
        default:
            return false;
    }
}

void LectorHojaOds::IniciarFila() {
    std::uint64_t repeticiones = 1;
    for (const xlsx::AtributoXml& a : xml_.Atributos()) {
        if (a.nombre == "table:number-rows-repeated")
            repeticiones = Repeticiones(a.valor);
    }
    // With row 4 next and three repetitions, the element covers rows 4 to 6 and the next starts at
    // 7; it is read because 6 is not below 5. An element starting past kUltimaFila ends up with
    // ultimaFila_ below primeraFila_ and is not read.
    primeraFila_ = siguienteFila_;
    siguienteFila_ = std::min(primeraFila_ + repeticiones, kTopeCuenta);
    ultimaFila_ = std::min<std::uint64_t>(siguienteFila_ - 1, xlsx::kUltimaFila);
    filaLegible_ = ultimaFila_ >= kPrimeraFilaLeida && primeraFila_ <= ultimaFila_;
    conCeldas_ = false;
    columna_ = 1;
    if (filaLegible_)
        fila_.Vaciar(0);
}

void LectorHojaOds::IniciarCelda() {
    const auto atributos = xml_.Atributos();
    std::uint64_t repeticiones = 1;
    for (const xlsx::AtributoXml& a : atributos) {
        if (a.nombre == "table:number-columns-repeated")
            repeticiones = Repeticiones(a.valor);
    }
    // The column count moves on before any early return, as a skipped cell still takes its place:
    // after one repeated three times from column 1, the next is column 4.
    primeraColumna_ = columna_;
    columna_ = std::min(columna_ + repeticiones, kTopeCuenta);
    ultimaColumna_ = std::min(columna_ - 1, kUltimaColumnaLeida);
    celdaLegible_ = filaLegible_ && primeraColumna_ <= kUltimaColumnaLeida;
    capturando_ = false;
    if (!celdaLegible_)
        return;
    // Lugar is negative for a column that has no place in FilaLeida; a cell whose repeats touch no
    // column with a place is passed over.
    bool legible = false;
    for (std::uint64_t c = primeraColumna_; c <= ultimaColumna_ && !legible; ++c)
        legible = FilaLeida::Lugar(static_cast<std::int64_t>(c)) >= 0;
    celdaLegible_ = legible;
    if (!celdaLegible_)
        return;

    tipo_.clear();
    valor_.clear();
    tieneCadena_ = false;
    formula_ = false;
    marcadaError_ = false;
    // Attributes may come in any order, so each value is held apart until the type is known: a
    // date takes office:date-value even if office:value stands before it.
    std::string_view valor, fecha, hora, verdad;
    for (const xlsx::AtributoXml& a : atributos) {
        const std::string_view n = a.nombre;
        if (n == "office:value-type")
            tipo_ = a.valor;
        else if (n == "office:value")
            valor = a.valor;
        else if (n == "office:date-value")
            fecha = a.valor;
        else if (n == "office:time-value")
            hora = a.valor;
        else if (n == "office:boolean-value")
            verdad = a.valor;
        else if (n == "office:string-value") {
            cadena_ = a.valor;
            tieneCadena_ = true;
        } else if (n == "table:formula")
            formula_ = true;
        else if (n == "calcext:value-type")
            marcadaError_ |= a.valor == "error";
        else if (n == "gnm:error-value")
            marcadaError_ = true;
    }
    if (tipo_ == "date")
        valor_ = fecha;
    else if (tipo_ == "time")
        valor_ = hora;
    else if (tipo_ == "boolean")
        valor_ = verdad;
    else
        valor_ = valor;
    // The paragraphs are the value of a text, and tell an error value where nothing marks it.
    capturando_ =
        !marcadaError_ && (tipo_.empty() || formula_ || (tipo_ == "string" && !tieneCadena_));
    texto_.clear();
    parrafos_ = 0;
    blanco_ = true;
    colapsado_ = false;
}

// The reason is stored in the cell instead of thrown, so the walk goes on. The cell is named by
// its first column and the first row handed out: one repeated over rows 3 to 6 is told as row 5.
void LectorHojaOds::Invalida(std::string motivo) {
    celda_.tipo = CeldaLeida::Tipo::Invalida;
    celda_.texto = "la celda " +
                   NombreCelda(static_cast<std::int32_t>(std::max(primeraFila_, kPrimeraFilaLeida)),
                               static_cast<std::int32_t>(primeraColumna_)) +
                   " " + std::move(motivo);
}

void LectorHojaOds::TerminarCelda() {
    // Turned off at once, so that white space between cells is not captured; the copy tells the
    // error test below whether texto_ was filled for this cell.
    const bool capturado = capturando_;
    capturando_ = false;
    if (!celdaLegible_)
        return;
    celda_.tipo = CeldaLeida::Tipo::Vacia;
    celda_.numero = 0;
    FilaLeida::VaciarTexto(celda_.texto);
    const std::string_view v = Recortada(valor_);
    const auto invalido = [&] {
        Invalida("tiene un valor no válido («" + std::string(v.substr(0, 40)) + "»)");
    };
    // An error goes before the type: a formula typed float with 0 as its value and an error text
    // in its paragraph is an error, not a zero. An unmarked string without a formula stays text
    // even if it reads like an error.
    if (marcadaError_ || (capturado && (formula_ || tipo_.empty()) && EsTextoDeError(texto_))) {
        celda_.tipo = CeldaLeida::Tipo::Error;
    } else if (tipo_ == "float" || tipo_ == "percentage" || tipo_ == "currency") {
        double numero = 0;
        const auto [fin, ec] = std::from_chars(v.data(), v.data() + v.size(), numero);
        // from_chars also accepts inf and nan, and stops at the first character that does not fit,
        // hence the tests for a finite number and for the end.
        if (v.empty() || ec != std::errc() || fin != v.data() + v.size() || !std::isfinite(numero))
            invalido();
        else {
            celda_.tipo = CeldaLeida::Tipo::Numero;
            celda_.numero = numero;
        }
    } else if (tipo_ == "date" || tipo_ == "time") {
        // A date is written whole, whatever the workbook's null date; a time as a duration.
        const auto serial = tipo_ == "date" ? xlsx::SerialDeFechaIso(v) : DiasDeDuracion(v);
        if (!serial)
            invalido();
        else {
            celda_.tipo = CeldaLeida::Tipo::Fecha;
            celda_.numero = *serial;
        }
    } else if (tipo_ == "boolean") {
        if (v == "true" || v == "1") {
            celda_.tipo = CeldaLeida::Tipo::Booleano;
            celda_.numero = 1;
        } else if (v == "false" || v == "0") {
            celda_.tipo = CeldaLeida::Tipo::Booleano;
            celda_.numero = 0;
        } else {
            invalido();
        }
    } else if (tipo_ == "string" || tipo_.empty()) {
        std::string& texto = tipo_ == "string" && tieneCadena_ ? cadena_ : texto_;
        // Text is cut at a first NUL: what the automation string would hold.
        if (const auto nul = texto.find('\0'); nul != std::string::npos)
            texto.resize(nul);
        if (!texto.empty()) {
            celda_.tipo = CeldaLeida::Tipo::Texto;
            celda_.texto.swap(texto);
        }
    } else {
        Invalida("tiene un tipo desconocido («" + tipo_.substr(0, 40) + "»)");
    }
    // An empty cell does not set conCeldas_, so a row made of such cells alone is not handed out.
    if (celda_.tipo == CeldaLeida::Tipo::Vacia)
        return;

    // The text is copied once per kept column, so the limit is checked on the total beforehand: 1
    // MiB over three kept columns counts as 3 MiB.
    std::size_t lugares = 0;
    for (std::uint64_t c = primeraColumna_; c <= ultimaColumna_; ++c)
        lugares += FilaLeida::Lugar(static_cast<std::int64_t>(c)) >= 0 ? 1 : 0;
    if (fila_.BytesDeTexto() + lugares * celda_.texto.size() > xlsx::kTextoMaximoFila)
        TextoDesmedido();
    for (std::uint64_t c = primeraColumna_; c <= ultimaColumna_; ++c) {
        const int lugar = FilaLeida::Lugar(static_cast<std::int64_t>(c));
        if (lugar < 0)
            continue;
        CeldaLeida& destino = fila_.celdas[static_cast<std::size_t>(lugar)];
        destino.tipo = celda_.tipo;
        destino.numero = celda_.numero;
        destino.texto.assign(celda_.texto);
    }
    conCeldas_ = true;
    // A capture buffer that grew large is given back once its cell is done.
    FilaLeida::VaciarTexto(texto_);
    FilaLeida::VaciarTexto(cadena_);
}

bool LectorHojaOds::TerminarFila() {
    if (siguienteFila_ > xlsx::kUltimaFila)
        terminado_ = true;  // nothing below can be a row of the sheet
    if (!filaLegible_ || !conCeldas_)
        return false;
    // For an element covering rows 3 to 6 the first handed out is 5, leaving one pending, row 6.
    const std::uint64_t primera = std::max(primeraFila_, kPrimeraFilaLeida);
    fila_.numero = static_cast<std::uint32_t>(primera);
    pendientes_ = ultimaFila_ - primera;
    return true;
}

void LectorHojaOds::Sumar(std::size_t cuantos, char c) {
    // Measured against the room left, not by adding sizes, so a huge count cannot overflow the
    // sum.
    if (cuantos > xlsx::kTextoMaximoCelda - std::min(texto_.size(), xlsx::kTextoMaximoCelda))
        TextoDesmedido();
    texto_.append(cuantos, c);
    // These characters come from an element, so they are not collapsed blanks: an s of two spaces
    // followed by a written blank gives three spaces, and Fin does not trim them from a
    // paragraph's end.
    blanco_ = false;
    colapsado_ = false;
}

// A paragraph's character data, its white space collapsed: every run of spaces, tabs and line
// ends is one space, none at the paragraph's start or end.
void LectorHojaOds::Agregar(std::string_view texto) {
    // Text is asked for by cell, so what lies between paragraphs or in hidden elements can still
    // arrive; the top of the stack leaves it out.
    if (!capturando_ || (pila_.back() != Elemento::Parrafo && pila_.back() != Elemento::EnParrafo))
        return;
    if (texto.size() > xlsx::kTextoMaximoCelda - std::min(texto_.size(), xlsx::kTextoMaximoCelda))
        TextoDesmedido();
    const char* p = texto.data();
    const char* const fin = p + texto.size();
    while (p < fin) {
        if (EsBlanco(*p)) {
            // blanco_ outlives the call, so a run split between two events is still one space: "a
            // " and then " b" give "a b".
            if (!blanco_) {
                texto_.push_back(' ');
                blanco_ = true;
                colapsado_ = true;
            }
            ++p;
            continue;
        }
        const char* const desde = p;
        while (p < fin && !EsBlanco(*p))
            ++p;
        texto_.append(desde, p);
        blanco_ = false;
        colapsado_ = false;
    }
}

void LectorHojaOds::TextoDesmedido() const {
    // Callers append right after their check, so this must not return.
    throw Error("la fila " + std::to_string(std::max(primeraFila_, kPrimeraFilaLeida)) +
                " tiene un texto desmedido (más de 32 MiB)");
}

}  // namespace manifiesto::ods
