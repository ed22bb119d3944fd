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
#include <map>
#include <optional>

#include "apoyo/directorio_temporal.h"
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
        OperacionesArchivo op;
        int intentos = 0;
        op.renombrar = [&](const fs::path& desde, const fs::path& hacia) {
            paso();
            if (++intentos == fallar) {
                throw fs::filesystem_error(
                    "rename", desde, hacia,
                    std::make_error_code(std::errc::device_or_resource_busy));
            }
            RenombrarArchivo(desde, hacia);
            ++hecho.renombres;
            hecho.deshaciendo = hecho.deshaciendo || hacia.string().ends_with(".deshacer");
        };
        op.borrar = [&](const fs::path& archivo) {
            paso();
            fs::remove(archivo);
        };
        op.sincronizarArchivo = [&](const fs::path& archivo) {
            paso();
            SincronizarArchivo(archivo);
        };
        op.sincronizarCarpeta = [&](const fs::path& carpeta) {
            paso();
            SincronizarCarpeta(carpeta);
        };
        try {
            GuardarArchivosImportacion(dir.Texto(), Nuevos(), op);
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
            GuardarArchivosImportacion(dir.Texto(), otros);
            EXPECT_EQ(dir.Nombres(), kTres) << "paso " << k;
            for (const auto& a : otros)
                EXPECT_EQ(dir.Leer(a.nombre), a.bytes) << "paso " << k;
            continue;
        }
        RecuperarGuardados(dir.Texto(), kArchivosImportacion);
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
    OperacionesArchivo op;
    op.procesoVivo = [](long) { return true; };
    RecuperarGuardados(dir.Texto(), kArchivosImportacion, op);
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
    RecuperarGuardados(dir.Texto(), kArchivosImportacion);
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
        auto bloqueo = BloqueoArchivo::Tomar(dir.Ruta() / ".guardado.bloqueo");
        const char listo = bloqueo && bloqueo->Efectivo() ? 's' : 'n';
        if (write(tubo[1], &listo, 1) != 1)
            _exit(3);
        for (;;)
            pause();  // until the parent's SIGKILL, which lets go of the lock
    }
    char listo = 0;
    ASSERT_EQ(read(tubo[0], &listo, 1), 1);
    ASSERT_EQ(listo, 's');
    RecuperarGuardados(dir.Texto(), kArchivosImportacion);
    EXPECT_EQ(sinBloqueo(), antes) << Listado(dir);

    OperacionesArchivo op;
    op.esperaBloqueo = std::chrono::milliseconds(100);
    try {
        GuardarArchivosImportacion(dir.Texto(), Nuevos(), op);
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
    GuardarArchivosImportacion(dir.Texto(), Nuevos());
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
        auto bloqueo = BloqueoArchivo::Tomar(dir.Ruta() / ".guardado.bloqueo");
        ASSERT_TRUE(bloqueo && bloqueo->Efectivo());
        const auto antes = dir.Nombres();
        RecuperarGuardados(dir.Texto(), kArchivosImportacion);
        EXPECT_EQ(dir.Nombres(), antes);
        EXPECT_EQ(dir.Leer("Manifest.txt"), "viejo Manifest");
    }
    RecuperarGuardados(dir.Texto(), kArchivosImportacion);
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
    RecuperarGuardados(dir.Texto(), kArchivosImportacion);
    auto esperado = kTres;
    esperado.insert(ajenos.begin(), ajenos.end());
    EXPECT_EQ(dir.Nombres(), esperado);
}

}  // namespace
}  // namespace manifiesto
