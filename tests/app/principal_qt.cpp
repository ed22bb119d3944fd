// The window tests need an application object; it is made after GoogleTest has read its
// flags, so that listing the tests needs no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "app/preparar_aplicacion.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    QApplication aplicacion(argc, argv);
    manifiesto::PrepararAplicacion();
    return RUN_ALL_TESTS();
}
