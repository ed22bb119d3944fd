/*
 * Exercises a registry kept in .reg text files: a key is opened under a root, values are read and
 * written through it, and the bytes of the file are then compared. The fixture gives each test a
 * temporary folder with paths for a user's file and a machine's file, neither present at first.
 * Tests plant a file with Poner, act through a store from Nuevo, and look at the result with Texto
 * or through a second store, which can only know what reached the disk. Throughout, a refused
 * change leaves the file as it was, and an accepted one leaves alone the values it does not
 * concern.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <string>

#include "apoyo/directorio_temporal.h"
#include "apoyo/memoria_limitada.h"
#include "apoyo/sistema_real.h"
#include "base/error.h"
#include "base/pagina_codigos.h"
#include "config/bytes.h"
#include "config/leer_valor_ini.h"
#include "platform/registro_archivo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::EnDirectorio;

constexpr RaizRegistro kUsuario = RaizRegistro::UsuarioActual;
constexpr RaizRegistro kMaquina = RaizRegistro::MaquinaLocal;
// Crear makes a key that is not there, while Lectura answers null for it. Under the user's root a
// key opened with Lectura can still be written, and several tests below do so.
constexpr Registry::Modo kCrear = Registry::Modo::Crear;
constexpr Registry::Modo kLectura = Registry::Modo::Lectura;

// The UTF-16 LE bytes, with byte-order mark, of UTF-8 text.
std::string Utf16Le(std::string_view texto) {
    std::string bytes = "\xFF\xFE";
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const auto c = static_cast<unsigned char>(texto[i]);
        char32_t codigo = c;
        if (c >= 0xC0) {  // two-byte sequences are all these tests need
            // For "ó", bytes C3 B3, this gives (0x03 << 6) | 0x33 = 0xF3. The ++i consumes the
            // second byte so the loop does not take it for a character. The text must hold nothing
            // above U+07FF, which would need a third byte.
            codigo = ((c & 0x1F) << 6) | (static_cast<unsigned char>(texto[++i]) & 0x3F);
        }
        // Low byte first, as little-endian asks: "ó" is written F3 00.
        bytes += static_cast<char>(codigo & 0xFF);
        bytes += static_cast<char>(codigo >> 8);
    }
    return bytes;
}

class RegistroEnArchivoTest : public ::testing::Test {
  protected:
    // One folder deeper than the machine's file, and nothing creates that folder up front, so a
    // store that writes to a fresh fixture has to make it.
    std::string Usuario() const { return (dir_.Ruta() / "usuario" / "registry.reg").string(); }
    std::string Maquina() const { return (dir_.Ruta() / "maquina.reg").string(); }
    // Each call builds a separate store over the same two paths, so a test can tell what was saved
    // from what an object might remember.
    RegistroEnArchivo Nuevo() const { return RegistroEnArchivo(Usuario(), Maquina()); }
    std::string Texto(const std::string& ruta) const {
        // Read whole at once: the largest file here is tens of megabytes.
        std::ifstream archivo(ruta, std::ios::binary | std::ios::ate);
        // The file is opened at its end, so tellg gives its size. For a file that cannot be opened
        // it gives -1, which max turns into 0, and the result is an empty text rather than a
        // failure.
        std::string texto(static_cast<std::size_t>(std::max<std::streamoff>(archivo.tellg(), 0)),
                          '\0');
        archivo.seekg(0).read(texto.data(), static_cast<std::streamsize>(texto.size()));
        return texto;
    }
    // Replaces whatever the file held. The stream is a temporary, closed at the end of its
    // statement, so the bytes are in the file before the store looks at it.
    void Poner(const std::string& ruta, std::string_view bytes) const {
        std::filesystem::create_directories(std::filesystem::path(ruta).parent_path());
        std::ofstream(ruta, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }

    DirectorioTemporal dir_;
};

TEST_F(RegistroEnArchivoTest, LoEscritoSeLeeDesdeOtroObjetoYElArchivoEsUnaExportacion) {
    {
        auto registro = Nuevo();
        // Reading does not create the key: it answers null until the Crear call below makes it.
        EXPECT_EQ(registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\VAN", kLectura),
                  nullptr);
        auto clave = registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\VAN", kCrear);
        ASSERT_NE(clave, nullptr);
        clave->Escribir("IMPORTAR", "C:\\Importar");
        clave->Escribir("Comillas", "a \"b\" \\\\srv\\c");
        clave->Escribir("Eñe", "España €");
        clave->Escribir("Lineas", "uno\r\ndos");
        clave->Escribir("", "predeterminado");
        clave->Escribir("importar", "D:\\Otro");  // the same value: names ignore case
        ASSERT_NE(registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\OTRA", kCrear),
                  nullptr);
    }
    auto registro = Nuevo();
    // Opened in lower case on purpose: key names ignore case, as value names do.
    auto clave = registro.Abrir(kUsuario, "software\\talvenor\\domira\\ini\\van", kLectura);
    ASSERT_NE(clave, nullptr);
    struct Caso {
        std::string nombre, texto;
    };
    const Caso casos[] = {
        {"IMPORTAR", "D:\\Otro"}, {"comillas", "a \"b\" \\\\srv\\c"},
        {"Eñe", "España €"},      {"LINEAS", "uno\r\ndos"},
        {"", "predeterminado"},
    };
    for (const auto& c : casos) {
        const ValorRegistro valor = clave->Leer(c.nombre);
        EXPECT_EQ(valor.tipo, ValorRegistro::Tipo::Texto) << c.nombre;
        EXPECT_EQ(valor.texto, c.texto) << c.nombre;
    }
    EXPECT_EQ(clave->Leer("Falta").tipo, ValorRegistro::Tipo::Ausente);

    const std::string texto = Texto(Usuario());
    // Searching backwards from position 0 can match only at the start, so this checks a prefix. A
    // file that the store creates ends its lines in LF.
    EXPECT_EQ(texto.rfind("Windows Registry Editor Version 5.00\n\n", 0), 0u) << texto;
    // The second write, under "importar", replaced the data but kept the place and the spelling of
    // the first. Each backslash and quote is escaped, so the two backslashes before srv become
    // four.
    EXPECT_NE(texto.find("[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\n"
                         "\"IMPORTAR\"=\"D:\\\\Otro\"\n"
                         "\"Comillas\"=\"a \\\"b\\\" \\\\\\\\srv\\\\c\"\n"),
              std::string::npos)
        << texto;
    EXPECT_NE(texto.find("@=\"predeterminado\""), std::string::npos) << texto;
    // A quoted text cannot span lines, so one with a line break is stored as hex(1), its UTF-16 LE
    // bytes: 75,00 is "u", and 0d,00,0a,00 is the CR and LF between "uno" and "dos".
    EXPECT_NE(texto.find("\"Lineas\"=hex(1):75,00,6e,00,6f,00,0d,00,0a,00,64,00"),
              std::string::npos)
        << texto;

    auto ini = registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini", kLectura);
    ASSERT_NE(ini, nullptr);  // a key with only keys below it exists too
    // Subkeys come in the order they were created, not sorted: VAN was made before OTRA.
    EXPECT_EQ(ini->SubClaves(), (std::vector<std::string>{"VAN", "OTRA"}));
}

TEST_F(RegistroEnArchivoTest, UnaExportacionUtf16DeRegeditSeLeeYSeConserva) {
    const std::string exportado =
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\r\n"
        "\"IMPORTAR\"=\"C:\\\\Importación\"\r\n"
        "\"Veces\"=dword:0000002a\r\n"
        "\"Ruta\"=hex(2):25,00,54,00,45,00,4d,00,50,00,25,00,5c,00,78,00,00,00\r\n"
        "\"Lista\"=hex(7):61,00,00,00,62,00,00,00,00,00,\\\r\n"
        "  00,00\r\n"
        "@=\"x\"\r\n"
        "\r\n"
        "[HKEY_CURRENT_USER\\Software\\Talvenor\\Otro]\r\n"
        "; a comment\r\n"
        "\"A\"=\"1\"\r\n"
        "\r\n";
    // Stored as regedit exports it, in UTF-16 with a byte-order mark and CRLF line ends, so the
    // comparison at the end also shows that a write keeps the encoding.
    Poner(Usuario(), Utf16Le(exportado));

    auto registro = Nuevo();
    auto clave = registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\VAN", kCrear);
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->Leer("IMPORTAR").texto, "C:\\Importación");
    // A dword and a hex(7) list are present but not text, which is a different answer from
    // Ausente. The list also runs over two lines, joined by the backslash at the end of the first.
    EXPECT_EQ(clave->Leer("Veces").tipo, ValorRegistro::Tipo::NoTexto);
    EXPECT_EQ(clave->Leer("Lista").tipo, ValorRegistro::Tipo::NoTexto);
    // The bytes 25,00,54,00 and so on spell the text with its closing NUL, which is dropped; the
    // variable is left unexpanded.
    EXPECT_EQ(clave->Leer("Ruta").texto, "%TEMP%\\x");  // REG_EXPAND_SZ is text
    EXPECT_EQ(clave->Leer("").texto, "x");

    clave->Escribir("IMPORTAR", "D:\\Nuevo");
    clave->Escribir("NUEVO", "n");
    // The expected file is the planted one with just the two edits applied, so a change to the
    // dword, the comment or the other key would show.
    std::string esperado = exportado;
    const std::string viejo = "\"C:\\\\Importación\"";
    esperado.replace(esperado.find(viejo), viejo.size(), "\"D:\\\\Nuevo\"");
    // The text searched for is 7 characters long, five of value and two of line end, so the new
    // line goes right after the key's last value and before the blank line that closes the block.
    esperado.replace(esperado.find("@=\"x\"\r\n") + 7, 0, "\"NUEVO\"=\"n\"\r\n");
    EXPECT_EQ(Texto(Usuario()), Utf16Le(esperado));
}

// Four processes write to the same file, each under its own key. A writer that read the file, was
// overtaken and then saved its stale copy would drop another's values, and the final count of 4 x
// 25 = 100 would fall short.
TEST_F(RegistroEnArchivoTest, DosEscritoresAlMismoTiempoNoPierdenNada) {
    constexpr int kProcesos = 4;
    constexpr int kValores = 25;
    std::vector<pid_t> hijos;
    for (int p = 0; p < kProcesos; ++p) {
        const pid_t hijo = fork();
        ASSERT_GE(hijo, 0);
        if (hijo == 0) {
            // The child reports through its exit status: 1 for an exception, 2 for a key that did
            // not open. The parent accepts only 0.
            int estado = 0;
            try {
                auto registro = Nuevo();
                for (int v = 0; v < kValores; ++v) {
                    auto clave = registro.Abrir(
                        kUsuario, "Software\\Talvenor\\P" + std::to_string(p), kCrear);
                    if (!clave) {
                        estado = 2;
                        break;
                    }
                    // With 25 values a process, p * 100 + v never repeats: process 2 writes 207
                    // for V7, so a value that landed under the wrong key would be noticed.
                    clave->Escribir("V" + std::to_string(v), std::to_string(p * 100 + v));
                }
            } catch (...) {
                estado = 1;
            }
            // Leaves at once: a child that went on would continue the loop, fork children of its
            // own and run the rest of the test, and a normal exit would run the cleanup inherited
            // from the parent.
            _exit(estado);
        }
        hijos.push_back(hijo);
    }
    for (pid_t hijo : hijos) {
        int estado = 0;
        // Every child is waited for before anything is read back, so the check below sees the
        // finished file.
        ASSERT_EQ(waitpid(hijo, &estado, 0), hijo);
        EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    }
    auto registro = Nuevo();
    for (int p = 0; p < kProcesos; ++p) {
        auto clave =
            registro.Abrir(kUsuario, "Software\\Talvenor\\P" + std::to_string(p), kLectura);
        ASSERT_NE(clave, nullptr) << p;
        for (int v = 0; v < kValores; ++v) {
            EXPECT_EQ(clave->Leer("V" + std::to_string(v)).texto, std::to_string(p * 100 + v));
        }
    }
}

TEST_F(RegistroEnArchivoTest, UnArchivoQueNoSeEntiendeDaErrorConArchivoYLineaYNoSeToca) {
    struct Caso {
        std::string contenido;
        int linea;
    };
    const Caso casos[] = {
        {"[HKEY_CURRENT_USER\\Software]\n", 1},
        {"\nWindows Registry Editor Version 5.00\n\nbasura\n", 4},
        {"Windows Registry Editor Version 5.00\n\"A\"=\"1\"\n", 2},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X\n", 2},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A=\"1\"\n", 3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"1\n", 3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\" \"1\"\n", 3},
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\X]\n\"A\"=\"1\" 2\n", 3},
    };
    for (const auto& c : casos) {
        Poner(Usuario(), c.contenido);
        auto registro = Nuevo();
        const std::string esperado =
            "\"" + Usuario() + "\" no se puede leer: línea " + std::to_string(c.linea) + ",";
        // Crear must fail just as reading does; treating the file as empty and starting a new one
        // would destroy what the user has in it.
        for (auto modo : {kLectura, kCrear}) {
            try {
                registro.Abrir(kUsuario, "Software\\Talvenor", modo);
                ADD_FAILURE() << "sin error: " << c.contenido;
            } catch (const Error& e) {
                EXPECT_NE(std::string(e.what()).find(esperado), std::string::npos) << e.what();
            }
        }
        EXPECT_EQ(Texto(Usuario()), c.contenido);
    }
}

TEST_F(RegistroEnArchivoTest, UnArchivoEstropeadoDespuesDeAbrirTampocoSeSobrescribe) {
    auto registro = Nuevo();
    auto clave = registro.Abrir(kUsuario, "Software\\Talvenor", kCrear);
    ASSERT_NE(clave, nullptr);
    const std::string roto = "Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\n";
    // The key was opened while the file was still good. That both calls below throw shows that
    // they go back to the file instead of relying on what was found at opening.
    Poner(Usuario(), roto);
    EXPECT_THROW(clave->Escribir("A", "1"), Error);
    EXPECT_THROW(clave->Leer("A"), Error);
    EXPECT_EQ(Texto(Usuario()), roto);
}

TEST_F(RegistroEnArchivoTest, LaMaquinaSoloSeLee) {
    auto registro = Nuevo();
    // The machine's file does not exist yet, which reads as a registry without keys: null, not an
    // error.
    EXPECT_EQ(registro.Abrir(kMaquina, "Software\\Talvenor", kLectura), nullptr);
    Poner(Maquina(),
          "Windows Registry Editor Version 5.00\n\n[HKEY_LOCAL_MACHINE\\Software\\Talvenor]\n"
          "\"A\"=\"1\"\n");
    const std::string antes = Texto(Maquina());
    auto clave = registro.Abrir(kMaquina, "Software\\Talvenor", kLectura);
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->Leer("A").texto, "1");
    // The two refusals differ: writing through an open machine key throws, while asking to create
    // one answers null.
    EXPECT_THROW(clave->Escribir("A", "2"), Error);
    EXPECT_EQ(registro.Abrir(kMaquina, "Software\\Talvenor\\Nueva", kCrear), nullptr);
    EXPECT_EQ(Texto(Maquina()), antes);
    // The user's file is another.
    EXPECT_EQ(registro.Abrir(kUsuario, "Software\\Talvenor", kLectura), nullptr);
}

TEST_F(RegistroEnArchivoTest, SiNoSePuedeCrearElArchivoLaClaveNoSeAbre) {
    Poner((dir_.Ruta() / "usuario").string(), "");  // a file where the folder should be
    auto registro = Nuevo();
    // Null here, where a file that cannot be understood makes the same call throw.
    EXPECT_EQ(registro.Abrir(kUsuario, "Software\\Talvenor", kCrear), nullptr);
}

TEST_F(RegistroEnArchivoTest, ElRegistroDelSistemaVaEnXdgConfigHomeYSirveALeerValorIni) {
    const char* antes = std::getenv("XDG_CONFIG_HOME");
    // Copied before setenv replaces the variable, since the old pointer may no longer hold the
    // text; afterwards "antes" serves only to tell whether the variable was set.
    const std::string guardado = antes ? antes : "";
    // Both variables must be in place before anything asks for the default paths, or the test
    // would reach the registry files of whoever runs it.
    setenv("XDG_CONFIG_HOME", dir_.Texto().c_str(), 1);
    setenv("MANIFIESTO_REGISTRO_MAQUINA", Maquina().c_str(), 1);
    EXPECT_EQ(RegistroEnArchivo::ArchivoUsuarioPredeterminado(),
              (dir_.Ruta() / "Talvenor" / "registry.reg").string());
    EXPECT_EQ(RegistroEnArchivo::ArchivoMaquinaPredeterminado(), Maquina());

    DirectorioTemporal windows;
    windows.Escribir("DOMIRA.INI", "[VAN]\r\nIMPORTAR=C:\\Importar\r\n");
    auto registro = RegistroDelSistema();
    const auto ansi = PaginaWindows1252();
    const EntornoConfiguracion entorno{*registro, *ansi, windows.Texto(), "manifiesto",
                                       prueba::SistemaReal()};
    // The registry holds no such key yet, so the value comes from DOMIRA.INI. The lookup also
    // copies it into the user's file, which the next check finds.
    EXPECT_EQ(LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR"), "C:\\Importar");
    EXPECT_NE(Texto((dir_.Ruta() / "Talvenor" / "registry.reg").string())
                  .find("[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\n"
                        "\"IMPORTAR\"=\"C:\\\\Importar\""),
              std::string::npos);

    // Put back for the tests that run later in this process; a variable that was not set is
    // removed, not left empty.
    if (antes) {
        setenv("XDG_CONFIG_HOME", guardado.c_str(), 1);
    } else {
        unsetenv("XDG_CONFIG_HOME");
    }
    unsetenv("MANIFIESTO_REGISTRO_MAQUINA");
}

// A key whose last value goes on past the end of the file: seeding IMPORTAR after it must
// leave it as it was, and the file must read the same the next time.
TEST_F(RegistroEnArchivoTest, SembrarTrasUnValorQueSigueMasAllaDelFinNoLoCambia) {
    Poner(Usuario(),
          "Windows Registry Editor Version 5.00\n\n"
          "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\n"
          "\"\"=\\");
    DirectorioTemporal windows;
    windows.Escribir("DOMIRA.INI", "[VAN]\r\nIMPORTAR=C:\\Importar\r\n");
    auto registro = Nuevo();
    const auto ansi = PaginaWindows1252();
    const EntornoConfiguracion entorno{registro, *ansi, windows.Texto(), "manifiesto",
                                       prueba::SistemaReal()};
    const EnDirectorio enOtro(windows.Ruta());
    EXPECT_EQ(LeerValorIni(entorno, "DOMIRA.INI", "VAN", "IMPORTAR"), "C:\\Importar");
    auto clave = registro.Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\VAN", kLectura);
    ASSERT_NE(clave, nullptr);
    // The unfinished value stays present under the empty name but does not count as text.
    EXPECT_EQ(clave->Leer("").tipo, ValorRegistro::Tipo::NoTexto);
    EXPECT_EQ(clave->Leer("IMPORTAR").texto, "C:\\Importar");
    // Two line ends are added before the new value. The first ends the line with the backslash and
    // the second makes a blank line where the continuation stops; with only one, the IMPORTAR line
    // would be read as more of the previous value.
    EXPECT_EQ(Texto(Usuario()),
              "Windows Registry Editor Version 5.00\n\n"
              "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\n"
              "\"\"=\\\n\n\"IMPORTAR\"=\"C:\\\\Importar\"\n");
}

// The same when that value's last line ends in a CR alone: a line end written after it would
// join the CR into one CRLF and leave the value going on into the new line.
TEST_F(RegistroEnArchivoTest, TrasUnValorQueSigueYTerminaEnUnCrSoloLoNuevoSeLeeAparte) {
    Poner(Usuario(),
          "Windows Registry Editor Version 5.00\n\n"
          "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\n"
          "\"\"=\\\r");
    auto registro = Nuevo();
    // The first path adds to the key that holds the open value, the second needs a new key header.
    // The file is planted once, so the second starts from what the first left.
    for (const char* ruta : {"Software\\Talvenor\\DOMIRA\\Ini\\VAN", "Software\\Otra"}) {
        SCOPED_TRACE(ruta);
        auto clave = registro.Abrir(kUsuario, ruta, kCrear);
        ASSERT_NE(clave, nullptr);
        clave->Escribir("IMPORTAR", "C:\\Importar");
        // Read through another store, so the value is parsed again from the file.
        auto otra = Nuevo().Abrir(kUsuario, ruta, kLectura);
        ASSERT_NE(otra, nullptr);
        EXPECT_EQ(otra->Leer("IMPORTAR").texto, "C:\\Importar");
    }
    auto van = Nuevo().Abrir(kUsuario, "Software\\Talvenor\\DOMIRA\\Ini\\VAN", kLectura);
    ASSERT_NE(van, nullptr);
    // After both writes the unfinished value is still what it was.
    EXPECT_EQ(van->Leer("").tipo, ValorRegistro::Tipo::NoTexto);
}

// A file of blank lines or comments reads as empty; what is written to it gets the version
// line, and reads back.
TEST_F(RegistroEnArchivoTest, UnArchivoSinLineaDeVersionLaRecibe) {
    for (const std::string contenido : {"\n", "; notas\n", "  \r\n\r\n"}) {
        Poner(Usuario(), contenido);
        auto registro = Nuevo();
        auto clave = registro.Abrir(kUsuario, "Software\\Talvenor", kCrear);
        ASSERT_NE(clave, nullptr);
        clave->Escribir("A", "1");
        // Only the start is compared, so the line end after the version line and the fate of the
        // old comment or blank lines are left open.
        EXPECT_TRUE(Texto(Usuario()).starts_with("Windows Registry Editor Version 5.00"))
            << Texto(Usuario());
        EXPECT_EQ(Nuevo().Abrir(kUsuario, "Software\\Talvenor", kLectura)->Leer("A").texto, "1");
    }
}

TEST_F(RegistroEnArchivoTest, UnNombreQueElArchivoNoPuedeGuardarNoLoToca) {
    auto registro = Nuevo();
    auto clave = registro.Abrir(kUsuario, "Software\\Talvenor", kCrear);
    ASSERT_NE(clave, nullptr);
    clave->Escribir("A", "1");
    const std::string antes = Texto(Usuario());
    try {
        // The line break in this name would spill onto a second line of the file, one shaped like
        // a value A set to 2, so the store has to refuse it instead of writing it.
        clave->Escribir("B\r\n\"A\"=\"2\"", "x");
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se puede guardar el valor \"B\r\n\"A\"=\"2\"\" de la clave "
                  "\"HKEY_CURRENT_USER\\Software\\Talvenor\" en el registro \"" +
                      Usuario() + "\" sin alterar otros valores. El archivo no se ha modificado.");
    }
    EXPECT_EQ(Texto(Usuario()), antes);
}

// Replacements left by a writer that died before its rename go with the next write; what
// may be the user's own copies stays.
TEST_F(RegistroEnArchivoTest, LosTemporalesDeUnEscritorMuertoSeBorranAlEscribir) {
    auto registro = Nuevo();
    // Creates the file first, so the folder exists and the leftovers planted below stand beside a
    // real registry.
    ASSERT_NE(registro.Abrir(kUsuario, "Software\\Talvenor", kCrear), nullptr);
    const auto carpeta = dir_.Ruta() / "usuario";
    // The first two have the shape of a replacement, a six-character ending after the file's name,
    // and must go. "backup" also has six characters and stays, "corto" has five, and the last
    // belongs to another file.
    for (const char* nombre :
         {"registry.reg.nuevo-aB3xZq", "registry.reg.Q7tLm2", "registry.reg.backup",
          "registry.reg.nuevo-corto", "otro.reg.Q7tLm2"})
        Poner((carpeta / nombre).string(), "Windows Registry Editor Version 5.00\n");
    // This name has the right shape, but it is a folder, and folders are left alone.
    std::filesystem::create_directory(carpeta / "registry.reg.nuevo-Carpet");
    auto clave = registro.Abrir(kUsuario, "Software\\Talvenor", kCrear);
    ASSERT_NE(clave, nullptr);
    clave->Escribir("A", "1");
    std::set<std::string> nombres;
    for (const auto& entrada : std::filesystem::directory_iterator(carpeta))
        nombres.insert(entrada.path().filename().string());
    // The lock file is expected too: it stays in the folder after the write is over.
    EXPECT_EQ(nombres, (std::set<std::string>{"registry.reg", "registry.reg.lock",
                                              "registry.reg.backup", "registry.reg.nuevo-corto",
                                              "otro.reg.Q7tLm2", "registry.reg.nuevo-Carpet"}));
}

constexpr std::string_view kVan = "Software\\Talvenor\\DOMIRA\\Ini\\VAN";

// The bytes the store did not write stay as they were; a value given twice reads as the
// registry editor imports it (the last one wins) and is changed there.
TEST_F(RegistroEnArchivoTest, CambiarUnValorNoTocaNingunOtroByteYElUltimoGana) {
    // The version line ends in CRLF, and a new value takes that ending even among lines that end
    // in LF, as the second row and the one with the byte-order mark show.
    const std::string v = "Windows Registry Editor Version 5.00\r\n\r\n";
    const std::string van = "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]";
    struct Caso {
        const char* que;
        std::string antes;  // the file
        std::string leido;  // what IMPORTAR reads
        std::string nombre;
        std::string despues;  // the file once `nombre` is set to "D:\\Nuevo"
    };
    // The rows with repeats fix which copy counts: the last one given, within a key or across two
    // blocks of the same key, is both read and changed, and the earlier one keeps its bytes. A new
    // value goes into the key's last block, before its blank lines. Where the last line has no
    // line end, one is added first, and a stray odd byte in a UTF-16 file stays at the very end.
    const Caso casos[] = {
        {"finales de línea mezclados",
         v + van + "\n\"IMPORTAR\"=\"C:\\\\Viejo\"\r\"X\"=\"1\"\r\r\n\n", "C:\\Viejo", "IMPORTAR",
         v + van + "\n\"IMPORTAR\"=\"D:\\\\Nuevo\"\r\"X\"=\"1\"\r\r\n\n"},
        {"un valor nuevo tras el último, con el fin de línea del archivo",
         v + van + "\n\"X\"=\"1\"\n\n[HKEY_CURRENT_USER\\Otra]\r\n", "", "Nuevo",
         v + van + "\n\"X\"=\"1\"\n\"Nuevo\"=\"D:\\\\Nuevo\"\r\n\n[HKEY_CURRENT_USER\\Otra]\r\n"},
        {"el nombre y los blancos como estaban", v + van + "\r\n  \"importar\" =  \"a\"  \t\r\n",
         "a", "IMPORTAR", v + van + "\r\n  \"importar\" =  \"D:\\\\Nuevo\"  \t\r\n"},
        {"un dato en varias líneas se reemplaza entero",
         v + van + "\r\n\"IMPORTAR\"=hex(1):41,00,\\\r\n  42,00,00,00\r\n\"X\"=\"1\"\r\n", "AB",
         "IMPORTAR", v + van + "\r\n\"IMPORTAR\"=\"D:\\\\Nuevo\"\r\n\"X\"=\"1\"\r\n"},
        {"el mismo nombre dos veces",
         v + van + "\r\n\"IMPORTAR\"=\"a\"\r\n\"importar\"=\"b\"\r\n\"X\"=\"1\"\r\n", "b",
         "IMPORTAR",
         v + van + "\r\n\"IMPORTAR\"=\"a\"\r\n\"importar\"=\"D:\\\\Nuevo\"\r\n\"X\"=\"1\"\r\n"},
        {"la clave dos veces, el valor en la primera",
         v + van + "\r\n\"IMPORTAR\"=\"a\"\r\n\r\n[HKEY_CURRENT_USER\\Otra]\r\n\r\n" + van +
             "\r\n\"X\"=\"1\"\r\n",
         "a", "IMPORTAR",
         v + van + "\r\n\"IMPORTAR\"=\"D:\\\\Nuevo\"\r\n\r\n[HKEY_CURRENT_USER\\Otra]\r\n\r\n" +
             van + "\r\n\"X\"=\"1\"\r\n"},
        {"la clave dos veces, el valor en las dos",
         v + van + "\r\n\"IMPORTAR\"=\"a\"\r\n\r\n" + van + "\r\n\"IMPORTAR\"=\"b\"\r\n", "b",
         "IMPORTAR",
         v + van + "\r\n\"IMPORTAR\"=\"a\"\r\n\r\n" + van + "\r\n\"IMPORTAR\"=\"D:\\\\Nuevo\"\r\n"},
        {"la clave dos veces, un valor nuevo en la última",
         v + van + "\r\n\"X\"=\"1\"\r\n\r\n" + van + "\r\n\"Y\"=\"2\"\r\n\r\n", "", "Nuevo",
         v + van + "\r\n\"X\"=\"1\"\r\n\r\n" + van +
             "\r\n\"Y\"=\"2\"\r\n\"Nuevo\"=\"D:\\\\Nuevo\"\r\n\r\n"},
        {"una última línea sin fin de línea", v + van + "\r\n\"X\"=\"1\"", "", "Nuevo",
         v + van + "\r\n\"X\"=\"1\"\r\n\"Nuevo\"=\"D:\\\\Nuevo\"\r\n"},
        {"UTF-8 con marca de orden de bytes, un valor nuevo",
         "\xEF\xBB\xBF" + v + van + "\n\"X\"=\"1\"\n", "", "Nuevo",
         "\xEF\xBB\xBF" + v + van + "\n\"X\"=\"1\"\n\"Nuevo\"=\"D:\\\\Nuevo\"\r\n"},
        {"UTF-16 con un byte suelto al final",
         Utf16Le(v + van + "\r\n\"IMPORTAR\"=\"a\"\n\"X\"=\"1\"\r\n") + "Z", "a", "IMPORTAR",
         Utf16Le(v + van + "\r\n\"IMPORTAR\"=\"D:\\\\Nuevo\"\n\"X\"=\"1\"\r\n") + "Z"},
        {"UTF-16 con un byte suelto, un valor nuevo", Utf16Le(v + van + "\r\n\"X\"=\"1\"") + "Z",
         "", "Nuevo", Utf16Le(v + van + "\r\n\"X\"=\"1\"\r\n\"Nuevo\"=\"D:\\\\Nuevo\"\r\n") + "Z"},
    };
    for (const auto& c : casos) {
        Poner(Usuario(), c.antes);
        auto registro = Nuevo();
        auto clave = registro.Abrir(kUsuario, kVan, kLectura);
        ASSERT_NE(clave, nullptr) << c.que;
        // For rows without IMPORTAR the expected text is empty, which is what an absent value
        // carries.
        EXPECT_EQ(clave->Leer("IMPORTAR").texto, c.leido) << c.que;
        clave->Escribir(c.nombre, "D:\\Nuevo");
        EXPECT_EQ(Texto(Usuario()), c.despues) << c.que;
        // The same key object reads the value back, so it must not go on answering with what it
        // found before the write.
        EXPECT_EQ(clave->Leer(c.nombre).texto, "D:\\Nuevo") << c.que;
    }
}

// A FIFO would keep the read waiting for a writer forever, a folder cannot be read: only a
// regular file is opened, and the message says what stands there.
TEST_F(RegistroEnArchivoTest, LoQueNoEsUnArchivoSeRechazaSinEsperar) {
    struct Caso {
        std::function<void(const std::string&)> crear;
        std::string motivo;
    };
    const Caso casos[] = {
        {[](const std::string& ruta) { ASSERT_EQ(mkfifo(ruta.c_str(), 0600), 0); },
         "es una tubería (FIFO), no un archivo."},
        {[](const std::string& ruta) { std::filesystem::create_directory(ruta); },
         "es una carpeta, no un archivo."},
    };
    for (const auto& c : casos) {
        // The previous case left a FIFO or a folder at this path, where the next one could not be
        // made.
        std::filesystem::remove_all(dir_.Ruta() / "usuario");
        std::filesystem::create_directories(dir_.Ruta() / "usuario");
        c.crear(Usuario());
        auto registro = Nuevo();
        // Creating a key also begins by reading the file, so both modes give the message about
        // reading.
        for (auto modo : {kLectura, kCrear}) {
            try {
                registro.Abrir(kUsuario, kVan, modo);
                ADD_FAILURE() << "sin error: " << c.motivo;
            } catch (const Error& e) {
                EXPECT_EQ(std::string(e.what()),
                          "No se puede leer el registro \"" + Usuario() + "\": " + c.motivo);
            }
        }
    }
}

// A symbolic link at the file's name is written through to its target and stays a link; a
// link to nothing is left as it is, and no file is made where it points.
TEST_F(RegistroEnArchivoTest, UnEnlaceSimbolicoSeSigueYUnoRotoNoSeToca) {
    const auto carpeta = dir_.Ruta() / "usuario";
    std::filesystem::create_directories(carpeta);
    const std::string destino = (dir_.Ruta() / "real.reg").string();
    Poner(destino, "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\A]\n");
    // The store is given the path of the link, while the data sits in real.reg, in another folder.
    std::filesystem::create_symlink(destino, Usuario());
    auto registro = Nuevo();
    auto clave = registro.Abrir(kUsuario, kVan, kCrear);
    ASSERT_NE(clave, nullptr);
    clave->Escribir("IMPORTAR", "C:\\x");
    // Renaming a new file over the path itself would replace the link with a regular file and
    // leave real.reg with the old contents.
    EXPECT_TRUE(std::filesystem::is_symlink(Usuario()));
    EXPECT_NE(Texto(destino).find("\"IMPORTAR\"=\"C:\\\\x\""), std::string::npos);
    EXPECT_EQ(Nuevo().Abrir(kUsuario, kVan, kLectura)->Leer("IMPORTAR").texto, "C:\\x");

    // The key stays open while its target goes, so the write below finds a link that leads
    // nowhere.
    std::filesystem::remove(destino);
    try {
        clave->Escribir("IMPORTAR", "C:\\y");
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se puede guardar en el registro \"" + Usuario() +
                      "\": es un enlace simbólico a \"" + destino +
                      "\", que no existe. Cree ese archivo o corrija el enlace. No se ha "
                      "modificado nada.");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(Usuario()));
    EXPECT_FALSE(std::filesystem::exists(destino));
    // Reading and writing treat a broken link differently: reading answers null, writing throws
    // and names the target.
    EXPECT_EQ(Nuevo().Abrir(kUsuario, kVan, kLectura), nullptr);  // reads as no file at all
}

// What keeps the file from being opened is said as it is, in Spanish.
TEST_F(RegistroEnArchivoTest, UnCicloDeEnlacesOUnNombreLargoDicenElMotivo) {
    const auto carpeta = dir_.Ruta() / "usuario";
    std::filesystem::create_directories(carpeta);
    // The two links point at each other, so following either one never reaches a file.
    std::filesystem::create_symlink(carpeta / "otro.reg", Usuario());
    std::filesystem::create_symlink(Usuario(), carpeta / "otro.reg");
    // Linux file systems commonly allow 255 bytes in a name, so 300 is refused by the system
    // itself.
    const std::string largo = (carpeta / std::string(300, 'n')).string();
    struct Caso {
        std::string archivo;
        std::string lectura;    // the message on reading
        std::string escritura;  // on creating the key
    };
    // With the cycle the message depends on what was asked, reading or creating. The long name
    // fails while the file is being read in both modes, so its two messages are equal.
    const Caso casos[] = {
        {Usuario(),
         "No se puede leer el registro \"" + Usuario() +
             "\": la ruta tiene un ciclo de enlaces simbólicos, o demasiados enlaces "
             "encadenados.",
         "No se puede guardar en el registro \"" + Usuario() +
             "\": la ruta tiene un ciclo de enlaces simbólicos, o demasiados enlaces "
             "encadenados. No se ha modificado nada."},
        {largo, "No se puede leer el registro \"" + largo + "\": el nombre es demasiado largo.",
         "No se puede leer el registro \"" + largo + "\": el nombre es demasiado largo."},
    };
    for (const auto& c : casos) {
        RegistroEnArchivo registro(c.archivo, Maquina());
        try {
            registro.Abrir(kUsuario, kVan, kLectura);
            ADD_FAILURE() << "sin error: " << c.lectura;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.lectura);
        }
        try {
            registro.Abrir(kUsuario, kVan, kCrear);
            ADD_FAILURE() << "sin error: " << c.escritura;
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()), c.escritura);
        }
    }
}

// A NUL would cut the text wherever it went next, a path or a message, without a word: the
// value is refused with the reason, and so is a text that holds one.
TEST_F(RegistroEnArchivoTest, UnNulEnElValorSeRechazaConElMotivo) {
    const std::string van = "HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN";
    // The line with the NUL goes through Bytes because a string built from a plain literal ends at
    // its first NUL and would lose the rest of the line.
    const std::string contenido = "Windows Registry Editor Version 5.00\n\n[" + van + "]\n" +
                                  Bytes("\"IMPORTAR\"=\"/x/x\0/y\"\n");
    // The same contents in both encodings must give the same messages, and the final comparison
    // uses the bytes of the encoding in turn.
    for (const auto& bytes : {contenido, Utf16Le(contenido)}) {
        Poner(Usuario(), bytes);
        // Opening the key succeeds: a NUL in one value is an error only when that value is read.
        auto clave = Nuevo().Abrir(kUsuario, kVan, kLectura);
        ASSERT_NE(clave, nullptr);
        try {
            clave->Leer("IMPORTAR");
            ADD_FAILURE() << "sin error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "El valor \"IMPORTAR\" de la clave \"" + van + "\" del registro \"" +
                          Usuario() +
                          "\" tiene un carácter nulo (NUL) tras \"/x/x\", que un valor de texto "
                          "no puede llevar. Corrija el valor en el archivo.");
        }
        try {
            // Writing another value is refused before the file is touched; the message quotes the
            // text up to the NUL, here "a".
            clave->Escribir("OTRO", Bytes("a\0b"));
            ADD_FAILURE() << "sin error";
        } catch (const Error& e) {
            EXPECT_EQ(std::string(e.what()),
                      "No se puede guardar el valor \"OTRO\" de la clave \"" + van +
                          "\" en el registro \"" + Usuario() +
                          "\": el texto tiene un carácter nulo (NUL) tras \"a\", que un valor de "
                          "texto del registro no puede guardar. El archivo no se ha modificado.");
        }
        EXPECT_EQ(Texto(Usuario()), bytes);
    }
}

// An export of a whole user hive: some 400,000 keys, 50 MB. A lookup and a change read it in
// pieces; run where the address space has less room to spare than the file's size, they would
// fail if either held it.
TEST_F(RegistroEnArchivoTest, UnRegistroDeCincuentaMegasNoSeTieneEnMemoria) {
    const std::string van = "[HKEY_CURRENT_USER\\Software\\Talvenor\\DOMIRA\\Ini\\VAN]\r\n";
    std::string texto = "Windows Registry Editor Version 5.00\r\n\r\n";
    texto.reserve(52'000'000);
    for (int i = 0; i < 400000; ++i) {
        // Starting at 1000000 keeps every number at seven digits, so each entry takes 129 bytes
        // and 400,000 of them make 51,600,000, above the 50,000,000 checked below and within the
        // space reserved.
        const std::string n = std::to_string(1000000 + i);
        texto.append("[HKEY_CURRENT_USER\\Software\\Proveedor").append(n);
        texto.append("\\Programa\\Opciones]\r\n\"Valor\"=\"texto de relleno ").append(n);
        texto.append(" para una clave cualquiera\"\r\n\r\n");
        // Placed halfway, so neither the start nor the end of the file is enough to find the key,
        // and a change has to carry some 25 MB across on each side.
        if (i == 200000)
            texto += van + "\"IMPORTAR\"=\"C:\\\\Viejo\"\r\n\r\n";
    }
    ASSERT_GT(texto.size(), 50'000'000u);
    Poner(Usuario(), texto);
    std::string esperado = texto;
    const std::string viejo = "\"C:\\\\Viejo\"";
    esperado.replace(esperado.find(viejo), viejo.size(), "\"D:\\\\Nuevo\"");
    texto = {};

    // Does a lookup and a change in one go and returns the value read before the write. A missing
    // key comes back as a text of its own, so the comparison below shows it.
    const auto consultar = [&] {
        auto registro = Nuevo();
        auto clave = registro.Abrir(kUsuario, kVan, kLectura);
        if (!clave)
            return std::string("(sin clave)");
        std::string leido = clave->Leer("IMPORTAR").texto;
        clave->Escribir("IMPORTAR", "D:\\Nuevo");
        return leido;
    };
    if constexpr (prueba::kHayTopeDeMemoria) {
        // The room the process has taken so far, and 40 MB more: less than the file.
        std::uint64_t paginas = 0;
        // The first number in statm is the size of the process's address space in pages, hence the
        // product with the page size.
        std::ifstream("/proc/self/statm") >> paginas;
        // 40 << 20 is 41,943,040 bytes, less than the 50,000,000 the file is known to exceed, so
        // holding all of it would go over the limit.
        const std::uint64_t tope =
            paginas * static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)) + (std::uint64_t{40} << 20);
        EXPECT_EQ(prueba::EnProcesoConMemoria(tope, consultar), "C:\\Viejo");
    } else {
        // Where no limit can be set, the result is still checked but not the memory used.
        EXPECT_EQ(consultar(), "C:\\Viejo");
    }
    // Compared as a plain condition so that a failure does not print two texts of 50 MB.
    EXPECT_TRUE(Texto(Usuario()) == esperado);
}

}  // namespace
}  // namespace manifiesto
