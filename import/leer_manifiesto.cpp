#include "import/leer_manifiesto.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/texto.h"

namespace manifiesto {

namespace {

constexpr std::int32_t kPrimeraFila = 5;
constexpr std::int32_t kColumnaA = 1;
constexpr std::int32_t kColumnaD = 4;
constexpr std::int32_t kColumnaF = 6;
constexpr std::int32_t kColumnaI = 9;
constexpr std::int32_t kColumnaK = 11;
constexpr std::int32_t kColumnaL = 12;
constexpr std::int32_t kColumnaM = 13;
constexpr std::int32_t kColumnaN = 14;
constexpr std::int32_t kColumnaO = 15;

// Airlines write waybill numbers as 123-4567 8901 and the like: every hyphen goes, then the ends
// are trimmed; other dashes and inner blanks are the user's to fix.
void LimpiarNumero(std::string_view texto, std::string& limpio) {
    texto = Recortada(texto);
    limpio.resize(texto.size());
    char* const inicio = limpio.data();
    char* fin = inicio;
    for (const char c : texto) {
        *fin = c;
        fin += c != '-' ? 1 : 0;
    }
    // Hyphens gone, what was inside may now be at an end.
    const std::string_view recortado = Recortada(std::string_view(inicio, fin));
    std::memmove(inicio, recortado.data(), recortado.size());
    limpio.resize(recortado.size());
}

// Either word anywhere in the text; both start with the same ten letters.
bool EsConsolidado(std::string_view descripcion) {
    constexpr std::string_view kRaiz = "CONSOLIDAT";
    for (std::size_t i = descripcion.find(kRaiz); i != std::string_view::npos;
         i = descripcion.find(kRaiz, i + 1)) {
        const std::string_view resto = descripcion.substr(i + kRaiz.size());
        if (resto.starts_with("ED") || resto.starts_with("ION"))
            return true;
    }
    return false;
}

// Rows come from the source going down, and the walk goes down with them: it asks for row n and
// n + 1 at most, each once. Cell texts are views that last until the row or the source is asked
// again: each is used, or copied, before the next cell is read.
class Recorrido {
  public:
    Recorrido(FuenteFilas& fuente, SumideroGuias& lista) : fuente_(fuente), lista_(lista) {}

    void Ejecutar() {
        std::int32_t numero = kPrimeraFila;
        for (;;) {
            FilaHoja* fila = Fila(numero);
            std::string_view guia = Celda(fila, kColumnaD);
            if (Recortada(guia).empty()) {
                if (blancos_ >= 3)
                    return;
                ++blancos_;
                // The row after a blank one is taken as it comes, blank or not: only every
                // other row of a blank run is counted.
                ++numero;
                fila = Fila(numero);
                guia = Celda(fila, kColumnaD);
            }
            LimpiarNumero(guia, limpio_);
            if (!limpio_.empty())
                Clasificar(*fila);
            ++numero;
        }
    }

  private:
    // Row `numero`, null when the sheet holds no cells in it.
    FilaHoja* Fila(std::int32_t numero) {
        const auto buscada = static_cast<std::uint32_t>(numero);
        while (!final_ && (actual_ == nullptr || actual_->Numero() < buscada)) {
            actual_ = fuente_.Siguiente();
            final_ = actual_ == nullptr;
        }
        return actual_ != nullptr && actual_->Numero() == buscada ? actual_ : nullptr;
    }

    static std::string_view Celda(FilaHoja* fila, std::int32_t columna) {
        return fila != nullptr ? fila->Texto(columna) : std::string_view();
    }

    // A row with a waybill number has cells.
    void Clasificar(FilaHoja& fila) {
        if (EsConsolidado(fila.Texto(kColumnaM))) {
            master_ = fila.Texto(kColumnaA);
            master_ += limpio_;
            return;
        }
        const std::string_view prefijo = fila.Texto(kColumnaA);
        if (prefijo == "NIL") {
            guia_ = limpio_;
        } else {
            guia_ = prefijo;
            guia_ += limpio_;
            master_ = guia_;
        }
        blancos_ = 0;

        // The row is in the list before its cells are read: a failing cell leaves it there,
        // partly filled and unticked.
        lista_.NuevaFila(guia_, fila.Numero());
        lista_.AgregarSubItem(fila.Texto(kColumnaO));
        lista_.AgregarSubItem(fila.Texto(kColumnaF));
        lista_.AgregarSubItem(master_);
        lista_.AgregarSubItem(fila.Texto(kColumnaI));
        lista_.AgregarSubItem(fila.Texto(kColumnaK));
        lista_.AgregarSubItem(fila.Texto(kColumnaL));
        lista_.AgregarSubItem(fila.Texto(kColumnaM));
        lista_.AgregarSubItem(fila.Texto(kColumnaN));
        lista_.MarcarUltima();
    }

    FuenteFilas& fuente_;
    SumideroGuias& lista_;
    FilaHoja* actual_ = nullptr;  // the row the source gave last
    bool final_ = false;
    int blancos_ = 0;
    std::string master_;
    std::string limpio_;  // the waybill number of the row being read
    std::string guia_;
};

}  // namespace

void LeerManifiesto(FuenteFilas& fuente, SumideroGuias& lista) {
    // A source starts again at most once (the second time its rows are in order), so this ends.
    for (;;) {
        try {
            Recorrido(fuente, lista).Ejecutar();
            fuente.Terminar();
            return;
        } catch (const FilasDeNuevo&) {
            lista.Reiniciar();
        }
    }
}

}  // namespace manifiesto
