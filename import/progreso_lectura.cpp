#include "import/progreso_lectura.h"

#include <algorithm>

namespace manifiesto {

namespace {
// A megabyte is a few thousand rows of a manifest: often enough for a progress bar, rarely
// enough to cost nothing.
constexpr std::uint64_t kCadaCuanto = std::uint64_t{1} << 20;
}  // namespace

void MedidorLectura::Sumar(std::uint64_t bytes) {
    if (progreso_ == nullptr)
        return;
    hecho_ += bytes;
    if (!primero_ && hecho_ - avisado_ < kCadaCuanto)
        return;
    primero_ = false;
    avisado_ = hecho_;
    if (progreso_->Cancelado())
        throw LecturaCancelada();
    const std::uint64_t total = std::max(total_, hecho_);
    progreso_->Avance(hecho_, total);
}

}  // namespace manifiesto
