#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/regional.h"
#include "cli/comandos.h"
#include "cli/json.h"
#include "import/importar_manifiesto.h"

namespace manifiesto::cli {

namespace {

constexpr std::string_view kAyuda =
    "Uso: manifiesto-cli leer LIBRO\n"
    "\n"
    "Lee la primera hoja del manifiesto LIBRO (.xlsx, .xlsm o .xls) como lo hace el boton\n"
    "\"Excel\" y muestra las guias que quedarian en la lista, en su orden, una por linea:\n"
    "  {\"awb\": \"...\", \"campos\": [\"Pais\", \"Ciudad\", \"Master\", \"Consignatario\",\n"
    "   \"Bultos\", \"Kilos\", \"Descripcion\", \"Embarcador\"], \"marcada\": true}\n"
    "Numeros y fechas siguen la configuracion regional (la del proceso en Linux).\n"
    "\n"
    "Si el libro no se puede leer, muestra las guias agregadas hasta ese punto y el mensaje\n"
    "en la salida de errores.\n"
    "Estado de salida: 0 leido, 1 error de lectura, 2 linea de comandos incorrecta.\n";

std::string Json(const FilaGuia& fila) {
    std::string linea = "{\"awb\": ";
    AgregarJson(linea, fila.Titulo());
    linea += ", \"campos\": [";
    for (int i = 0; i < fila.CantidadSubItems(); ++i) {
        if (i > 0)
            linea += ", ";
        AgregarJson(linea, fila.SubItem(i));
    }
    linea += "], \"marcada\": ";
    linea += fila.Marcada() ? "true" : "false";
    linea += "}\n";
    return linea;
}

// The rows as the walk makes them, written out one at a time: a row is complete once the next
// one is added or the walk ends, however it ends. Holding only the row being built keeps a
// 100,000-row manifest from costing tens of MiB of list before a line is printed.
class FilasEnJson : public SumideroGuias {
  public:
    ~FilasEnJson() override { Vaciar(); }

    void NuevaFila(std::string_view titulo) override {
        Escribir();
        actual_.emplace(titulo);
    }
    void AgregarSubItem(std::string_view texto) override { actual_->AgregarSubItem(texto); }
    void MarcarUltima() override { actual_->Marcar(true); }

    // Writes the last row and everything still buffered.
    void Vaciar() {
        Escribir();
        std::fwrite(salida_.data(), 1, salida_.size(), stdout);
        std::fflush(stdout);
        salida_.clear();
    }

  private:
    void Escribir() {
        if (!actual_)
            return;
        salida_ += Json(*actual_);
        actual_.reset();
        if (salida_.size() >= (1u << 16)) {
            std::fwrite(salida_.data(), 1, salida_.size(), stdout);
            salida_.clear();
        }
    }

    std::optional<FilaGuia> actual_;
    std::string salida_;
};

}  // namespace

int ComandoLeer(std::span<const std::string_view> argumentos) {
    if (argumentos.size() == 1 && (argumentos[0] == "--help" || argumentos[0] == "-h")) {
        std::cout << kAyuda;
        return 0;
    }
    if (argumentos.size() != 1 || argumentos[0].empty() ||
        (argumentos[0].size() > 1 && argumentos[0].front() == '-')) {
        std::cerr << kAyuda;
        return 2;
    }
    FilasEnJson lista;
    try {
        ImportarManifiesto(std::string(argumentos[0]), lista, LeerConfiguracionRegional());
    } catch (const Error& e) {
        lista.Vaciar();
        std::cerr << e.what() << '\n';
        return 1;
    }
    lista.Vaciar();
    return 0;
}

}  // namespace manifiesto::cli
