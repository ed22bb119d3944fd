/*
 * Checks the Linux side of the system functions: the configuration folder, the program's name and
 * the error texts and codes taken from errno.
 */
#include <gtest/gtest.h>

#include <cerrno>

#include "base/sistema.h"

namespace manifiesto {
namespace {

TEST(SistemaLinux, DirectorioDeWindowsYNombreDelEjecutable) {
    EXPECT_EQ(DirectorioWindows(), "/etc");
    EXPECT_EQ(NombreBaseEjecutable(), "pruebas_plataforma");  // no folder, no extension
    EXPECT_EQ(kSeparadorRuta, '/');
}

TEST(SistemaLinux, ElMotivoDeUnErrorEsElDeLaBibliotecaDeC) {
    const auto codigo = std::make_error_code(std::errc::no_such_file_or_directory);
    EXPECT_EQ(TextoErrorSistema(codigo), codigo.message());
    OlvidarErrorSistema();
    // With the error forgotten, io_error is the fallback, so a caller still gets a failure code.
    EXPECT_EQ(UltimoErrorSistema(), std::make_error_code(std::errc::io_error));
    errno = ENOSPC;
    EXPECT_EQ(UltimoErrorSistema(), std::make_error_code(std::errc::no_space_on_device));
}

}  // namespace
}  // namespace manifiesto
