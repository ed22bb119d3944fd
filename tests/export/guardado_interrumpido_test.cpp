// A save killed (SIGKILL) at every step it takes on the disk, then recovered: the three files
// must be all the earlier ones or all the new ones, with nothing else left in the folder.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <optional>

#include "apoyo/directorio_temporal.h"
#include "apoyo/sistema_real.h"
#include "base/entorno_envoltorio.h"
#include "export/corrida_exportacion.h"
#include "export/guardar_archivos.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
namespace fs = std::filesystem;

const std::set<std::string> kTres = {"BL.txt", "BLLine.txt", "Manifest.txt"};

void EscribirAnteriores(const DirectorioTemporal& dir) {
    dir.Escribir("Manifest.txt", "viejo Manifest");
    dir.Escribir("BL.txt", "viejo BL");
    dir.Escribir("BLLine.txt", "viejo BLLine");
}

// The child killed at every step needs fork and SIGKILL: these run where there are. The
// recovery itself, below, runs everywhere.
#ifndef _WIN32
std::array<ArchivoImportacion, 3> Nuevos() {
    return {{{"Manifest.txt", "nuevo Manifest"},
             {"BL.txt", "nuevo BL"},
             {"BLLine.txt", std::string(300000, 'n')}}};  // more than one block
}

enum class Estado { Anteriores, Nuevos, Ninguno, Mezcla };

Estado Contenido(const DirectorioTemporal& dir) {
    const auto nombres = dir.Nombres();
    if (nombres.empty())
        return Estado::Ninguno;
    if (nombres != kTres)
        return Estado::Mezcla;
    if (dir.Leer("Manifest.txt") == "viejo Manifest" && dir.Leer("BL.txt") == "viejo BL" &&
        dir.Leer("BLLine.txt") == "viejo BLLine")
        return Estado::Anteriores;
    const auto nuevos = Nuevos();
    for (const auto& a : nuevos)
        if (dir.Leer(a.nombre) != a.bytes)
            return Estado::Mezcla;
    return Estado::Nuevos;
}

std::string Listado(const DirectorioTemporal& dir) {
    std::string texto;
    for (const auto& n : dir.Nombres())
        texto += n + " (" + std::to_string(dir.Leer(n).size()) + " bytes)\n";
    return texto;
}

// How far the child got before it was killed: the renames it made, and whether it had turned
// to undoing them.
struct Muerte {
    int renombres = 0;
    bool deshaciendo = false;
};

// Saves in a child process that is killed just before its k-th operation on the disk
// (renaming, removing, syncing); the rename numbered `fallar`, when not 0, fails first, so
// that the child dies while it undoes. Nothing when the save ended before the k-th.
std::optional<Muerte> GuardarYMorir(const DirectorioTemporal& dir, int k, int fallar = 0) {
    int tubo[2];
    if (pipe(tubo) != 0)
        throw std::runtime_error("pipe");
    const pid_t hijo = fork();
    if (hijo < 0)
        throw std::runtime_error("fork");
    if (hijo == 0) {
        close(tubo[0]);
        int pasos = 0;
        Muerte hecho;
        const auto paso = [&] {
            if (++pasos == k) {
                if (write(tubo[1], &hecho, sizeof hecho) != sizeof hecho)
                    _exit(3);
                for (;;)
                    pause();  // until the parent's SIGKILL
            }
        };
        // Every operation on the disk is a step; the rename numbered `fallar` fails.
        struct Moribundo : EntornoEnvoltorio {
            using EntornoEnvoltorio::EntornoEnvoltorio;
            std::function<void()> paso;
            Muerte* hecho = nullptr;
            int fallar = 0;
            int intentos = 0;
            void Renombrar(const fs::path& desde, const fs::path& hacia) override {
                paso();
                if (++intentos == fallar) {
                    throw fs::filesystem_error(
                        "rename", desde, hacia,
                        std::make_error_code(std::errc::device_or_resource_busy));
                }
                EntornoEnvoltorio::Renombrar(desde, hacia);
                ++hecho->renombres;
                hecho->deshaciendo = hecho->deshaciendo || hacia.string().ends_with(".deshacer");
            }
            void Borrar(const fs::path& archivo) override {
                paso();
                EntornoEnvoltorio::Borrar(archivo);
            }
            void SincronizarArchivo(const fs::path& archivo) override {
                paso();
                EntornoEnvoltorio::SincronizarArchivo(archivo);
            }
            void SincronizarCarpeta(const fs::path& carpeta) override {
                paso();
                EntornoEnvoltorio::SincronizarCarpeta(carpeta);
            }
        } sistema(prueba::SistemaReal());
        sistema.paso = paso;
        sistema.hecho = &hecho;
        sistema.fallar = fallar;
        try {
            GuardarArchivosImportacion(sistema, dir.Texto(), Nuevos());
        } catch (const ErrorGuardado&) {
        }
        _exit(0);
    }
    close(tubo[1]);
    Muerte muerte;
    const bool murio = read(tubo[0], &muerte, sizeof muerte) == sizeof muerte;
    close(tubo[0]);
    if (murio)
        kill(hijo, SIGKILL);
    int estado = 0;
    waitpid(hijo, &estado, 0);
    if (!murio)
        return std::nullopt;
    EXPECT_TRUE(WIFSIGNALED(estado) && WTERMSIG(estado) == SIGKILL);
    return muerte;
}

// Every step of a save, over three earlier files and over none; recovered by the program's
// start-up or by the next save.
struct Caso {
    bool conAnteriores;
    bool porOtroGuardado;
    int fallar;
};

class MuerteDuranteElGuardado : public testing::TestWithParam<Caso> {};

TEST_P(MuerteDuranteElGuardado, LaRecuperacionDejaTodoViejoOTodoNuevo) {
    const Caso caso = GetParam();
    int muertes = 0;
    for (int k = 1;; ++k) {
        const DirectorioTemporal dir;
        if (caso.conAnteriores)
            EscribirAnteriores(dir);
        const auto muerte = GuardarYMorir(dir, k, caso.fallar);
        if (!muerte)
            break;
        ++muertes;
        if (caso.porOtroGuardado) {
            // The next save finishes or undoes the interrupted one first, then replaces the
            // whole set with its own.
            const std::array<ArchivoImportacion, 3> otros = {
                {{"Manifest.txt", "otro M"}, {"BL.txt", "otro B"}, {"BLLine.txt", "otro L"}}};
            GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), otros);
            EXPECT_EQ(dir.Nombres(), kTres) << "paso " << k;
            for (const auto& a : otros)
                EXPECT_EQ(dir.Leer(a.nombre), a.bytes) << "paso " << k;
            continue;
        }
        RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
        const Estado estado = Contenido(dir);
        const Estado anterior = caso.conAnteriores ? Estado::Anteriores : Estado::Ninguno;
        if (muerte->deshaciendo) {
            EXPECT_EQ(estado, anterior) << "paso " << k << "\n" << Listado(dir);
        } else if (muerte->renombres > 0) {
            EXPECT_EQ(estado, Estado::Nuevos) << "paso " << k << "\n" << Listado(dir);
        } else {
            EXPECT_TRUE(estado == anterior || estado == Estado::Nuevos) << "paso " << k << "\n"
                                                                        << Listado(dir);
        }
    }
    EXPECT_GT(muertes, 8);
}

INSTANTIATE_TEST_SUITE_P(CadaPaso, MuerteDuranteElGuardado,
                         testing::Values(Caso{true, false, 0}, Caso{false, false, 0},
                                         Caso{true, true, 0}, Caso{true, false, 1},
                                         Caso{true, false, 4}, Caso{true, false, 6},
                                         Caso{false, false, 2}));

// A save killed just after it put its new Manifest.txt in place: the journal and the other two
// new files are left.
void DejarGuardadoAMedias(const DirectorioTemporal& dir) {
    for (int k = 1;; ++k) {
        for (const auto& n : dir.Nombres())
            fs::remove_all(dir.Ruta() / n);
        EscribirAnteriores(dir);
        const auto muerte = GuardarYMorir(dir, k);
        ASSERT_TRUE(muerte.has_value());
        if (muerte->renombres == 2)
            break;
    }
    ASSERT_EQ(dir.Leer("Manifest.txt"), "nuevo Manifest");
    ASSERT_EQ(dir.Leer("BL.txt"), "viejo BL");
}

// The process id in a journal's name says nothing once the process is gone: another may have
// it (after a reboot any may). Under the folder's lock nothing else is saving, so the journal
// is carried out whatever runs under that id.
TEST(RecuperarGuardados, UnDiarioSeTerminaAunqueSuProcesoParezcaVivo) {
    const DirectorioTemporal dir;
    DejarGuardadoAMedias(dir);
    struct TodosVivos : EntornoEnvoltorio {
        using EntornoEnvoltorio::EntornoEnvoltorio;
        bool ProcesoVivo(long) override { return true; }
    } sistema(prueba::SistemaReal());
    RecuperarGuardados(sistema, dir.Texto(), kArchivosImportacion);
    EXPECT_EQ(Contenido(dir), Estado::Nuevos) << Listado(dir);
}

// A journal left while a newer set was written past it (by a program that did not see it)
// must not be replayed over that set: it goes, and the newer files stay whole.
TEST(RecuperarGuardados, UnDiarioSuperadoPorOtroGuardadoNoSeRepite) {
    const DirectorioTemporal dir;
    DejarGuardadoAMedias(dir);
    const std::map<std::string, std::string> masNuevos = {{"Manifest.txt", "más nuevo M"},
                                                          {"BL.txt", "más nuevo BL"},
                                                          {"BLLine.txt", "más nuevo BLLine"}};
    for (const auto& [nombre, bytes] : masNuevos) {
        fs::remove(dir.Ruta() / nombre);
        dir.Escribir(nombre, bytes);
    }
    RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
    EXPECT_EQ(dir.Nombres(), kTres) << Listado(dir);
    for (const auto& [nombre, bytes] : masNuevos)
        EXPECT_EQ(dir.Leer(nombre), bytes);
}

// Another process, on this machine or another, holds the folder's lock while it saves: what
// its save has on the disk is not touched, and a save waits for it.
TEST(RecuperarGuardados, LoDeUnGuardadoEnCursoEnOtroProcesoNoSeToca) {
    const DirectorioTemporal dir;
    DejarGuardadoAMedias(dir);
    const auto sinBloqueo = [&dir] {
        auto nombres = dir.Nombres();
        nombres.erase(".guardado.bloqueo");  // a killed save's, or the child's
        return nombres;
    };
    const auto antes = sinBloqueo();
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t hijo = fork();
    if (hijo == 0) {
        auto bloqueo = prueba::SistemaReal().TomarBloqueo(dir.Ruta() / ".guardado.bloqueo");
        const char listo = bloqueo && bloqueo->Efectivo() ? 's' : 'n';
        if (write(tubo[1], &listo, 1) != 1)
            _exit(3);
        for (;;)
            pause();  // until the parent's SIGKILL, which lets go of the lock
    }
    char listo = 0;
    ASSERT_EQ(read(tubo[0], &listo, 1), 1);
    ASSERT_EQ(listo, 's');
    RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
    EXPECT_EQ(sinBloqueo(), antes) << Listado(dir);

    try {
        GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), Nuevos(),
                                   std::chrono::milliseconds(100));
        ADD_FAILURE() << "the save should wait, then give up";
    } catch (const ErrorGuardado& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Otro guardado en " + dir.Texto() +
                      " sigue en curso, desde este equipo o desde otro; vuelva a intentarlo "
                      "cuando termine.");
    }
    EXPECT_EQ(dir.Leer("BL.txt"), "viejo BL");

    kill(hijo, SIGKILL);
    waitpid(hijo, nullptr, 0);
    close(tubo[0]);
    close(tubo[1]);
    GuardarArchivosImportacion(prueba::SistemaReal(), dir.Texto(), Nuevos());
    EXPECT_EQ(Contenido(dir), Estado::Nuevos) << Listado(dir);
}

#endif  // _WIN32

// A save under way holds the folder's lock: its files are not touched until it lets go.
TEST(RecuperarGuardados, LoDeUnGuardadoEnCursoNoSeToca) {
    const DirectorioTemporal dir;
    EscribirAnteriores(dir);
    dir.Escribir(".Manifest.txt.4242-0123456789ab.nuevo", "de otro");
    dir.Escribir(".guardado.4242-0123456789ab.diario",
                 "guardado de manifiesto\n1 Manifest.txt\nfin\n");
    {
        auto bloqueo = prueba::SistemaReal().TomarBloqueo(dir.Ruta() / ".guardado.bloqueo");
        ASSERT_TRUE(bloqueo && bloqueo->Efectivo());
        const auto antes = dir.Nombres();
        RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
        EXPECT_EQ(dir.Nombres(), antes);
        EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
    }
    RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
    EXPECT_EQ(dir.Nombres(), kTres);
    EXPECT_EQ(dir.Leer("Manifest.txt"), "de otro");
}

TEST(RecuperarGuardados, SoloBorraLoQueLlevaSuNombre) {
    const DirectorioTemporal dir;
    EscribirAnteriores(dir);
    const std::set<std::string> ajenos = {".Manifest.txt.nuevo", ".BL.txt.12-xyz.nuevo",
                                          ".guardado.diario", "BL.txt.1-0123456789ab.nuevo",
                                          ".BL.txt.0123456789ab.anterior"};
    for (const auto& nombre : ajenos)
        dir.Escribir(nombre, "ajeno");
    dir.Escribir(".BL.txt.77-0123456789ab.nuevo", "huerfano");
    RecuperarGuardados(prueba::SistemaReal(), dir.Texto(), kArchivosImportacion);
    auto esperado = kTres;
    esperado.insert(ajenos.begin(), ajenos.end());
    EXPECT_EQ(dir.Nombres(), esperado);
}

}  // namespace
}  // namespace manifiesto
