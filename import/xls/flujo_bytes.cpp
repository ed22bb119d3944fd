/*
 * Serves an owned string through the FlujoBytes interface, for readers that expect a stream.
 */
#include "import/xls/flujo_bytes.h"

#include <algorithm>
#include <cstring>

namespace manifiesto {

namespace {

class EnMemoria : public FlujoBytes {
  public:
    explicit EnMemoria(std::string bytes) : bytes_(std::move(bytes)) {}
    std::uint64_t Tamano() const override { return bytes_.size(); }
    std::size_t Leer(std::uint64_t posicion, char* destino, std::size_t cantidad) override {
        // Must come before the subtraction, which would wrap for a position past the end. With 10
        // bytes held, asking for 5 at position 8 copies 2.
        if (posicion >= bytes_.size())
            return 0;
        const std::size_t n =
            std::min(cantidad, bytes_.size() - static_cast<std::size_t>(posicion));
        std::memcpy(destino, bytes_.data() + posicion, n);
        return n;
    }

  private:
    std::string bytes_;
};

}  // namespace

std::unique_ptr<FlujoBytes> FlujoEnMemoria(std::string bytes) {
    return std::make_unique<EnMemoria>(std::move(bytes));
}

}  // namespace manifiesto
