#include "import/ods/lector_ods.h"
#include "import/xlsx/documento_occidental.h"

#include <fstream>
#include <new>
#include <stop_token>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_adelantadas.h"
#include "import/filas_libro.h"
#include "import/mensaje_libro.h"
#include "import/ods/fuente_archivo.h"
#include "import/ods/hoja_ods.h"
#include "import/xlsx/documento_occidental.h"
#include "import/xlsx/zip_lectura.h"

namespace manifiesto {

namespace {

constexpr std::string_view kZip{"PK\x03\x04", 4};
constexpr std::string_view kTipoHoja = "application/vnd.oasis.opendocument.spreadsheet";
constexpr std::string_view kTipoOpenDocument = "application/vnd.oasis.opendocument.";

// The content as the reading thread takes it: bytes counted for the progress, and a stop asked
// for honoured at the next read. Opening reads its beginning on the opening thread, before any
// stop can be asked.
class ContenidoVigilado : public xlsx::FuenteBytes {
  public:
    explicit ContenidoVigilado(std::unique_ptr<xlsx::FuenteBytes> origen)
        : origen_(std::move(origen)) {}
    void Vigilar(std::stop_token parar) { parar_ = std::move(parar); }
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        if (parar_.stop_requested())
            throw LecturaCancelada();  // only the reading thread sees it, and goes
        const std::size_t n = origen_->Leer(destino, capacidad);
        leidos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return origen_->Nombre(); }
    std::uint64_t Leidos() const { return leidos_; }

  private:
    std::unique_ptr<xlsx::FuenteBytes> origen_;
    std::stop_token parar_;
    std::uint64_t leidos_ = 0;
};

// Everything the sheet's stream needs, kept for as long as the walk reads it.
struct LibroOds {
    std::unique_ptr<xlsx::ArchivoZip> archivo;  // none for a flat document
    std::unique_ptr<ContenidoVigilado> contenido;
    std::unique_ptr<xlsx::FuenteBytes> texto;  // the flat file's, in UTF-8
    std::unique_ptr<MedidorLectura> medidor;
    std::unique_ptr<ods::LectorHojaOds> hoja;
};

class FilasOds final : public LectorDeFilas {
  public:
    FilasOds(LibroOds& libro, std::stop_token parar) : libro_(libro) {
        libro_.contenido->Vigilar(std::move(parar));
    }
    const FilaLeida* Siguiente() override { return libro_.hoja->Siguiente(); }
    std::uint64_t Leidos() const override { return libro_.contenido->Leidos(); }

  private:
    LibroOds& libro_;
};

class FuenteOds final : public FilasLibro {
  public:
    FuenteOds(const std::string& ruta, const ConfiguracionRegional& regional, LibroOds libro)
        : FilasLibro(ruta, libro.hoja->NombreHoja(), regional),
          libro_(std::move(libro)),
          // Rows come in the order of the sheet by construction (their place is their
          // position), so the reader is never asked to put them in order.
          filas_(
              [this](std::stop_token parar, bool) -> std::unique_ptr<LectorDeFilas> {
                  return std::make_unique<FilasOds>(libro_, std::move(parar));
              },
              libro_.medidor.get()) {}

  protected:
    const FilaLeida* SiguienteLeida() override { return filas_.Siguiente(); }
    std::string_view Compartida(std::uint32_t) override {
        throw Error("la hoja no tiene textos compartidos");
    }

  private:
    LibroOds libro_;
    FilasAdelantadas filas_;  // after libro_: its thread reads what libro_ holds
};

bool EmpiezaComoZip(const std::string& ruta) {
    std::ifstream archivo(RutaDeLibro(ruta), std::ios::binary);
    if (!archivo)
        throw Error(MotivoSinAbrir(ruta));
    char inicio[4] = {};
    archivo.read(inicio, sizeof inicio);
    return std::string_view(inicio, static_cast<std::size_t>(archivo.gcount())) == kZip;
}

// The package's content part, once its "mimetype" (where there is one) says it is a
// spreadsheet.
std::unique_ptr<xlsx::ParteZip> ContenidoDelPaquete(xlsx::ArchivoZip& archivo) {
    if (archivo.Existe("mimetype")) {
        auto parte = archivo.Abrir("mimetype", true);
        std::string tipo(128, '\0');
        std::size_t leidos = 0;
        while (leidos < tipo.size()) {
            const std::size_t n = parte->Leer(tipo.data() + leidos, tipo.size() - leidos);
            if (n == 0)
                break;
            leidos += n;
        }
        tipo.resize(leidos);
        if (!tipo.starts_with(kTipoHoja) && tipo.starts_with(kTipoOpenDocument))
            throw Error("es un documento OpenDocument, no una hoja de cálculo");
    }
    return archivo.Abrir("content.xml");
}

LibroOds Abrir(const std::string& ruta, ProgresoLectura* progreso) {
    ExigirArchivoComun(ruta);
    LibroOds libro;
    libro.medidor = std::make_unique<MedidorLectura>(progreso);
    if (EmpiezaComoZip(ruta)) {
        libro.archivo = std::make_unique<xlsx::ArchivoZip>(ruta, xlsx::LimitesLectura{});
        auto parte = ContenidoDelPaquete(*libro.archivo);
        libro.medidor->Esperar(parte->TamanioDeclarado());
        libro.contenido = std::make_unique<ContenidoVigilado>(std::move(parte));
    } else {
        auto plano = std::make_unique<ods::FuenteArchivo>(ruta);
        libro.medidor->Esperar(plano->Tamano());
        libro.contenido = std::make_unique<ContenidoVigilado>(std::move(plano));
        libro.texto = xlsx::DocumentoEnUtf8(*libro.contenido);
    }
    libro.hoja =
        std::make_unique<ods::LectorHojaOds>(libro.texto ? *libro.texto : *libro.contenido);
    libro.hoja->Abrir();
    return libro;
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroOds(const std::string& ruta,
                                           const ConfiguracionRegional& regional,
                                           ProgresoLectura* progreso) {
    return AbrirConMensaje(ruta, [&]() -> std::unique_ptr<FuenteFilas> {
        return std::make_unique<FuenteOds>(ruta, regional, Abrir(ruta, progreso));
    });
}

}  // namespace manifiesto
