#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "base/sistema.h"
#include "base/texto_ancho.h"

namespace manifiesto {
namespace {

std::string Minusculas(std::string texto) {
    for (char& c : texto) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return texto;
}

TEST(SistemaWin32, DirectorioWindowsEsElDelSistema) {
    const std::string directorio = DirectorioWindows();
    ASSERT_FALSE(directorio.empty());
    // %SystemRoot% names the same folder, though not always in the same case.
    wchar_t raiz[MAX_PATH] = {};
    ASSERT_GT(GetEnvironmentVariableW(L"SystemRoot", raiz, MAX_PATH), 0u);
    EXPECT_EQ(Minusculas(directorio), Minusculas(DesdeAncho(raiz)));
    EXPECT_NE(directorio.back(), '\\');
    EXPECT_EQ(GetFileAttributesW(AAncho(directorio).c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(DirectorioWindowsDelSistema(), directorio);
}

TEST(SistemaWin32, NombreBaseDelEjecutableSinCarpetaNiExtension) {
    EXPECT_EQ(NombreBaseEjecutable(), "pruebas_plataforma");
    EXPECT_EQ(kSeparadorRuta, '\\');
}

}  // namespace
}  // namespace manifiesto
