#pragma once

#include <map>
#include <memory>
#include <string>

#include "base/registry.h"

namespace manifiesto {

// A registry held in memory, for the tests.
class RegistroEnMemoria : public Registry {
  public:
    RegistroEnMemoria();
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override;

    // Test set-up and inspection; paths as for Abrir.
    void PonerTexto(RaizRegistro raiz, std::string_view ruta, std::string_view nombre,
                    std::string_view texto);
    void PonerNoTexto(RaizRegistro raiz, std::string_view ruta, std::string_view nombre);
    ValorRegistro Valor(RaizRegistro raiz, std::string_view ruta, std::string_view nombre) const;
    bool Existe(RaizRegistro raiz, std::string_view ruta) const;
    void NegarApertura(bool negar) { negarApertura_ = negar; }  // every Abrir gives nullptr

    struct Nodo;

  private:
    std::shared_ptr<Nodo> usuario_;
    std::shared_ptr<Nodo> maquina_;
    bool negarApertura_ = false;
};

// Lends a registry that outlives it to code that owns the registry it is given, such as the
// window's lookups, each of which takes a fresh one.
class RegistroPrestado : public Registry {
  public:
    explicit RegistroPrestado(Registry& registro) : registro_(registro) {}
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override {
        return registro_.Abrir(raiz, ruta, modo);
    }

  private:
    Registry& registro_;
};

}  // namespace manifiesto
