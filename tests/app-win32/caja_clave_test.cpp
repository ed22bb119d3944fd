/*
 * Tests the password box by answering it from a second thread while PedirClaveEnCaja blocks the
 * test's own thread. The helper reads the edit box's style and the prompt, sets the text and
 * presses a button. The loop runs this once with OK, which must return the text, and once with
 * Cancel, which must return nothing.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "app-win32/caja_clave.h"
#include "base/texto_ancho.h"

namespace manifiesto::prueba {
namespace {

// The real box, shown modally: another thread finds it, looks at its edit box, types into it
// and presses a button.
TEST(CajaClaveWin32, OcultaLoEscritoYLoDevuelveConAceptar) {
    for (const int boton : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(boton);
        LONG_PTR estilo = 0;
        std::wstring texto;
        std::thread responder([&] {
            HWND caja = nullptr;
            // Up to 1000 tries of 10 ms, so about ten seconds, and a box that exists but is not
            // yet visible counts as not found.
            for (int intento = 0; intento < 1000 && caja == nullptr; ++intento) {
                caja = FindWindowW(L"#32770", L"Contraseña");
                if (caja == nullptr || !IsWindowVisible(caja)) {
                    caja = nullptr;
                    Sleep(10);
                }
            }
            if (caja == nullptr)
                return;
            const HWND edicion = GetDlgItem(caja, win32::kIdEdicionClave);
            estilo = GetWindowLongPtrW(edicion, GWL_STYLE);
            wchar_t leido[256] = {};
            GetDlgItemTextW(caja, win32::kIdTextoClave, leido, 256);
            texto = leido;
            SendMessageW(edicion, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"clave ñ"));
            // Posted rather than sent, so the helper does not wait for the box to close.
            PostMessageW(caja, WM_COMMAND, boton, 0);
        });
        const std::optional<ClaveSecreta> clave =
            win32::PedirClaveEnCaja(nullptr, "Contraseña", "Escriba la contraseña:");
        // The helper writes estilo and texto, so they may be read only after the join.
        responder.join();
        EXPECT_NE(estilo & ES_PASSWORD, 0);
        EXPECT_EQ(texto, L"Escriba la contraseña:");
        if (boton == IDOK) {
            ASSERT_TRUE(clave.has_value());
            EXPECT_EQ(clave->Texto(), "clave ñ");
        } else {
            EXPECT_FALSE(clave.has_value());
        }
    }
}

}  // namespace
}  // namespace manifiesto::prueba
