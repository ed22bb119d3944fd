#pragma once

#ifdef _WIN32

#include <windows.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace manifiesto::prueba {

// The user's regional settings of Windows set for a while as a Linux locale name sets them
// for a child process: the decimal separator and the short date that the tests rely on. Set
// through SetLocaleInfoW, which this process and the programs it starts then see alike; what
// was there comes back when the object goes. Meant for the tests' own Wine prefix, not a
// user's machine.
class RegionalDeUsuario {
  public:
    explicit RegionalDeUsuario(std::string_view localeLinux) {
        const bool espanol = localeLinux.starts_with("es_");
        Poner(LOCALE_SDECIMAL, espanol ? L"," : L".");
        Poner(LOCALE_STHOUSAND, espanol ? L"." : L",");
        Poner(LOCALE_SLIST, espanol ? L";" : L",");
        Poner(LOCALE_SDATE, L"/");
        Poner(LOCALE_SSHORTDATE, espanol ? L"dd/MM/yyyy" : L"M/d/yyyy");
    }
    ~RegionalDeUsuario() {
        for (auto it = anteriores_.rbegin(); it != anteriores_.rend(); ++it)
            SetLocaleInfoW(LOCALE_USER_DEFAULT, it->first, it->second.c_str());
    }
    RegionalDeUsuario(const RegionalDeUsuario&) = delete;
    RegionalDeUsuario& operator=(const RegionalDeUsuario&) = delete;

  private:
    void Poner(LCTYPE tipo, const wchar_t* valor) {
        wchar_t anterior[128] = {};
        if (GetLocaleInfoW(LOCALE_USER_DEFAULT, tipo, anterior, 128) > 0)
            anteriores_.emplace_back(tipo, anterior);
        SetLocaleInfoW(LOCALE_USER_DEFAULT, tipo, valor);
    }

    std::vector<std::pair<LCTYPE, std::wstring>> anteriores_;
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
