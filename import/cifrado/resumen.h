#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

struct nettle_hash;

namespace manifiesto::cifrado {

// The hash functions a workbook saved with a password may name.
enum class AlgoritmoResumen { Sha1, Sha256, Sha384, Sha512 };

// One hash computed over pieces given in turn (Nettle's). Its state is wiped when it goes, as
// it may hold what a password was made into.
class Resumen {
  public:
    explicit Resumen(AlgoritmoResumen algoritmo);
    ~Resumen();
    Resumen(const Resumen&) = delete;
    Resumen& operator=(const Resumen&) = delete;

    Resumen& Agregar(std::string_view bytes);
    // The digest; the hash starts afresh for the next pieces.
    std::string Terminar();
    // The same into `destino`, which has room for Tamano() bytes.
    void TerminarEn(char* destino);
    std::size_t Tamano() const;

  private:
    struct Estado;
    std::unique_ptr<Estado> estado_;
};

// The digest of one piece.
std::string Resumir(AlgoritmoResumen algoritmo, std::string_view bytes);

// Nettle's description of the function, for its HMAC.
const nettle_hash& FuncionNettle(AlgoritmoResumen algoritmo);

// Equal bytes, looked at whole: a difference found early says nothing of how early.
bool IgualesSinAtajos(std::string_view a, std::string_view b);

}  // namespace manifiesto::cifrado
