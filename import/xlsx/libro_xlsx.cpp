/*
 * Pulls the workbook part through the XML reader and keeps its sheet entries and date system. The
 * result is returned only at FinDocumento, so the part is checked to its end and malformed XML
 * after the sheets still throws instead of giving a partial list.
 */
#include "import/xlsx/libro_xlsx.h"

#include "base/error.h"
#include "base/texto.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::xlsx {

namespace {

// Far more sheets than any workbook has; each one is kept.
constexpr std::size_t kHojasMaximas = std::size_t{1} << 16;

}  // namespace

LibroXlsx LeerLibro(ArchivoZip& archivo, const std::string& parteLibro) {
    LibroXlsx libro;
    auto parte = archivo.Abrir(parteLibro, true);
    LectorXml xml(*parte);
    xml.PedirTexto(false);
    bool enHojas = false;
    for (;;) {
        switch (xml.Siguiente()) {
            case LectorXml::Evento::Inicio:
                if (xml.Nombre() == "workbookPr") {
                    // An XML boolean: "1" or "true", surrounding blanks allowed.
                    if (const auto valor = AtributoLocal(xml.Atributos(), "date1904")) {
                        // Without the attribute fecha1904 stays false; any other value, once
                        // trimmed, makes it false.
                        const std::string v = Recortar(*valor);
                        libro.fecha1904 = v == "1" || v == "true";
                    }
                } else if (xml.Nombre() == "sheet" && enHojas) {
                    // 65536 sheets pass; the next one throws.
                    if (libro.hojas.size() >= kHojasMaximas) {
                        throw Error("el libro tiene más de " + std::to_string(kHojasMaximas) +
                                    " hojas");
                    }
                    // Copied into strings because the attribute views last only until the next
                    // Siguiente. The match is by local name, so "r:id" is found as "id"; a missing
                    // attribute becomes an empty string and the sheet keeps its place.
                    libro.hojas.push_back(
                        {std::string(AtributoLocal(xml.Atributos(), "id").value_or("")),
                         std::string(AtributoLocal(xml.Atributos(), "name").value_or(""))});
                } else if (xml.Nombre() == "sheets") {
                    enHojas = true;
                }
                break;
            case LectorXml::Evento::Fin:
                if (xml.Nombre() == "sheets")
                    enHojas = false;
                break;
            case LectorXml::Evento::Texto:
                break;
            case LectorXml::Evento::FinDocumento:
                return libro;
        }
    }
}

}  // namespace manifiesto::xlsx
