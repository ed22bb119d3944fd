#include "import/xlsx/lector_xlsx.h"

#include <algorithm>
#include <new>
#include <optional>

#include "base/error.h"
#include "import/archivo_libro.h"
#include "import/filas_adelantadas.h"
#include "import/filas_libro.h"
#include "import/filas_ordenadas.h"
#include "import/mensaje_libro.h"
#include "import/tabla_textos.h"
#include "import/xlsx/cadenas_compartidas.h"
#include "import/xlsx/estilos_xlsx.h"
#include "import/xlsx/hoja_xlsx.h"
#include "import/xlsx/lectura_adelantada.h"
#include "import/xlsx/libro_xlsx.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto {

namespace {

using xlsx::Relacion;

const Relacion* BuscarPorTipo(const std::vector<Relacion>& relaciones, std::string_view tipo) {
    const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                 [&](const Relacion& r) { return xlsx::TipoEs(r.tipo, tipo); });
    return it == relaciones.end() ? nullptr : &*it;
}

bool TerminaEn(std::string_view texto, std::string_view fin) {
    if (texto.size() < fin.size())
        return false;
    return xlsx::NormalizarNombreParte(texto.substr(texto.size() - fin.size())) == fin;
}

[[noreturn]] void LibroBinario() {
    throw Error(
        "el formato de libro binario de Excel (.xlsb) no es compatible; guárdelo como .xlsx");
}

std::string ParteDelLibro(xlsx::ArchivoZip& archivo) {
    const auto relaciones = xlsx::LeerRelaciones(archivo, "");
    const Relacion* documento = BuscarPorTipo(relaciones, "officeDocument");
    if (documento == nullptr) {
        if (archivo.Existe("xl/workbook.bin"))
            LibroBinario();
        throw Error("el archivo no es un libro de Excel (no indica su documento principal)");
    }
    if (TerminaEn(documento->parte, ".bin"))
        LibroBinario();
    return documento->parte;
}

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of the sheet's XML.
constexpr std::uint64_t kTablaPorByte = 4;

// Everything the sheet's stream needs, kept for as long as the walk reads it.
struct Libro {
    std::unique_ptr<xlsx::ArchivoZip> archivo;
    std::string parteHoja;
    std::string nombreHoja;
    std::uint64_t topeTabla = 0;  // what a table of the sheet in order may take
    std::vector<bool> estilosFecha;
    bool fecha1904 = false;
    std::optional<TablaTextos> cadenas;
    std::unique_ptr<MedidorLectura> medidor;
};

// The sheet part as the reading thread takes it: bytes counted for the progress, and a stop
// asked for honoured at the next read.
class ParteVigilada : public xlsx::FuenteBytes {
  public:
    ParteVigilada(std::unique_ptr<xlsx::ParteZip> parte, std::stop_token parar)
        : parte_(std::move(parte)), parar_(std::move(parar)) {}
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        if (parar_.stop_requested())
            throw LecturaCancelada();  // only the reading thread sees it, and goes
        const std::size_t n = parte_->Leer(destino, capacidad);
        leidos_ += n;
        return n;
    }
    const std::string& Nombre() const override { return parte_->Nombre(); }
    std::uint64_t Leidos() const { return leidos_; }

  private:
    std::unique_ptr<xlsx::ParteZip> parte_;
    std::stop_token parar_;
    std::uint64_t leidos_ = 0;
};

// The sheet's rows as its XML gives them or, with `ordenar` (its cells were found out of the
// order of their rows before any row went out: see FilasAdelantadas), from a table in order.
class FilasXlsx final : public LectorDeFilas {
  public:
    FilasXlsx(std::unique_ptr<xlsx::ParteZip> parte, const Libro& libro, std::stop_token parar,
              bool ordenar)
        : parte_(std::move(parte), std::move(parar)),
          hoja_(parte_, libro.estilosFecha, libro.fecha1904) {
        if (ordenar) {
            orden_.emplace(libro.topeTabla);
            orden_->Leer(hoja_);
        }
    }
    const FilaLeida* Siguiente() override {
        return orden_ ? orden_->Siguiente() : hoja_.Siguiente();
    }
    std::uint64_t Leidos() const override { return parte_.Leidos(); }

  private:
    ParteVigilada parte_;
    xlsx::LectorHoja hoja_;
    std::optional<FilasOrdenadas> orden_;
};

class FuenteXlsx final : public FilasLibro {
  public:
    FuenteXlsx(const std::string& ruta, const ConfiguracionRegional& regional, Libro libro)
        : FilasLibro(ruta, libro.nombreHoja, regional),
          libro_(std::move(libro)),
          filas_(
              [this](std::stop_token parar, bool ordenar) -> std::unique_ptr<LectorDeFilas> {
                  // On the reading thread: nothing else uses the archive meanwhile.
                  return std::make_unique<FilasXlsx>(libro_.archivo->Abrir(libro_.parteHoja),
                                                     libro_, std::move(parar), ordenar);
              },
              libro_.medidor.get()) {
        if (libro_.cadenas)
            UsarTabla(&*libro_.cadenas);
    }

  protected:
    const FilaLeida* SiguienteLeida() override { return filas_.Siguiente(); }

    std::string_view Compartida(std::uint32_t indice) override {
        if (!libro_.cadenas)
            throw Error("falta la tabla de cadenas compartidas");
        if (indice >= libro_.cadenas->Cantidad()) {
            throw Error("la hoja usa la cadena compartida " + std::to_string(indice) +
                        ", que la tabla de cadenas no tiene");
        }
        return libro_.cadenas->Texto(indice);
    }

  private:
    Libro libro_;
    FilasAdelantadas filas_;  // after libro_: its thread reads what libro_ holds
};

std::unique_ptr<FuenteFilas> Abrir(const std::string& ruta, const ConfiguracionRegional& regional,
                                   const xlsx::LimitesLectura& limites, ProgresoLectura* progreso,
                                   std::shared_ptr<const std::string> enMemoria) {
    Libro libro;
    if (enMemoria) {
        libro.archivo = std::make_unique<xlsx::ArchivoZip>(std::move(enMemoria), ruta, limites);
    } else {
        ExigirArchivoComun(ruta);
        libro.archivo = std::make_unique<xlsx::ArchivoZip>(ruta, limites);
    }
    xlsx::ArchivoZip& archivo = *libro.archivo;
    const std::string parteLibro = ParteDelLibro(archivo);
    const xlsx::LibroXlsx datosLibro = xlsx::LeerLibro(archivo, parteLibro);
    const auto relaciones = xlsx::LeerRelaciones(archivo, parteLibro);

    // The first sheet in the workbook's order that is a worksheet; chart and dialog sheets
    // before it are passed over.
    for (const auto& hoja : datosLibro.hojas) {
        const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                     [&](const Relacion& r) { return r.id == hoja.id; });
        if (it != relaciones.end() && xlsx::TipoEs(it->tipo, "worksheet")) {
            libro.parteHoja = it->parte;
            libro.nombreHoja = hoja.nombre;
            break;
        }
    }
    if (libro.parteHoja.empty())
        throw Error("el libro no tiene ninguna hoja de cálculo");
    libro.fecha1904 = datosLibro.fecha1904;

    if (const Relacion* estilos = BuscarPorTipo(relaciones, "styles");
        estilos != nullptr && archivo.Existe(estilos->parte)) {
        libro.estilosFecha = xlsx::LeerEstilosDeFecha(archivo, estilos->parte);
    }

    libro.medidor = std::make_unique<MedidorLectura>(progreso);
    const Relacion* cadenas = BuscarPorTipo(relaciones, "sharedStrings");
    if (cadenas != nullptr && !archivo.Existe(cadenas->parte))
        cadenas = nullptr;  // a sheet that uses none reads well without it
    const std::optional<std::uint64_t> tamanoHoja = archivo.Examinar(libro.parteHoja).tamano;
    libro.medidor->Esperar(tamanoHoja.value_or(0));
    // The part cannot give more than it declares, nor more than the limit when it declares
    // nothing.
    libro.topeTabla = kTablaPorByte * tamanoHoja.value_or(limites.porParte);
    if (cadenas != nullptr) {
        auto parte = archivo.Abrir(cadenas->parte);
        libro.medidor->Esperar(parte->TamanioDeclarado());
        xlsx::LecturaAdelantada lectura(std::move(parte), libro.medidor.get());
        libro.cadenas.emplace(limites.cadenas);
        xlsx::LeerCadenasCompartidas(lectura, *libro.cadenas);
    }
    return std::make_unique<FuenteXlsx>(ruta, regional, std::move(libro));
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXlsx(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    return AbrirLibroXlsx(nullptr, ruta, regional, limites, progreso);
}

std::unique_ptr<FuenteFilas> AbrirLibroXlsx(std::shared_ptr<const std::string> zip,
                                            const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    try {
        return Abrir(ruta, regional, limites, progreso, std::move(zip));
    } catch (const LecturaCancelada&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
}

}  // namespace manifiesto
