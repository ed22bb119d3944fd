#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/fila_leida.h"
#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::ods {

// Streams the first table of an OpenDocument spreadsheet's content (the package's content.xml,
// or a flat .fods whole) for the walk, a row at a time: its cells in columns A, D, F, I, K, L,
// M, N and O (rows 1 to 4 never). Rows and cells carry no reference; their place is their
// position, runs of them written once with a repeat count. An empty run costs nothing whatever
// its count; a row with cells the walk reads is handed over once per row it stands for, as far
// as row 1048576, as the walk asks for them. Every element is checked on the way.
//
// A cell's value follows its office:value-type: numbers (float, percentage, currency) from
// office:value, dates from office:date-value and times of day from office:time-value as dates,
// truth values from office:boolean-value, texts from office:string-value or else from its
// paragraphs (text:s, text:tab and text:line-break as the characters they stand for, white space
// collapsed as the format asks, paragraphs joined by line breaks). An error value is a cell
// LibreOffice or gnumeric marks as one (calcext:value-type="error", gnm:error-value), or whose
// text is an error's ("#N/A", "#DIV/0!"...) and which has a formula or no value type: a text
// typed as "#N/A" stays a text. Prefixes are taken as OpenDocument writers put them (office:,
// table:, text:).
class LectorHojaOds {
  public:
    explicit LectorHojaOds(xlsx::FuenteBytes& contenido);

    // Reads the content up to the first table of the spreadsheet. Throws Error with the reason
    // when the content is not a spreadsheet's or has no table.
    void Abrir();
    // The first table's name, once open.
    const std::string& NombreHoja() const { return nombre_; }
    // The next row with cells the walk reads; null at the end. It lasts until the next call.
    // Throws Error with the reason for what cannot be read.
    const FilaLeida* Siguiente();

  private:
    enum class Elemento : std::uint8_t {
        Otro,
        Raiz,
        Cuerpo,
        Hoja,
        Tabla,
        Grupo,
        Fila,
        Celda,
        Parrafo,
        EnParrafo,
        Oculto  // inside a paragraph, not part of its text: a note, a frame, a drawing
    };

    void Inicio();
    bool Fin();
    void IniciarFila();
    void IniciarCelda();
    void TerminarCelda();
    bool TerminarFila();
    void Agregar(std::string_view texto);
    void Sumar(std::size_t cuantos, char c);
    [[noreturn]] void TextoDesmedido() const;
    void Invalida(std::string motivo);

    xlsx::LectorXml xml_;
    std::vector<Elemento> pila_;
    std::string nombre_;
    bool tablaVista_ = false;
    bool terminado_ = false;

    FilaLeida fila_;
    std::uint64_t siguienteFila_ = 1;  // the number of the next row element's first row
    std::uint64_t primeraFila_ = 0;    // of the row element being read
    std::uint64_t ultimaFila_ = 0;
    std::uint64_t pendientes_ = 0;  // repeats of the row handed over, still to hand over
    bool filaLegible_ = false;
    bool conCeldas_ = false;
    std::uint64_t columna_ = 1;  // of the next cell element

    // The cell being read, when it covers a column the walk reads.
    bool celdaLegible_ = false;
    std::uint64_t primeraColumna_ = 0;
    std::uint64_t ultimaColumna_ = 0;
    std::string tipo_;    // office:value-type as written
    std::string valor_;   // the attribute the type takes its value from
    std::string cadena_;  // office:string-value
    bool tieneCadena_ = false;
    bool formula_ = false;
    bool marcadaError_ = false;
    bool capturando_ = false;  // gathering the text of its paragraphs
    std::string texto_;
    std::size_t parrafos_ = 0;
    bool blanco_ = false;     // the last character was white space, or none yet
    bool colapsado_ = false;  // the last character is white space collapsed to a space
    CeldaLeida celda_;
};

}  // namespace manifiesto::ods
