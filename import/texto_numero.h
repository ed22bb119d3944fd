#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// A number as the Windows automation conversion writes it: at most 15 significant digits, the
// given decimal separator, no grouping; the exponent form ("1E+15", "5.6789E-12") once the
// decimal exponent reaches 15 or the plain form would need more than 15 decimals.
std::string TextoDeNumero(double numero, std::string_view separadorDecimal);
// The same, written into `texto` (whose memory is reused): a view of it.
std::string_view TextoDeNumero(double numero, std::string_view separadorDecimal,
                               std::string& texto);

}  // namespace manifiesto
