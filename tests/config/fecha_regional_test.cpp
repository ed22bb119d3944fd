/*
 * Checks how `FechaCorta` and `HoraRegional` turn Windows date and time pictures into text. Each
 * test builds a `ConfiguracionRegional` through `ConPatrones`, which sets the two patterns and
 * leaves the names and AM/PM designators at their defaults unless the test replaces them.
 */
#include <gtest/gtest.h>

#include "config/fecha_regional.h"

namespace manifiesto {
namespace {

ConfiguracionRegional ConPatrones(std::string fecha, std::string hora = "HH:mm:ss") {
    ConfiguracionRegional regional;
    regional.patronFechaCorta = std::move(fecha);
    regional.formatoHora = std::move(hora);
    return regional;
}

TEST(FechaCorta, InterpretaLaImagenDeWindows) {
    struct Caso {
        std::string patron;
        int anio, mes, dia;
        std::string esperado;
    };
    // The run length picks the form: `y` is the year modulo 100 without padding, so 2009 gives 9,
    // while `yyyy` pads 987 to 0987. Quoted text is copied as it is, a doubled quote yields one
    // quote both inside and outside quotes, and an unclosed quote runs to the end.
    const Caso casos[] = {
        {"dd/MM/yyyy", 2024, 3, 5, "05/03/2024"},
        {"d/M/yy", 2024, 3, 5, "5/3/24"},
        {"MM/dd/yy", 2009, 12, 31, "12/31/09"},
        {"y", 2009, 1, 1, "9"},
        {"yyyyy", 2024, 1, 1, "2024"},
        {"yyyy", 987, 1, 1, "0987"},
        {"dd.MM.yyyy", 2024, 11, 2, "02.11.2024"},
        {"yyyy-MM-dd", 2024, 2, 29, "2024-02-29"},
        {"ddd dd MMM yyyy", 2024, 2, 29, "Thu 29 Feb 2024"},
        {"dddd, MMMM d, yyyy", 2023, 1, 1, "Sunday, January 1, 2023"},
        {"ddddd MMMMM", 2000, 1, 1, "Saturday January"},  // longer runs read as the longest
        {"gg yyyy", 2024, 1, 1, " 2024"},                 // the era is not shown
        {"d 'de' MMMM", 2024, 6, 7, "7 de June"},
        {"'dd/MM' dd", 2024, 6, 7, "dd/MM 07"},
        {"dd''MM", 2024, 6, 7, "07'06"},
        {"'it''s' d", 2024, 6, 7, "it's 7"},
        {"'sin cierre d", 2024, 6, 7, "sin cierre d"},
        {"d\xC2\xB7M", 2024, 6, 7,
         "7\xC2\xB7"
         "6"},  // non-ASCII separators pass through
    };
    for (const auto& c : casos) {
        EXPECT_EQ(FechaCorta(ConPatrones(c.patron), c.anio, c.mes, c.dia), c.esperado) << c.patron;
    }
}

TEST(FechaCorta, UsaLosNombresDeLaConfiguracion) {
    auto regional = ConPatrones("dddd d 'de' MMMM");
    // 1 January 2024 was a Monday, so index 1 being `lunes` fixes Sunday at index 0. Months start
    // at index 0 with January.
    regional.nombresDia[1] = "lunes";
    regional.nombresMes[0] = "enero";
    EXPECT_EQ(FechaCorta(regional, 2024, 1, 1), "lunes 1 de enero");
}

TEST(FechaCorta, UnMesFueraDeRangoNoLeeFueraDeLasTablas) {
    // Both names come out empty for month 13, leaving the two literal spaces, while the numeric
    // form still prints 13.
    EXPECT_EQ(FechaCorta(ConPatrones("MMM ddd MM"), 2024, 13, 1), "  13");
    EXPECT_EQ(FechaCorta(ConPatrones("MMMM"), 2024, 0, 1), "");
}

TEST(HoraRegional, InterpretaLaImagenDeWindows) {
    struct Caso {
        std::string patron;
        int hora, minuto, segundo;
        std::string esperado;
    };
    // On the 12-hour clock, hour 0 shows as 12 AM, 12 stays 12 PM and 13 becomes 1 PM. A single
    // `t` gives just the first letter of the designator.
    const Caso casos[] = {
        {"HH:mm:ss", 7, 5, 3, "07:05:03"},      {"H:m:s", 7, 5, 3, "7:5:3"},
        {"h:mm:ss tt", 0, 0, 0, "12:00:00 AM"}, {"h:mm tt", 12, 30, 0, "12:30 PM"},
        {"hh:mm t", 13, 1, 0, "01:01 P"},       {"hh:mm t", 11, 59, 0, "11:59 A"},
        {"HH'h'mm", 23, 9, 0, "23h09"},         {"HH.mm.ss", 9, 8, 7, "09.08.07"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(HoraRegional(ConPatrones("", c.patron), c.hora, c.minuto, c.segundo), c.esperado)
            << c.patron;
    }
}

TEST(HoraRegional, UsaLosDesignadoresDeLaConfiguracion) {
    auto regional = ConPatrones("", "tt h:mm");
    regional.designadorAM = "\xE5\x8D\x88\xE5\x89\x8D";  // 午前
    regional.designadorPM = "p. m.";
    EXPECT_EQ(HoraRegional(regional, 9, 15, 0), "\xE5\x8D\x88\xE5\x89\x8D 9:15");
    EXPECT_EQ(HoraRegional(regional, 21, 15, 0), "p. m. 9:15");
    regional.formatoHora = "t";
    // The single `t` takes the first character, not the first byte: this one is three bytes long
    // in UTF-8.
    EXPECT_EQ(HoraRegional(regional, 9, 0, 0), "\xE5\x8D\x88");
}

}  // namespace
}  // namespace manifiesto
