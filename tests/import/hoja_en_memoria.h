#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "import/fuente_filas.h"

namespace manifiesto::prueba {

// A worksheet as a plain table of cell texts, for the walk's tests, handed over row by row as a
// workbook's source does. Cells marked as errors throw what an error value throws; every row
// handed over and every cell looked up is recorded.
class HojaEnMemoria : public FuenteFilas, private FilaHoja {
  public:
    void Poner(std::int32_t fila, std::int32_t columna, std::string texto) {
        celdas_[{fila, columna}] = std::move(texto);
    }
    void PonerError(std::int32_t fila, std::int32_t columna) {
        errores_.insert({fila, columna});
        celdas_.try_emplace({fila, columna});
    }

    FilaHoja* Siguiente() override {
        const auto it = celdas_.lower_bound({static_cast<std::int32_t>(numero_) + 1, 0});
        if (it == celdas_.end())
            return nullptr;
        numero_ = static_cast<std::uint32_t>(it->first.first);
        dadas_.push_back(it->first.first);
        return this;
    }

    const std::vector<std::pair<std::int32_t, std::int32_t>>& Lecturas() const { return lecturas_; }
    const std::vector<std::int32_t>& Dadas() const { return dadas_; }

  private:
    std::string_view Texto(std::int32_t columna) override {
        const auto fila = static_cast<std::int32_t>(numero_);
        lecturas_.emplace_back(fila, columna);
        if (errores_.count({fila, columna}) != 0) {
            throw Error("Could not convert variant of type (Dispatch) into type (OleStr)");
        }
        const auto it = celdas_.find({fila, columna});
        return it == celdas_.end() ? std::string_view() : std::string_view(it->second);
    }

    std::map<std::pair<std::int32_t, std::int32_t>, std::string> celdas_;
    std::set<std::pair<std::int32_t, std::int32_t>> errores_;
    std::vector<std::pair<std::int32_t, std::int32_t>> lecturas_;
    std::vector<std::int32_t> dadas_;
};

}  // namespace manifiesto::prueba
