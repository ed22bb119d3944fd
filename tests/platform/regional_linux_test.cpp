/*
 * Checks how a Linux locale becomes the settings the program uses, with dates and times written in
 * Windows picture letters. Each case first puts LC_ALL in place through a scoped object and then
 * reads the settings anew, in that order. A locale that is not installed reads as C does, so a
 * machine without one of the named locales fails its row.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "base/regional.h"
#include "config/fecha_regional.h"

namespace manifiesto {
namespace {

// Sets LC_ALL for one test and puts back what was there.
class ConLocale {
  public:
    explicit ConLocale(const char* nombre) {
        // Copied into a string because the setenv below may invalidate the pointer that getenv
        // returned.
        if (const char* antes = std::getenv("LC_ALL"))
            antes_ = antes;
        setenv("LC_ALL", nombre, 1);
    }
    ~ConLocale() {
        if (antes_) {
            setenv("LC_ALL", antes_->c_str(), 1);
        } else {
            unsetenv("LC_ALL");
        }
    }

  private:
    // Empty when LC_ALL was not set, which differs from set to an empty text; the destructor then
    // unsets it.
    std::optional<std::string> antes_;
};

TEST(RegionalLinux, TraduceElFormatoDelLocaleALaImagenDeWindows) {
    struct Caso {
        const char* locale;
        std::string fecha, separador, decimal, hora, hoy, miles, lista;
    };
    // The list separator is ";" where the decimal is a comma and "," elsewhere. C has no thousands
    // separator of its own, yet "," is expected.
    const Caso casos[] = {
        {"es_UY.UTF-8", "dd/MM/yy", "/", ",", "HH:mm:ss", "05/03/24", ".", ";"},
        {"en_US.UTF-8", "MM/dd/yyyy", "/", ".", "hh:mm:ss tt", "03/05/2024", ",", ","},
        {"de_DE.UTF-8", "dd.MM.yyyy", ".", ",", "HH:mm:ss", "05.03.2024", ".", ";"},
        {"fr_CA.UTF-8", "yyyy-MM-dd", "-", ",", "HH:mm:ss", "2024-03-05", "\u202F", ";"},
        {"C", "MM/dd/yy", "/", ".", "HH:mm:ss", "03/05/24", ",", ","},
        {"xx_NOEXISTE.UTF-8", "MM/dd/yy", "/", ".", "HH:mm:ss", "03/05/24", ",", ","},
    };
    for (const auto& c : casos) {
        ConLocale locale(c.locale);
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        EXPECT_EQ(r.patronFechaCorta, c.fecha) << c.locale;
        EXPECT_EQ(r.separadorFecha, c.separador) << c.locale;
        EXPECT_EQ(r.separadorDecimal, c.decimal) << c.locale;
        EXPECT_EQ(r.formatoHora, c.hora) << c.locale;
        EXPECT_EQ(FechaCorta(r, 2024, 3, 5), c.hoy) << c.locale;
        EXPECT_EQ(r.separadorMiles, c.miles) << c.locale;
        EXPECT_EQ(r.separadorLista, c.lista) << c.locale;
    }
}

TEST(RegionalLinux, NombresYDesignadoresDelLocaleEnUtf8) {
    {
        ConLocale locale("en_US.UTF-8");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        // Hour 15 under "hh" with "tt" is 03 and PM.
        EXPECT_EQ(HoraRegional(r, 15, 4, 5), "03:04:05 PM");
    }
    {
        ConLocale locale("es_UY.UTF-8");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        // Days count from Sunday at 0, so 3 is Wednesday.
        EXPECT_EQ(r.nombresDia[3], "miércoles");
        EXPECT_EQ(r.nombresMes[0], "enero");
    }
    {
        // A locale in ISO-8859-1 still gives UTF-8 names.
        ConLocale locale("de_DE");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        EXPECT_EQ(r.nombresMes[2], "März");
    }
    {
        // Letters of the locale's own text are quoted so they are not read as picture letters.
        ConLocale locale("ja_JP.UTF-8");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        EXPECT_EQ(r.patronFechaCorta, "yyyy年MM月dd日");
        EXPECT_EQ(r.designadorAM, "午前");
    }
}

}  // namespace
}  // namespace manifiesto
