#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace manifiesto {

enum class RaizRegistro { UsuarioActual, MaquinaLocal };  // HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE

struct ValorRegistro {
    enum class Tipo { Ausente, Texto, NoTexto };
    Tipo tipo = Tipo::Ausente;
    std::string texto;  // UTF-8; only for Tipo::Texto
};

// An open key; destroying it closes it. Value names compare without regard to case.
class RegistryKey {
  public:
    virtual ~RegistryKey() = default;
    virtual ValorRegistro Leer(std::string_view nombre) const = 0;
    // Stores a text value (REG_SZ). Throws Error when the store cannot be written.
    virtual void Escribir(std::string_view nombre, std::string_view texto) = 0;
    // Names of the sub-keys, in the store's enumeration order.
    virtual std::vector<std::string> SubClaves() const = 0;
};

// Keys are addressed by a root and a path with "\" between the parts, such as
// "Software\Talvenor\DOMIRA\Ini\VAN". Key names compare without regard to case.
class Registry {
  public:
    enum class Modo { Lectura, Crear };  // Crear: read and write, creating missing keys

    virtual ~Registry() = default;
    // nullptr when the key does not exist (Lectura) or can be neither opened nor created.
    virtual std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                               Modo modo) = 0;
    // Where the user's keys are kept, for messages that send the user there: the file that
    // holds them where there is no Windows registry, empty on Windows.
    virtual std::string UbicacionUsuario() const { return {}; }
};

// The user's registry: Win32 on Windows; on Linux the file-backed store.
std::unique_ptr<Registry> RegistroDelSistema();

}  // namespace manifiesto
