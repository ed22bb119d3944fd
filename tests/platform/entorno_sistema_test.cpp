// The machine as the domain sees it: each file call that the system refuses names its path and
// carries the reason of that very call, and a wrapper changes one call while the rest reach
// the system.

#include "platform/entorno_sistema.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "apoyo/directorio_temporal.h"
#include "base/entorno_envoltorio.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
namespace fs = std::filesystem;

struct Negativa {
    const char* que;
    // Makes the call that must fail, after setting the path it must name.
    std::function<void(Entorno&, const DirectorioTemporal&, fs::path& nombrada)> llamar;
};

class NegativaDelSistema : public testing::TestWithParam<Negativa> {};

TEST_P(NegativaDelSistema, NombraLaRutaYTraeSuMotivo) {
    const DirectorioTemporal dir;
    EntornoSistema sistema;
    fs::path nombrada;
    try {
        GetParam().llamar(sistema, dir, nombrada);
        FAIL() << GetParam().que << ": the system should refuse";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.path1(), nombrada) << GetParam().que;
        EXPECT_NE(error.code().value(), 0) << GetParam().que;
        EXPECT_FALSE(sistema.TextoError(error.code()).empty());
    }
}

const fs::path kFalta = "falta";

INSTANTIATE_TEST_SUITE_P(
    CadaLlamada, NegativaDelSistema,
    testing::Values(Negativa{"crear en una carpeta que falta",
                             [](Entorno& s, const DirectorioTemporal& d, fs::path& ruta) {
                                 ruta = d.Ruta() / kFalta / "a.txt";
                                 s.CrearArchivo(ruta);
                             }},
                    Negativa{"abrir un archivo que falta",
                             [](Entorno& s, const DirectorioTemporal& d, fs::path& ruta) {
                                 ruta = d.Ruta() / kFalta;
                                 s.AbrirArchivo(ruta);
                             }},
                    Negativa{"renombrar un archivo que falta",
                             [](Entorno& s, const DirectorioTemporal& d, fs::path& ruta) {
                                 ruta = d.Ruta() / kFalta;
                                 s.Renombrar(ruta, d.Ruta() / "otro");
                             }},
                    Negativa{"sincronizar un archivo que falta",
                             [](Entorno& s, const DirectorioTemporal& d, fs::path& ruta) {
                                 ruta = d.Ruta() / kFalta;
                                 s.SincronizarArchivo(ruta);
                             }}),
    [](const testing::TestParamInfo<Negativa>& caso) {
        std::string nombre;
        for (const char c : std::string(caso.param.que))
            nombre += c == ' ' ? '_' : c;
        return nombre;
    });

// A device that takes no bytes: the failure surfaces at a write or at the close, and whichever
// call it is reports the device's own reason, not one a later call left behind.
TEST(EntornoSistema, UnaEscrituraQueFallaTraeElMotivoDeEsaLlamada) {
    const fs::path lleno = "/dev/full";
    if (!fs::exists(lleno))
        GTEST_SKIP() << "no /dev/full on this system";
    EntornoSistema sistema;
    auto archivo = sistema.CrearArchivo(lleno);
    try {
        archivo->Escribir(std::string(1 << 20, 'x'));
        archivo->Cerrar();
        FAIL() << "the device should refuse the bytes";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.path1(), lleno);
        EXPECT_EQ(error.code(), std::make_error_code(std::errc::no_space_on_device));
    }
}

TEST(EntornoSistema, LoEscritoSeLeeIgual) {
    const DirectorioTemporal dir;
    EntornoSistema sistema;
    const std::string bytes = std::string("a\0b\r\n", 5) + std::string(200000, '\xD1');
    auto archivo = sistema.CrearArchivo(dir.Ruta() / "a.txt");
    archivo->Escribir(bytes.substr(0, 3));
    archivo->Escribir(bytes.substr(3));
    archivo->Cerrar();
    EXPECT_EQ(sistema.AbrirArchivo(dir.Ruta() / "a.txt")->LeerTodo(), bytes);
    sistema.Borrar(dir.Ruta() / "a.txt");
    sistema.Borrar(dir.Ruta() / "a.txt");  // nothing there is no failure
    EXPECT_TRUE(dir.Nombres().empty());
}

// Saves into one folder take turns even within one process, and a lock leaves nothing behind.
TEST(EntornoSistema, UnBloqueoExcluyeAOtroHastaSoltarseYNoDejaArchivo) {
    const DirectorioTemporal dir;
    EntornoSistema sistema;
    const fs::path archivo = dir.Ruta() / ".guardado.bloqueo";
    {
        const auto primero = sistema.TomarBloqueo(archivo);
        ASSERT_TRUE(primero && primero->Efectivo());
        EXPECT_EQ(sistema.TomarBloqueo(archivo), nullptr);
    }
    EXPECT_TRUE(dir.Nombres().empty());
    const auto otraVez = sistema.TomarBloqueo(archivo);
    EXPECT_TRUE(otraVez && otraVez->Efectivo());
}

TEST(EntornoSistema, ElProcesoPropioEstaVivo) {
    EntornoSistema sistema;
    EXPECT_GT(sistema.IdProceso(), 0);
    EXPECT_TRUE(sistema.ProcesoVivo(sistema.IdProceso()));
    EXPECT_FALSE(sistema.ProcesoVivo(0));
}

// A wrapper that changes only the clock: the files it creates are the system's.
TEST(EntornoEnvoltorio, CambiaUnaLlamadaYPasaLasDemas) {
    const DirectorioTemporal dir;
    EntornoSistema sistema;
    struct RelojFijo : EntornoEnvoltorio {
        using EntornoEnvoltorio::EntornoEnvoltorio;
        MomentoLocal Ahora() override { return {2024, 2, 29, 23, 59}; }
    } fijo(sistema);
    EXPECT_EQ(fijo.Ahora().anio, 2024);
    EXPECT_EQ(fijo.Ahora().dia, 29);
    auto archivo = fijo.CrearArchivo(dir.Ruta() / "a.txt");
    archivo->Escribir("hola");
    archivo->Cerrar();
    EXPECT_EQ(dir.Leer("a.txt"), "hola");
    EXPECT_EQ(fijo.IdProceso(), sistema.IdProceso());
    EXPECT_EQ(&fijo.Envuelto(), &sistema);
}

}  // namespace
}  // namespace manifiesto
