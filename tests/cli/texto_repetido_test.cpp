#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/memoria_limitada.h"
#include "base/error.h"
#include "cli/proceso_hijo.h"
#include "xlsx/libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EjecutarPrograma;

// One shared string of 1 MiB in the Consignatario column of 2,000 rows: the workbook stores it
// once, the list once per row, 2 GiB in all.
void EscribirTextoRepetido(const std::filesystem::path& ruta) {
    std::string largo(std::size_t{1} << 20, ' ');
    for (std::size_t i = 0; i < largo.size(); ++i)
        largo[i] = static_cast<char>('A' + (i * 7 + i / 26) % 26);
    std::string filas;
    for (int i = 0; i < 2000; ++i) {
        const std::string r = std::to_string(5 + i);
        filas += "<row r=\"" + r + "\"><c r=\"A" + r +
                 "\" t=\"inlineStr\"><is><t>045</t></is></c>" + "<c r=\"D" + r +
                 "\" t=\"inlineStr\"><is><t>" + std::to_string(10000000 + i) +
                 "</t></is></c><c r=\"I" + r + "\" t=\"s\"><v>0</v></c></row>";
    }
    prueba::EscribirZip(ruta, prueba::LibroMinimo(filas, "<si><t>" + largo + "</t></si>"));
}

// The commands that keep the rows, run under a cap on their address space (with prlimit). Above
// what the list may hold in text they stop at that limit and name it; below it, memory runs out
// first. Either way a message and status 1, never an abort.
TEST(TextoRepetido, ExportarYRevisarTerminanConUnMensaje) {
    if (!prueba::kHayTopeDeMemoria)
        GTEST_SKIP() << "sin tope de memoria aquí";
    if (!std::filesystem::exists("/usr/bin/prlimit"))
        GTEST_SKIP() << "sin prlimit";
    const DirectorioTemporal dir;
    EscribirTextoRepetido(dir.Ruta() / "repetido.xlsx");

    struct Caso {
        std::uint64_t tope;
        std::vector<std::string> mensajes;  // any of them: where memory runs out may vary
    };
    const std::vector<Caso> casos{
        {std::uint64_t{1} << 30,
         {"No se pudo leer el libro «repetido.xlsx»: sus guías suman más de 256 MiB de texto, lo "
          "más que admite la lista (la lectura se detuvo en la guía 256); suele deberse a un "
          "texto muy largo repetido en muchas filas\n"}},
        {std::uint64_t{160} << 20,
         {"No se pudo leer el libro «repetido.xlsx»: memoria insuficiente\n",
          std::string(kMensajeSinMemoria) + "\n"}},
    };
    const std::vector<std::vector<std::string>> comandos{
        {"exportar", "repetido.xlsx", "--vuelo", "XX1234", "--fecha", "2024-01-15", "--directorio",
         "."},
        {"revisar", "repetido.xlsx"},
    };
    for (const Caso& caso : casos) {
        for (const auto& comando : comandos) {
            std::vector<std::string> argumentos{"--as=" + std::to_string(caso.tope),
                                                MANIFIESTO_CLI};
            argumentos.insert(argumentos.end(), comando.begin(), comando.end());
            const auto r = EjecutarPrograma("/usr/bin/prlimit", argumentos,
                                            {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"}, dir.Ruta());
            EXPECT_EQ(r.codigo, 1) << comando[0] << " " << caso.tope << ": " << r.errores;
            EXPECT_NE(std::find(caso.mensajes.begin(), caso.mensajes.end(), r.errores),
                      caso.mensajes.end())
                << comando[0] << " " << caso.tope << ": " << r.errores;
            EXPECT_EQ(r.salida, "") << comando[0];
            EXPECT_FALSE(std::filesystem::exists(dir.Ruta() / "Manifest.txt"));
        }
    }
}

}  // namespace
}  // namespace manifiesto
