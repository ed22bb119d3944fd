#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/regional.h"
#include "import/filas_adelantadas.h"
#include "import/filas_libro.h"
#include "import/filas_ordenadas.h"
#include "import/progreso_lectura.h"
#include "import/tabla_textos.h"
#include "import/xlsx/fuente_bytes.h"
#include "import/xlsx/lectura_adelantada.h"
#include "import/xlsx/libro_xlsx.h"
#include "import/xlsx/relaciones.h"
#include "import/xlsx/zip_lectura.h"

// What the readers of the two workbook packages, .xlsx (XML parts) and .xlsb (binary records),
// share once the workbook is open: the sheet streamed from its part on the reading thread, in
// order or through a table, and the shared strings. Only the sheet reader differs: `Hoja` is
// built from the part, the date styles and the 1904 flag, and gives FilaLeida rows.
namespace manifiesto::xlsx {

// Everything the sheet's stream needs, kept for as long as the walk reads it.
struct LibroEnZip {
    std::unique_ptr<ArchivoZip> archivo;
    std::string parteHoja;
    std::string nombreHoja;
    std::uint64_t topeTabla = 0;  // what a table of the sheet in order may take
    std::vector<bool> estilosFecha;
    bool fecha1904 = false;
    std::optional<TablaTextos> cadenas;
    std::unique_ptr<MedidorLectura> medidor;
};

// The package's relationship of that type, or null.
inline const Relacion* BuscarPorTipo(const std::vector<Relacion>& relaciones,
                                     std::string_view tipo) {
    const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                 [&](const Relacion& r) { return TipoEs(r.tipo, tipo); });
    return it == relaciones.end() ? nullptr : &*it;
}

// The first sheet in the workbook's order that is a worksheet, into `libro` with the workbook's
// date system; chart and dialog sheets before it are passed over.
inline void ElegirPrimeraHoja(const LibroXlsx& datos, const std::vector<Relacion>& relaciones,
                              LibroEnZip& libro) {
    for (const auto& hoja : datos.hojas) {
        const auto it = std::find_if(relaciones.begin(), relaciones.end(),
                                     [&](const Relacion& r) { return r.id == hoja.id; });
        if (it != relaciones.end() && TipoEs(it->tipo, "worksheet")) {
            libro.parteHoja = it->parte;
            libro.nombreHoja = hoja.nombre;
            break;
        }
    }
    if (libro.parteHoja.empty())
        throw Error("el libro no tiene ninguna hoja de cálculo");
    libro.fecha1904 = datos.fecha1904;
}

// The sheet part as the reading thread takes it: bytes counted for the progress, and a stop
// asked for honoured at the next read.
class ParteVigilada : public FuenteBytes {
  public:
    ParteVigilada(std::unique_ptr<ParteZip> parte, std::stop_token parar)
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
    std::unique_ptr<ParteZip> parte_;
    std::stop_token parar_;
    std::uint64_t leidos_ = 0;
};

// The sheet's rows as its part gives them or, with `ordenar` (its cells were found out of the
// order of their rows before any row went out: see FilasAdelantadas), from a table in order.
template <class Hoja>
class FilasDeParte final : public LectorDeFilas {
  public:
    FilasDeParte(std::unique_ptr<ParteZip> parte, const LibroEnZip& libro, std::stop_token parar,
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
    Hoja hoja_;
    std::optional<FilasOrdenadas> orden_;
};

template <class Hoja>
class FuenteDeZip final : public FilasLibro {
  public:
    FuenteDeZip(const std::string& ruta, const ConfiguracionRegional& regional, LibroEnZip libro)
        : FilasLibro(ruta, libro.nombreHoja, regional),
          libro_(std::move(libro)),
          filas_(
              [this](std::stop_token parar, bool ordenar) -> std::unique_ptr<LectorDeFilas> {
                  // On the reading thread: nothing else uses the archive meanwhile.
                  return std::make_unique<FilasDeParte<Hoja>>(
                      libro_.archivo->Abrir(libro_.parteHoja), libro_, std::move(parar), ordenar);
              },
              libro_.medidor.get()) {
        if (libro_.cadenas)
            UsarTabla(&*libro_.cadenas);
    }

  protected:
    const FilaLeida* SiguienteLeida() override { return filas_.Siguiente(); }
    void TerminarLeidas() override { filas_.Terminar(); }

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
    LibroEnZip libro_;
    FilasAdelantadas filas_;  // after libro_: its thread reads what libro_ holds
};

}  // namespace manifiesto::xlsx
