// Times "Procesar" over 100,000 ticked rows (building the lines and saving the three files all
// or nothing) against the floor: writing the same bytes to three files and nothing else.
// Usage: banco_exportacion [ROWS] [REPETITIONS]

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "export/corrida_exportacion.h"

namespace {

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

// The run's messages end the benchmark: a run that stops measures nothing.
class AvisosQueTerminan : public manifiesto::AvisosExportacion {
  public:
    void MensajeError(const std::string& mensaje, const std::string&) override {
        std::fprintf(stderr, "%s\n", mensaje.c_str());
        std::exit(1);
    }
};

double Segundos(Reloj::duration duracion) {
    return std::chrono::duration<double>(duracion).count();
}

double Mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    return valores[valores.size() / 2];
}

// On a shared machine the quickest of several runs is the one least disturbed by the others;
// the median is printed beside it.
double Minimo(const std::vector<double>& valores) {
    return *std::min_element(valores.begin(), valores.end());
}

std::string Leer(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(archivo), {}};
}

}  // namespace

int main(int argc, char** argv) {
    const int filas = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 7;

    std::vector<manifiesto::FilaGuia> lista;
    for (int i = 0; i < filas; ++i) {
        manifiesto::FilaGuia& fila = lista.emplace_back(std::to_string(12345678901LL + i));
        for (const std::string& texto :
             {std::string("CL"), std::string("SCL"), std::string("99987654321"),
              "IMPORTADORA DEL SUR SA " + std::to_string(i % 97), std::to_string(1 + i % 40),
              std::to_string(i % 1000) + "." + std::to_string(i % 10),
              std::string("REPUESTOS Y ACCESORIOS"), std::string("EXPORTADORA ANDINA LTDA")})
            fila.AgregarSubItem(texto);
        fila.Marcar(true);
    }

    const fs::path base = fs::temp_directory_path() / "manifiesto-banco-exportacion";
    const fs::path exportados = base / "exportados";
    const fs::path copias = base / "copias";
    fs::create_directories(exportados);
    fs::create_directories(copias);
    const auto ansi = manifiesto::PaginaCodigosDelSistema();
    const manifiesto::EntornoExportacion entorno{
        .directorioImportacion = [&] { return exportados.string(); },
        .regional = [] { return manifiesto::ConfiguracionRegional{}; },
        .ansi = *ansi,
    };
    const manifiesto::DatosVuelo vuelo{"XX1234", "15/01/2024", 0, "CL SCL"};
    AvisosQueTerminan avisos;

    // What no export can do without: reading every ticked row's texts.
    std::vector<double> leer;
    for (int r = 0; r < repeticiones; ++r) {
        const auto inicio = Reloj::now();
        std::size_t suma = 0;
        std::string texto;
        for (const manifiesto::FilaGuia& fila : lista) {
            if (!fila.Marcada())
                continue;
            texto = fila.Titulo();
            suma += texto.size();
            for (int i = 0; i < 8; ++i) {
                texto = fila.SubItem(i);
                suma += texto.size();
            }
        }
        leer.push_back(Segundos(Reloj::now() - inicio));
        if (suma == 0)
            std::printf("lista vacia\n");
    }

    std::vector<double> exportar, escribir;
    for (int r = 0; r < repeticiones; ++r) {
        const auto inicio = Reloj::now();
        manifiesto::EjecutarExportacion(vuelo, lista, avisos, entorno);
        exportar.push_back(Segundos(Reloj::now() - inicio));
    }

    const char* nombres[] = {"Manifest.txt", "BL.txt", "BLLine.txt"};
    std::vector<std::string> bytes;
    std::size_t total = 0;
    for (const char* nombre : nombres) {
        bytes.push_back(Leer(exportados / nombre));
        total += bytes.back().size();
    }
    for (int r = 0; r < repeticiones; ++r) {
        const auto inicio = Reloj::now();
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::ofstream archivo(copias / nombres[i], std::ios::binary | std::ios::trunc);
            archivo.write(bytes[i].data(), static_cast<std::streamsize>(bytes[i].size()));
        }
        escribir.push_back(Segundos(Reloj::now() - inicio));
    }
    fs::remove_all(base);

    std::printf("filas marcadas:             %d\n", filas);
    std::printf("bytes de los tres archivos: %zu\n", total);
    std::printf("                            la menor   mediana  (de %d)\n", repeticiones);
    const auto fila = [](const char* nombre, const std::vector<double>& tiempos) {
        std::printf("%-27s %7.1f ms %7.1f ms\n", nombre, Minimo(tiempos) * 1000,
                    Mediana(tiempos) * 1000);
    };
    fila("construir y guardar:", exportar);
    fila("solo escribir los bytes:", escribir);
    fila("solo leer la lista:", leer);
    std::printf("relacion (piso = escribir): %7.2fx %7.2fx  (objetivo: 3x o menos)\n",
                Minimo(exportar) / Minimo(escribir), Mediana(exportar) / Mediana(escribir));
    return 0;
}
