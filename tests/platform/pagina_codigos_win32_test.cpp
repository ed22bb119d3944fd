#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/pagina_codigos.h"
#include "base/windows_1252.h"

namespace manifiesto {
namespace {

// The table that Linux writes with against Windows itself, over every UTF-16 unit: the two
// systems must write the same bytes for the same text.
TEST(PaginaCodigosWin32, LaTabla1252EsLaDeWindowsEnCadaUnidad) {
    int distintas = 0;
    for (unsigned u = 0; u <= 0xFFFF; ++u) {
        const wchar_t unidad = static_cast<wchar_t>(u);
        char byte = 0;
        ASSERT_EQ(WideCharToMultiByte(1252, 0, &unidad, 1, &byte, 1, "?", nullptr), 1) << u;
        if (byte != ByteWindows1252(static_cast<char16_t>(u)) && ++distintas <= 20) {
            ADD_FAILURE() << "U+" << std::hex << u << ": Windows escribe 0x"
                          << static_cast<int>(static_cast<unsigned char>(byte)) << ", la tabla 0x"
                          << static_cast<int>(static_cast<unsigned char>(ByteWindows1252(unidad)));
        }
    }
    EXPECT_EQ(distintas, 0);
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        wchar_t unidad = 0;
        ASSERT_EQ(MultiByteToWideChar(1252, 0, &byte, 1, &unidad, 1), 1) << b;
        EXPECT_EQ(static_cast<char16_t>(unidad), CaracterWindows1252(static_cast<unsigned char>(b)))
            << "byte " << b;
    }
}

// Where the system's ANSI code page is 1252, the system's conversion and the table agree on
// whole texts too: characters outside the BMP and bytes that are not UTF-8 included.
TEST(PaginaCodigosWin32, ElSistemaYLaTablaEscribenLoMismo) {
    if (GetACP() != 1252)
        GTEST_SKIP() << "la página ANSI de este sistema es " << GetACP();
    const auto sistema = PaginaCodigosDelSistema();
    const auto tabla = PaginaWindows1252();
    EXPECT_FALSE(sistema->EsUtf8());
    const std::string textos[] = {
        "España ÑANDÚ",
        "Łódź Şişli İzmir",
        "€‚ƒ„…†‡ˆ‰Š‹ŒŽ",
        "ＡＢＣ１２３",
        "a😀b 𝄞",
        "日本語",
        "a\xFF"
        "b\xC3",
        "\xED\xA0\x80\xC0\xAF",
        "\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D\xC2\x80",
    };
    for (const auto& texto : textos)
        EXPECT_EQ(sistema->DesdeUtf8(texto), tabla->DesdeUtf8(texto)) << texto;
    std::string bytes;
    for (int b = 1; b < 256; ++b)
        bytes += static_cast<char>(b);
    EXPECT_EQ(sistema->HaciaUtf8(bytes), tabla->HaciaUtf8(bytes));
    EXPECT_EQ(sistema->DesdeUtf8(""), "");
}

}  // namespace
}  // namespace manifiesto
