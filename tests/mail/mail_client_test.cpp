/*
 * Tests the mail client from the registry it reads to the message it hands over. Instalar lists
 * programs under the machine root, a test may store a choice under the user root, and Cliente then
 * builds a TMailClient whose mail program is a recorder. The tests look at the chosen index, at
 * what was or was not written to the registry, and at the recorded messages. TRecipients and
 * TAttachments are also tested alone, with tables for trimming and default names.
 */
#include "mail/mail_client.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "apoyo/registro_memoria.h"
#include "base/error.h"
#include "mail/dobles_correo.h"

namespace manifiesto {
namespace {

using prueba::ProgramaCorreoGrabador;

// One subkey for each program; the subkey's name is the program name that the client lists, stores
// and passes on.
constexpr std::string_view kProgramas = "SOFTWARE\\Clients\\Mail";
constexpr std::string_view kModulo = "Software\\Talvenor\\manifiesto";

// A client over an in-memory registry with a recording mail program.
class ClienteCorreoTest : public ::testing::Test {
  protected:
    // The order of the list matters: it becomes the order of MailClients and so the meaning of an
    // index.
    void Instalar(const std::vector<std::string>& programas) {
        for (const auto& p : programas) {
            registro->PonerTexto(RaizRegistro::MaquinaLocal, std::string(kProgramas) + "\\" + p,
                                 "DLLPath", "x.dll");
        }
    }
    TMailClient& Cliente(std::string ejecutable = "manifiesto") {
        auto grabador = std::make_unique<ProgramaCorreoGrabador>();
        // The plain pointer is taken before the recorder moves into the client, which then owns
        // it. It must not be used after the client is gone, and a second call to Cliente replaces
        // both.
        programa = grabador.get();
        cliente =
            std::make_unique<TMailClient>(registro, std::move(ejecutable), std::move(grabador));
        return *cliente;
    }

    // Shared with the client, so the tests can change and inspect the same registry that it works
    // on.
    std::shared_ptr<RegistroEnMemoria> registro = std::make_shared<RegistroEnMemoria>();
    std::unique_ptr<TMailClient> cliente;
    ProgramaCorreoGrabador* programa = nullptr;
};

// No program chosen: Send says so in the error it throws, for the caller to show.
void EsperarFaltaDePrograma(TMailClient& c) {
    try {
        c.Send();
        // Reached when Send returns, whatever it returns: a missing program has to be reported by
        // a throw, not by false.
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), kFaltaClienteCorreo);
    }
}

TEST_F(ClienteCorreoTest, SinProgramasNoHayEleccionYSendDiceQueFalta) {
    TMailClient& c = Cliente();
    EXPECT_EQ(c.ClientIndex(), -1);
    EXPECT_TRUE(c.MailClients().empty());
    // With a recipient in place, the missing program is what remains to stop the message.
    c.MailTo().AddMail("a@b.uy");
    EsperarFaltaDePrograma(c);
    EXPECT_TRUE(programa->pasados.empty());
}

TEST_F(ClienteCorreoTest, LosProgramasSiguenElOrdenDelRegistro) {
    // Reverse alphabetical order, so a client that sorted the names would fail.
    Instalar({"Mozilla Thunderbird", "Microsoft Outlook", "Hotmail"});
    TMailClient& c = Cliente();
    EXPECT_EQ(c.MailClients(),
              (TStringList{"Mozilla Thunderbird", "Microsoft Outlook", "Hotmail"}));
}

TEST_F(ClienteCorreoTest, SinEleccionGuardadaUsaElPrimeroYNoEscribeNada) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    TMailClient& c = Cliente();
    EXPECT_EQ(c.ClientIndex(), 0);
    // Falling back to the first program is a matter of the index; the user's key is not even
    // created.
    EXPECT_FALSE(registro->Existe(RaizRegistro::UsuarioActual, kModulo));
}

TEST_F(ClienteCorreoTest, LaEleccionGuardadaSeEncuentraSinMirarMayusculas) {
    Instalar({"Mozilla Thunderbird", "Hotmail", "HOTMAIL"});
    registro->PonerTexto(RaizRegistro::UsuarioActual, kModulo, "MailClient", "hotMail");
    EXPECT_EQ(Cliente().ClientIndex(), 1);  // the first equal entry wins
}

TEST_F(ClienteCorreoTest, UnaEleccionQueYaNoEstaInstaladaUsaElPrimeroYQuedaGuardada) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    registro->PonerTexto(RaizRegistro::UsuarioActual, kModulo, "MailClient", "Eudora");
    TMailClient& c = Cliente();
    EXPECT_EQ(c.ClientIndex(), 0);
    // The fallback leaves the stored name alone, although Send then goes to the first program.
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, kModulo, "MailClient").texto, "Eudora");
    ASSERT_TRUE(c.Send());
    EXPECT_EQ(programa->pasados.at(0).programa, "Mozilla Thunderbird");
}

TEST_F(ClienteCorreoTest, UnValorQueNoEsTextoCuentaComoSinEleccion) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    registro->PonerNoTexto(RaizRegistro::UsuarioActual, kModulo, "MailClient");
    TMailClient& c = Cliente();
    EXPECT_EQ(c.ClientIndex(), 0);
    // A value of another type reads as empty text, the same as no choice, and that leads to index
    // 0.
    EXPECT_EQ(c.LeerRegistro("MailClient"), "");
}

TEST_F(ClienteCorreoTest, UnRegistroQueNoAbreNoImpideArrancarNiElegir) {
    Instalar({"Hotmail"});
    registro->NegarApertura(true);
    TMailClient& c = Cliente();
    EXPECT_EQ(c.ClientIndex(), -1);  // not even the program list could be read
    // A key that does not open makes the write a silent no-op here, unlike a registry that throws,
    // whose error reaches the caller of ElegirPrograma.
    EXPECT_NO_THROW(c.GrabarRegistro("MailClient", "Hotmail"));
    // Opening is allowed again before the check, so an absent key means that the write was
    // dropped.
    registro->NegarApertura(false);
    EXPECT_FALSE(registro->Existe(RaizRegistro::UsuarioActual, kModulo));
}

// A store that cannot be read for one root, as a damaged store file is.
class RegistroIlegible : public Registry {
  public:
    RegistroIlegible(std::shared_ptr<Registry> base, RaizRegistro ilegible)
        : base_(std::move(base)), ilegible_(ilegible) {}
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override {
        // Throws for reading and writing alike under the chosen root; the other roots go to the
        // real registry.
        if (raiz == ilegible_)
            throw Error("registro dañado");
        return base_->Abrir(raiz, ruta, modo);
    }

  private:
    std::shared_ptr<Registry> base_;
    RaizRegistro ilegible_;
};

TEST_F(ClienteCorreoTest, UnRegistroIlegibleNoImpideArrancar) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    registro->PonerTexto(RaizRegistro::UsuarioActual, kModulo, "MailClient", "Hotmail");
    struct Caso {
        RaizRegistro ilegible;
        int indice;
    };
    // With the user's root unreadable the list still loads but the stored "Hotmail", index 1, is
    // lost, so the first program is taken. With the machine root unreadable there is no list, and
    // the index is -1.
    for (const Caso& caso :
         {Caso{RaizRegistro::UsuarioActual, 0}, Caso{RaizRegistro::MaquinaLocal, -1}}) {
        auto ilegible = std::make_shared<RegistroIlegible>(registro, caso.ilegible);
        std::unique_ptr<TMailClient> c;
        ASSERT_NO_THROW(c = std::make_unique<TMailClient>(
                            ilegible, "manifiesto", std::make_unique<ProgramaCorreoGrabador>()));
        EXPECT_EQ(c->ClientIndex(), caso.indice);
    }
}

TEST_F(ClienteCorreoTest, UnRegistroQueNoSePuedeEscribirLlegaAlQueElige) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    TMailClient c(std::make_shared<RegistroIlegible>(registro, RaizRegistro::UsuarioActual),
                  "manifiesto", std::make_unique<ProgramaCorreoGrabador>());
    // The constructor swallows the error of this same root, but a choice that cannot be saved must
    // not look saved, so here it passes to the caller.
    EXPECT_THROW(c.ElegirPrograma(1), Error);
}

TEST_F(ClienteCorreoTest, ElegirUnProgramaLoGuardaConSuNombre) {
    Instalar({"Mozilla Thunderbird", "Hotmail"});
    TMailClient& c = Cliente();
    c.ElegirPrograma(1);
    EXPECT_EQ(c.ClientIndex(), 1);
    // The name is stored, not the index, so the choice does not depend on the order in which
    // programs are installed.
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, kModulo, "MailClient").texto, "Hotmail");

    c.ElegirPrograma(-1);  // nothing selected: the stored choice stays
    EXPECT_EQ(c.ClientIndex(), -1);
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, kModulo, "MailClient").texto, "Hotmail");
}

TEST_F(ClienteCorreoTest, UnaEntradaAjenaDelComboNoNombraNingunPrograma) {
    Instalar({"Hotmail"});
    TMailClient& c = Cliente();
    // One program is listed, so index 1 is just past the end. It counts as no selection: nothing
    // is written, and Send then reports the missing program as if none had been chosen.
    c.ElegirPrograma(1);
    EXPECT_EQ(c.ClientIndex(), -1);
    EXPECT_FALSE(registro->Existe(RaizRegistro::UsuarioActual, kModulo));
    EsperarFaltaDePrograma(c);
}

// An executable's name and the last part of the registry key expected for it.
struct CasoModulo {
    std::string ejecutable;
    std::string modulo;
};

class ModuloCorreoTest : public ClienteCorreoTest,
                         public ::testing::WithParamInterface<CasoModulo> {};

TEST_P(ModuloCorreoTest, LaEleccionSeGuardaBajoElModuloDelEjecutable) {
    Instalar({"Hotmail", "Mozilla Thunderbird"});
    const std::string clave = "Software\\Talvenor\\" + GetParam().modulo;
    // The choice is placed under the expected key and names the second program: index 1 shows that
    // the client read that key, since the fallback would give 0. The later write is looked for in
    // the same place.
    registro->PonerTexto(RaizRegistro::UsuarioActual, clave, "MailClient", "Mozilla Thunderbird");
    TMailClient& c = Cliente(GetParam().ejecutable);
    EXPECT_EQ(NombreModuloCorreo(GetParam().ejecutable), GetParam().modulo);
    EXPECT_EQ(c.ClientIndex(), 1);
    c.ElegirPrograma(0);
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, clave, "MailClient").texto, "Hotmail");
}

// "telmir" maps to DOMIRA in upper or lower case. Other names are kept as spelled, and "telmir2"
// shows that the whole name is compared, not its beginning.
INSTANTIATE_TEST_SUITE_P(Ejecutables, ModuloCorreoTest,
                         ::testing::Values(CasoModulo{"telmir", "DOMIRA"},
                                           CasoModulo{"TeLmIr", "DOMIRA"},
                                           CasoModulo{"Manifiesto", "Manifiesto"},
                                           CasoModulo{"telmir2", "telmir2"}));

// When agrega is false the two stored values are not looked at, as there is no entry to hold them.
struct CasoDestinatario {
    std::string email;
    std::string nombre;
    bool agrega;
    std::string emailGuardado;
    std::string nombreGuardado;
};

class AddMailTest : public ::testing::TestWithParam<CasoDestinatario> {};

TEST_P(AddMailTest, RecortaYCompletaElNombre) {
    const CasoDestinatario& caso = GetParam();
    TRecipients r;
    r.AddMail(caso.email, caso.nombre);
    // An assertion that ends the test, because r[0] is read next and needs an entry.
    ASSERT_EQ(r.Count(), caso.agrega ? 1U : 0U);
    if (caso.agrega) {
        EXPECT_EQ(r[0].email, caso.emailGuardado);
        EXPECT_EQ(r[0].Name, caso.nombreGuardado);
    }
}

// The address is tested for emptiness before it is trimmed: "" adds nothing, whereas three blanks
// add an entry whose address is empty. A missing name takes the trimmed address. The literals with
// a no-break space are split because the "a" that follows would otherwise be read as one more
// hexadecimal digit of the escape.
INSTANTIATE_TEST_SUITE_P(
    Casos, AddMailTest,
    ::testing::Values(CasoDestinatario{"", "Ana", false, "", ""},
                      CasoDestinatario{" ana@b.uy\t", "", true, "ana@b.uy", "ana@b.uy"},
                      CasoDestinatario{"ana@b.uy", "  Ana Pérez \r\n", true, "ana@b.uy",
                                       "Ana Pérez"},
                      CasoDestinatario{"   ", "", true, "", ""},
                      CasoDestinatario{"   ", "Ana", true, "", "Ana"},
                      // only codes up to U+0020 are trimmed: the no-break space stays
                      CasoDestinatario{"\xC2\xA0"
                                       "a@b.uy",
                                       "", true,
                                       "\xC2\xA0"
                                       "a@b.uy",
                                       "\xC2\xA0"
                                       "a@b.uy"}));

TEST(AddAttachmentTest, SinNombreVisibleUsaElArchivoYNoRecortaNada) {
    TAttachments a;
    a.AddAttachment(" C:\\datos\\BL.txt ", "");
    a.AddAttachment("BLLine.txt", " Lineas ");
    // Unlike a recipient without an address, an attachment without a file name is still added, so
    // the count is 3.
    a.AddAttachment("", "");
    ASSERT_EQ(a.Count(), 3U);
    EXPECT_EQ(a[0].FileName, " C:\\datos\\BL.txt ");
    EXPECT_EQ(a[0].DisplayName, " C:\\datos\\BL.txt ");
    EXPECT_EQ(a[1].DisplayName, " Lineas ");
    EXPECT_EQ(a[2].FileName, "");
}

// The second recipient and the second attachment come without a name, so the message also shows
// the defaults. The empty line in the body has to survive as a line of its own.
void LlenarMensaje(TMailClient& c) {
    c.SetSubject("Manifiesto UX123");
    c.Body().push_back("Hola,");
    c.Body().push_back("");
    c.Body().push_back("adjunto el manifiesto.");
    c.MailTo().AddMail("ana@b.uy", "Ana");
    c.MailTo().AddMail("luis@b.uy");
    c.MailCC().AddMail("jefe@b.uy", "Jefe");
    c.MailBCC().AddMail("archivo@b.uy", "Archivo");
    c.AttachmentFiles().AddAttachment("/tmp/BL.txt", "BL del vuelo.txt");
    c.AttachmentFiles().AddAttachment("/tmp/BLLine.txt");
}

TEST_F(ClienteCorreoTest, ElProgramaElegidoRecibeElMensajeEntero) {
    Instalar({"Mozilla Thunderbird"});
    TMailClient& c = Cliente();
    LlenarMensaje(c);
    ASSERT_TRUE(c.Send());
    ASSERT_EQ(programa->pasados.size(), 1U);
    const MensajeCorreo& m = programa->pasados[0].mensaje;
    EXPECT_EQ(programa->pasados[0].programa, "Mozilla Thunderbird");
    ASSERT_EQ(m.destinatarios.size(), 4U);
    // Recipients go out grouped by kind, To, then copy, then blind copy, and within a kind in the
    // order they were added.
    const std::vector<std::tuple<TipoDestinatario, std::string, std::string>> esperados = {
        {TipoDestinatario::Para, "ana@b.uy", "Ana"},
        {TipoDestinatario::Para, "luis@b.uy", "luis@b.uy"},
        {TipoDestinatario::Copia, "jefe@b.uy", "Jefe"},
        {TipoDestinatario::CopiaOculta, "archivo@b.uy", "Archivo"}};
    for (std::size_t i = 0; i < esperados.size(); ++i) {
        EXPECT_EQ(m.destinatarios[i].tipo, std::get<0>(esperados[i])) << i;
        EXPECT_EQ(m.destinatarios[i].direccion, std::get<1>(esperados[i])) << i;
        EXPECT_EQ(m.destinatarios[i].nombre, std::get<2>(esperados[i])) << i;
    }
    ASSERT_EQ(m.adjuntos.size(), 2U);
    EXPECT_EQ(m.adjuntos[0].archivo, "/tmp/BL.txt");
    EXPECT_EQ(m.adjuntos[0].nombreVisible, "BL del vuelo.txt");
    EXPECT_EQ(m.adjuntos[1].nombreVisible, "/tmp/BLLine.txt");
    EXPECT_EQ(m.asunto, "Manifiesto UX123");
    // Each line is closed with CR LF, the last one included, and the empty line gives a bare pair.
    EXPECT_EQ(m.cuerpo, "Hola,\r\n\r\nadjunto el manifiesto.\r\n");
}

TEST_F(ClienteCorreoTest, ElProgramaDevuelveLaCancelacionYDejaPasarSusErrores) {
    Instalar({"Hotmail"});
    TMailClient& c = Cliente();
    // A false answer from the program comes back as the result of Send; it is not turned into an
    // error.
    programa->respuesta = false;
    EXPECT_FALSE(c.Send());
    programa->error = "No se encuentra un archivo adjunto (código MAPI 11)";
    try {
        c.Send();
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        // The program's message arrives word for word, with nothing added by the client.
        EXPECT_EQ(std::string(e.what()), *programa->error);
    }
}

TEST_F(ClienteCorreoTest, DosEnviosEntreganElMismoMensaje) {
    Instalar({"Hotmail"});
    TMailClient& c = Cliente();
    LlenarMensaje(c);
    ASSERT_TRUE(c.Send());
    // Sending does not empty the client: without a Clear, the second message repeats the first.
    ASSERT_TRUE(c.Send());
    ASSERT_EQ(programa->pasados.size(), 2U);
    const MensajeCorreo& a = programa->pasados[0].mensaje;
    const MensajeCorreo& b = programa->pasados[1].mensaje;
    EXPECT_EQ(a.destinatarios.size(), b.destinatarios.size());
    EXPECT_EQ(a.adjuntos.size(), b.adjuntos.size());
    EXPECT_EQ(a.asunto, b.asunto);
    EXPECT_EQ(a.cuerpo, b.cuerpo);
}

TEST_F(ClienteCorreoTest, ClearVaciaTodoMenosElAsunto) {
    Instalar({"Hotmail"});
    TMailClient& c = Cliente();
    LlenarMensaje(c);
    c.Clear();
    EXPECT_EQ(c.Subject(), "Manifiesto UX123");
    EXPECT_TRUE(c.Body().empty());
    // The counts cannot be negative, so a sum of zero means that the three lists are empty.
    EXPECT_EQ(c.MailTo().Count() + c.MailCC().Count() + c.MailBCC().Count(), 0U);
    EXPECT_EQ(c.AttachmentFiles().Count(), 0U);
    // A message without recipients is still handed over: the user adds them there.
    ASSERT_TRUE(c.Send());
    EXPECT_TRUE(programa->pasados[0].mensaje.destinatarios.empty());
    // No lines give an empty body, not a lone line break.
    EXPECT_EQ(programa->pasados[0].mensaje.cuerpo, "");
}

TEST_F(ClienteCorreoTest, UnCuerpoAsignadoPasaAlCliente) {
    Instalar({"Hotmail"});
    TMailClient& c = Cliente();
    c.Body().push_back("vieja");
    TStringList lineas{"uno", "dos"};
    // The assigned list replaces the old one whole: "vieja" appears neither in Body nor in what is
    // sent.
    c.SetBody(std::move(lineas));
    EXPECT_EQ(c.Body(), (TStringList{"uno", "dos"}));
    ASSERT_TRUE(c.Send());
    EXPECT_EQ(programa->pasados[0].mensaje.cuerpo, "uno\r\ndos\r\n");
}

}  // namespace
}  // namespace manifiesto
