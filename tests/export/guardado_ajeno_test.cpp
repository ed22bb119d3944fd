// What others leave in a shared import folder must not make a save touch anything but its own
// three files there: journals naming other paths, links, devices, other saves running at once.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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

std::array<ArchivoImportacion, 3> Nuevos(const std::string& marca = "nuevo") {
    return {{{"Manifest.txt", marca + " Manifest"},
             {"BL.txt", marca + " BL"},
             {"BLLine.txt", marca + " BLLine"}}};
}

// The import folder inside another, beside a file that nothing may touch.
struct Carpetas {
    DirectorioTemporal raiz;
    fs::path importar = raiz.Ruta() / "importar";
    fs::path victima = raiz.Ruta() / "victima.txt";

    Carpetas() {
        fs::create_directory(importar);
        raiz.Escribir("victima.txt", "intacta");
        for (const auto& [nombre, bytes] : {std::pair{"Manifest.txt", "viejo Manifest"},
                                            {"BL.txt", "viejo BL"},
                                            {"BLLine.txt", "viejo BLLine"}})
            Escribir(nombre, bytes);
    }
    void Escribir(const fs::path& nombre, std::string_view bytes) const {
        fs::create_directories((importar / nombre).parent_path());
        std::ofstream(importar / nombre, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Importar() const { return importar.string(); }
    std::string Leer(const fs::path& ruta) const { return prueba::LeerArchivo(ruta); }
    void VictimaIntacta() const {
        EXPECT_TRUE(fs::exists(fs::symlink_status(victima)));
        EXPECT_EQ(Leer(victima), "intacta");
        EXPECT_EQ(raiz.Nombres(), (std::set<std::string>{"importar", "victima.txt"}));
    }
};

constexpr const char* kId = ".guardado.999999-aaaaaaaaaaaa";

std::string Diario(const std::string& linea) {
    return "guardado de manifiesto\n" + linea + "\nfin\n";
}

// A journal planted in the folder, naming something other than the three files.
struct Plantado {
    const char* que;
    std::function<void(const Carpetas&)> plantar;
    const char* nombrado;  // what the refusal quotes; null: the victim's absolute path
};

void PrintTo(const Plantado& plantado, std::ostream* salida) {
    *salida << plantado.que;
}

class DiarioPlantado : public testing::TestWithParam<Plantado> {};

TEST_P(DiarioPlantado, SeRehusaYNadaFueraDeLosTresSeToca) {
    const Carpetas c;
    GetParam().plantar(c);
    for (int vez = 0; vez < 2; ++vez) {
        try {
            if (vez == 0)
                RecuperarGuardados(prueba::SistemaReal(), c.Importar(), kArchivosImportacion);
            else
                GuardarArchivosImportacion(prueba::SistemaReal(), c.Importar(), Nuevos());
            ADD_FAILURE() << GetParam().que << ": the journal should be refused";
        } catch (const ErrorGuardado& error) {
            const std::string texto = error.what();
            EXPECT_TRUE(texto.starts_with("No se tocó ningún archivo: ")) << texto;
            const std::string nombrado =
                GetParam().nombrado ? GetParam().nombrado : fs::absolute(c.victima).string();
            EXPECT_NE(texto.find("nombra «" + nombrado + "»"), std::string::npos) << texto;
        }
        c.VictimaIntacta();
        EXPECT_EQ(c.Leer(c.importar / "Manifest.txt"), "viejo Manifest");
        EXPECT_EQ(c.Leer(c.importar / "BL.txt"), "viejo BL");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Nombres, DiarioPlantado,
    testing::Values(
        Plantado{"deshacer con /../",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".deshacer", Diario("0 /../victima.txt"));
                 },
                 "/../victima.txt"},
        Plantado{"diario con ../ y su .nuevo",
                 [](const Carpetas& c) {
                     // Where a ".nuevo" of "../victima.txt" would be: inside a folder "...".
                     c.Escribir(".../victima.txt.999999-aaaaaaaaaaaa.nuevo", "planta");
                     c.Escribir(std::string(kId) + ".diario", Diario("1 ../victima.txt"));
                 },
                 "../victima.txt"},
        Plantado{"barra invertida",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".deshacer", Diario("0 ..\\victima.txt"));
                 },
                 "..\\victima.txt"},
        Plantado{"ruta absoluta",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".diario",
                                Diario("0 " + fs::absolute(c.victima).string()));
                 },
                 nullptr},
        Plantado{"huellas y nombre ajeno",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".diario",
                                "guardado de manifiesto 2\n1 1 1 1 1 ../victima.txt\nfin\n");
                 },
                 "../victima.txt"},
        Plantado{"un nombre dos veces",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".deshacer",
                                "guardado de manifiesto\n0 BL.txt\n0 BL.txt\nfin\n");
                 },
                 "BL.txt"},
        Plantado{"caracteres de control",
                 [](const Carpetas& c) {
                     c.Escribir(std::string(kId) + ".diario",
                                Diario(std::string("0 BL.txt\0/../victima.txt", 24)));
                 },
                 "BL.txt?/../victima.txt"}),
    [](const testing::TestParamInfo<Plantado>& caso) {
        std::string nombre;
        for (const char c : std::string_view(caso.param.que))
            nombre += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return nombre;
    });

// A journal that is no plain file, or far too large to be one of ours, is not read.
TEST(DiarioPlantado, UnoEnormeNoSeLee) {
    const Carpetas c;
    c.Escribir(std::string(kId) + ".diario", Diario("0 BL.txt") + std::string(8 << 20, 'x'));
    EXPECT_THROW(RecuperarGuardados(prueba::SistemaReal(), c.Importar(), kArchivosImportacion),
                 ErrorGuardado);
    c.VictimaIntacta();
}

#ifndef _WIN32
TEST(DiarioPlantado, EnlacesYDispositivosNoSeSiguen) {
    {
        // The journal itself a link to the victim: not read, not removed through.
        const Carpetas c;
        fs::create_symlink(c.victima, c.importar / (std::string(kId) + ".diario"));
        EXPECT_THROW(GuardarArchivosImportacion(prueba::SistemaReal(), c.Importar(), Nuevos()),
                     ErrorGuardado);
        c.VictimaIntacta();
    }
    {
        // A FIFO would keep a reading waiting forever.
        const Carpetas c;
        ASSERT_EQ(mkfifo((c.importar / (std::string(kId) + ".deshacer")).c_str(), 0600), 0);
        EXPECT_THROW(RecuperarGuardados(prueba::SistemaReal(), c.Importar(), kArchivosImportacion),
                     ErrorGuardado);
        c.VictimaIntacta();
    }
    {
        // A valid journal whose new file is a link to the victim: the link is not ours, so
        // it is not put in place; the next save writes the set whole.
        const Carpetas c;
        c.Escribir(std::string(kId) + ".diario", Diario("1 Manifest.txt"));
        fs::create_symlink(c.victima, c.importar / ".Manifest.txt.999999-aaaaaaaaaaaa.nuevo");
        GuardarArchivosImportacion(prueba::SistemaReal(), c.Importar(), Nuevos());
        c.VictimaIntacta();
        EXPECT_EQ(c.Leer(c.importar / "Manifest.txt"), "nuevo Manifest");
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(c.importar / "Manifest.txt")));
    }
    {
        // Links in the place of the files and of the lock: replaced or refused, never
        // written through.
        const Carpetas c;
        fs::remove(c.importar / "BL.txt");
        fs::create_symlink(c.victima, c.importar / "BL.txt");
        GuardarArchivosImportacion(prueba::SistemaReal(), c.Importar(), Nuevos());
        c.VictimaIntacta();
        EXPECT_EQ(c.Leer(c.importar / "BL.txt"), "nuevo BL");

        fs::create_symlink(c.victima, c.importar / ".guardado.bloqueo");
        EXPECT_THROW(
            GuardarArchivosImportacion(prueba::SistemaReal(), c.Importar(), Nuevos("otro")),
            ErrorGuardado);
        c.VictimaIntacta();
        EXPECT_EQ(c.Leer(c.importar / "BL.txt"), "nuevo BL");
    }
}
#endif

// What an earlier program's race could leave: an earlier file set aside with no journal. It
// goes back where its place is empty, and goes where a file stands there.
TEST(RecuperarGuardados, UnAnteriorSinDiarioNoQuedaParaSiempre) {
    const Carpetas c;
    fs::remove(c.importar / "Manifest.txt");
    c.Escribir(".Manifest.txt.12-0123456789ab.anterior", "apartado M");
    c.Escribir(".BL.txt.12-0123456789ab.anterior", "apartado BL");
    RecuperarGuardados(prueba::SistemaReal(), c.Importar(), kArchivosImportacion);
    std::set<std::string> nombres;
    for (const auto& e : fs::directory_iterator(c.importar))
        nombres.insert(e.path().filename().string());
    EXPECT_EQ(nombres, kTres);
    EXPECT_EQ(c.Leer(c.importar / "Manifest.txt"), "apartado M");
    EXPECT_EQ(c.Leer(c.importar / "BL.txt"), "viejo BL");
    c.VictimaIntacta();
}

// Two saves into one folder at once, their renames slowed so that they would interleave: each
// waits for the other, both succeed, and the set is always one save's whole.
TEST(GuardadosALaVez, NuncaMezclan) {
    for (int intento = 0; intento < 6; ++intento) {
        const Carpetas c;
        struct Lento : EntornoEnvoltorio {
            using EntornoEnvoltorio::EntornoEnvoltorio;
            void Renombrar(const fs::path& desde, const fs::path& hacia) override {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                EntornoEnvoltorio::Renombrar(desde, hacia);
            }
        } lentas(prueba::SistemaReal());
        std::atomic<int> exitos = 0;
        std::vector<std::thread> hilos;
        for (const std::string marca : {"A", "B"}) {
            hilos.emplace_back([&, marca] {
                try {
                    GuardarArchivosImportacion(lentas, c.Importar(), Nuevos(marca));
                    ++exitos;
                } catch (const std::exception& error) {
                    ADD_FAILURE() << error.what();
                }
            });
        }
        for (auto& h : hilos)
            h.join();
        EXPECT_EQ(exitos, 2);
        std::set<std::string> nombres;
        for (const auto& e : fs::directory_iterator(c.importar))
            nombres.insert(e.path().filename().string());
        EXPECT_EQ(nombres, kTres);
        const std::string m = c.Leer(c.importar / "Manifest.txt");
        const std::string marca = m.substr(0, 1);
        EXPECT_TRUE(marca == "A" || marca == "B") << m;
        for (const auto& a : Nuevos(marca))
            EXPECT_EQ(c.Leer(c.importar / a.nombre), a.bytes) << "intento " << intento;
    }
}

}  // namespace
}  // namespace manifiesto
