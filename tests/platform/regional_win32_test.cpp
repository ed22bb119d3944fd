/*
 * Checks the regional settings on Windows in two ways: against fixed values while a user's
 * regional choice is in force, and against what GetLocaleInfoEx gives for the current user. In
 * both, the settings are read after the state they are compared with is known.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include "apoyo/regional_usuario.h"
#include "base/regional.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

// The user's overrides of the control panel are what the program follows.
TEST(RegionalWin32, SigueLosCambiosDelUsuario) {
    {
        // Each choice lives in its own block, so the first is destroyed before the second is made.
        const prueba::RegionalDeUsuario uruguay("es_UY.UTF-8");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        EXPECT_EQ(r.separadorDecimal, ",");
        EXPECT_EQ(r.separadorMiles, ".");
        EXPECT_EQ(r.separadorLista, ";");
        EXPECT_EQ(r.patronFechaCorta, "dd/MM/yyyy");
        EXPECT_EQ(r.separadorFecha, "/");
    }
    {
        const prueba::RegionalDeUsuario estados("en_US.UTF-8");
        const ConfiguracionRegional r = LeerConfiguracionRegional();
        EXPECT_EQ(r.separadorDecimal, ".");
        EXPECT_EQ(r.separadorMiles, ",");
        EXPECT_EQ(r.separadorLista, ",");
        EXPECT_EQ(r.patronFechaCorta, "M/d/yyyy");
    }
}

// Windows counts the days from Monday, the settings from Sunday; months from January.
TEST(RegionalWin32, NombresDeDiasYMesesEnSuOrden) {
    wchar_t domingo[80] = {};
    wchar_t enero[80] = {};
    wchar_t lunesAbr[80] = {};
    // GetLocaleInfoEx returns 0 on failure; stopping here keeps an empty buffer from being
    // compared.
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDAYNAME7, domingo, 80), 0);
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SMONTHNAME1, enero, 80), 0);
    ASSERT_GT(GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SABBREVDAYNAME1, lunesAbr, 80), 0);
    const ConfiguracionRegional r = LeerConfiguracionRegional();
    // LOCALE_SDAYNAME7 is Sunday and lands at 0; LOCALE_SABBREVDAYNAME1 is Monday and lands at 1.
    EXPECT_EQ(r.nombresDia[0], DesdeAncho(domingo));
    EXPECT_EQ(r.nombresMes[0], DesdeAncho(enero));
    EXPECT_EQ(r.nombresDiaAbreviados[1], DesdeAncho(lunesAbr));
    for (const auto& nombre : r.nombresMesAbreviados)
        EXPECT_FALSE(nombre.empty());
}

}  // namespace
}  // namespace manifiesto
