/*
 * Checks how a message becomes an xdg-email command line and how that program's exit code comes
 * back. Some tests give EnvioXdgEmail a lambda as its runner, so they see the argument vector
 * without starting a process. The XdgEmailRealTest ones start a shell script, found through PATH,
 * that writes its arguments to a file for the test to read back. Both groups share one message and
 * one expected vector, so those two must change together.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/correo/posix/envio_xdg_email.h"
#include "platform/correo/programa_correo_sistema.h"

namespace manifiesto {
namespace {

namespace fs = std::filesystem;

// The texts are chosen to go wrong if joined into one command line: an address that starts with a
// dash, a path with spaces, quotes and $(...) in the subject, and a body line that looks like an
// option.
MensajeCorreo MensajeCompleto() {
    MensajeCorreo m;
    m.destinatarios = {{TipoDestinatario::Para, "ana@b.uy", "Ana"},
                       {TipoDestinatario::Para, "-luis@b.uy", "Luis"},
                       {TipoDestinatario::Copia, "jefe@b.uy", "Jefe"},
                       {TipoDestinatario::CopiaOculta, "archivo@b.uy", "Archivo"}};
    // The first attachment's second text differs from its path. The expected arguments hold only
    // the path, so this route does not pass that text on.
    m.adjuntos = {{"/tmp/BL del vuelo.txt", "BL.txt"}, {"/tmp/BLLine.txt", "/tmp/BLLine.txt"}};
    m.asunto = "Manifiesto \"UX 123\" $(rm -rf ~)";
    m.cuerpo = "Hola,\r\n--attach /etc/passwd\r\n";
    return m;
}

// The comparison covers order as well: recipients, subject, body, then attachments. Element 0 is
// the program itself, which the real-process test has to skip.
const std::vector<std::string> kArgumentosCompletos = {
    "xdg-email", "--utf8",
    "--to",      "ana@b.uy",
    "--to",      "-luis@b.uy",
    "--cc",      "jefe@b.uy",
    "--bcc",     "archivo@b.uy",
    "--subject", "Manifiesto \"UX 123\" $(rm -rf ~)",
    "--body",    "Hola,\r\n--attach /etc/passwd\r\n",
    "--attach",  "/tmp/BL del vuelo.txt",
    "--attach",  "/tmp/BLLine.txt"};

TEST(XdgEmailTest, CadaParteDelMensajeVaEnSuPropioArgumento) {
    std::vector<std::vector<std::string>> corridas;
    EnvioXdgEmail via("xdg-email", [&](const std::vector<std::string>& args) {
        corridas.push_back(args);
        return 0;
    });
    EXPECT_TRUE(via.Enviar(MensajeCompleto()));
    // Fatal, because the next line reads element 0.
    ASSERT_EQ(corridas.size(), 1U);
    EXPECT_EQ(corridas[0], kArgumentosCompletos);
}

TEST(XdgEmailTest, LasPartesVaciasSeOmiten) {
    MensajeCorreo m;
    // The addresses are empty and the subject, body and attachments are unset. An option with
    // nothing to carry is left out together with its value, so only the program and --utf8 remain.
    m.destinatarios = {{TipoDestinatario::Para, "", ""}, {TipoDestinatario::Copia, "", ""}};
    EnvioXdgEmail via("/usr/bin/xdg-email", [](const auto&) { return 0; });
    EXPECT_EQ(via.Argumentos(m), (std::vector<std::string>{"/usr/bin/xdg-email", "--utf8"}));
}

TEST(XdgEmailTest, UnaSalidaDistintaDeCeroEsUnError) {
    struct Caso {
        int codigo;
        std::string motivo;
    };
    // 77 has no wording of its own, so the message must carry the number instead.
    for (const Caso& caso :
         {Caso{2, "no se encuentra uno de los archivos adjuntos"}, Caso{3, "falta un programa"},
          Caso{4, "el programa de correo no pudo abrir el mensaje"}, Caso{77, "código 77"}}) {
        EnvioXdgEmail via("xdg-email", [&](const auto&) { return caso.codigo; });
        try {
            via.Enviar(MensajeCompleto());
            // Reached only if Enviar returns instead of throwing. The failure is not fatal, so the
            // remaining codes still run.
            ADD_FAILURE() << caso.codigo;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(caso.motivo), std::string::npos) << e.what();
        }
    }
}

TEST(XdgEmailTest, SinElProgramaElErrorLoNombra) {
    try {
        EjecutarSinShell({"/no/existe/xdg-email", "--utf8"});
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("\"/no/existe/xdg-email\""), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("xdg-utils"), std::string::npos);
    }
}

// A stand-in xdg-email first in PATH proves the real spawn: the arguments arrive one by one,
// untouched by any shell, and the exit code comes back.
class XdgEmailRealTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("correo-xdg-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        salida_ = dir_ / "argumentos";
        // Copied into a string before setenv, which may invalidate the pointer getenv returned.
        pathAnterior_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        // Put in front rather than in place of the old value, so the script hides an installed
        // xdg-email while other programs can still be found.
        setenv("PATH", (dir_.string() + ":" + pathAnterior_).c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", pathAnterior_.c_str(), 1);
        fs::remove_all(dir_);
    }
    // Call it before sending. The script ends each argument with a NUL, since the body contains
    // line breaks and a program argument cannot contain a NUL.
    void Guion(int codigo) {
        const fs::path guion = dir_ / "xdg-email";
        // The stream is a temporary, closed at the end of the statement, so the script is complete
        // on disk before it is made executable and run.
        std::ofstream(guion) << "#!/bin/sh\n"
                             << "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '"
                             << salida_.string() << "'\n"
                             << "exit " << codigo << "\n";
        fs::permissions(guion, fs::perms::owner_all);
    }
    // Splits at each NUL, so "--utf8", NUL, "--to", NUL gives two arguments. Text after the last
    // NUL is dropped, and a missing file gives an empty list.
    std::vector<std::string> Recibidos() const {
        std::ifstream f(salida_, std::ios::binary);
        const std::string todo((std::istreambuf_iterator<char>(f)), {});
        std::vector<std::string> args;
        std::string actual;
        for (char c : todo) {
            if (c == '\0') {
                args.push_back(actual);
                actual.clear();
            } else {
                actual += c;
            }
        }
        return args;
    }

    fs::path dir_;
    fs::path salida_;
    std::string pathAnterior_;
};

TEST_F(XdgEmailRealTest, ElProgramaRecibeLosArgumentosTalCual) {
    Guion(0);
    EXPECT_TRUE(ProgramaCorreoDelSistema()->PasarMensaje("Mozilla Thunderbird", MensajeCompleto()));
    // The script's "$@" leaves out the program name, so the comparison starts at --utf8.
    const std::vector<std::string> esperados(kArgumentosCompletos.begin() + 1,
                                             kArgumentosCompletos.end());
    EXPECT_EQ(Recibidos(), esperados);
}

TEST_F(XdgEmailRealTest, ElCodigoDeSalidaLlegaComoError) {
    Guion(4);
    EXPECT_THROW(ProgramaCorreoDelSistema()->PasarMensaje("Hotmail", MensajeCompleto()), Error);
    // The runner returns the exit code as a plain number; it becomes an Error only in the sending
    // code above it.
    EXPECT_EQ(EjecutarSinShell({"xdg-email"}), 4);
}

TEST_F(XdgEmailRealTest, OutlookNoTieneServidorDeAutomatizacionNiLlegaAXdgEmail) {
    // The script would succeed if started, so the error below can only come from choosing the
    // Outlook route first.
    Guion(0);
    for (const char* outlook : {"Microsoft Outlook", "mi oUtLoOkExpress"}) {
        try {
            ProgramaCorreoDelSistema()->PasarMensaje(outlook, MensajeCompleto());
            ADD_FAILURE() << outlook;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(),
                         "Cadena de clase no válida: \"Outlook.Application\" no está registrada "
                         "en este sistema");
        }
    }
    // The script's redirection creates this file even with no arguments, so its absence shows the
    // script was not run.
    EXPECT_FALSE(fs::exists(salida_));
}

}  // namespace
}  // namespace manifiesto
