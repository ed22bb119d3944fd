#include <windows.h>

#include <commctrl.h>
#include <objbase.h>

#include <gtest/gtest.h>

// The tests run on one thread that is, like the program's, a single-threaded COM apartment
// with the common controls registered.
int main(int argc, char** argv) {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    INITCOMMONCONTROLSEX controles{
        sizeof(controles), ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controles);
    testing::InitGoogleTest(&argc, argv);
    const int resultado = RUN_ALL_TESTS();
    CoUninitialize();
    return resultado;
}
