#include "import/xlsx/libro_xlsx.h"

#include "base/error.h"
#include "base/texto.h"
#include "import/xlsx/xml_parte.h"

namespace manifiesto::xlsx {

namespace {

// Far more sheets than any workbook has; each one is kept.
constexpr std::size_t kHojasMaximas = std::size_t{1} << 16;

class ManejadorLibro : public ManejadorXml {
  public:
    explicit ManejadorLibro(LibroXlsx& libro) : libro_(libro) {}

    void Inicio(std::string_view nombre, const char** atributos) override {
        if (nombre == "workbookPr") {
            // An XML boolean: "1" or "true", surrounding blanks allowed.
            const char* valor = Atributo(atributos, "date1904");
            if (valor != nullptr) {
                const std::string v = Recortar(valor);
                libro_.fecha1904 = v == "1" || v == "true";
            }
        } else if (nombre == "sheet" && enHojas_) {
            if (libro_.hojas.size() >= kHojasMaximas)
                throw Error("el libro tiene más de " + std::to_string(kHojasMaximas) + " hojas");
            const char* id = Atributo(atributos, "id");
            const char* visible = Atributo(atributos, "name");
            libro_.hojas.push_back({id == nullptr ? "" : id, visible == nullptr ? "" : visible});
        } else if (nombre == "sheets") {
            enHojas_ = true;
        }
    }
    void Fin(std::string_view nombre) override {
        if (nombre == "sheets")
            enHojas_ = false;
    }

  private:
    LibroXlsx& libro_;
    bool enHojas_ = false;
};

}  // namespace

LibroXlsx LeerLibro(ArchivoZip& archivo, const std::string& parteLibro) {
    LibroXlsx libro;
    auto parte = archivo.Abrir(parteLibro, true);
    ManejadorLibro manejador(libro);
    AnalizarParte(*parte, manejador);
    return libro;
}

}  // namespace manifiesto::xlsx
