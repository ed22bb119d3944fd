// The window tests need an application object; it is made after GoogleTest has read its
// flags, so that listing the tests needs no display.
#include <gtest/gtest.h>

#include <QApplication>

#include "app-qt/preparar_aplicacion.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        return RUN_ALL_TESTS();
    }
    // The windows of these tests never need a screen, wherever they are run from.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication aplicacion(argc, argv);
    manifiesto::PrepararAplicacion();
    return RUN_ALL_TESTS();
}
