// The save's recovery: whatever others left in the import folder (journals of any text, files,
// folders and links under the names a save uses), a save touches nothing outside the three
// files and its own hidden ones, and when it succeeds the three files are its own, whole.

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "apoyo/directorio_temporal.h"
#include "export/corrida_exportacion.h"
#include "export/guardar_archivos.h"
#include "platform/entorno_sistema.h"

namespace {

namespace fs = std::filesystem;
using manifiesto::ArchivoImportacion;

// Each content differs from the others, so bytes that end up under the wrong name fail the final
// comparison.
const std::array<ArchivoImportacion, 3> kNuevos = {
    {{"Manifest.txt", "nuevo M"}, {"BL.txt", "nuevo BL"}, {"BLLine.txt", "nuevo BLLine"}}};

// Gives a single path component: a destination itself, the lock's name, free text, or a hidden
// name put together like those of a save, such as ".BL.txt.1-0123456789ab.nuevo".
std::string NombreDeArchivo(FuzzedDataProvider& entrada) {
    static constexpr const char* kPropios[] = {"Manifest.txt", "BL.txt", "BLLine.txt",
                                               "guardado",     "..",     "victima.txt"};
    // The first two have the form recovery accepts, digits, a hyphen and twelve hexadecimal
    // digits; "12-xyz" doesn't, so files bearing it must be passed over.
    static constexpr const char* kIds[] = {"1-0123456789ab", "999999-aaaaaaaaaaaa", "12-xyz"};
    static constexpr const char* kTipos[] = {".nuevo", ".anterior", ".diario", ".deshacer", ""};
    switch (entrada.ConsumeIntegralInRange(0, 3)) {
        case 0:
            return kPropios[entrada.ConsumeIntegralInRange<std::size_t>(0, 2)];
        case 1:
            return ".guardado.bloqueo";
        case 2: {
            std::string libre = entrada.ConsumeRandomLengthString(24);
            // With a slash left in, the planting itself could reach outside the folder; "../a"
            // becomes ".._a".
            for (char& c : libre)
                if (c == '/' || c == '\0')
                    c = '_';
            // These three can't name a new entry, so "x" stands in for them.
            return libre.empty() || libre == "." || libre == ".." ? "x" : libre;
        }
        default:
            return std::string(".") + entrada.PickValueInArray(kPropios) + "." +
                   entrada.PickValueInArray(kIds) + entrada.PickValueInArray(kTipos);
    }
}

// Random bytes would seldom get past a journal's first line, so about half the contents start with
// a valid-looking heading, which lets the fuzzer reach the parsing of the lines below it.
std::string Contenido(FuzzedDataProvider& entrada) {
    if (!entrada.ConsumeBool())
        return entrada.ConsumeRandomLengthString(64);
    // A journal's shape, with lines of any text.
    std::string texto =
        entrada.ConsumeBool() ? "guardado de manifiesto 2\n" : "guardado de manifiesto\n";
    for (int i = entrada.ConsumeIntegralInRange(0, 4); i > 0; --i)
        texto += entrada.ConsumeRandomLengthString(40) + "\n";
    // Without "fin" the text is like a journal whose writing was cut short.
    return entrada.ConsumeBool() ? texto + "fin\n" : texto;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
    FuzzedDataProvider entrada(datos, tamano);
    const manifiesto::prueba::DirectorioTemporal raiz;
    const fs::path importar = raiz.Ruta() / "importar";
    // The victim sits beside the import folder, within reach of "..", and its text must be the
    // same at the end.
    const fs::path victima = raiz.Ruta() / "victima.txt";
    fs::create_directory(importar);
    raiz.Escribir("victima.txt", "intacta");

    // Failures to plant are ignored: a folder with fewer leftovers is still a valid case.
    for (int i = entrada.ConsumeIntegralInRange(0, 8); i > 0; --i) {
        const fs::path ruta = importar / NombreDeArchivo(entrada);
        std::error_code ignorado;
        // Planting writes no file through a link planted before it: only the save is on trial.
        if (fs::exists(fs::symlink_status(ruta, ignorado)))
            continue;
        switch (entrada.ConsumeIntegralInRange(0, 3)) {
            case 0:
                fs::create_directories(ruta, ignorado);
                break;
            case 1:
                // Both targets lead to the same victim, one by its full path and the other
                // relative to the import folder.
                fs::create_symlink(entrada.ConsumeBool() ? victima : fs::path("../victima.txt"),
                                   ruta, ignorado);
                break;
            // Takes two of the four values, so plain files turn up more often than folders or
            // links.
            default: {
                const std::string bytes = Contenido(entrada);
                std::ofstream(ruta, std::ios::binary)
                    .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            }
        }
    }

    static manifiesto::EntornoSistema sistema;
    bool guardado = false;
    try {
        // Recovery runs alone first, then the save meets whatever it left. Refusing with
        // ErrorGuardado is a valid result for either; another exception escapes and counts as a
        // crash.
        manifiesto::RecuperarGuardados(sistema, importar.string(),
                                       manifiesto::kArchivosImportacion);
    } catch (const manifiesto::ErrorGuardado&) {
    }
    try {
        manifiesto::GuardarArchivosImportacion(sistema, importar.string(), kNuevos,
                                               std::chrono::milliseconds(0));
        // Reached only when the save returns, so one that threw isn't held to the check of
        // contents below.
        guardado = true;
    } catch (const manifiesto::ErrorGuardado&) {
    }

    // Outside the folder nothing changed.
    std::set<std::string> fuera;
    for (const auto& e : fs::directory_iterator(raiz.Ruta()))
        fuera.insert(e.path().filename().string());
    // The status is that of the entry itself: a victim replaced by a link to a file with the same
    // text would still abort.
    if (fuera != std::set<std::string>{"importar", "victima.txt"} ||
        !fs::is_regular_file(fs::symlink_status(victima)) ||
        manifiesto::prueba::LeerArchivo(victima) != "intacta")
        std::abort();
    // A save that succeeded left its three files, whole.
    if (guardado) {
        // A planted link left at a destination fails here even if what it points to reads the
        // same.
        for (const auto& a : kNuevos) {
            if (!fs::is_regular_file(fs::symlink_status(importar / a.nombre)) ||
                manifiesto::prueba::LeerArchivo(importar / a.nombre) != a.bytes)
                std::abort();
        }
    }
    return 0;
}
