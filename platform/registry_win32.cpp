/*
 * Wraps the Win32 registry behind the Registry and RegistryKey interfaces. RegistroDelSistema
 * hands out a RegistroWin32, whose Abrir turns a root and a path into an open HKEY owned by a
 * ClaveWin32; the caller reads, writes or lists through that object, and destroying it closes the
 * handle. Names and texts are widened for the W functions and converted back on the way out. A key
 * that cannot be opened gives a null pointer, while a failed read or write on an open key throws
 * Error with the system's message, except that an absent value reads as a default ValorRegistro.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/registry.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

class ClaveWin32 : public RegistryKey {
  public:
    explicit ClaveWin32(HKEY clave) : clave_(clave) {}
    ~ClaveWin32() override { RegCloseKey(clave_); }
    // A copy would close the same handle a second time.
    ClaveWin32(const ClaveWin32&) = delete;
    ClaveWin32& operator=(const ClaveWin32&) = delete;

    ValorRegistro Leer(std::string_view nombre) const override {
        const std::wstring ancho = AAncho(nombre);
        DWORD tipo = 0;
        DWORD bytes = 0;
        // With a null data pointer the call reports only type and size, so absent values and
        // values that are not text are settled before anything is allocated.
        LSTATUS estado = RegQueryValueExW(clave_, ancho.c_str(), nullptr, &tipo, nullptr, &bytes);
        if (estado == ERROR_FILE_NOT_FOUND)
            return {};
        if (estado != ERROR_SUCCESS) {
            throw Error("No se puede leer el valor '" + std::string(nombre) +
                        "' del registro: " + Descripcion(estado));
        }
        if (tipo != REG_SZ && tipo != REG_EXPAND_SZ)
            return {ValorRegistro::Tipo::NoTexto, {}};
        // The value may grow between the two calls; ask again until it fits.
        std::wstring texto;
        do {
            // The size is in bytes, the buffer in characters. "ab" stored with its NUL takes 6
            // bytes, so the buffer gets 4 characters. On ERROR_MORE_DATA the call leaves the size
            // now needed in bytes, and the next pass allocates from it.
            texto.assign(bytes / sizeof(wchar_t) + 1, L'\0');
            bytes = static_cast<DWORD>(texto.size() * sizeof(wchar_t));
            estado = RegQueryValueExW(clave_, ancho.c_str(), nullptr, &tipo,
                                      reinterpret_cast<BYTE*>(texto.data()), &bytes);
        } while (estado == ERROR_MORE_DATA);
        // The value may have been deleted or given another type since the first call, so both
        // cases are tested again.
        if (estado == ERROR_FILE_NOT_FOUND)
            return {};
        if (estado != ERROR_SUCCESS) {
            throw Error("No se puede leer el valor '" + std::string(nombre) +
                        "' del registro: " + Descripcion(estado));
        }
        if (tipo != REG_SZ && tipo != REG_EXPAND_SZ)
            return {ValorRegistro::Tipo::NoTexto, {}};
        // Stored text need not end in NUL, and may hold one before its end.
        texto.resize(bytes / sizeof(wchar_t));
        if (const auto nul = texto.find(L'\0'); nul != std::wstring::npos)
            texto.resize(nul);
        return {ValorRegistro::Tipo::Texto, DesdeAncho(texto)};
    }

    void Escribir(std::string_view nombre, std::string_view texto) override {
        const std::wstring anchoNombre = AAncho(nombre);
        const std::wstring anchoTexto = AAncho(texto);
        // REG_SZ data includes its terminating NUL in the size: "ab" is written as 6 bytes and an
        // empty text as 2. A value that was REG_EXPAND_SZ becomes REG_SZ.
        const LSTATUS estado =
            RegSetValueExW(clave_, anchoNombre.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(anchoTexto.c_str()),
                           static_cast<DWORD>((anchoTexto.size() + 1) * sizeof(wchar_t)));
        if (estado != ERROR_SUCCESS) {
            throw Error("No se puede guardar el valor '" + std::string(nombre) +
                        "' en el registro: " + Descripcion(estado));
        }
    }

    std::vector<std::string> SubClaves() const override {
        std::vector<std::string> nombres;
        DWORD maximo = 0;
        if (RegQueryInfoKeyW(clave_, nullptr, nullptr, nullptr, nullptr, &maximo, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) {
            // The longest name a registry key can have, in characters.
            maximo = 255;
        }
        std::wstring nombre;
        for (DWORD indice = 0;; ++indice) {
            nombre.assign(maximo + 1, L'\0');
            // Goes in as the room including the NUL and comes back as the name's length without
            // it, so it must be set again on each pass.
            DWORD largo = static_cast<DWORD>(nombre.size());
            const LSTATUS estado = RegEnumKeyExW(clave_, indice, nombre.data(), &largo, nullptr,
                                                 nullptr, nullptr, nullptr);
            if (estado == ERROR_MORE_DATA) {
                maximo = maximo * 2 + 256;  // a key added since the size was asked
                // Cancels the loop's increment so that the same index is retried with more room
                // (255 becomes 766). At index 0 the unsigned value wraps round and the increment
                // brings it back to 0.
                --indice;
                continue;
            }
            if (estado != ERROR_SUCCESS)
                break;  // ERROR_NO_MORE_ITEMS
            nombres.push_back(DesdeAncho(std::wstring_view(nombre.data(), largo)));
        }
        return nombres;
    }

  private:
    static std::string Descripcion(LSTATUS estado) {
        wchar_t* texto = nullptr;
        // The system allocates the message and stores its address in texto, hence the cast and the
        // LocalFree below. Inserts are ignored because no arguments are passed for them. Without a
        // message the result is the number, as in "error 5".
        const DWORD largo = FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(estado), 0, reinterpret_cast<wchar_t*>(&texto), 0, nullptr);
        std::string resultado = largo > 0 ? DesdeAncho(std::wstring_view(texto, largo))
                                          : "error " + std::to_string(estado);
        if (texto != nullptr)
            LocalFree(texto);
        while (!resultado.empty() && (resultado.back() == '\n' || resultado.back() == '\r')) {
            resultado.pop_back();
        }
        return resultado;
    }

    HKEY clave_;
};

class RegistroWin32 : public Registry {
  public:
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override {
        const HKEY base =
            raiz == RaizRegistro::UsuarioActual ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
        const std::wstring ancho = AAncho(ruta);
        HKEY clave = nullptr;
        LSTATUS estado;
        // The machine's settings are only ever read.
        if (modo == Modo::Crear && raiz == RaizRegistro::UsuarioActual) {
            // Opens the key if it exists and creates it otherwise. Only this branch asks for
            // KEY_WRITE, so Escribir throws on a key opened by the branch below.
            estado = RegCreateKeyExW(base, ancho.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                     KEY_READ | KEY_WRITE, nullptr, &clave, nullptr);
        } else if (modo == Modo::Crear) {
            return nullptr;
        } else {
            estado = RegOpenKeyExW(base, ancho.c_str(), 0, KEY_READ, &clave);
        }
        if (estado != ERROR_SUCCESS)
            return nullptr;
        return std::make_unique<ClaveWin32>(clave);
    }
};

}  // namespace

std::unique_ptr<Registry> RegistroDelSistema() {
    return std::make_unique<RegistroWin32>();
}

}  // namespace manifiesto
