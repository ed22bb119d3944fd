#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <system_error>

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

// What Windows itself says for an error, in the user's language, as Windows' own programs show it.
std::string TextoDeWindows(DWORD codigo) {
    wchar_t texto[512] = {};
    const DWORD largo =
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, codigo,
                       MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), texto, 512, nullptr);
    std::wstring ancho(texto, largo);
    while (!ancho.empty() && (ancho.back() == L'\r' || ancho.back() == L'\n' ||
                              ancho.back() == L' ' || ancho.back() == L'.'))
        ancho.pop_back();
    return DesdeAncho(ancho);
}

// A save's reason comes from Windows in the user's language, not from the C library, whose
// texts are English whatever the user reads: Windows' numbers, and the C library's that a save
// meets, as Windows numbers the same fault.
TEST(SistemaWin32, ElMotivoDeUnErrorLoDaWindowsEnElIdiomaDelUsuario) {
    struct Caso {
        std::error_code codigo;
        DWORD deWindows;
    };
    const Caso casos[] = {
        {std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()), ERROR_PATH_NOT_FOUND},
        {std::error_code(ERROR_ACCESS_DENIED, std::system_category()), ERROR_ACCESS_DENIED},
        {std::error_code(ERROR_DISK_FULL, std::system_category()), ERROR_DISK_FULL},
        {std::make_error_code(std::errc::no_such_file_or_directory), ERROR_PATH_NOT_FOUND},
        {std::make_error_code(std::errc::permission_denied), ERROR_ACCESS_DENIED},
        {std::make_error_code(std::errc::no_space_on_device), ERROR_DISK_FULL},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codigo.value());
        const std::string texto = TextoErrorSistema(caso.codigo);
        ASSERT_FALSE(TextoDeWindows(caso.deWindows).empty());
        EXPECT_EQ(texto, TextoDeWindows(caso.deWindows));
        EXPECT_NE(texto.back(), '\n');
    }
    EXPECT_NE(TextoErrorSistema(std::make_error_code(std::errc::no_such_file_or_directory)),
              "No such file or directory");
}

TEST(SistemaWin32, ElUltimoErrorEsElDeWindows) {
    OlvidarErrorSistema();
    EXPECT_EQ(UltimoErrorSistema(), std::make_error_code(std::errc::io_error));
    EXPECT_EQ(CreateFileW(L"C:\\no-existe-esta-carpeta\\Manifest.txt", GENERIC_WRITE, 0, nullptr,
                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(UltimoErrorSistema(), std::error_code(ERROR_PATH_NOT_FOUND, std::system_category()));
}

}  // namespace
}  // namespace manifiesto
