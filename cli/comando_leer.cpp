#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/fila_guia.h"
#include "base/motivo_sistema.h"
#include "base/regional.h"
#include "base/sistema.h"
#include "cli/comandos.h"
#include "cli/importar_con_clave.h"
#include "cli/json.h"
#include "platform/archivo_temporal.h"

namespace manifiesto::cli {

namespace {

constexpr std::string_view kAyuda =
    "Uso: manifiesto-cli leer LIBRO [--clave CONTRASEÑA]\n"
    "\n"
    "Lee la primera hoja del manifiesto LIBRO (.xlsx, .xlsb, .xls, .ods, .csv u otro de los\n"
    "formatos que lee) como lo hace el boton\n"
    "\"Excel\" y muestra las guias que quedarian en la lista, en su orden, una por linea:\n"
    "  {\"awb\": \"...\", \"campos\": [\"Pais\", \"Ciudad\", \"Master\", \"Consignatario\",\n"
    "   \"Bultos\", \"Kilos\", \"Descripcion\", \"Embarcador\"], \"marcada\": true}\n"
    "Numeros y fechas siguen la configuracion regional (la del proceso en Linux).\n"
    "\n"
    "  --clave C   la contraseña de un libro protegido con contraseña; sin esta opción se\n"
    "              pregunta en la terminal, sin mostrarla (quien vea la lista de procesos del\n"
    "              equipo puede leer la de esta opción)\n"
    "\n"
    "Si el libro no se puede leer, muestra las guias agregadas hasta ese punto y el mensaje\n"
    "en la salida de errores.\n"
    "Estado de salida: 0 leido, 1 error de lectura, 2 linea de comandos incorrecta.\n";

// The rows as the walk makes them, written out as it goes, each line
//   {"awb": "...", "campos": ["...", ...], "marcada": true}
// straight into one buffer: a row is complete once the next one is added or the walk ends,
// however it ends. Nothing of a row is held but its tick, so a 100,000-row manifest does not
// cost tens of MiB of list before a line is printed.
//
// A walk may start over when the workbook's cells turn out to be stored out of the order of
// their rows (Reiniciar), and lines shown cannot be taken back: what does not fit the buffer is
// held in a temporary file, on the disk rather than in memory, and shown once the walk has
// ended.
class FilasEnJson : public SumideroGuias {
  public:
    FilasEnJson() : buffer_(std::make_unique_for_overwrite<char[]>(kCapacidad)) {}
    ~FilasEnJson() override {
        try {
            Vaciar();
        } catch (const std::exception&) {
            // Shown already by whoever called Vaciar, or nothing more can be shown.
        }
    }

    void NuevaFila(std::string_view titulo, std::uint32_t /*filaHoja*/) override {
        Cerrar();
        Literal("{\"awb\": ");
        Texto(titulo);
        Literal(", \"campos\": [");
        abierta_ = true;
        subItems_ = 0;
        marcada_ = false;
    }
    void AgregarSubItem(std::string_view texto) override {
        // As the list's own row: eight at most.
        if (subItems_ >= FilaGuia::kSubItems)
            throw ErrorIndiceLista(subItems_);
        Texto(texto, subItems_++ > 0);
    }
    void MarcarUltima() override { marcada_ = true; }
    void Reiniciar() override {
        abierta_ = false;
        usado_ = 0;
        retenida_.reset();
    }

    // Writes the last row and everything held back. Throws Error when what was held back in the
    // temporary file cannot be read again.
    void Vaciar() {
        Cerrar();
        if (retenida_) {
            Volcar();
            const ArchivoTemporal retenida = std::move(retenida_);
            std::rewind(retenida.get());
            std::size_t leidos;
            while ((leidos = std::fread(buffer_.get(), 1, kCapacidad, retenida.get())) > 0)
                std::fwrite(buffer_.get(), 1, leidos, stdout);
            if (std::ferror(retenida.get()))
                throw Error("No se pudo leer de nuevo la salida guardada en un archivo temporal.");
        } else {
            std::fwrite(buffer_.get(), 1, usado_, stdout);
            usado_ = 0;
        }
        std::fflush(stdout);
    }

  private:
    // Enough for any literal and a piece of text escaped; a text is escaped a piece at a time.
    static constexpr std::size_t kPieza = std::size_t{4} << 10;
    // Room for the rows of most manifests: those never touch the disk.
    static constexpr std::size_t kCapacidad = std::size_t{1} << 20;
    static_assert(EspacioJson(kPieza) + 64 <= kCapacidad);  // a piece and its quotes

    void Cerrar() {
        if (!abierta_)
            return;
        if (marcada_)
            Literal("], \"marcada\": true}\n");
        else
            Literal("], \"marcada\": false}\n");
        abierta_ = false;
    }
    // Makes room for `bytes` more, writing out what the buffer holds when it lacks it.
    char* Espacio(std::size_t bytes) {
        if (kCapacidad - usado_ < bytes)
            Volcar();
        return buffer_.get() + usado_;
    }
    // Into the temporary file, made the first time.
    void Volcar() {
        if (!retenida_)
            retenida_ = AbrirArchivoTemporal();
        if (std::fwrite(buffer_.get(), 1, usado_, retenida_.get()) != usado_)
            throw Error("No se pudo guardar la salida en un archivo temporal: " +
                        MotivoSistema(UltimoErrorSistema()));
        usado_ = 0;
    }
    template <std::size_t N>
    void Literal(const char (&texto)[N]) {
        std::memcpy(Espacio(N - 1), texto, N - 1);
        usado_ += N - 1;
    }
    // The text as a JSON string, after a comma when `separado`.
    void Texto(std::string_view texto, bool separado = false) {
        if (texto.size() <= kPieza) {
            // Most texts: room for all of it made once.
            char* destino = Espacio(EspacioJson(texto.size()) + 4);
            char* const inicio = destino;
            if (separado) {
                std::memcpy(destino, ", ", 2);
                destino += 2;
            }
            *destino++ = '"';
            destino = EscaparJson(destino, texto);
            *destino++ = '"';
            usado_ += static_cast<std::size_t>(destino - inicio);
            return;
        }
        if (separado)
            Literal(", ");
        Literal("\"");
        do {
            const std::string_view pieza = texto.substr(0, kPieza);
            texto.remove_prefix(pieza.size());
            char* const destino = Espacio(EspacioJson(pieza.size()));
            usado_ += static_cast<std::size_t>(EscaparJson(destino, pieza) - destino);
        } while (!texto.empty());
        Literal("\"");
    }

    std::unique_ptr<char[]> buffer_;
    std::size_t usado_ = 0;
    ArchivoTemporal retenida_;  // what did not fit the buffer
    bool abierta_ = false;
    int subItems_ = 0;
    bool marcada_ = false;
};

}  // namespace

int ComandoLeer(std::span<const std::string_view> todos) {
    if (todos.size() == 1 && (todos[0] == "--help" || todos[0] == "-h")) {
        std::cout << kAyuda;
        return 0;
    }
    std::vector<std::string_view> argumentos(todos.begin(), todos.end());
    std::optional<std::string> clave;
    if (!TomarOpcionClave(argumentos, clave) || argumentos.size() != 1 || argumentos[0].empty() ||
        (argumentos[0].size() > 1 && argumentos[0].front() == '-')) {
        std::cerr << kAyuda;
        return 2;
    }
    FilasEnJson lista;
    try {
        ImportarConClave(std::string(argumentos[0]), lista, LeerConfiguracionRegional(), clave);
        lista.Vaciar();
    } catch (const std::exception& e) {
        // The rows before the failure, then its reason.
        try {
            lista.Vaciar();
        } catch (const std::exception&) {
        }
        std::cerr << TextoDeError(e) << '\n';
        return 1;
    }
    return 0;
}

}  // namespace manifiesto::cli
