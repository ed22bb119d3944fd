// Times "Procesar" over 100,000 ticked rows (building the lines and saving the three files all
// or nothing) against the floor: writing the same bytes to three files and nothing else.
// Usage: banco_exportacion [ROWS] [REPETITIONS]
//
// Other programs share the machine, so wall-clock times vary several-fold from run to run. The
// figure compared is the process's CPU time (user and system: building the lines, and the
// kernel's copying into the page cache), the median of the repetitions, the two sides taken in
// turns so that a disturbance falls on both. Wall-clock medians are printed beside it.
// Sending the files to the disk (fsync) is waiting, not work: it is measured apart, the save
// as the program makes it against writing the same bytes and syncing them.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/entorno_envoltorio.h"
#include "export/corrida_exportacion.h"
#include "platform/entorno_sistema.h"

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

struct Tiempo {
    double reloj = 0;    // wall-clock seconds
    double cpu = 0;      // this process's CPU seconds
    double sistema = 0;  // the part of them spent in the kernel
};

double CpuAhora() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The kernel's share is told apart by its own accounting, which samples at each clock tick:
// one run's figure is coarse, the median of several is not.
double SistemaAhora() {
    rusage uso{};
    getrusage(RUSAGE_SELF, &uso);
    return static_cast<double>(uso.ru_stime.tv_sec) +
           static_cast<double>(uso.ru_stime.tv_usec) * 1e-6;
}

template <typename F>
Tiempo Medir(F&& hacer) {
    const auto inicio = Reloj::now();
    const double cpu = CpuAhora();
    const double sistema = SistemaAhora();
    hacer();
    return {std::chrono::duration<double>(Reloj::now() - inicio).count(), CpuAhora() - cpu,
            SistemaAhora() - sistema};
}

double Mediana(std::vector<double> valores) {
    std::sort(valores.begin(), valores.end());
    const std::size_t n = valores.size();
    return n % 2 == 1 ? valores[n / 2] : (valores[n / 2 - 1] + valores[n / 2]) / 2;
}

double MedianaDe(const std::vector<Tiempo>& tiempos, double Tiempo::*campo) {
    std::vector<double> valores;
    for (const auto& t : tiempos)
        valores.push_back(t.*campo);
    return Mediana(valores);
}

std::string Leer(const fs::path& ruta) {
    std::ifstream archivo(ruta, std::ios::binary);
    return {std::istreambuf_iterator<char>(archivo), {}};
}

}  // namespace

int main(int argc, char** argv) {
    const int filas = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int repeticiones = argc > 2 ? std::atoi(argv[2]) : 15;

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
    manifiesto::EntornoSistema sistema;
    // The same machine without the waits for the disk, to time what the program itself does.
    struct SinSincronizar : manifiesto::EntornoEnvoltorio {
        using EntornoEnvoltorio::EntornoEnvoltorio;
        void SincronizarArchivo(const fs::path&) override {}
        void SincronizarCarpeta(const fs::path&) override {}
    } rapido(sistema);
    const auto ansi = sistema.PaginaCodigos();
    manifiesto::EntornoExportacion durable{
        .directorioImportacion = [&] { return exportados.string(); },
        .regional = [] { return manifiesto::ConfiguracionRegional{}; },
        .ansi = *ansi,
        .sistema = sistema,
    };
    manifiesto::EntornoExportacion sinSincronizar{
        .directorioImportacion = [&] { return exportados.string(); },
        .regional = [] { return manifiesto::ConfiguracionRegional{}; },
        .ansi = *ansi,
        .sistema = rapido,
    };
    const manifiesto::DatosVuelo vuelo{"XX1234", "15/01/2024", 0, "CL SCL"};
    AvisosQueTerminan avisos;
    manifiesto::EjecutarExportacion(vuelo, lista, avisos, sinSincronizar);

    const char* nombres[] = {"Manifest.txt", "BL.txt", "BLLine.txt"};
    std::vector<std::string> bytes;
    std::size_t total = 0;
    for (const char* nombre : nombres) {
        bytes.push_back(Leer(exportados / nombre));
        total += bytes.back().size();
    }
    const auto escribir = [&](bool sincronizar) {
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::ofstream archivo(copias / nombres[i], std::ios::binary | std::ios::trunc);
            archivo.write(bytes[i].data(), static_cast<std::streamsize>(bytes[i].size()));
            archivo.close();
            if (sincronizar)
                sistema.SincronizarArchivo(copias / nombres[i]);
        }
        if (sincronizar)
            sistema.SincronizarCarpeta(copias);
    };

    // What no export can do without: copying every ticked row's texts out of the list.
    std::string titulo;
    std::array<std::string, 8> subItems;
    std::size_t suma = 0;
    const auto leer = [&] {
        for (const manifiesto::FilaGuia& fila : lista) {
            if (!fila.Marcada())
                continue;
            titulo.assign(fila.Titulo());
            for (int i = 0; i < 8; ++i)
                subItems[static_cast<std::size_t>(i)].assign(fila.SubItem(i));
            suma += titulo.size() + subItems[7].size();
        }
    };

    std::vector<Tiempo> exportar, piso, lectura, exportarDurable, pisoDurable;
    for (int r = 0; r < repeticiones; ++r) {
        exportar.push_back(
            Medir([&] { manifiesto::EjecutarExportacion(vuelo, lista, avisos, sinSincronizar); }));
        piso.push_back(Medir([&] { escribir(false); }));
        lectura.push_back(Medir(leer));
    }
    const int durables = std::max(1, repeticiones / 3);
    for (int r = 0; r < durables; ++r) {
        exportarDurable.push_back(
            Medir([&] { manifiesto::EjecutarExportacion(vuelo, lista, avisos, durable); }));
        pisoDurable.push_back(Medir([&] { escribir(true); }));
    }
    fs::remove_all(base);
    if (suma == 0)
        std::printf("lista vacia\n");

    std::printf("filas marcadas:             %d\n", filas);
    std::printf("bytes de los tres archivos: %zu\n", total);
    std::printf("medianas de %d repeticiones:     CPU        reloj     sistema\n", repeticiones);
    const auto fila = [](const char* nombre, const std::vector<Tiempo>& tiempos) {
        std::printf(
            "%-30s %8.3f ms %9.3f ms %8.3f ms\n", nombre, MedianaDe(tiempos, &Tiempo::cpu) * 1000,
            MedianaDe(tiempos, &Tiempo::reloj) * 1000, MedianaDe(tiempos, &Tiempo::sistema) * 1000);
    };
    fila("construir y guardar:", exportar);
    fila("solo escribir los bytes:", piso);
    fila("solo leer la lista:", lectura);
    std::printf("relacion (piso = escribir):    %6.2fx %8.2fx  (objetivo: 2x o menos en CPU)\n",
                MedianaDe(exportar, &Tiempo::cpu) / MedianaDe(piso, &Tiempo::cpu),
                MedianaDe(exportar, &Tiempo::reloj) / MedianaDe(piso, &Tiempo::reloj));
    std::printf("con fsync, medianas de %d:\n", durables);
    fila("  construir y guardar:", exportarDurable);
    fila("  escribir y sincronizar:", pisoDurable);
    return 0;
}
