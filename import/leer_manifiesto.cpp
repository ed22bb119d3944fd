#include "import/leer_manifiesto.h"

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
std::string LimpiarNumero(std::string_view texto) {
    std::string sinGuiones;
    sinGuiones.reserve(texto.size());
    for (char c : texto) {
        if (c != '-')
            sinGuiones.push_back(c);
    }
    return Recortar(sinGuiones);
}

bool EsConsolidado(std::string_view descripcion) {
    return descripcion.find("CONSOLIDATED") != std::string_view::npos ||
           descripcion.find("CONSOLIDATION") != std::string_view::npos;
}

class Recorrido {
  public:
    Recorrido(FuenteCeldas& fuente, SumideroGuias& lista) : fuente_(fuente), lista_(lista) {}

    void Ejecutar() {
        std::int32_t fila = kPrimeraFila;
        for (;;) {
            std::string numero = fuente_.TextoCelda(fila, kColumnaD);
            if (Recortar(numero).empty()) {
                if (blancos_ >= 3)
                    return;
                ++blancos_;
                // The row after a blank one is taken as it comes, blank or not: only every
                // other row of a blank run is counted.
                ++fila;
                numero = fuente_.TextoCelda(fila, kColumnaD);
            }
            const std::string limpio = LimpiarNumero(numero);
            if (!limpio.empty())
                Clasificar(fila, limpio);
            ++fila;
        }
    }

  private:
    void Clasificar(std::int32_t fila, const std::string& numero) {
        if (EsConsolidado(fuente_.TextoCelda(fila, kColumnaM))) {
            master_ = fuente_.TextoCelda(fila, kColumnaA) + numero;
            return;
        }
        const std::string prefijo = fuente_.TextoCelda(fila, kColumnaA);
        std::string guia;
        if (prefijo == "NIL") {
            guia = numero;
        } else {
            guia = prefijo + numero;
            master_ = guia;
        }
        blancos_ = 0;

        // The row is in the list before its cells are read: a failing cell leaves it there,
        // partly filled and unticked.
        lista_.NuevaFila(guia);
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaO));
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaF));
        lista_.AgregarSubItem(master_);
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaI));
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaK));
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaL));
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaM));
        lista_.AgregarSubItem(fuente_.TextoCelda(fila, kColumnaN));
        lista_.MarcarUltima();
    }

    FuenteCeldas& fuente_;
    SumideroGuias& lista_;
    int blancos_ = 0;
    std::string master_;
};

}  // namespace

void LeerManifiesto(FuenteCeldas& fuente, SumideroGuias& lista) {
    Recorrido(fuente, lista).Ejecutar();
}

}  // namespace manifiesto
