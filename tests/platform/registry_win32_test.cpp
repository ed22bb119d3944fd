/*
 * Checks the object from RegistroDelSistema against the real Windows registry. The fixture gives a
 * test its own random key path. Values get there through Abrir and Escribir, or through raw Win32
 * calls in Crudo when a test needs an exact type and byte length, and are read back through a key
 * opened with Modo::Lectura. The fixture's destructor then deletes the whole tree.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <random>
#include <string>

#include "base/registry.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

constexpr RaizRegistro kUsuario = RaizRegistro::UsuarioActual;
using Modo = Registry::Modo;
using Tipo = ValorRegistro::Tipo;

// A key of its own under HKEY_CURRENT_USER\Software for every test, removed afterwards.
class RegistroWin32 : public testing::Test {
  protected:
    RegistroWin32()
        : ruta_("Software\\manifiesto-prueba-" + std::to_string(std::random_device{}())) {}
    // The result is ignored, so a test that never created the key ends normally too.
    ~RegistroWin32() override { RegDeleteTreeW(HKEY_CURRENT_USER, AAncho(ruta_).c_str()); }

    // Writes a value of any type straight through Win32.
    void Crudo(const std::wstring& nombre, DWORD tipo, const void* datos, DWORD bytes) {
        HKEY clave = nullptr;
        // A failed ASSERT leaves only Crudo, before the null handle is used; the calling test goes
        // on.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, AAncho(ruta_).c_str(), 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &clave, nullptr),
                  ERROR_SUCCESS);
        // EXPECT rather than ASSERT, so that the handle is closed even when the write fails.
        EXPECT_EQ(
            RegSetValueExW(clave, nombre.c_str(), 0, tipo, static_cast<const BYTE*>(datos), bytes),
            ERROR_SUCCESS);
        RegCloseKey(clave);
    }

    std::unique_ptr<Registry> registro_ = RegistroDelSistema();
    std::string ruta_;
};

TEST_F(RegistroWin32, TextoVaYVuelveConAcentosYSinDistinguirMayusculas) {
    // Opening for reading must not create the key; only Modo::Crear does.
    EXPECT_EQ(registro_->Abrir(kUsuario, ruta_, Modo::Lectura), nullptr);
    auto clave = registro_->Abrir(kUsuario, ruta_, Modo::Crear);
    ASSERT_NE(clave, nullptr);
    clave->Escribir("IMPORTAR", "C:\\Importación Łódź\\año 😀");
    clave->Escribir("Vacío", "");
    // Opened while clave is still open: what it wrote must already be visible through a second
    // handle.
    const auto otra = registro_->Abrir(kUsuario, ruta_, Modo::Lectura);
    ASSERT_NE(otra, nullptr);
    const ValorRegistro valor = otra->Leer("importar");
    EXPECT_EQ(valor.tipo, Tipo::Texto);
    EXPECT_EQ(valor.texto, "C:\\Importación Łódź\\año 😀");
    // An empty value is still Texto, which sets it apart from a missing one, Ausente.
    EXPECT_EQ(otra->Leer("VACÍO").tipo, Tipo::Texto);
    EXPECT_EQ(otra->Leer("Vacío").texto, "");
    EXPECT_EQ(otra->Leer("no está").tipo, Tipo::Ausente);
}

TEST_F(RegistroWin32, ValoresQueNoSonTextoYTextosSinFinal) {
    const DWORD numero = 7;
    Crudo(L"Numero", REG_DWORD, &numero, sizeof numero);
    const wchar_t expandible[] = L"%SystemRoot%\\x";
    Crudo(L"Expandible", REG_EXPAND_SZ, expandible, sizeof expandible);
    // Stored without its NUL, and another one with a NUL before its end.
    Crudo(L"SinNul", REG_SZ, L"abc", 3 * sizeof(wchar_t));
    // Six characters: a, b, NUL, c, d and the literal's own final NUL. Reading must stop at the
    // first NUL and give "ab".
    Crudo(L"ConNul", REG_SZ, L"ab\0cd", 6 * sizeof(wchar_t));
    const auto clave = registro_->Abrir(kUsuario, ruta_, Modo::Lectura);
    ASSERT_NE(clave, nullptr);
    EXPECT_EQ(clave->Leer("Numero").tipo, Tipo::NoTexto);
    EXPECT_EQ(clave->Leer("Expandible").tipo, Tipo::Texto);
    EXPECT_EQ(clave->Leer("Expandible").texto, "%SystemRoot%\\x");  // not expanded
    EXPECT_EQ(clave->Leer("SinNul").texto, "abc");
    EXPECT_EQ(clave->Leer("ConNul").texto, "ab");
}

TEST_F(RegistroWin32, SubclavesEnOrdenYCreacionDeLaRutaEntera) {
    ASSERT_NE(registro_->Abrir(kUsuario, ruta_ + "\\DOMIRA\\Ini\\VAN", Modo::Crear), nullptr);
    ASSERT_NE(registro_->Abrir(kUsuario, ruta_ + "\\Ñandú", Modo::Crear), nullptr);
    const auto clave = registro_->Abrir(kUsuario, ruta_, Modo::Lectura);
    ASSERT_NE(clave, nullptr);
    auto subclaves = clave->SubClaves();
    // Sorted by bytes, so the test does not depend on the registry's order: D (0x44) comes before
    // the first UTF-8 byte of Ñ (0xC3).
    std::sort(subclaves.begin(), subclaves.end());
    EXPECT_EQ(subclaves, (std::vector<std::string>{"DOMIRA", "Ñandú"}));
    EXPECT_NE(registro_->Abrir(kUsuario, ruta_ + "\\domira\\INI\\van", Modo::Lectura), nullptr);
    EXPECT_EQ(registro_->UbicacionUsuario(), "");
}

TEST_F(RegistroWin32, LaMaquinaSoloSeLee) {
    // The destructor cleans only under HKEY_CURRENT_USER, so a key created here would stay behind.
    EXPECT_EQ(registro_->Abrir(RaizRegistro::MaquinaLocal, "SOFTWARE\\" + ruta_, Modo::Crear),
              nullptr);
    EXPECT_NE(registro_->Abrir(RaizRegistro::MaquinaLocal, "SOFTWARE", Modo::Lectura), nullptr);
}

}  // namespace
}  // namespace manifiesto
