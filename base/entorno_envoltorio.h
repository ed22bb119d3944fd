#pragma once

#include "base/entorno.h"

namespace manifiesto {

// An Entorno that hands every call to another one: a test or a tool derives from it and
// overrides only the calls it means to change (a rename that fails, a clock that stands still).
class EntornoEnvoltorio : public Entorno {
  public:
    explicit EntornoEnvoltorio(Entorno& otro) : otro_(otro) {}

    // The Entorno the calls go to.
    Entorno& Envuelto() const { return otro_; }

    MomentoLocal Ahora() override { return otro_.Ahora(); }
    std::unique_ptr<ArchivoLectura> AbrirArchivo(const std::filesystem::path& ruta) override {
        return otro_.AbrirArchivo(ruta);
    }
    std::unique_ptr<ArchivoEscritura> CrearArchivo(const std::filesystem::path& ruta) override {
        return otro_.CrearArchivo(ruta);
    }
    void SincronizarArchivo(const std::filesystem::path& archivo) override {
        otro_.SincronizarArchivo(archivo);
    }
    void SincronizarCarpeta(const std::filesystem::path& carpeta) override {
        otro_.SincronizarCarpeta(carpeta);
    }
    void Renombrar(const std::filesystem::path& desde,
                   const std::filesystem::path& hacia) override {
        otro_.Renombrar(desde, hacia);
    }
    void Borrar(const std::filesystem::path& archivo) override { otro_.Borrar(archivo); }
    std::unique_ptr<Bloqueo> TomarBloqueo(const std::filesystem::path& archivo) override {
        return otro_.TomarBloqueo(archivo);
    }
    long IdProceso() override { return otro_.IdProceso(); }
    bool ProcesoVivo(long id) override { return otro_.ProcesoVivo(id); }
    std::string TextoError(const std::error_code& codigo) override {
        return otro_.TextoError(codigo);
    }
    std::unique_ptr<Registry> Registro() override { return otro_.Registro(); }
    std::unique_ptr<PaginaCodigosAnsi> PaginaCodigos() override { return otro_.PaginaCodigos(); }
    ConfiguracionRegional Regional() override { return otro_.Regional(); }
    std::string DirectorioWindows() override { return otro_.DirectorioWindows(); }
    std::string NombreBaseEjecutable() override { return otro_.NombreBaseEjecutable(); }

  private:
    Entorno& otro_;
};

}  // namespace manifiesto
