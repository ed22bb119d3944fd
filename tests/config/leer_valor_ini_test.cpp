/*
 * Checks `LeerValorIni`, which answers from the registry when it holds a text that is not empty,
 * and otherwise looks in an INI file and stores what it finds in the registry. The fixture gives
 * each test its own current directory, Windows directory and in-memory registry, so a test can
 * place files, call `Leer` and then inspect the registry. Later tests wrap that registry in
 * `RegistroQueCuenta` to count writes and open keys. The stored answer outlives a call, so the
 * order of lookups within a test matters.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <filesystem>
#include <optional>

#include "apoyo/archivo_bloqueado.h"
#include "apoyo/directorio_temporal.h"
#include "apoyo/registro_memoria.h"
#include "apoyo/sistema_real.h"
#include "base/error.h"
#include "base/pagina_codigos.h"
#include "base/sistema.h"
#include "bytes.h"
#include "config/leer_valor_ini.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EnDirectorio;

constexpr RaizRegistro kUsuario = RaizRegistro::UsuarioActual;
constexpr const char* kClaveVan = "Software\\Talvenor\\DOMIRA\\Ini\\VAN";

// A machine of its own for every test: a current directory, a Windows directory, a registry.
class LeerValorIniTest : public ::testing::Test {
  protected:
    // Members are built in the order they are declared, so `actual_` must stay ahead of
    // `enActual_`, which takes its path.
    LeerValorIniTest() : enActual_(actual_.Ruta()) {}

    // The defaults match `kClaveVan` and the default name in `EnRegistro`, so a plain `Leer()`
    // followed by `EnRegistro()` looks at the same value. The environment is rebuilt for each
    // call, but the registry behind it is the fixture's and keeps what earlier calls stored.
    std::string Leer(std::string_view archivo = "DOMIRA.INI", std::string_view seccion = "VAN",
                     std::string_view clave = "IMPORTAR") {
        const EntornoConfiguracion entorno{registro_, *ansi_, windows_.Texto(), "manifiesto",
                                           prueba::SistemaReal()};
        return LeerValorIni(entorno, archivo, seccion, clave);
    }
    ValorRegistro EnRegistro(std::string_view clave = "IMPORTAR",
                             std::string_view ruta = kClaveVan) const {
        return registro_.Valor(kUsuario, ruta, clave);
    }

    DirectorioTemporal actual_;
    DirectorioTemporal windows_;
    EnDirectorio enActual_;
    RegistroEnMemoria registro_;
    std::unique_ptr<PaginaCodigosAnsi> ansi_ = PaginaWindows1252();
};

TEST_F(LeerValorIniTest, ElRegistroContestaSinAbrirElIni) {
    // The name is stored in lower case and asked for in upper case, so the lookup has to ignore
    // case to find it.
    registro_.PonerTexto(kUsuario, kClaveVan, "importar", "D:\\X");
    // A folder in the file's place would fail if it were opened.
    std::filesystem::create_directory(actual_.Ruta() / "DOMIRA.INI");
    actual_.Escribir("domira.ini", "[VAN]\nIMPORTAR=C:\\Otro\n");
    EXPECT_EQ(Leer(), "D:\\X");
}

TEST_F(LeerValorIniTest, ElIniDelDirectorioActualSiembraElRegistro) {
    actual_.Escribir("DOMIRA.INI", "[VAN]\r\nIMPORTAR=C:\\Importar\r\n");
    EXPECT_EQ(Leer(), "C:\\Importar");
    EXPECT_EQ(EnRegistro().texto, "C:\\Importar");
    // From now on the registry alone answers.
    actual_.Escribir("DOMIRA.INI", "[VAN]\r\nIMPORTAR=C:\\Nuevo\r\n");
    EXPECT_EQ(Leer(), "C:\\Importar");
}

TEST_F(LeerValorIniTest, CasosDelArchivoIni) {
    struct Caso {
        const char* nombre;
        std::string contenido;
        std::string esperado;
    };
    // The header must be the whole line, so a space or other text around it hides the section,
    // though case is ignored. The key name is compared without its quotes, yet the value is cut
    // from the raw line after the length of `IMPORTAR` plus one: nine characters off
    // `"IMPORTAR"=x` leave `"=x`.
    const Caso casos[] = {
        {"cabecera en minusculas", "[van]\nIMPORTAR=x", "x"},
        {"espacio antes de la cabecera", " [VAN]\nIMPORTAR=x", ""},
        {"espacio despues de la cabecera", "[VAN] \nIMPORTAR=x", ""},
        {"algo mas en la cabecera", "[VAN]x\nIMPORTAR=x", ""},
        {"clave en minusculas", "[VAN]\nimportar=x", "x"},
        {"espacio antes del igual", "[VAN]\nIMPORTAR =x", ""},
        {"espacio despues del igual", "[VAN]\nIMPORTAR= x", " x"},
        {"mas iguales en el valor", "[VAN]\nIMPORTAR=a=b", "a=b"},
        {"comillas en el valor", "[VAN]\nIMPORTAR=\"C:\\A B\"", "\"C:\\A B\""},
        {"clave entre comillas", "[VAN]\n\"IMPORTAR\"=x", "\"=x"},
        {"clave sin igual", "[VAN]\nIMPORTAR", ""},
        {"clave antes de la cabecera", "IMPORTAR=z\n[VAN]\nOTRA=1", ""},
        {"la primera coincidencia gana", "[VAN]\nIMPORTAR=1\nIMPORTAR=2", "1"},
        {"clave de otra seccion", "[VAN]\nOTRA=1\n[OTRA]\nIMPORTAR=z", ""},
        {"la seccion vuelve a aparecer", "[VAN]\n[X]\nIMPORTAR=z\n[VAN]\nIMPORTAR=y", "y"},
        {"sin cabecera", "IMPORTAR=x", ""},
        {"fin de linea CR", "[VAN]\rIMPORTAR=x\rOTRA=y", "x"},
        {"fin de linea CR LF sin final", "[VAN]\r\nIMPORTAR=x", "x"},
        {"NUL termina el texto", Bytes("[VAN]\nX=1\0\nIMPORTAR=x"), ""},
        {"NUL tras el valor", Bytes("[VAN]\nIMPORTAR=ab\0cd"), "ab"},
        {"ANSI 1252",
         "[VAN]\nIMPORTAR=C:\\Espa\xF1"
         "a \x80",
         "C:\\España €"},
        {"BOM UTF-8",
         "\xEF\xBB\xBF[VAN]\nIMPORTAR=C:\\Espa\xC3\xB1"
         "a",
         "C:\\España"},
        {"BOM UTF-16 LE", Bytes("\xFF\xFE[\0V\0A\0N\0]\0\r\0\n\0I\0M\0P\0O\0R\0T\0A\0R\0=\0\xF1\0"),
         "ñ"},
        {"BOM UTF-16 BE", Bytes("\xFE\xFF\0[\0V\0A\0N\0]\0\n\0I\0M\0P\0O\0R\0T\0A\0R\0=\x20\xAC"),
         "€"},
        {"BOM UTF-16 LE con NUL", Bytes("\xFF\xFE[\0V\0A\0N\0]\0\n\0\0\0"), ""},
    };
    for (const auto& c : casos) {
        // The registry has to start empty for every case; otherwise the text stored by an earlier
        // case would answer and the new file would not be read.
        registro_ = RegistroEnMemoria();
        actual_.Escribir("DOMIRA.INI", c.contenido);
        EXPECT_EQ(Leer(), c.esperado) << c.nombre;
    }
}

TEST_F(LeerValorIniTest, ElValorSeEscribeConLaClaveEnMayusculas) {
    actual_.Escribir("DOMIRA.INI", "[Van]\nImportar=C:\\I\n");
    EXPECT_EQ(Leer("DOMIRA.INI", "Van", "Importar"), "C:\\I");
    // The section keeps the caller's case in the key path; the name is upper-cased.
    EXPECT_EQ(registro_.Valor(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\Van", "IMPORTAR").texto,
              "C:\\I");
}

TEST_F(LeerValorIniTest, UnaClaveSinValorQuedaVaciaYSeBuscaOtraVez) {
    actual_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR\n");
    // A key without an equals sign counts as empty. The empty value is stored, but an empty text
    // in the registry does not settle the matter, so the next lookup reads the file again and
    // finds `y`.
    EXPECT_EQ(Leer(), "");
    EXPECT_EQ(EnRegistro().tipo, ValorRegistro::Tipo::Texto);
    EXPECT_EQ(EnRegistro().texto, "");
    actual_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=y\n");
    EXPECT_EQ(Leer(), "y");
}

TEST_F(LeerValorIniTest, SinIniEnNingunLadoCreaElValorVacio) {
    // Shows that the key and its empty value, checked below, come from the lookup itself and not
    // from the fixture.
    EXPECT_FALSE(registro_.Existe(kUsuario, kClaveVan));
    EXPECT_EQ(Leer(), "");
    EXPECT_EQ(EnRegistro().tipo, ValorRegistro::Tipo::Texto);
    EXPECT_EQ(EnRegistro().texto, "");
}

TEST_F(LeerValorIniTest, ElDirectorioDeWindowsEsElSegundoLugar) {
    windows_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=w\n");
    EXPECT_EQ(Leer(), "w");
}

TEST_F(LeerValorIniTest, ElDirectorioActualVaPrimero) {
    windows_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=w\n");
    actual_.Escribir("DOMIRA.INI", "[VAN]\nOTRA=a\n");
    // Exactly one file is read: the current directory's, though it lacks the key.
    EXPECT_EQ(Leer(), "");
}

// A folder must not count as the file found, or the search would stop there and never reach the
// Windows directory.
TEST_F(LeerValorIniTest, UnaCarpetaConElNombreNoCuentaComoArchivo) {
    std::filesystem::create_directory(actual_.Ruta() / "DOMIRA.INI");
    windows_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=w\n");
    EXPECT_EQ(Leer(), "w");
}

TEST_F(LeerValorIniTest, UnaRutaQueNoExisteBuscaSuNombreEnElDirectorioDeWindows) {
    windows_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=w\n");
    // Only the last part of the path is looked for in the Windows directory, and the backslashes
    // have to be split on every platform. The registry key also comes from that part without its
    // extension, so the value lands under `DOMIRA`.
    EXPECT_EQ(Leer("C:\\Config\\DOMIRA.INI"), "w");
    EXPECT_EQ(EnRegistro().texto, "w");
}

TEST_F(LeerValorIniTest, UnaRutaQueExisteSeLeeTalCual) {
    DirectorioTemporal otro;
    otro.Escribir("CONF.CFG", "[VAN]\nIMPORTAR=o\n");
    // The full path names an existing file, so neither search directory plays a part. The registry
    // path uses `CONF`, without directory or extension.
    const std::string ruta = (otro.Ruta() / "CONF.CFG").string();
    EXPECT_EQ(Leer(ruta), "o");
    EXPECT_EQ(registro_.Valor(kUsuario, "Software\\Talvenor\\CONF\\Ini\\VAN", "IMPORTAR").texto,
              "o");
}

TEST_F(LeerValorIniTest, SinNombreDeArchivoUsaElDelEjecutable) {
    // With no file name, the program name in the environment serves both as the registry key and,
    // with `.ini` added, as the file to look for.
    windows_.Escribir("manifiesto.ini", "[VAN]\nIMPORTAR=w\n");
    EXPECT_EQ(Leer(""), "w");
    EXPECT_EQ(
        registro_.Valor(kUsuario, "Software\\Talvenor\\manifiesto\\Ini\\VAN", "IMPORTAR").texto,
        "w");
    actual_.Escribir("manifiesto.ini", "[VAN]\nX=1\n");
    // `X` has no stored value yet, so the files are searched, and now the one in the current
    // directory is used.
    EXPECT_EQ(Leer("", "VAN", "X"), "1");
}

TEST_F(LeerValorIniTest, SinDirectorioDeWindowsSoloSeMiraElActual) {
    // The empty string stands for an unknown Windows directory, and that step of the search is
    // passed over.
    const EntornoConfiguracion entorno{registro_, *ansi_, "", "manifiesto", prueba::SistemaReal()};
    EXPECT_EQ(LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR"), "");
    actual_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=a\n");
    EXPECT_EQ(LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR"), "a");
}

TEST_F(LeerValorIniTest, SinRegistroElIniContestaPeroNoSeGuarda) {
    // With the registry refusing to open, the answer must still come from the file. Access is
    // restored before the last check, so that it sees the real state: no key was created.
    registro_.NegarApertura(true);
    actual_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=a\n");
    EXPECT_EQ(Leer(), "a");
    registro_.NegarApertura(false);
    EXPECT_FALSE(registro_.Existe(kUsuario, kClaveVan));
}

TEST_F(LeerValorIniTest, UnValorQueNoEsTextoFalla) {
    registro_.PonerNoTexto(kUsuario, kClaveVan, "IMPORTAR");
    try {
        Leer();
        FAIL() << "sin error";
    } catch (const Error& e) {
        // A stored value that is not text is an error, not a reason to fall back to the file.
        EXPECT_STREQ(e.what(), "Invalid data type for 'IMPORTAR'");
    }
}

// Counts the keys that are open, to see them all closed on every way out.
class RegistroQueCuenta : public Registry {
  public:
    // Holds a reference, so the wrapped registry must outlive this one. Everything is passed on to
    // it, and what is written through the wrapper can be checked there.
    explicit RegistroQueCuenta(Registry& real) : real_(real) {}
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override {
        auto clave = real_.Abrir(raiz, ruta, modo);
        // A key that cannot be opened is passed on as null and not counted, so the caller sees
        // what it would see without the wrapper.
        if (!clave)
            return nullptr;
        return std::make_unique<Clave>(std::move(clave), abiertas_, escrituras_);
    }
    int Abiertas() const { return abiertas_; }
    int Escrituras() const { return escrituras_; }

  private:
    // Counts itself in its constructor and out in its destructor, so the open count is right even
    // when an exception unwinds the lookup. The counters are references into the registry object,
    // which must therefore outlive its keys.
    class Clave : public RegistryKey {
      public:
        Clave(std::unique_ptr<RegistryKey> real, int& abiertas, int& escrituras)
            : real_(std::move(real)), abiertas_(abiertas), escrituras_(escrituras) {
            ++abiertas_;
        }
        ~Clave() override { --abiertas_; }
        ValorRegistro Leer(std::string_view nombre) const override { return real_->Leer(nombre); }
        void Escribir(std::string_view nombre, std::string_view texto) override {
            // Counted before the write is passed on, so an attempt that throws is counted as well.
            ++escrituras_;
            real_->Escribir(nombre, texto);
        }
        std::vector<std::string> SubClaves() const override { return real_->SubClaves(); }

      private:
        std::unique_ptr<RegistryKey> real_;
        int& abiertas_;
        int& escrituras_;
    };
    Registry& real_;
    int abiertas_ = 0;
    int escrituras_ = 0;
};

// Where the registry is a file every write replaces it: a lookup writes once at most, and
// leaves the registry as creating the empty value and then setting it would.
TEST_F(LeerValorIniTest, UnaConsultaEscribeElRegistroUnaVezComoMucho) {
    struct Caso {
        const char* nombre;
        // No value and an empty value are different starting points: `{}` leaves the registry
        // without the value, while `""` stores an empty text.
        std::optional<std::string> enRegistro;
        std::optional<std::string> ini;
        std::string resultado;
        int escrituras;
    };
    // A missing value costs one write whatever the file says, since the final text is written
    // directly instead of an empty one first. An empty value costs a write only if the file
    // supplies text, and a stored text costs none.
    const Caso casos[] = {
        {"sin valor, el INI lo tiene", {}, "[VAN]\nIMPORTAR=C:\\I\n", "C:\\I", 1},
        {"sin valor, sin INI", {}, {}, "", 1},
        {"sin valor, el INI no lo tiene", {}, "[VAN]\nOTRO=x\n", "", 1},
        {"vacio, el INI lo tiene", "", "[VAN]\nIMPORTAR=C:\\I\n", "C:\\I", 1},
        {"vacio, sin INI", "", {}, "", 0},
        {"con texto", "D:\\X", "[VAN]\nIMPORTAR=C:\\I\n", "D:\\X", 0},
    };
    for (const auto& c : casos) {
        registro_ = RegistroEnMemoria();
        if (c.enRegistro)
            registro_.PonerTexto(kUsuario, kClaveVan, "IMPORTAR", *c.enRegistro);
        // The file of the previous case would otherwise still be there; removing one that does not
        // exist is not an error.
        std::filesystem::remove(actual_.Ruta() / "DOMIRA.INI");
        if (c.ini)
            actual_.Escribir("DOMIRA.INI", *c.ini);
        RegistroQueCuenta registro(registro_);
        const EntornoConfiguracion entorno{registro, *ansi_, windows_.Texto(), "manifiesto",
                                           prueba::SistemaReal()};
        EXPECT_EQ(LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR"), c.resultado) << c.nombre;
        EXPECT_EQ(registro.Escrituras(), c.escrituras) << c.nombre;
        // Whatever the start, the value exists as text afterwards and equals the returned answer.
        EXPECT_EQ(EnRegistro().tipo, ValorRegistro::Tipo::Texto) << c.nombre;
        EXPECT_EQ(EnRegistro().texto, c.resultado) << c.nombre;
    }
}

TEST_F(LeerValorIniTest, UnIniIlegibleLlegaAlLlamadorConLaClaveCerrada) {
    const auto ini = actual_.Escribir("DOMIRA.INI", "[VAN]\nIMPORTAR=a\n");
    // 0 when the lookup failed as it must; 1 without an error, 2 a wrong error or a key left
    // open.
    const auto consultar = [&] {
        // The counter is local to the call, so `Abiertas` covers the keys of this one lookup.
        RegistroQueCuenta registro(registro_);
        const EntornoConfiguracion entorno{registro, *ansi_, windows_.Texto(), "manifiesto",
                                           prueba::SistemaReal()};
        try {
            LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR");
        } catch (const Error& e) {
            // Comparing with 0 asks for the message to begin with this text, not merely to contain
            // it.
            const bool nombra =
                std::string(e.what()).find("No se puede abrir el archivo \"DOMIRA.INI\"") == 0;
            // The empty value was created before the file failed.
            const bool vacio = EnRegistro().tipo == ValorRegistro::Tipo::Texto;
            // By now the exception has left `LeerValorIni`, so a key still counted as open was not
            // released on the way out.
            return nombra && vacio && registro.Abiertas() == 0 ? 0 : 2;
        }
        return 1;
    };
#ifdef _WIN32
    // Another program holds the file without sharing it.
    const prueba::ArchivoBloqueado bloqueo(ini);
    EXPECT_EQ(consultar(), 0) << "1: sin error, 2: error equivocado o clave abierta";
#else
    // With no permissions the file is still found, but opening it fails for an ordinary user.
    std::filesystem::permissions(ini, std::filesystem::perms::none);
    // Root reads every file: the lookup runs in a child that has given up root.
    const pid_t hijo = fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
        // Exit code 3 tells a failure to give up root apart from the results 0 to 2 of
        // `consultar`.
        if (geteuid() == 0 && setuid(65534) != 0)
            _exit(3);
        // `_exit` ends the child without running destructors or exit handlers, so it neither
        // cleans up the temporary directories that the parent still uses nor goes on into the
        // other tests. The lookup changes only the child's copy of the in-memory registry, which
        // is why the check has to happen in there.
        _exit(consultar());
    }
    int estado = 0;
    ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
    // The exit code means something only if the child ended by itself, so a death by signal has to
    // be ruled out first.
    ASSERT_TRUE(WIFEXITED(estado));
    EXPECT_EQ(WEXITSTATUS(estado), 0) << "1: sin error, 2: error equivocado o clave abierta";
#endif
}

}  // namespace
}  // namespace manifiesto
