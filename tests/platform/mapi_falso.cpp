// A mail program's Simple MAPI library, for the tests: MAPISendMail keeps what it was handed
// and answers what the test asked for. Loaded by the Simple MAPI way as the registry names it.
#include <windows.h>
// windows.h first: mapi.h relies on its types.
#include <mapi.h>

#include <string>

namespace {

std::string registro;
ULONG respuesta = SUCCESS_SUCCESS;

void Anotar(const char* nombre, const char* texto) {
    registro += nombre;
    registro += '=';
    registro += texto != nullptr ? texto : "(nulo)";
    registro += '\n';
}

}  // namespace

extern "C" {

__declspec(dllexport) ULONG WINAPI
    MAPISendMail(LHANDLE sesion, ULONG_PTR ventana, lpMapiMessage mensaje, FLAGS opciones, ULONG) {
    registro.clear();
    registro += "sesion=" + std::to_string(sesion) + " ventana=" + std::to_string(ventana) +
                " opciones=" + std::to_string(opciones) + '\n';
    Anotar("asunto", mensaje->lpszSubject);
    Anotar("cuerpo", mensaje->lpszNoteText);
    for (ULONG i = 0; i < mensaje->nRecipCount; ++i) {
        registro += "destinatario " + std::to_string(mensaje->lpRecips[i].ulRecipClass) + ' ';
        Anotar(mensaje->lpRecips[i].lpszName, mensaje->lpRecips[i].lpszAddress);
    }
    for (ULONG i = 0; i < mensaje->nFileCount; ++i) {
        registro +=
            "adjunto " + std::to_string(static_cast<long>(mensaje->lpFiles[i].nPosition)) + ' ';
        Anotar(mensaje->lpFiles[i].lpszFileName, mensaje->lpFiles[i].lpszPathName);
    }
    return respuesta;
}

// What the last call was handed, one line a field, texts as their 8-bit bytes.
__declspec(dllexport) const char* MapiFalsoRegistro() {
    return registro.c_str();
}

__declspec(dllexport) void MapiFalsoResponder(ULONG codigo) {
    respuesta = codigo;
}
}
