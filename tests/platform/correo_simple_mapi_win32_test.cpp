/*
 * Sends messages through Simple MAPI to a library that keeps a text record of what it receives.
 * SetUp registers that library as a mail program and also loads it into the test process, to reach
 * the two exports that read the record and set the code a send returns. A test sets the code,
 * sends, then checks the result, the record or the error. This works because both loads in one
 * process share a single module and its state.
 */
#include <gtest/gtest.h>
#include <windows.h>
// windows.h first: mapi.h relies on its types.
#include <mapi.h>

#include <filesystem>
#include <string>

#include "base/error.h"
#include "base/mensaje_correo.h"
#include "base/texto_ancho.h"
#include "platform/correo/programa_correo_sistema.h"
#include "platform/correo/windows/envio_simple_mapi.h"

namespace manifiesto {
namespace {

// Under HKEY_LOCAL_MACHINE, so the tests need the right to write there. The last part of the key
// is the program name passed to Enviar.
constexpr const wchar_t* kClave = L"SOFTWARE\\Clients\\Mail\\Manifiesto Prueba";

// The fake mail program of mapi_falso.cpp, registered as an installed one for each test.
class CorreoSimpleMapiWin32 : public testing::Test {
  protected:
    void SetUp() override {
        HKEY clave = nullptr;
        // A fatal failure here skips the test body but TearDown still runs, which is why it checks
        // biblioteca_ for null.
        ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, kClave, 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &clave, nullptr),
                  ERROR_SUCCESS);
        const std::filesystem::path ruta = AAncho(MANIFIESTO_MAPI_FALSO);
        // As mail programs register it: with an environment variable to expand.
        SetEnvironmentVariableW(L"MANIFIESTO_CARPETA_MAPI", ruta.parent_path().c_str());
        const std::wstring valor = L"%MANIFIESTO_CARPETA_MAPI%\\" + ruta.filename().wstring();
        // The size is in bytes and includes the ending null: a value of 10 characters is stored as
        // 22 bytes.
        RegSetValueExW(clave, L"DLLPathEx", 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>(valor.c_str()),
                       static_cast<DWORD>((valor.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(clave);
        // The same module the way loads: its state is what the way hands it.
        biblioteca_ = LoadLibraryW((ruta.parent_path() / ruta.filename()).c_str());
        ASSERT_NE(biblioteca_, nullptr);
        // The cast goes through void* because compilers may warn about a direct cast between
        // unrelated function pointer types.
        registro_ = reinterpret_cast<const char* (*)()>(
            reinterpret_cast<void*>(GetProcAddress(biblioteca_, "MapiFalsoRegistro")));
        responder_ = reinterpret_cast<void (*)(ULONG)>(
            reinterpret_cast<void*>(GetProcAddress(biblioteca_, "MapiFalsoResponder")));
        ASSERT_NE(registro_, nullptr);
        ASSERT_NE(responder_, nullptr);
        // Each test starts from success, whatever code an earlier one set.
        responder_(SUCCESS_SUCCESS);
    }
    void TearDown() override {
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, kClave);
        if (biblioteca_ != nullptr)
            FreeLibrary(biblioteca_);
    }

    static MensajeCorreo Mensaje() {
        MensajeCorreo m;
        // "Ł" and "ź" do not exist in Windows-1252, and the third recipient has no name, so the
        // record shows how both cases are converted.
        m.destinatarios = {{TipoDestinatario::Para, "agente@ejemplo.uy", "Agente Ñandú"},
                           {TipoDestinatario::Copia, "copia@ejemplo.uy", "Łódź"},
                           {TipoDestinatario::CopiaOculta, "oculta@ejemplo.uy", ""}};
        // A relative path on purpose: the program must receive it as an absolute one.
        m.adjuntos = {{"BL.txt", "BL del vuelo.txt"}};
        m.asunto = "Manifiesto XX1234 – ñ";
        m.cuerpo = "Línea 1\r\nLínea 2\r\n";
        return m;
    }

    HMODULE biblioteca_ = nullptr;
    // Both pointers lead into biblioteca_, so they are valid only until TearDown frees it.
    const char* (*registro_)() = nullptr;
    void (*responder_)(ULONG) = nullptr;
};

TEST_F(CorreoSimpleMapiWin32, ElProgramaRecibeElMensajeEnLaPaginaAnsiConSuVentana) {
    // The expected bytes below hold only for this code page: "–" is \x96, "ñ" is \xF1, and "Łódź"
    // becomes "L\xF3dz".
    if (GetACP() != 1252)
        GTEST_SKIP() << "los textos esperados están en Windows-1252";
    const auto envio = EnvioSimpleMapiDelSistema();
    EXPECT_TRUE(envio->Enviar("Manifiesto Prueba", Mensaje()));
    // Built at run time, since the result depends on the directory the tests are started from.
    const std::string absoluto = DesdeAncho((std::filesystem::current_path() / "BL.txt").wstring());
    // Some literals are split after a hex escape because it takes in every hex digit that follows:
    // "\xD1and" would also swallow the "a" and the "d".
    EXPECT_EQ(std::string(registro_()),
              "sesion=0 ventana=0 opciones=" + std::to_string(MAPI_LOGON_UI | MAPI_DIALOG) +
                  "\n"
                  "asunto=Manifiesto XX1234 \x96 \xF1\n"
                  "cuerpo=L\xEDnea 1\r\nL\xEDnea 2\r\n\n"
                  "destinatario 1 Agente \xD1"
                  "and\xFA=SMTP:agente@ejemplo.uy\n"
                  "destinatario 2 L\xF3"
                  "dz=SMTP:copia@ejemplo.uy\n"
                  "destinatario 3 =SMTP:oculta@ejemplo.uy\n"
                  "adjunto -1 BL del vuelo.txt=" +
                  absoluto + "\n");
}

TEST_F(CorreoSimpleMapiWin32, CanceladoYFallasDelPrograma) {
    const auto envio = EnvioSimpleMapiDelSistema();
    // Cancelling is an ordinary outcome and gives false; the attachment code below must throw
    // instead.
    responder_(MAPI_USER_ABORT);
    EXPECT_FALSE(envio->Enviar("Manifiesto Prueba", Mensaje()));
    responder_(MAPI_E_ATTACHMENT_NOT_FOUND);
    try {
        envio->Enviar("Manifiesto Prueba", Mensaje());
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(),
                     "No se pudo pasar el mensaje al programa de correo: no se encuentra un "
                     "archivo adjunto (código MAPI 11)");
    }
}

TEST_F(CorreoSimpleMapiWin32, ProgramaSinBibliotecaQueSePuedaCargar) {
    const auto envio = EnvioSimpleMapiDelSistema();
    HKEY clave = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, kClave, 0, KEY_WRITE, &clave), ERROR_SUCCESS);
    const wchar_t falta[] = L"C:\\no-existe\\mapi-falta.dll";
    // Replaces the value written by SetUp, this time as plain REG_SZ with nothing to expand.
    // sizeof of the array already counts bytes and the ending null.
    RegSetValueExW(clave, L"DLLPathEx", 0, REG_SZ, reinterpret_cast<const BYTE*>(falta),
                   sizeof falta);
    RegCloseKey(clave);
    try {
        envio->Enviar("Manifiesto Prueba", Mensaje());
        ADD_FAILURE() << "sin error";
    } catch (const Error& e) {
        // Only the start is compared, because the reason after the colon is left free to vary.
        EXPECT_TRUE(std::string(e.what()).starts_with(
            "No se puede cargar la biblioteca de correo \"C:\\no-existe\\mapi-falta.dll\": "))
            << e.what();
    }
}

TEST_F(CorreoSimpleMapiWin32, ElProgramaDelSistemaPasaPorSimpleMapi) {
    MensajeCorreo m = Mensaje();
    m.asunto = "Por el programa del sistema";
    // The false expected below therefore comes from the library's own answer, passed up unchanged
    // through PasarMensaje.
    responder_(MAPI_USER_ABORT);
    EXPECT_FALSE(ProgramaCorreoDelSistema()->PasarMensaje("Manifiesto Prueba", m));
    // The line breaks on both sides make the whole subject line match, and this test's own subject
    // ties the record to this send.
    EXPECT_NE(std::string(registro_()).find("\nasunto=Por el programa del sistema\n"),
              std::string::npos)
        << registro_();
}

}  // namespace
}  // namespace manifiesto
