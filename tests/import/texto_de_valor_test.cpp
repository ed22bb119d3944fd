/*
 * Checks TextoDeValor, which turns a cell value into text, against tables of literal results and a
 * seeded random sweep. Regional, Numero and Fecha build its two arguments, so a case names little
 * more than a number and a separator. Numbers are tried with point and comma, dates with default
 * and custom regional patterns. The locale test changes LC_NUMERIC for the whole process and puts
 * it back before its checks.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdint>
#include <random>

#include <limits>
#include <string>

#include "base/error.h"
#include "import/valor_celda.h"

namespace manifiesto {
namespace {

ConfiguracionRegional Regional(std::string separador) {
    ConfiguracionRegional r;
    r.separadorDecimal = std::move(separador);
    return r;
}

ValorCelda Numero(double n) {
    return {ValorCelda::Tipo::Numero, n, {}};
}
// The serial day sits in the same field as a plain number; the type alone makes it a date.
ValorCelda Fecha(double n) {
    return {ValorCelda::Tipo::Fecha, n, {}};
}

TEST(TextoDeValor, NumerosComoLaConversionDeWindows) {
    struct Caso {
        double numero;
        const char* punto;
        const char* coma;
    };
    // Fifteen significant digits are kept: 0.1 + 0.2 loses its binary tail and gives 0.3, and
    // 999999999999999.9 rounds up to 1E+15. Small numbers stay plain up to fifteen decimal places:
    // 0.000000000056789 needs exactly fifteen, while 5.6789e-12 would need sixteen and takes the
    // exponent.
    const Caso casos[] = {
        {12.5, "12.5", "12,5"},
        {7, "7", "7"},
        {-12.5, "-12.5", "-12,5"},
        {-0.0, "0", "0"},
        {0, "0", "0"},
        {100, "100", "100"},
        {1234567.891, "1234567.891", "1234567,891"},
        {0.1 + 0.2, "0.3", "0,3"},
        {2.0 / 3.0, "0.666666666666667", "0,666666666666667"},
        {123456789012345, "123456789012345", "123456789012345"},
        {999999999999999.9, "1E+15", "1E+15"},
        {1e15, "1E+15", "1E+15"},
        {123456789012345678.0, "1.23456789012346E+17", "1,23456789012346E+17"},
        {-2.5e20, "-2.5E+20", "-2,5E+20"},
        {1e100, "1E+100", "1E+100"},
        {0.00001, "0.00001", "0,00001"},
        {0.0000001, "0.0000001", "0,0000001"},
        {0.000000000056789, "0.000000000056789", "0,000000000056789"},
        {1e-15, "0.000000000000001", "0,000000000000001"},
        {5.6789e-12, "5.6789E-12", "5,6789E-12"},
        {1.5e-15, "1.5E-15", "1,5E-15"},
        {-3e-300, "-3E-300", "-3E-300"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoDeValor(Numero(c.numero), Regional(".")), c.punto) << c.punto;
        EXPECT_EQ(TextoDeValor(Numero(c.numero), Regional(",")), c.coma) << c.punto;
    }
}

// A decimal of few places, negative or not, reads as it was written, its trailing zeros gone:
// the number nearest to it has no shorter digits. Places past four, and magnitudes past those of
// a manifest, are there too.
TEST(TextoDeValor, DecimalesCortosComoSeEscribieron) {
    // The fixed seed, and plain remainders instead of a library distribution, give the same cases
    // on every platform.
    std::mt19937_64 azar(20261217);
    for (int i = 0; i < 200000; ++i) {
        const int lugares = 1 + static_cast<int>(azar() % 6);
        std::uint64_t potencia = 1;
        for (int k = 0; k < lugares; ++k)
            potencia *= 10;
        // n counts units of the last place: with two places, 1234567 stands for 12345.67.
        const std::uint64_t tope = i % 2 == 0 ? 10000000 : 100000000000000;
        const std::uint64_t n = azar() % tope;
        const bool negativo = azar() % 3 == 0;
        std::string fraccion = std::to_string(n % potencia);
        // to_string drops the zeros that lead the fraction: 12005 with three places leaves "5",
        // padded back to "005" so that the text is 12.005.
        fraccion.insert(0, static_cast<std::size_t>(lugares) - fraccion.size(), '0');
        while (!fraccion.empty() && fraccion.back() == '0')
            fraccion.pop_back();
        if (fraccion.empty())
            continue;  // a whole number
        const std::string escrito =
            (negativo ? "-" : "") + std::to_string(n / potencia) + "." + fraccion;
        // The size still counts the point, hence 16 for fifteen digits; the sign and a lone
        // leading zero are taken off first.
        if (escrito.size() - (negativo ? 1 : 0) - (n / potencia == 0 ? 1 : 0) > 16)
            continue;  // more than 15 significant digits
        double numero = 0;
        std::from_chars(escrito.data(), escrito.data() + escrito.size(), numero);
        ASSERT_EQ(TextoDeValor(Numero(numero), Regional(".")), escrito);
    }
}

TEST(TextoDeValor, ElLocaleDelProcesoNoCambiaLosNumeros) {
    // The command line sets the user's locale for the C library; only the regional settings
    // given may decide the separator.
    const std::string anterior = std::setlocale(LC_NUMERIC, nullptr);
#ifdef _WIN32
    constexpr const char* kUruguay = "Spanish_Uruguay.1252";
#else
    constexpr const char* kUruguay = "es_UY.UTF-8";
#endif
    if (std::setlocale(LC_NUMERIC, kUruguay) == nullptr)
        GTEST_SKIP() << "sin " << kUruguay;
    const std::string punto = TextoDeValor(Numero(1234.5), Regional("."));
    const std::string exponente = TextoDeValor(Numero(5.6789e-12), Regional(","));
    // Restored before the checks, so a failure leaves no foreign locale to later tests. The former
    // name was copied into a string because setlocale may reuse its buffer.
    std::setlocale(LC_NUMERIC, anterior.c_str());
    EXPECT_EQ(punto, "1234.5");
    EXPECT_EQ(exponente, "5,6789E-12");
}

TEST(TextoDeValor, FechasEnElFormatoRegional) {
    struct Caso {
        double serial;
        const char* esperado;
    };
    // The fraction of a day is rounded to whole seconds before the date is chosen: 0.9999999 of a
    // day is 86399.99 seconds, which becomes 86400 and moves to the next day, whereas 0.4 seconds
    // becomes midnight and the time is left out.
    const Caso casos[] = {
        {46000, "09/12/2025"},
        {46000.5, "09/12/2025 12:00:00"},
        {45000 + (13 * 3600 + 5 * 60 + 9) / 86400.0, "15/03/2023 13:05:09"},
        {45000 + 0.4 / 86400, "15/03/2023"},  // rounds down to midnight
        {45000 + 0.9999999, "16/03/2023"},    // rounds up to the next day
        {45000 + 1.6 / 86400, "15/03/2023 00:00:02"},
        {0.75, "18:00:00"},  // no whole-day part: the time alone
        {0, "00:00:00"},
        {1, "01/01/1900"},
        {59, "28/02/1900"},
        {60, "60"},  // Excel's 29/02/1900 never was: the automation hands over the number
        {61, "01/03/1900"},
        {1462, "01/01/1904"},  // day 0 of a 1904 workbook, once the reader has added 1462
        {2958465, "31/12/9999"},
        {2958466, "2958466"},
        {-1, "-1"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(TextoDeValor(Fecha(c.serial), ConfiguracionRegional{}), c.esperado) << c.serial;
    }
}

TEST(TextoDeValor, FechasUsanElSeparadorYElPatronRegional) {
    ConfiguracionRegional r;
    r.patronFechaCorta = "yyyy-MM-dd";
    r.formatoHora = "H:mm";
    // A quarter of a day is six o'clock, and a single H writes it without a leading zero.
    EXPECT_EQ(TextoDeValor(Fecha(46000.25), r), "2025-12-09 6:00");
}

TEST(TextoDeValor, TextosBooleanosYVacios) {
    const ConfiguracionRegional r;
    EXPECT_EQ(TextoDeValor({}, r), "");
    EXPECT_EQ(TextoDeValor({ValorCelda::Tipo::Texto, 0, "  12-5 \xC2\xA0"}, r), "  12-5 \xC2\xA0");
    // The explicit length keeps the zero byte inside the string; the converted text ends at it.
    EXPECT_EQ(TextoDeValor({ValorCelda::Tipo::Texto, 0, std::string("ab\0cd", 5)}, r), "ab");
    // True is -1, as in Windows automation variants.
    EXPECT_EQ(TextoDeValor({ValorCelda::Tipo::Booleano, 1, {}}, r), "-1");
    EXPECT_EQ(TextoDeValor({ValorCelda::Tipo::Booleano, 0, {}}, r), "0");
}

TEST(TextoDeValor, UnValorDeErrorNoSeConvierte) {
    // The error's own text, even an empty one, has no effect on the message.
    for (const char* error : {"#N/A", "#VALUE!", "#SPILL!", ""}) {
        try {
            TextoDeValor({ValorCelda::Tipo::Error, 0, error}, ConfiguracionRegional{});
            ADD_FAILURE() << error;
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(),
                         "Could not convert variant of type (Dispatch) into type (OleStr)");
        }
    }
}

}  // namespace
}  // namespace manifiesto
