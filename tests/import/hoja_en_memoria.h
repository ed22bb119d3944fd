#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "import/fuente_celdas.h"

namespace manifiesto::prueba {

// A worksheet as a plain table of cell texts, for the walk's tests. Cells marked as errors throw
// what an error value throws; every read is recorded.
class HojaEnMemoria : public FuenteCeldas {
  public:
    void Poner(std::int32_t fila, std::int32_t columna, std::string texto) {
        celdas_[{fila, columna}] = std::move(texto);
    }
    void PonerError(std::int32_t fila, std::int32_t columna) { errores_.insert({fila, columna}); }

    std::string TextoCelda(std::int32_t fila, std::int32_t columna) override {
        lecturas_.emplace_back(fila, columna);
        if (errores_.count({fila, columna}) != 0) {
            throw Error("Could not convert variant of type (Dispatch) into type (OleStr)");
        }
        const auto it = celdas_.find({fila, columna});
        return it == celdas_.end() ? std::string() : it->second;
    }

    const std::vector<std::pair<std::int32_t, std::int32_t>>& Lecturas() const { return lecturas_; }

  private:
    std::map<std::pair<std::int32_t, std::int32_t>, std::string> celdas_;
    std::set<std::pair<std::int32_t, std::int32_t>> errores_;
    std::vector<std::pair<std::int32_t, std::int32_t>> lecturas_;
};

}  // namespace manifiesto::prueba
