#pragma once

#include "base/entorno.h"

namespace manifiesto {

// The machine the program runs on, for the domain: POSIX or Windows as built. Holds nothing;
// the front ends and the command line make one at start-up and pass it down.
class EntornoSistema final : public Entorno {
  public:
    MomentoLocal Ahora() override;
    std::unique_ptr<ArchivoLectura> AbrirArchivo(const std::filesystem::path& ruta) override;
    std::unique_ptr<ArchivoEscritura> CrearArchivo(const std::filesystem::path& ruta) override;
    void SincronizarArchivo(const std::filesystem::path& archivo) override;
    void SincronizarCarpeta(const std::filesystem::path& carpeta) override;
    void Renombrar(const std::filesystem::path& desde, const std::filesystem::path& hacia) override;
    void Borrar(const std::filesystem::path& archivo) override;
    std::unique_ptr<Bloqueo> TomarBloqueo(const std::filesystem::path& archivo) override;
    long IdProceso() override;
    bool ProcesoVivo(long id) override;
    std::string TextoError(const std::error_code& codigo) override;
    std::unique_ptr<Registry> Registro() override;
    std::unique_ptr<PaginaCodigosAnsi> PaginaCodigos() override;
    ConfiguracionRegional Regional() override;
    std::string DirectorioWindows() override;
    std::string NombreBaseEjecutable() override;
};

}  // namespace manifiesto
