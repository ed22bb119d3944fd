#include "import/xlsb/lector_xlsb.h"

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
#include "import/xlsb/cadenas_xlsb.h"
#include "import/xlsb/estilos_xlsb.h"
#include "import/xlsb/hoja_xlsb.h"
#include "import/xlsb/libro_xlsb.h"
#include "import/xlsx/lectura_adelantada.h"
#include "import/xlsx/relaciones.h"

namespace manifiesto {

namespace {

using xlsx::Relacion;

constexpr std::string_view kParteLibro = "xl/workbook.bin";

const Relacion* BuscarPorTipo(const std::vector<Relacion>& relaciones, std::string_view tipo) {
    const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                 [&](const Relacion& r) { return xlsx::TipoEs(r.tipo, tipo); });
    return it == relaciones.end() ? nullptr : &*it;
}

// The workbook part: the package's main document, or where Excel puts it when the package
// names none.
std::optional<std::string> ParteDelLibro(xlsx::ArchivoZip& archivo) {
    const auto relaciones = xlsx::LeerRelaciones(archivo, "");
    if (const Relacion* documento = BuscarPorTipo(relaciones, "officeDocument"))
        return documento->parte;
    if (archivo.Existe(kParteLibro))
        return std::string(kParteLibro);
    return std::nullopt;
}

bool EsParteBinaria(std::string_view parte) {
    return parte.size() >= 4 &&
           xlsx::NormalizarNombreParte(parte.substr(parte.size() - 4)) == ".bin";
}

// What a table of the sheet in order may take: its cells and their texts take less than four
// times the bytes of their records.
constexpr std::uint64_t kTablaPorByte = 4;

// Everything the sheet's stream needs, kept for as long as the walk reads it.
struct Libro {
    std::unique_ptr<xlsx::ArchivoZip> archivo;
    std::string parteHoja;
    std::string nombreHoja;
    std::uint64_t topeTabla = 0;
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

// The sheet's rows as its records give them or, with `ordenar` (its cells were found out of
// the order of their rows before any row went out: see FilasAdelantadas), from a table in
// order.
class FilasXlsb final : public LectorDeFilas {
  public:
    FilasXlsb(std::unique_ptr<xlsx::ParteZip> parte, const Libro& libro, std::stop_token parar,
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
    xlsb::LectorHojaXlsb hoja_;
    std::optional<FilasOrdenadas> orden_;
};

class FuenteXlsb final : public FilasLibro {
  public:
    FuenteXlsb(const std::string& ruta, const ConfiguracionRegional& regional, Libro libro)
        : FilasLibro(ruta, libro.nombreHoja, regional),
          libro_(std::move(libro)),
          filas_(
              [this](std::stop_token parar, bool ordenar) -> std::unique_ptr<LectorDeFilas> {
                  // On the reading thread: nothing else uses the archive meanwhile.
                  return std::make_unique<FilasXlsb>(libro_.archivo->Abrir(libro_.parteHoja),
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
                                   const xlsx::LimitesLectura& limites, ProgresoLectura* progreso) {
    ExigirArchivoComun(ruta);
    Libro libro;
    libro.archivo = std::make_unique<xlsx::ArchivoZip>(ruta, limites);
    xlsx::ArchivoZip& archivo = *libro.archivo;
    const std::optional<std::string> parteLibro = ParteDelLibro(archivo);
    if (!parteLibro)
        throw Error("el archivo no es un libro de Excel (no indica su documento principal)");
    const xlsx::LibroXlsx datosLibro = xlsb::LeerLibro(*archivo.Abrir(*parteLibro, true));
    const auto relaciones = xlsx::LeerRelaciones(archivo, *parteLibro);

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
        libro.estilosFecha = xlsb::LeerEstilosDeFecha(*archivo.Abrir(estilos->parte, true));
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
        xlsb::LeerCadenasCompartidas(lectura, *libro.cadenas);
    }
    return std::make_unique<FuenteXlsb>(ruta, regional, std::move(libro));
}

}  // namespace

std::unique_ptr<FuenteFilas> AbrirLibroXlsb(const std::string& ruta,
                                            const ConfiguracionRegional& regional,
                                            const xlsx::LimitesLectura& limites,
                                            ProgresoLectura* progreso) {
    try {
        return Abrir(ruta, regional, limites, progreso);
    } catch (const LecturaCancelada&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw Error(MensajeLibro(ruta, "memoria insuficiente"));
    } catch (const Error& e) {
        throw Error(MensajeLibro(ruta, e.what()));
    }
}

bool EsLibroXlsb(const std::string& ruta) {
    std::optional<xlsx::ArchivoZip> archivo;
    try {
        archivo.emplace(ruta, xlsx::LimitesLectura{});
    } catch (const Error&) {
        return false;
    }
    try {
        const std::optional<std::string> parte = ParteDelLibro(*archivo);
        return parte && EsParteBinaria(*parte);
    } catch (const Error&) {
        // Relationships that cannot be read: the part's name then tells, and the reader says
        // what is wrong with them.
        return archivo->Existe(kParteLibro);
    }
}

}  // namespace manifiesto
