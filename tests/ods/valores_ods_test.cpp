#include "import/ods/valores_ods.h"

#include <gtest/gtest.h>

#include <optional>

namespace manifiesto::ods {
namespace {

// Times of day as writers put them: LibreOffice "PT13H30M00S", gnumeric with three digits of
// hours, older writers with empty years and months; what is not a duration gives nothing.
TEST(ValoresOds, DiasDeDuracion) {
    const struct {
        const char* texto;
        std::optional<double> dias;
    } casos[] = {
        {"PT13H30M00S", 13.5 / 24},
        {"PT012H00M00S", 0.5},
        {"PT00H00M01.5S", 1.5 / 86400},
        {"P0Y0M0DT06H00M00S", 0.25},
        {"P1DT12H", 1.5},
        {"-PT6H", -0.25},
        {"P2D", 2.0},
        {"P1M", std::nullopt},
        {"PT", std::nullopt},
        {"P", std::nullopt},
        {"13:30:00", std::nullopt},
        {"PT13H30", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto dias = DiasDeDuracion(c.texto);
        ASSERT_EQ(dias.has_value(), c.dias.has_value());
        if (dias) {
            EXPECT_DOUBLE_EQ(*dias, *c.dias);
        }
    }
}

TEST(ValoresOds, TextosDeError) {
    for (const char* error :
         {"#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!", "Err:502"})
        EXPECT_TRUE(EsTextoDeError(error)) << error;
    for (const char* texto : {"", "#N/A ", "N/A", "#n/a", "Err:", "Err:50", "Err:5022", "#NV"})
        EXPECT_FALSE(EsTextoDeError(texto)) << texto;
}

}  // namespace
}  // namespace manifiesto::ods
