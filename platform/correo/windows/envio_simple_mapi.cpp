// The Simple MAPI way on Windows: MAPISendMail of the chosen mail program's library, with its
// own window, so that the user sends or discards the message there.
#include <windows.h>
// windows.h first: mapi.h relies on its types.
#include <mapi.h>

#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/pagina_codigos.h"
#include "platform/correo/windows/envio_simple_mapi.h"
#include "platform/correo/windows/texto_sistema.h"

namespace manifiesto {

// The recipient kinds go to Simple MAPI as they are numbered.
static_assert(static_cast<ULONG>(TipoDestinatario::Para) == MAPI_TO &&
              static_cast<ULONG>(TipoDestinatario::Copia) == MAPI_CC &&
              static_cast<ULONG>(TipoDestinatario::CopiaOculta) == MAPI_BCC);

namespace {

using correo_win32::TextoDelSistema;

struct LiberarBiblioteca {
    void operator()(HMODULE m) const { FreeLibrary(m); }
};
using Biblioteca = std::unique_ptr<std::remove_pointer_t<HMODULE>, LiberarBiblioteca>;

// The program's Simple MAPI library as its mail-client key names it, with environment
// variables expanded; the system's mapi32.dll when the key names none.
std::wstring RutaBibliotecaMapi(const std::string& programa) {
    const std::wstring clave = L"SOFTWARE\\Clients\\Mail\\" + AAncho(programa);
    const wchar_t* nombres[] = {
#ifdef _WIN64
        L"DLLPathEx",  // a 64-bit process needs the 64-bit library where the program has both
#endif
        L"DLLPath"};
    for (const wchar_t* nombre : nombres) {
        DWORD bytes = 0;
        // REG_SZ, and REG_EXPAND_SZ expanded (it then counts as REG_SZ). Asking for
        // RRF_RT_REG_EXPAND_SZ without RRF_NOEXPAND makes RegGetValueW refuse every value.
        const DWORD tipos = RRF_RT_REG_SZ;
        if (RegGetValueW(HKEY_LOCAL_MACHINE, clave.c_str(), nombre, tipos, nullptr, nullptr,
                         &bytes) != ERROR_SUCCESS ||
            bytes < sizeof(wchar_t)) {
            continue;
        }
        std::wstring ruta(bytes / sizeof(wchar_t), L'\0');
        if (RegGetValueW(HKEY_LOCAL_MACHINE, clave.c_str(), nombre, tipos, nullptr, ruta.data(),
                         &bytes) != ERROR_SUCCESS) {
            continue;
        }
        ruta.resize(wcsnlen(ruta.c_str(), ruta.size()));
        if (!ruta.empty())
            return ruta;
    }
    return L"mapi32.dll";
}

std::string MotivoMapi(ULONG codigo) {
    switch (codigo) {
        case MAPI_E_FAILURE:
            return "falla general";
        case MAPI_E_LOGIN_FAILURE:
            return "no se pudo iniciar la sesión de correo";
        case MAPI_E_INSUFFICIENT_MEMORY:
            return "memoria insuficiente";
        case MAPI_E_ATTACHMENT_NOT_FOUND:
            return "no se encuentra un archivo adjunto";
        case MAPI_E_ATTACHMENT_OPEN_FAILURE:
            return "no se puede abrir un archivo adjunto";
        case MAPI_E_UNKNOWN_RECIPIENT:
            return "destinatario desconocido";
        case MAPI_E_BAD_RECIPTYPE:
            return "tipo de destinatario no válido";
        case MAPI_E_TOO_MANY_FILES:
            return "demasiados archivos adjuntos";
        case MAPI_E_TOO_MANY_RECIPIENTS:
            return "demasiados destinatarios";
        case MAPI_E_AMBIGUOUS_RECIPIENT:
            return "destinatario ambiguo";
        case MAPI_E_INVALID_RECIPS:
            return "destinatarios no válidos";
        case MAPI_E_NOT_SUPPORTED:
            return "operación no admitida por el programa de correo";
        default:
            return "error de MAPI";
    }
}

class EnvioMapiWin32 : public EnvioSimpleMapi {
  public:
    bool Enviar(const std::string& programa, const MensajeCorreo& mensaje) override {
        auto enviarCorreo = FuncionEnvio(programa);

        // Simple MAPI takes 8-bit text: every text travels in the system's ANSI code page. The
        // converted texts live here until the call returns.
        const auto pagina = PaginaCodigosDelSistema();
        std::deque<std::string> textos;  // grows without moving what it holds
        auto ansi = [&](const std::string& utf8) {
            textos.push_back(pagina->DesdeUtf8(utf8));
            return const_cast<LPSTR>(textos.back().c_str());
        };

        std::vector<MapiRecipDesc> destinatarios(mensaje.destinatarios.size());
        for (std::size_t i = 0; i < mensaje.destinatarios.size(); ++i) {
            const DestinatarioCorreo& d = mensaje.destinatarios[i];
            destinatarios[i].ulRecipClass = static_cast<ULONG>(d.tipo);
            destinatarios[i].lpszName = ansi(d.nombre);
            destinatarios[i].lpszAddress = ansi("SMTP:" + d.direccion);
        }
        std::vector<MapiFileDesc> adjuntos(mensaje.adjuntos.size());
        for (std::size_t i = 0; i < mensaje.adjuntos.size(); ++i) {
            const AdjuntoCorreo& a = mensaje.adjuntos[i];
            adjuntos[i].nPosition = static_cast<ULONG>(-1);
            adjuntos[i].lpszPathName = ansi(RutaAbsoluta(a.archivo));
            adjuntos[i].lpszFileName = ansi(a.nombreVisible);
        }

        MapiMessage m{};
        m.lpszSubject = ansi(mensaje.asunto);
        m.lpszNoteText = ansi(mensaje.cuerpo);
        m.nRecipCount = static_cast<ULONG>(destinatarios.size());
        m.lpRecips = destinatarios.empty() ? nullptr : destinatarios.data();
        m.nFileCount = static_cast<ULONG>(adjuntos.size());
        m.lpFiles = adjuntos.empty() ? nullptr : adjuntos.data();

        const ULONG resultado = enviarCorreo(0, 0, &m, MAPI_LOGON_UI | MAPI_DIALOG, 0);
        if (resultado == SUCCESS_SUCCESS)
            return true;
        if (resultado == MAPI_USER_ABORT)
            return false;
        throw Error("No se pudo pasar el mensaje al programa de correo: " + MotivoMapi(resultado) +
                    " (código MAPI " + std::to_string(resultado) + ")");
    }

  private:
    static std::string RutaAbsoluta(const std::string& archivo) {
        if (archivo.empty())
            return archivo;
        std::error_code ec;
        const std::filesystem::path ruta =
            std::filesystem::absolute(std::filesystem::path(AAncho(archivo)), ec);
        return ec ? archivo : DesdeAncho(ruta.wstring());
    }

    LPMAPISENDMAIL FuncionEnvio(const std::string& programa) {
        const std::wstring ruta = RutaBibliotecaMapi(programa);
        // Libraries stay loaded while this way lives: some mail programs keep threads of their
        // own running in them after the call.
        auto it = bibliotecas_.find(ruta);
        if (it == bibliotecas_.end()) {
            Biblioteca b(LoadLibraryW(ruta.c_str()));
            if (!b) {
                const DWORD e = GetLastError();
                throw Error("No se puede cargar la biblioteca de correo \"" + DesdeAncho(ruta) +
                            "\": " + TextoDelSistema(e));
            }
            it = bibliotecas_.emplace(ruta, std::move(b)).first;
        }
        auto funcion = reinterpret_cast<LPMAPISENDMAIL>(
            reinterpret_cast<void*>(GetProcAddress(it->second.get(), "MAPISendMail")));
        if (funcion == nullptr) {
            throw Error("La biblioteca de correo \"" + DesdeAncho(ruta) +
                        "\" no ofrece Simple MAPI (MAPISendMail)");
        }
        return funcion;
    }

    std::map<std::wstring, Biblioteca> bibliotecas_;
};

}  // namespace

std::unique_ptr<EnvioSimpleMapi> EnvioSimpleMapiDelSistema() {
    return std::make_unique<EnvioMapiWin32>();
}

}  // namespace manifiesto
