#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "import/fila_leida.h"
#include "import/hoja_por_filas.h"
#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xml2003 {

// The first worksheet of an Excel 2003 XML workbook (SpreadsheetML), streamed row by row for
// the walk. The workbook's styles come before its sheets, so they are known, with the date
// system, by the time the first Worksheet begins; that sheet's Table is then read as the walk
// asks, two rows held at a time, and the rest of the document is never read. Cells place
// themselves by ss:Index or after the one before, a cell merged across (ss:MergeAcross) taking
// the columns it covers; a cell's value is its Data, by ss:Type, shown as a date when its
// style's number format is one.
class LectorHojaXml2003 final : public HojaPorFilas {
  public:
    // Reads up to the first worksheet. Throws Error with the reason for a document that is not
    // SpreadsheetML or has no worksheet.
    explicit LectorHojaXml2003(xlsx::FuenteBytes& fuente);

    const std::string& NombreHoja() const { return nombreHoja_; }

  private:
    enum class Elemento : std::uint8_t {
        Otro,
        Libro,
        Estilos,
        Estilo,
        LibroExcel,
        Hoja,
        Tabla,
        Fila,
        Celda,
        Dato
    };
    struct Estilo {
        std::string padre;
        std::string formato;
        bool tieneFormato = false;
    };

    void Avanzar() override;
    void Inicio();
    void Fin();
    void IniciarFila();
    void IniciarCelda();
    void IniciarDato();
    void TerminarDato();
    void ResolverEstilos();
    bool EsFecha(const std::string& estilo) const;
    void Invalida(CeldaLeida& celda, const std::string& motivo) const;

    xlsx::LectorXml xml_;
    std::vector<Elemento> pila_;
    std::string nombreHoja_;
    bool hojaVista_ = false;
    bool fecha1904_ = false;
    std::unordered_map<std::string, Estilo> estilos_;
    std::string estiloActual_;                      // the ID of the Style being read
    std::unordered_map<std::string, bool> fechas_;  // per style ID, once the styles are read
    std::uint32_t fila_ = 0;                        // of the Row being read
    std::uint32_t siguienteFila_ = 1;
    std::uint32_t columna_ = 0;  // of the Cell being read
    std::uint32_t siguienteColumna_ = 1;
    std::string estiloCelda_;
    bool guardar_ = false;  // whether the cell is one the walk reads
    bool enDato_ = false;
    std::string tipo_;
    std::string texto_;
};

}  // namespace manifiesto::xml2003
