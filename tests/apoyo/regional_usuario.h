#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/texto_ancho.h"

namespace manifiesto::prueba {

// The user's regional settings of Windows (the overrides under HKEY_CURRENT_USER\Control
// Panel\International) set for a while as a Linux locale name sets them for a child process:
// the decimal separator and the short date that the tests rely on. What was there comes back
// when the object goes. Meant for the tests' own Wine prefix, not a user's machine.
class RegionalDeUsuario {
  public:
    explicit RegionalDeUsuario(std::string_view localeLinux) {
        const bool espanol = localeLinux.starts_with("es_");
        Poner(L"sDecimal", espanol ? L"," : L".");
        Poner(L"sThousand", espanol ? L"." : L",");
        Poner(L"sDate", L"/");
        Poner(L"sShortDate", espanol ? L"dd/MM/yyyy" : L"M/d/yyyy");
    }
    ~RegionalDeUsuario() {
        HKEY clave = Abrir();
        if (clave == nullptr)
            return;
        for (const auto& [nombre, valor] : anteriores_) {
            if (valor.empty()) {
                RegDeleteValueW(clave, nombre.c_str());
            } else {
                RegSetValueExW(clave, nombre.c_str(), 0, REG_SZ,
                               reinterpret_cast<const BYTE*>(valor.c_str()),
                               static_cast<DWORD>(valor.size() * sizeof(wchar_t)));
            }
        }
        RegCloseKey(clave);
    }
    RegionalDeUsuario(const RegionalDeUsuario&) = delete;
    RegionalDeUsuario& operator=(const RegionalDeUsuario&) = delete;

  private:
    static HKEY Abrir() {
        HKEY clave = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Control Panel\\International", 0, nullptr, 0,
                            KEY_READ | KEY_WRITE, nullptr, &clave, nullptr) != ERROR_SUCCESS)
            return nullptr;
        return clave;
    }
    void Poner(const wchar_t* nombre, std::wstring_view valor) {
        HKEY clave = Abrir();
        if (clave == nullptr)
            return;
        // The old value with its NUL, or empty when there was none.
        wchar_t anterior[128] = {};
        DWORD bytes = sizeof anterior - sizeof(wchar_t);
        std::wstring guardado;
        if (RegQueryValueExW(clave, nombre, nullptr, nullptr, reinterpret_cast<BYTE*>(anterior),
                             &bytes) == ERROR_SUCCESS)
            guardado.assign(anterior, wcslen(anterior) + 1);
        anteriores_.emplace_back(nombre, guardado);
        const std::wstring nuevo(valor);
        RegSetValueExW(clave, nombre, 0, REG_SZ, reinterpret_cast<const BYTE*>(nuevo.c_str()),
                       static_cast<DWORD>((nuevo.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(clave);
    }

    std::vector<std::pair<std::wstring, std::wstring>> anteriores_;
};

// Removes the program's own keys (HKEY_CURRENT_USER\Software\Talvenor) now and when the object
// goes, so that a test starts from a user who never ran the program.
class RegistroLimpio {
  public:
    RegistroLimpio() { Borrar(); }
    ~RegistroLimpio() { Borrar(); }
    RegistroLimpio(const RegistroLimpio&) = delete;
    RegistroLimpio& operator=(const RegistroLimpio&) = delete;

  private:
    static void Borrar() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Talvenor"); }
};

}  // namespace manifiesto::prueba

#endif
