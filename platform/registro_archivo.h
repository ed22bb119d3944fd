#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/registry.h"

namespace manifiesto {

// The registry on Linux: each root in a file in the registry editor's export format, so that
// settings move to and from Windows with an export and an import. HKEY_LOCAL_MACHINE is only
// read. Every read looks at the file afresh; every change re-reads it under a lock and
// replaces it whole, so two programs writing at once lose neither change.
class RegistroEnArchivo : public Registry {
  public:
    RegistroEnArchivo(std::string archivoUsuario, std::string archivoMaquina);

    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override;
    std::string UbicacionUsuario() const override { return archivoUsuario_; }

    // $XDG_CONFIG_HOME/Talvenor/registry.reg, or ~/.config/Talvenor/registry.reg.
    static std::string ArchivoUsuarioPredeterminado();
    // $MANIFIESTO_REGISTRO_MAQUINA, or /etc/talvenor/registry.reg.
    static std::string ArchivoMaquinaPredeterminado();

  private:
    std::string archivoUsuario_;
    std::string archivoMaquina_;
};

}  // namespace manifiesto
