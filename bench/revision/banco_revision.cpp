// Times the revision of a 100,000-row list: loading every row once, then single-row ticks,
// unticks and edits as a window makes them, against checking the whole list again each time.
// Usage: banco_revision [ROWS] [CHANGES]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "revision/revision_guias.h"

namespace {

using Reloj = std::chrono::steady_clock;
using manifiesto::FilaRevision;
using manifiesto::RevisionGuias;

// One made-up list row. It owns its strings, while the revision is handed what Vista builds from
// them.
struct Fila {
    std::string titulo;
    std::vector<std::string> subItems;
    bool marcada = true;
    // Built again on each call from the current fields, so a change must be stored in the row
    // before its view is taken.
    FilaRevision Vista() const { return {titulo, subItems, marcada}; }
};

// A manifest-like list: direct rows with right check digits, house rows under them, one row in
// fifty with a doubtful weight and one in a hundred repeated.
std::vector<Fila> Lista(int filas) {
    // Row 0 is direct, so master is set before a house row needs it; rows 1 to 3 then carry row
    // 0's number, rows 5 to 7 row 4's.
    std::vector<Fila> lista;
    lista.reserve(static_cast<std::size_t>(filas));
    std::string master;
    for (int i = 0; i < filas; ++i) {
        const int serie = 1'000'000 + (i % 100 == 99 ? i - 1 : i);
        // The last digit is the seven-digit serial modulo 7: 1000000 leaves 1, so row 0 gets
        // 04510000001.
        std::string numero = "045" + std::to_string(serie) + std::to_string(serie % 7);
        const bool hija = i % 4 != 0;
        if (!hija)
            master = numero;
        const std::string titulo = hija ? "HAWB" + std::to_string(i) : numero;
        // The order must match the kSubItem indexes, since the edit loop writes its weight at
        // kSubItemKilos. Row 7 gets 8 packages and "7,5" kilos; row 50 gets a weight of "0".
        lista.push_back({titulo,
                         {"CL", "SCL", master, "IMPORTADORA DEL SUR SA", std::to_string(1 + i % 40),
                          i % 50 == 0 ? "0" : std::to_string(i % 900) + ",5", "REPUESTOS",
                          "EXPORTADORA ANDINA LTDA"}});
    }
    return lista;
}

double Milisegundos(Reloj::duration duracion) {
    return std::chrono::duration<double, std::milli>(duracion).count();
}

}  // namespace

int main(int argc, char** argv) {
    const int filas = argc > 1 ? std::atoi(argv[1]) : 100'000;
    const int cambios = argc > 2 ? std::atoi(argv[2]) : 100'000;
    std::vector<Fila> lista = Lista(filas);

    // The separator has to agree with the decimal comma in the generated weights and with the one
    // given to RevisarGuias below.
    RevisionGuias revision(",");
    auto inicio = Reloj::now();
    revision.Reservar(filas);
    for (const Fila& fila : lista)
        revision.Agregar(fila.Vista());
    const double carga = Milisegundos(Reloj::now() - inicio);

    // A fixed seed makes each run with the same arguments draw the same rows and values, so
    // timings can be compared.
    std::mt19937 azar(1);
    inicio = Reloj::now();
    long long otras = 0;
    for (int i = 0; i < cambios; ++i) {
        Fila& fila = lista[azar() % lista.size()];
        const int indice = static_cast<int>(&fila - lista.data());
        // The row is flipped here as well as in the revision, because the full check at the end
        // reads these rows and must reach the same totals.
        fila.marcada = !fila.marcada;
        otras += revision.Marcar(indice, fila.marcada).Cantidad();
    }
    const double marcas = Milisegundos(Reloj::now() - inicio);

    inicio = Reloj::now();
    for (int i = 0; i < cambios; ++i) {
        Fila& fila = lista[azar() % lista.size()];
        const int indice = static_cast<int>(&fila - lista.data());
        fila.subItems[manifiesto::kSubItemKilos] = std::to_string(azar() % 1000) + ",25";
        fila.titulo = lista[azar() % lista.size()].titulo;  // now and then a repeated number
        // One call covers both the new weight and the new number. The measured time also includes
        // the random draws and the string copies above.
        otras += revision.Actualizar(indice, fila.Vista()).Cantidad();
    }
    const double ediciones = Milisegundos(Reloj::now() - inicio);

    inicio = Reloj::now();
    std::size_t largo = 0;
    for (int i = 0; i < cambios; ++i)
        largo += revision.TextoAvisos(static_cast<int>(azar() % lista.size())).size();
    const double textos = Milisegundos(Reloj::now() - inicio);

    // The views are made before the clock starts, so only the check itself is timed.
    std::vector<FilaRevision> vistas;
    for (const Fila& fila : lista)
        vistas.push_back(fila.Vista());
    inicio = Reloj::now();
    const auto deNuevo = manifiesto::RevisarGuias(vistas, ",");
    const double pasada = Milisegundos(Reloj::now() - inicio);
    // Changes applied one at a time must give the same totals as a check from scratch; otherwise
    // no timings are printed.
    if (!(deNuevo.totales == revision.Totales())) {
        std::fprintf(stderr, "los totales no coinciden\n");
        return 1;
    }

    const auto& totales = revision.Totales();
    std::printf("filas: %d, cambios: %d\n", filas, cambios);
    std::printf("carga de todas las filas:    %9.1f ms\n", carga);
    // Milliseconds for the whole loop become microseconds per change: 250 ms over 100,000 changes
    // is 2.5 us.
    std::printf("marcar o desmarcar una fila: %9.3f us por cambio\n", marcas * 1000 / cambios);
    std::printf("editar una fila:             %9.3f us por cambio\n", ediciones * 1000 / cambios);
    std::printf("texto de avisos de una fila: %9.3f us\n", textos * 1000 / cambios);
    std::printf("revisar toda la lista otra vez (lo que cada cambio se ahorra): %.1f ms\n", pasada);
    std::printf(
        "marcadas %lld, bultos %s, kilos %s, filas con avisos %lld (%lld otras filas "
        "redibujadas, %zu bytes de texto)\n",
        static_cast<long long>(totales.guias), totales.bultos.Texto().c_str(),
        totales.kilos.Texto().c_str(), static_cast<long long>(totales.filasConAvisos), otras,
        largo);
    return 0;
}
