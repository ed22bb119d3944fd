#pragma once

#include <string>
#include <string_view>

#include "base/error.h"
#include "import/mensaje_libro.h"

namespace manifiesto {

// What the spreadsheet program encrypts with when the user asked only that the workbook be
// opened read-only, or protected its structure: it opens such a workbook without asking.
inline constexpr std::string_view kClavePredeterminada = "VelvetSweatshop";

// A workbook saved with a password that is not the one the spreadsheet program opens without
// asking: the caller asks the user for it and opens the workbook again with it. `Incorrecta`
// when a password was given and it is not the right one.
class ClaveNecesaria : public Error {
  public:
    ClaveNecesaria(std::string_view ruta, bool incorrecta)
        : Error(MensajeLibro(ruta, incorrecta ? kMotivoClaveIncorrecta : kMotivoClaveFalta)),
          incorrecta_(incorrecta) {}

    bool Incorrecta() const { return incorrecta_; }

    static constexpr std::string_view kMotivoClaveFalta =
        "el libro está protegido con contraseña; hace falta la contraseña para abrirlo";
    static constexpr std::string_view kMotivoClaveIncorrecta = "la contraseña no es correcta";

  private:
    bool incorrecta_;
};

}  // namespace manifiesto
