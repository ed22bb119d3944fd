#pragma once

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "import/fuente_filas.h"

namespace manifiesto::prueba {

// The cells of a row source by row and column, for tests that look cells up in any order: the
// rows are pulled as far down as a look-up needs, and each cell's text, or what looking it up
// threw, is kept. What pulling a row throws comes out of the look-up that needed it.
class CeldasLeidas {
  public:
    // Columns looked up in every row: past the last the walk reads.
    static constexpr std::int32_t kColumnas = 24;

    explicit CeldasLeidas(FuenteFilas& fuente) : fuente_(fuente) {}

    // The cell's text; throws what looking it up threw.
    std::string Texto(std::int32_t fila, std::int32_t columna) {
        LeerHasta(static_cast<std::uint32_t>(fila));
        const auto it = celdas_.find({fila, columna});
        if (it == celdas_.end())
            return {};
        if (const auto* fallo = std::get_if<std::exception_ptr>(&it->second))
            std::rethrow_exception(*fallo);
        return std::get<std::string>(it->second);
    }
    // Pulls the rows to the end of the sheet.
    void HastaElFinal() { LeerHasta(UINT32_MAX); }
    // The numbers of the rows pulled, in the order they came.
    const std::vector<std::uint32_t>& Filas() const { return filas_; }

  private:
    void LeerHasta(std::uint32_t fila) {
        while (!final_ && ultima_ < fila) {
            FilaHoja* leida = fuente_.Siguiente();
            if (leida == nullptr) {
                final_ = true;
                break;
            }
            ultima_ = leida->Numero();
            filas_.push_back(ultima_);
            const auto numero = static_cast<std::int32_t>(ultima_);
            for (std::int32_t columna = 1; columna <= kColumnas; ++columna) {
                try {
                    const std::string_view texto = leida->Texto(columna);
                    if (!texto.empty())
                        celdas_[{numero, columna}] = std::string(texto);
                } catch (...) {
                    celdas_[{numero, columna}] = std::current_exception();
                }
            }
        }
    }

    FuenteFilas& fuente_;
    std::map<std::pair<std::int32_t, std::int32_t>, std::variant<std::string, std::exception_ptr>>
        celdas_;
    std::vector<std::uint32_t> filas_;
    std::uint32_t ultima_ = 0;
    bool final_ = false;
};

// A workbook's source as a test opens it, with its cells by row and column.
class LibroLeido {
  public:
    explicit LibroLeido(std::unique_ptr<FuenteFilas> fuente)
        : fuente_(std::move(fuente)), celdas_(*fuente_) {}

    std::string Texto(std::int32_t fila, std::int32_t columna) {
        return celdas_.Texto(fila, columna);
    }
    void HastaElFinal() { celdas_.HastaElFinal(); }

  private:
    std::unique_ptr<FuenteFilas> fuente_;
    CeldasLeidas celdas_;
};

}  // namespace manifiesto::prueba
