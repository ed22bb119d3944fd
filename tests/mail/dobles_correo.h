#pragma once
// Recording stand-ins for the two sending ways.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/automatizacion_outlook.h"
#include "base/envio_simple_mapi.h"
#include "base/error.h"

namespace manifiesto::prueba {

struct EnvioMapiGrabado {
    std::string programa;
    MensajeCorreo mensaje;
};

class SimpleMapiGrabador : public EnvioSimpleMapi {
  public:
    bool Enviar(const std::string& programa, const MensajeCorreo& mensaje) override {
        envios.push_back({programa, mensaje});
        if (error)
            throw Error(*error);
        return respuesta;
    }
    std::vector<EnvioMapiGrabado> envios;
    bool respuesta = true;
    std::optional<std::string> error;
};

// Writes down every call Outlook receives, as text; fails a call whose text is `fallarEn`.
class OutlookGrabador : public AutomatizacionOutlook {
  public:
    std::unique_ptr<AplicacionOutlook> Conectar() override;

    std::vector<std::string> llamadas;
    std::optional<std::string> fallarEn;
    bool ausente = false;
    int aplicacionesVivas = 0;

    void Llamada(std::string texto) {
        llamadas.push_back(texto);
        if (fallarEn && *fallarEn == texto)
            throw Error("Outlook rechazó " + texto);
    }
};

class ItemGrabador : public ElementoCorreoOutlook {
  public:
    explicit ItemGrabador(OutlookGrabador& o) : o_(o) {}
    void PonerAsunto(std::string_view a) override { o_.Llamada("Subject=" + std::string(a)); }
    void AgregarDestinatario(std::string_view d, TipoDestinatario t) override {
        o_.Llamada("Recipients.Add(" + std::string(d) +
                   ").Type=" + std::to_string(static_cast<int>(t)));
    }
    void AgregarAdjunto(std::string_view f) override {
        o_.Llamada("Attachments.Add(" + std::string(f) + ")");
    }
    void PonerCuerpo(std::string_view c) override { o_.Llamada("Body=" + std::string(c)); }
    void Mostrar() override { o_.Llamada("Display"); }

  private:
    OutlookGrabador& o_;
};

class AplicacionGrabadora : public AplicacionOutlook {
  public:
    explicit AplicacionGrabadora(OutlookGrabador& o) : o_(o) { ++o_.aplicacionesVivas; }
    ~AplicacionGrabadora() override { --o_.aplicacionesVivas; }
    std::unique_ptr<ElementoCorreoOutlook> CrearCorreo() override {
        o_.Llamada("CreateItem(0)");
        return std::make_unique<ItemGrabador>(o_);
    }

  private:
    OutlookGrabador& o_;
};

inline std::unique_ptr<AplicacionOutlook> OutlookGrabador::Conectar() {
    if (ausente)
        throw Error("Cadena de clase no válida");
    return std::make_unique<AplicacionGrabadora>(*this);
}

}  // namespace manifiesto::prueba
