#include <gtest/gtest.h>

#include "base/sistema.h"

namespace manifiesto {
namespace {

TEST(SistemaLinux, DirectorioDeWindowsYNombreDelEjecutable) {
    EXPECT_EQ(DirectorioWindows(), "/etc");
    EXPECT_EQ(NombreBaseEjecutable(), "pruebas_plataforma");  // no folder, no extension
    EXPECT_EQ(kSeparadorRuta, '/');
}

}  // namespace
}  // namespace manifiesto
