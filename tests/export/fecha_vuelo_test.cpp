/*
 * Checks the reading of flight dates and their writing back as text. Most cases are rows of a
 * table that go through one parameterised test, which calls ConvertirFecha with a pattern, a
 * separator and a current year. The plain tests at the end cover the ISO form, the round trip
 * through regional text and the form used in the files.
 */
#include "export/fecha_vuelo.h"

#include <gtest/gtest.h>

#include <optional>

namespace manifiesto {
namespace {

ConfiguracionRegional Regional(const char* patron, const char* separador) {
    ConfiguracionRegional regional;
    regional.patronFechaCorta = patron;
    regional.separadorFecha = separador;
    return regional;
}

struct CasoFecha {
    const char* patron;
    const char* separador;
    const char* texto;
    // Matters for years of one or two digits, whose century is chosen around it.
    int anioActual;
    // Empty when the text must be refused.
    std::optional<FechaVuelo> esperada;
};

class ConversionDeFecha : public testing::TestWithParam<CasoFecha> {};

TEST_P(ConversionDeFecha, SigueLaConfiguracionRegional) {
    const auto& caso = GetParam();
    const auto fecha =
        ConvertirFecha(caso.texto, Regional(caso.patron, caso.separador), caso.anioActual);
    // Stops the test when just one side has a date, so that neither optional is read while empty
    // below.
    ASSERT_EQ(fecha.has_value(), caso.esperada.has_value()) << "\"" << caso.texto << "\"";
    if (fecha) {
        EXPECT_EQ(*fecha, *caso.esperada) << "\"" << caso.texto << "\"";
    }
}

constexpr std::optional<FechaVuelo> kNinguna;

// Only the order of day, month and year is taken from the pattern. A pattern with "ee" counts as
// year first, quoted text is passed over, and an empty one or "gg" falls back to month, day, year.
// The last separator is three bytes long; its literals are split because the digits after \x95
// would join the escape.
INSTANTIATE_TEST_SUITE_P(
    Orden, ConversionDeFecha,
    testing::Values(CasoFecha{"dd/MM/yyyy", "/", "15/01/2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"M/d/yyyy", "/", "1/15/2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"yyyy-MM-dd", "-", "2024-01-15", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"ee/M/d", "/", "2024/1/15", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"'Dia' dd.MM.yyyy", ".", "15.01.2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"", "/", "01/15/2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"gg", "/", "01/15/2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"dd/MM/yyyy", "\xE2\x88\x95",
                              "15\xE2\x88\x95"
                              "01\xE2\x88\x95"
                              "2024",
                              2024, FechaVuelo{2024, 1, 15}}));

// Blanks around the numbers are allowed, and so is one separator after the year; a second one, a
// tab or a letter is refused. The separator must be the one in the settings, whatever the text
// uses.
INSTANTIATE_TEST_SUITE_P(
    BlancosYSeparadores, ConversionDeFecha,
    testing::Values(CasoFecha{"dd/MM/yyyy", "/", " 1/ 1/2024", 2024, FechaVuelo{2024, 1, 1}},
                    CasoFecha{"dd/MM/yyyy", "/", "15 /01 /2024", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01/2024/", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01/2024 / ", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01/2024//", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01/2024 x", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01/2024\t", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "15/01", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "15.01.2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "-", "15/01/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "15/-1/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "  /  /    ", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "", 2024, kNinguna}));

// The window runs from 50 years before the current year to 49 after: in 2024, 73 is 2073 but 74 is
// 1974. Three or more digits are taken as they stand, so 024 is the year 24, and a "yy" pattern
// does not stop 1899.
INSTANTIATE_TEST_SUITE_P(
    AniosDeDosCifras, ConversionDeFecha,
    testing::Values(CasoFecha{"dd/MM/yy", "/", "15/01/24", 2024, FechaVuelo{2024, 1, 15}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/73", 2024, FechaVuelo{2073, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/74", 2024, FechaVuelo{1974, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/5", 2024, FechaVuelo{2005, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/0", 2024, FechaVuelo{2000, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/49", 2000, FechaVuelo{2049, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/50", 2000, FechaVuelo{1950, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/024", 2024, FechaVuelo{24, 1, 1}},
                    CasoFecha{"dd/MM/yy", "/", "01/01/1899", 2024, FechaVuelo{1899, 1, 1}}));

// Years go from 1 to 9999, and century years are leap only when 400 divides them: 2000 but not
// 1900. The 20-digit year fits no 64-bit number and must be refused, not wrapped round.
INSTANTIATE_TEST_SUITE_P(
    FechasInvalidas, ConversionDeFecha,
    testing::Values(CasoFecha{"dd/MM/yyyy", "/", "31/02/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "29/02/2024", 2024, FechaVuelo{2024, 2, 29}},
                    CasoFecha{"dd/MM/yyyy", "/", "29/02/2023", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "29/02/1900", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "29/02/2000", 2024, FechaVuelo{2000, 2, 29}},
                    CasoFecha{"dd/MM/yyyy", "/", "31/04/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "00/01/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "01/13/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "01/00/2024", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "01/01/0000", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "31/12/9999", 2024, FechaVuelo{9999, 12, 31}},
                    CasoFecha{"dd/MM/yyyy", "/", "01/01/10000", 2024, kNinguna},
                    CasoFecha{"dd/MM/yyyy", "/", "01/01/99999999999999999999", 2024, kNinguna}));

// Stricter than ConvertirFecha: the month needs two digits, and a blank at the end is refused.
TEST(FechaIso, AceptaSoloAnioMesDiaCompletos) {
    EXPECT_EQ(ConvertirFechaIso("2024-01-15"), (FechaVuelo{2024, 1, 15}));
    EXPECT_EQ(ConvertirFechaIso("2024-02-30"), std::nullopt);
    EXPECT_EQ(ConvertirFechaIso("2024-1-15"), std::nullopt);
    EXPECT_EQ(ConvertirFechaIso("15/01/2024"), std::nullopt);
    EXPECT_EQ(ConvertirFechaIso("2024-01-15 "), std::nullopt);
}

TEST(TextoFechaRegional, VuelveAConvertirseEnLaMismaFecha) {
    for (const auto& regional : {Regional("dd/MM/yy", "/"), Regional("M/d/yyyy", "/"),
                                 Regional("yyyy-MM-dd", "-"), Regional("dd.MM.yy", ".")}) {
        // 1901 and 2099 lie outside the two-digit window of 2024: written as 01 and 99 they would
        // come back as 2001 and 1999. Hence four digits even for "yy".
        for (const FechaVuelo fecha :
             {FechaVuelo{2024, 1, 15}, FechaVuelo{1901, 12, 31}, FechaVuelo{2099, 2, 28}}) {
            EXPECT_EQ(ConvertirFecha(TextoFechaRegional(fecha, regional), regional, 2024), fecha)
                << regional.patronFechaCorta << " " << TextoFechaRegional(fecha, regional);
        }
    }
    EXPECT_EQ(TextoFechaRegional({2024, 1, 15}, Regional("dd/MM/yy", "/")), "15/01/2024");
}

TEST(TextoFechaArchivo, CuatroCifrasDeAnioYDosDeMesYDia) {
    EXPECT_EQ(TextoFechaArchivo({2024, 1, 15}), "20240115");
    // Short years are padded with zeros, which keeps the text at eight characters.
    EXPECT_EQ(TextoFechaArchivo({24, 1, 5}), "00240105");
    EXPECT_EQ(TextoFechaArchivo({9999, 12, 31}), "99991231");
}

}  // namespace
}  // namespace manifiesto
