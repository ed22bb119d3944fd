#pragma once

#include <string>
#include <string_view>

namespace manifiesto {

// A waybill number as it is compared: without blanks, control characters (code U+0020 or
// below) and "-" (U+002D) wherever they stand. Other characters, the no-break space and other
// dashes among them, stay, and letters keep their case. "045-1234 5675" gives "04512345675".
std::string NormalizarGuia(std::string_view numero);

// The check digit of an air waybill: three digits of airline prefix and an eight-digit serial
// whose last digit is the first seven, taken as a number, modulo 7.
enum class DigitoControl {
    NoSeRevisa,  // another shape: a house waybill, a "NIL" number, letters, other lengths
    Correcto,
    Incorrecto,
};

struct RevisionDigito {
    DigitoControl estado = DigitoControl::NoSeRevisa;
    char esperado = 0;  // the digit the serial should end in, when it is checked
    char hallado = 0;   // the digit it ends in, when it is checked
};

// Checks a number after normalising it; only eleven ASCII digits are checked.
RevisionDigito RevisarDigitoControl(std::string_view numero);

}  // namespace manifiesto
