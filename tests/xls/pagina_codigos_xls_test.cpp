#include <gtest/gtest.h>

#include <string>

#include "base/pagina_codigos.h"
#include "base/utf8.h"
#include "import/xls/pagina_codigos_xls.h"

namespace manifiesto {
namespace {

// An old workbook's Windows-1252 text and the files written for the suite go through one
// table: every byte reads as the character that is written back as the same byte, the five
// bytes the page leaves undefined included.
TEST(PaginaCodigosXls, Windows1252EsLaMismaQueAlEscribir) {
    const auto pagina = PaginaWindows1252();
    for (const int numero : {1252, 32769}) {
        const auto* altos = PaginaUnByte(numero);
        ASSERT_NE(altos, nullptr) << numero;
        for (int b = 0x80; b <= 0xFF; ++b) {
            const std::string byte(1, static_cast<char>(b));
            std::string leido;
            AnadirUtf8(leido, (*altos)[static_cast<std::size_t>(b - 0x80)]);
            EXPECT_EQ(leido, pagina->HaciaUtf8(byte)) << numero << " byte " << b;
            EXPECT_EQ(pagina->DesdeUtf8(leido), byte) << numero << " byte " << b;
        }
    }
}

}  // namespace
}  // namespace manifiesto
