/*
 * Checks how ProgramaCorreoWindows picks between Simple MAPI and Outlook automation, and what it
 * does with each one's results. Recording classes replace both routes: one stores each message it
 * gets, the others turn every Outlook call into a line of text in a shared RegistroOutlook. The
 * fixture owns the records and the recorders hold references to them, so a test can set a failure
 * before sending and read the calls afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "platform/correo/windows/programa_correo_windows.h"

namespace manifiesto {
namespace {

struct EnvioMapiGrabado {
    std::string programa;
    MensajeCorreo mensaje;
};

class SimpleMapiGrabador : public EnvioSimpleMapi {
  public:
    explicit SimpleMapiGrabador(std::vector<EnvioMapiGrabado>& envios) : envios_(envios) {}
    bool Enviar(const std::string& programa, const MensajeCorreo& mensaje) override {
        // Stored as a copy, because the tests pass a temporary message that is gone by the time
        // they look.
        envios_.push_back({programa, mensaje});
        return true;
    }

  private:
    std::vector<EnvioMapiGrabado>& envios_;
};

// Writes down every call Outlook receives, as text; fails a call whose text is `fallarEn`.
struct RegistroOutlook {
    std::vector<std::string> llamadas;
    // Must equal the whole recorded text, such as "Attachments.Add(/tmp/BL.txt)"; a partial text
    // does not match.
    std::optional<std::string> fallarEn;
    // Read by Conectar before an application object exists, so with it set no call is recorded.
    bool ausente = false;
    // Raised by the constructor of AplicacionGrabadora and lowered by its destructor, so 0 after a
    // send means the connection was released.
    int aplicacionesVivas = 0;

    void Llamada(std::string texto) {
        // Recorded before the check, so a call that fails is still the last entry in the list.
        llamadas.push_back(texto);
        if (fallarEn && *fallarEn == texto)
            throw Error("Outlook rechazó " + texto);
    }
};

class ItemGrabador : public ElementoCorreoOutlook {
  public:
    explicit ItemGrabador(RegistroOutlook& o) : o_(o) {}
    void PonerAsunto(std::string_view a) override { o_.Llamada("Subject=" + std::string(a)); }
    // The type is written as its numeric value: Para gives 1, Copia 2 and CopiaOculta 3, the
    // numbers the Outlook test expects.
    void AgregarDestinatario(std::string_view d, TipoDestinatario t) override {
        o_.Llamada("Recipients.Add(" + std::string(d) +
                   ").Type=" + std::to_string(static_cast<int>(t)));
    }
    void AgregarAdjunto(std::string_view f) override {
        o_.Llamada("Attachments.Add(" + std::string(f) + ")");
    }
    void PonerCuerpo(std::string_view c) override { o_.Llamada("Body=" + std::string(c)); }
    void Mostrar() override { o_.Llamada("Display"); }

  private:
    RegistroOutlook& o_;
};

class AplicacionGrabadora : public AplicacionOutlook {
  public:
    explicit AplicacionGrabadora(RegistroOutlook& o) : o_(o) { ++o_.aplicacionesVivas; }
    ~AplicacionGrabadora() override { --o_.aplicacionesVivas; }
    std::unique_ptr<ElementoCorreoOutlook> CrearCorreo() override {
        o_.Llamada("CreateItem(0)");
        // The caller owns the item, while its calls go to the same record as those of the
        // application, which keeps one order across both.
        return std::make_unique<ItemGrabador>(o_);
    }

  private:
    RegistroOutlook& o_;
};

class OutlookGrabador : public AutomatizacionOutlook {
  public:
    explicit OutlookGrabador(RegistroOutlook& o) : o_(o) {}
    std::unique_ptr<AplicacionOutlook> Conectar() override {
        if (o_.ausente)
            throw Error("Cadena de clase no válida");
        return std::make_unique<AplicacionGrabadora>(o_);
    }

  private:
    RegistroOutlook& o_;
};

MensajeCorreo MensajeCompleto() {
    MensajeCorreo m;
    // This list and the attachments mix entries whose second text differs from the address or path
    // with entries where both are equal. The Outlook calls must use the address and the path in
    // either case.
    m.destinatarios = {{TipoDestinatario::Para, "ana@b.uy", "Ana"},
                       {TipoDestinatario::Para, "luis@b.uy", "luis@b.uy"},
                       {TipoDestinatario::Copia, "jefe@b.uy", "Jefe"},
                       {TipoDestinatario::CopiaOculta, "archivo@b.uy", "Archivo"}};
    m.adjuntos = {{"/tmp/BL.txt", "BL del vuelo.txt"}, {"/tmp/BLLine.txt", "/tmp/BLLine.txt"}};
    m.asunto = "Manifiesto UX123";
    m.cuerpo = "Hola,\r\n\r\nadjunto el manifiesto.\r\n";
    return m;
}

// The Windows mail program over recording stand-ins for Simple MAPI and for Outlook.
class ProgramaCorreoWindowsTest : public ::testing::Test {
  protected:
    // Both records are declared before programa because its recorders refer to them: members are
    // built in this order and destroyed in reverse, so the references stay valid throughout.
    std::vector<EnvioMapiGrabado> envios;
    RegistroOutlook outlook;
    ProgramaCorreoWindows programa{std::make_unique<SimpleMapiGrabador>(envios),
                                   std::make_unique<OutlookGrabador>(outlook)};
};

struct CasoRuta {
    std::string programa;
    bool outlook;
};

class RutaEnvioTest : public ProgramaCorreoWindowsTest,
                      public ::testing::WithParamInterface<CasoRuta> {};

// Looks at both routes for each name: the chosen one must be used and the other left untouched,
// with the name reaching Simple MAPI unchanged.
TEST_P(RutaEnvioTest, ElNombreDelProgramaEligeLaVia) {
    EXPECT_TRUE(programa.PasarMensaje(GetParam().programa, MensajeCompleto()));
    EXPECT_EQ(!outlook.llamadas.empty(), GetParam().outlook);
    ASSERT_EQ(envios.size(), GetParam().outlook ? 0U : 1U);
    if (!GetParam().outlook) {
        EXPECT_EQ(envios[0].programa, GetParam().programa);
    }
}

// The name only has to contain "outlook", in upper or lower case: "Mi oUtLoOkExpress" matches,
// while the space in "Out look" sends it to Simple MAPI.
INSTANTIATE_TEST_SUITE_P(
    Programas, RutaEnvioTest,
    ::testing::Values(CasoRuta{"Microsoft Outlook", true}, CasoRuta{"outlook", true},
                      CasoRuta{"Mi oUtLoOkExpress", true}, CasoRuta{"Mozilla Thunderbird", false},
                      CasoRuta{"Out look", false}, CasoRuta{"Hotmail", false}));

TEST_F(ProgramaCorreoWindowsTest, LaViaOutlookHaceSusLlamadasEnOrdenYDevuelveTrueAlMostrar) {
    EXPECT_TRUE(programa.PasarMensaje("Microsoft Outlook", MensajeCompleto()));
    // The whole sequence is compared, so order counts: the body is set after the attachments, and
    // the window is shown last, once the item is complete.
    EXPECT_EQ(outlook.llamadas,
              (std::vector<std::string>{
                  "CreateItem(0)", "Subject=Manifiesto UX123", "Recipients.Add(ana@b.uy).Type=1",
                  "Recipients.Add(luis@b.uy).Type=1", "Recipients.Add(jefe@b.uy).Type=2",
                  "Recipients.Add(archivo@b.uy).Type=3", "Attachments.Add(/tmp/BL.txt)",
                  "Attachments.Add(/tmp/BLLine.txt)",
                  "Body=Hola,\r\n\r\nadjunto el manifiesto.\r\n", "Display"}));
    EXPECT_EQ(outlook.aplicacionesVivas, 0);  // the application reference is released
    EXPECT_TRUE(envios.empty());
}

TEST_F(ProgramaCorreoWindowsTest, UnAdjuntoRechazadoPorOutlookTerminaSinVentanaNiError) {
    // This is the seventh call, after the item, the subject and four recipients. The error is
    // turned into false instead of reaching the caller.
    outlook.fallarEn = "Attachments.Add(/tmp/BL.txt)";
    EXPECT_FALSE(programa.PasarMensaje("Microsoft Outlook", MensajeCompleto()));
    // Nothing follows the refused attachment: the second one, the body and Display are all
    // skipped.
    EXPECT_EQ(outlook.llamadas.back(), "Attachments.Add(/tmp/BL.txt)");
    // The application must be released on the failure path too.
    EXPECT_EQ(outlook.aplicacionesVivas, 0);
}

TEST_F(ProgramaCorreoWindowsTest, SinOutlookElErrorDeAutomatizacionLlegaAlLlamador) {
    outlook.ausente = true;
    // Unlike a refused attachment, a failed connection does reach the caller, and the message is
    // not sent through Simple MAPI instead.
    EXPECT_THROW(programa.PasarMensaje("Microsoft Outlook", MensajeCompleto()), Error);
    EXPECT_TRUE(envios.empty());
}

}  // namespace
}  // namespace manifiesto
