#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "base/error.h"
#include "base/regional.h"
#include "cli/comandos.h"
#include "cli/json.h"
#include "config/lista_guias.h"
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
    AgregarJson(linea, fila.titulo);
    linea += ", \"campos\": [";
    for (std::size_t i = 0; i < fila.subItems.size(); ++i) {
        if (i > 0)
            linea += ", ";
        AgregarJson(linea, fila.subItems[i]);
    }
    linea += "], \"marcada\": ";
    linea += fila.marcada ? "true" : "false";
    linea += "}\n";
    return linea;
}

// The waybill list as the walk fills it, written out a row at a time: a row is complete once
// the next one is appended or the walk ends, however it ends. Holding only the row being built
// keeps a 100,000-row manifest from costing tens of MiB of list before a line is printed.
class ListaEnJson : public ListaGuias {
  public:
    ~ListaEnJson() override { Vaciar(); }

    void Limpiar() override {
        actual_.reset();
        cantidad_ = 0;
    }
    int AgregarFila() override {
        Escribir();
        actual_.emplace();
        return cantidad_++;
    }
    int Cantidad() const override { return cantidad_; }
    std::optional<int> FilaSeleccionada() const override { return std::nullopt; }
    std::string Titulo(int fila) const override { return Fila(fila).titulo; }
    void PonerTitulo(int fila, std::string texto) override { Fila(fila).titulo = std::move(texto); }
    void AgregarSubItem(int fila, std::string texto) override {
        Fila(fila).subItems.push_back(std::move(texto));
    }
    int CantidadSubItems(int fila) const override {
        return static_cast<int>(Fila(fila).subItems.size());
    }
    std::string SubItem(int fila, int indice) const override {
        const auto& f = Fila(fila);
        if (indice < 0 || indice >= static_cast<int>(f.subItems.size())) {
            throw ErrorIndiceLista(indice);
        }
        return f.subItems[static_cast<std::size_t>(indice)];
    }
    void ReemplazarSubItem(int fila, int indice, std::string texto) override {
        auto& f = Fila(fila);
        if (indice < 0 || indice >= static_cast<int>(f.subItems.size())) {
            throw ErrorIndiceLista(indice);
        }
        f.subItems[static_cast<std::size_t>(indice)] = std::move(texto);
    }
    bool Marcada(int fila) const override { return Fila(fila).marcada; }
    void Marcar(int fila, bool marcada) override { Fila(fila).marcada = marcada; }

    // Writes the last row and everything still buffered.
    void Vaciar() {
        Escribir();
        std::fwrite(salida_.data(), 1, salida_.size(), stdout);
        std::fflush(stdout);
        salida_.clear();
    }

  private:
    FilaGuia& Fila(int fila) const {
        if (!actual_ || fila != cantidad_ - 1)
            throw ErrorIndiceLista(fila);
        return *actual_;
    }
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

    mutable std::optional<FilaGuia> actual_;
    int cantidad_ = 0;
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
    ListaEnJson lista;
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
