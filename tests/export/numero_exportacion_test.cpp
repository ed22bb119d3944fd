/*
 * Checks how counts and weights are read from text, how they are written, and the shortcut that
 * goes from text to text. LeerNumero gives a double or nothing, and EscribirNumero turns a double
 * into the text exported; both are held to tables of cases. EscribirNumeroLeido writes into a
 * caller's buffer and returns its end, or null when the text isn't a number. Its expected results
 * come from the other two, run one after the other, so the tables also anchor the shortcut. The
 * comparison covers short texts exhaustively, longer ones at random and a list of chosen ones.
 */
#include "export/numero_exportacion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <random>
#include <string>

namespace manifiesto {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

struct CasoLectura {
    const char* texto;
    const char* separador;
    std::optional<double> esperado;  // nothing: not a number
};

class LecturaDeNumeros : public testing::TestWithParam<CasoLectura> {};

// Values are compared exactly, not within a tolerance: the reader must give the very double the
// compiler gives for the literal. Since -0.0 equals 0.0, the sign of a zero goes unnoticed here
// and has its own test.
TEST_P(LecturaDeNumeros, DaElValorExactoONada) {
    const auto& caso = GetParam();
    const auto leido = LeerNumero(caso.texto, caso.separador);
    // Stops the test when only one side has a value, so that neither optional is dereferenced
    // empty below.
    ASSERT_EQ(leido.has_value(), caso.esperado.has_value()) << "\"" << caso.texto << "\"";
    if (caso.esperado) {
        EXPECT_EQ(*leido, *caso.esperado) << "\"" << caso.texto << "\"";
    }
}

// A blank text and a lone mark read as zero, not as a failure, and a number too large or too small
// gives infinity or zero. With "," as separator either mark is taken, but not both in one text:
// 12.5 and 345,5 are read and 1.234,5 is refused. With "." a comma is refused.
INSTANTIATE_TEST_SUITE_P(
    Casos, LecturaDeNumeros,
    testing::Values(
        // Empty and surrounding control characters.
        CasoLectura{"", ".", 0.0}, CasoLectura{"   ", ".", 0.0}, CasoLectura{"12", ".", 12.0},
        CasoLectura{" 12.5 ", ".", 12.5}, CasoLectura{"\t7\r\n", ".", 7.0},
        // Signs, exponents, missing digits around the mark.
        CasoLectura{"-12", ".", -12.0}, CasoLectura{"+3", ".", 3.0},
        CasoLectura{"1e3", ".", 1000.0}, CasoLectura{"1E-3", ".", 0.001},
        CasoLectura{"2.5e+2", ".", 250.0}, CasoLectura{".5", ".", 0.5}, CasoLectura{"5.", ".", 5.0},
        CasoLectura{".", ".", 0.0},
        // Every number the reader writes reads back exactly.
        CasoLectura{"0.1", ".", 0.1}, CasoLectura{"345.5", ".", 345.5},
        CasoLectura{"1.23456789012346E+17", ".", 1.23456789012346E+17},
        CasoLectura{"5.6789E-12", ".", 5.6789E-12}, CasoLectura{"345,5", ",", 345.5},
        CasoLectura{"0,1", ",", 0.1},
        CasoLectura{"1,23456789012346E+17", ",", 1.23456789012346E+17},
        CasoLectura{"-3,5", ",", -3.5},
        // The point stays a decimal mark under a comma setting.
        CasoLectura{"12.5", ",", 12.5},
        // Out of a double's range.
        CasoLectura{"1e400", ".", kInf}, CasoLectura{"-1e400", ".", -kInf},
        CasoLectura{"1e-400", ".", 0.0}, CasoLectura{"4.9e-324", ".", 4.9e-324},
        // What the old fallback turned into wrong weights is now refused.
        CasoLectura{"12.5kg", ".", std::nullopt}, CasoLectura{"12,5", ".", std::nullopt},
        CasoLectura{"1,234.5", ".", std::nullopt}, CasoLectura{"1,234.5", ",", std::nullopt},
        CasoLectura{"1.234,5", ",", std::nullopt}, CasoLectura{"-3,5", ".", std::nullopt},
        CasoLectura{"1.5e2x", ".", std::nullopt}, CasoLectura{"12 5", ".", std::nullopt},
        CasoLectura{"1..2", ".", std::nullopt}, CasoLectura{"abc", ".", std::nullopt},
        CasoLectura{"+", ".", std::nullopt}, CasoLectura{"-", ".", std::nullopt},
        CasoLectura{"--1", ".", std::nullopt}, CasoLectura{"1e", ".", std::nullopt},
        CasoLectura{"1e+", ".", std::nullopt}, CasoLectura{"e5", ".", std::nullopt},
        CasoLectura{"0x10", ".", std::nullopt}, CasoLectura{"inf", ".", std::nullopt},
        CasoLectura{"nan", ".", std::nullopt},
        CasoLectura{"12\xC2\xA0", ".", std::nullopt}));  // a no-break space is not trimmed

TEST(LecturaDeNumeros, UnMenosSinValorConservaElSigno) {
    // signbit is needed because == can't tell -0.0 from 0.0. The second text is too small for a
    // double and falls to zero, still negative.
    EXPECT_TRUE(std::signbit(*LeerNumero("-0", ".")));
    EXPECT_TRUE(std::signbit(*LeerNumero("-1e-400", ".")));
}

struct CasoEscritura {
    double valor;
    const char* esperado;
};

class EscrituraDeNumeros : public testing::TestWithParam<CasoEscritura> {};

TEST_P(EscrituraDeNumeros, ComoLoLeeElSistemaDeCarga) {
    EXPECT_EQ(EscribirNumero(GetParam().valor), GetParam().esperado) << GetParam().valor;
}

// The value is first taken to 18 significant digits and then rounded to three decimals, so what
// counts is the stored double: 1.0005 lies just under the half and gives 1.000, while 0.9995 lies
// just over and gives 1.000 too. 123456789012345678901 is stored as 123456789012345683968, whose
// 18 digits end in 684, followed by zeros. From 2^119 up the exponent form takes over, and
// 9.9999996e40 carries into the next exponent. Negative zero loses its sign, but -0.0001 keeps it.
INSTANTIATE_TEST_SUITE_P(
    Casos, EscrituraDeNumeros,
    testing::Values(
        CasoEscritura{12, "12.000"}, CasoEscritura{345.5, "345.500"}, CasoEscritura{0, "0.000"},
        CasoEscritura{-3.25, "-3.250"}, CasoEscritura{0.5, "0.500"},
        // Whole parts on either side of a power of ten.
        CasoEscritura{9.999, "9.999"}, CasoEscritura{10, "10.000"}, CasoEscritura{-99.5, "-99.500"},
        CasoEscritura{100, "100.000"}, CasoEscritura{999999.999, "999999.999"},
        CasoEscritura{1000000, "1000000.000"}, CasoEscritura{9999999999.875, "9999999999.875"},
        CasoEscritura{12345678901.25, "12345678901.250"},
        // Half away from zero on the 18-digit expansion.
        CasoEscritura{0.0625, "0.063"}, CasoEscritura{-0.0625, "-0.063"},
        CasoEscritura{12.3125, "12.313"}, CasoEscritura{1.0005, "1.000"},
        CasoEscritura{0.9995, "1.000"}, CasoEscritura{0.0005, "0.001"},
        CasoEscritura{0.00049, "0.000"}, CasoEscritura{-0.0005, "-0.001"},
        // Zero and values that round to it.
        CasoEscritura{-0.0, "0.000"}, CasoEscritura{-0.0001, "-0.000"},
        CasoEscritura{0.0001, "0.000"},
        // Only 18 significant digits, then zeros.
        CasoEscritura{1e20, "100000000000000000000.000"},
        CasoEscritura{123456789012345678901.0, "123456789012345684000.000"},
        CasoEscritura{123456789012345.678, "123456789012345.672"},
        CasoEscritura{6e35, "599999999999999981000000000000000000.000"},
        CasoEscritura{std::nextafter(0x1p119, 0.0), "664613997892457863000000000000000000.000"},
        CasoEscritura{1e-35, "0.000"},
        // Exponent form at the ends.
        CasoEscritura{0x1p119, "6.646140E+0035"}, CasoEscritura{1e40, "1.000000E+0040"},
        CasoEscritura{-1e40, "-1.000000E+0040"}, CasoEscritura{1e-36, "1.000000E-0036"},
        CasoEscritura{9.9999996e40, "1.000000E+0041"},
        CasoEscritura{1.2345674e300, "1.234567E+0300"}, CasoEscritura{5e-324, "4.940656E-0324"},
        CasoEscritura{kInf, "+Inf"}, CasoEscritura{-kInf, "-Inf"}));

// What EscribirNumeroLeido writes, or nothing, must be what reading the value and writing it
// gives.
void EsperarComoLeerYEscribir(const std::string& texto, const char* separador) {
    // Nothing here relies on a terminating zero: the text runs from the start of the buffer to the
    // pointer returned.
    char escrito[kLargoMaximoNumero];
    const char* const fin = EscribirNumeroLeido(escrito, texto, separador);
    const auto valor = LeerNumero(texto, separador);
    // Null must come back exactly when the reader gives nothing. This has to be fatal, as a null
    // end can't bound the string built below; it leaves only this function, so the caller's loop
    // goes on with the next text.
    ASSERT_EQ(fin != nullptr, valor.has_value()) << "\"" << texto << "\"";
    if (valor) {
        // The cast gives both ends the same type, const char*, which the string's iterator
        // constructor requires.
        ASSERT_EQ(std::string(static_cast<const char*>(escrito), fin), EscribirNumero(*valor))
            << "\"" << texto << "\" " << separador;
    }
}

// The usual counts and weights are written from their digits, looked at several bytes at a
// time: every text of up to six bytes made of the bytes that matter, and longer ones at random
// about the sixteen bytes that are looked at at once.
TEST(NumeroLeido, CadaTextoCortoYLargosAlAzarComoLeerYEscribir) {
    // Eight bytes: digits that matter for rounding and leading zeros, the mark, the sign, a blank
    // and an exponent letter. Lengths 0 to 6 make 299,593 texts, most of them not numbers, so
    // refusals are compared as well.
    const std::string bytes = "0159.- e";
    for (std::size_t largo = 0; largo <= 6; ++largo) {
        std::string texto(largo, '0');
        // Ends as 8 to the power of largo, up to 262,144; for length 0 it stays 1, which tests the
        // empty text once.
        std::size_t total = 1;
        for (std::size_t i = 0; i < largo; ++i)
            total *= bytes.size();
        for (std::size_t numero = 0; numero < total; ++numero) {
            // The counter is read as a base-8 number, lowest digit first, so each value gives a
            // different text: with length 2, number 10 has digits 2 and 1 and gives "51".
            std::size_t resto = numero;
            for (std::size_t i = 0; i < largo; ++i, resto /= bytes.size())
                texto[i] = bytes[resto % bytes.size()];
            EsperarComoLeerYEscribir(texto, ".");
        }
    }
    // A fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    std::mt19937 azar(20261217);
    // Zero appears four times among fifteen characters, which makes runs of leading and trailing
    // zeros more frequent.
    const std::string comunes = "0000123456789.-";
    for (int vez = 0; vez < 200000; ++vez) {
        // Starts where the exhaustive lengths end and goes past sixteen, so texts fall short of,
        // fill and overrun one look.
        std::string texto(std::uniform_int_distribution<std::size_t>(7, 22)(azar), '0');
        for (char& c : texto)
            c = comunes[std::uniform_int_distribution<std::size_t>(0, comunes.size() - 1)(azar)];
        // The separator is a comma although the texts hold only points, so the point must be
        // accepted as a mark here too.
        EsperarComoLeerYEscribir(texto, ",");
    }
}

// The text written straight from the digits is the one written from the value read.
TEST(NumeroLeido, EscribeLoMismoQueLeerYEscribir) {
    // Several texts are traps for writing straight from the digits. Rounding the digits of 1.0005
    // would give 1.001, but its double gives 1.000. "-0.0" must lose its sign while "-0.0001"
    // keeps it as -0.000. Leading zeros, as in 007 or the long 42.1, must not reach the output,
    // and .5 needs a zero put before the mark.
    const char* const textos[] = {"",
                                  "  ",
                                  "0",
                                  "-0",
                                  "-0.000",
                                  "007",
                                  "12",
                                  " 12.5 ",
                                  "\t7\r\n",
                                  "345.5",
                                  "-3.25",
                                  ".5",
                                  "-.5",
                                  "5.",
                                  ".",
                                  "-.",
                                  "0.0625",
                                  "1.0005",
                                  "-0.0001",
                                  "99999999999.999",
                                  "-12345678901.25",
                                  "123456789012",
                                  "123456789012.5",
                                  "000000000000000000042.1",
                                  "1e3",
                                  "+3",
                                  "1E-3",
                                  "1e400",
                                  "-1e400",
                                  "345,5",
                                  "0,125",
                                  "12.5kg",
                                  "12,5",
                                  "-",
                                  "+",
                                  "abc",
                                  "1..2",
                                  "12\xC2\xA0",
                                  "--1",
                                  "1.2.3",
                                  "-0.0",
                                  "00",
                                  "000.000",
                                  "1234567.",
                                  "12345678",
                                  "-1234567",
                                  "123456789",
                                  ".123",
                                  "-.001",
                                  "9.9999",
                                  "1-",
                                  "1.-",
                                  "1e",
                                  "\xC3\xB1",
                                  "7\xC2\xA0",
                                  "0.5",
                                  "20.25",
                                  "-.0"};
    // Some texts change meaning with the separator: 345,5 is a number under "," and must give null
    // under ".".
    for (const char* separador : {".", ","}) {
        for (const char* texto : textos) {
            char escrito[kLargoMaximoNumero];
            const char* const fin = EscribirNumeroLeido(escrito, texto, separador);
            const auto valor = LeerNumero(texto, separador);
            ASSERT_EQ(fin != nullptr, valor.has_value()) << "\"" << texto << "\"";
            if (valor) {
                // Not fatal, unlike the check above: a wrong text is reported and the remaining
                // ones are still compared.
                EXPECT_EQ(std::string(static_cast<const char*>(escrito), fin),
                          EscribirNumero(*valor))
                    << "\"" << texto << "\" " << separador;
            }
        }
    }
}

}  // namespace
}  // namespace manifiesto
