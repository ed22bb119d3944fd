/*
 * Tests the masked date box of the main window with real window messages. The fixture creates the
 * window and puts the focus in the box, which starts at 05/03/2026; each test then places the
 * cursor, types, and reads both the text on screen and TextoFecha(). On screen an empty position
 * is an underscore, in TextoFecha() a space. Much of the behaviour hangs on visits: the focus
 * coming in fixes the text that Escape restores, and moving to another control of the window
 * triggers the check of the date.
 */
#include <windows.h>

#include <cstring>

#include <gtest/gtest.h>

#include "app-win32/caja_fecha.h"
#include "entorno_ventana.h"
#include "ventana/logica_principal.h"

namespace manifiesto::prueba {
namespace {

using win32::TfrmPrincipal;

// Returns the start of the selection, which is the cursor's place when nothing is selected.
int Cursor(HWND caja) {
    DWORD desde = 0;
    DWORD hasta = 0;
    SendMessageW(caja, EM_GETSEL, reinterpret_cast<WPARAM>(&desde),
                 reinterpret_cast<LPARAM>(&hasta));
    return static_cast<int>(desde);
}

// Without a third argument the cursor is placed and nothing is selected. The default is -2 because
// EM_SETSEL gives -1 a meaning of its own, the end of the text.
void Cursor(HWND caja, int desde, int hasta = -2) {
    SendMessageW(caja, EM_SETSEL, static_cast<WPARAM>(desde), hasta == -2 ? desde : hasta);
}

class CajaFechaWin32 : public testing::Test {
  protected:
    void SetUp() override {
        v = &entorno.Crear();
        caja = v->txtFecha;
        SetFocus(caja);
        // Handles whatever the focus change has queued, so that the visit has fully begun before a
        // test types.
        Bombear();
    }
    // Moves the focus to another control of the window, as Tab or a click does.
    void Salir(HWND destino) {
        SetFocus(destino);
        Bombear();
    }

    EntornoVentana entorno;
    TfrmPrincipal* v = nullptr;
    HWND caja = nullptr;
};

TEST_F(CajaFechaWin32, EscribirDigitosSaltaLosSeparadoresYNoAceptaOtraCosa) {
    Cursor(caja, 0);
    // From 05/03/2026 the "1" replaces the "0", the "x" is refused, and the "2" replaces the "5".
    // The cursor then passes the separator at position 2 and stops at 3.
    Escribir(caja, L"1x2");
    EXPECT_EQ(TextoAncho(caja), L"12/03/2026");
    EXPECT_EQ(Cursor(caja), 3);
    // The "04" fills the month, the cursor skips the second separator, and "07" overwrites the
    // first half of the year: 2026 becomes 0726.
    Escribir(caja, L"0407");
    EXPECT_EQ(v->TextoFecha(), "12/04/0726");
    // At the end nothing more goes in.
    Cursor(caja, 10);
    Escribir(caja, L"9");
    EXPECT_EQ(v->TextoFecha(), "12/04/0726");
}

TEST_F(CajaFechaWin32, RetrocesoYSuprimirDejanBlancosQueSeVenComoGuionBajo) {
    // Position 3 is just after a separator. Backspace passes over it and blanks the digit at
    // position 1, where the cursor stays.
    Cursor(caja, 3);
    Escribir(caja, L"\b");
    EXPECT_EQ(TextoAncho(caja), L"0_/03/2026");
    EXPECT_EQ(v->TextoFecha(), "0 /03/2026");
    EXPECT_EQ(Cursor(caja), 1);
    // The selection covers "03/20". Its digits become blanks but the separator inside it stays,
    // and the cursor goes to the start of the selection.
    Cursor(caja, 3, 8);
    Tecla(v->Ventana(), caja, VK_DELETE);
    EXPECT_EQ(TextoAncho(caja), L"0_/__/__26");
    EXPECT_EQ(Cursor(caja), 3);
    // Typing over a selection blanks it first.
    Cursor(caja, 0, 2);
    Escribir(caja, L"7");
    EXPECT_EQ(TextoAncho(caja), L"7_/__/__26");
}

TEST_F(CajaFechaWin32, PegarMeteLosDigitosEnOrden) {
    ASSERT_TRUE(OpenClipboard(v->Ventana()));
    EmptyClipboard();
    const wchar_t pegado[] = L"31/12/2027";
    // The size includes the terminating null, which CF_UNICODETEXT requires.
    const HGLOBAL memoria = GlobalAlloc(GMEM_MOVEABLE, sizeof(pegado));
    std::memcpy(GlobalLock(memoria), pegado, sizeof(pegado));
    GlobalUnlock(memoria);
    // From here the memory belongs to the clipboard, so the test does not free it.
    SetClipboardData(CF_UNICODETEXT, memoria);
    CloseClipboard();
    Cursor(caja, 0, 10);
    SendMessageW(caja, WM_PASTE, 0, 0);
    EXPECT_EQ(v->TextoFecha(), "31/12/2027");
}

TEST_F(CajaFechaWin32, SalirConUnBlancoEnElAnioSeInformaYElFocoVuelve) {
    // Backspace from position 8 blanks the digit at 7, so 2026 becomes "2 26".
    Cursor(caja, 8);
    Escribir(caja, L"\b");
    ASSERT_EQ(v->TextoFecha(), "05/03/2 26");
    Salir(v->lugar);
    // The focus is sent back to the box with the cursor on the blank at position 7, and the
    // message appears once.
    EXPECT_EQ(GetFocus(), caja);
    EXPECT_EQ(Cursor(caja), 7);
    ASSERT_EQ(entorno.cajas.size(), 1u);
    EXPECT_EQ(entorno.cajas[0].titulo, "Manifiesto");
    EXPECT_EQ(entorno.cajas[0].texto, std::string(kMensajeFechaInvalida) + ".");
    // Escape brings back the date the box had when the focus came in.
    Tecla(v->Ventana(), caja, VK_ESCAPE);
    EXPECT_EQ(v->TextoFecha(), "05/03/2026");
    Salir(v->lugar);
    EXPECT_EQ(GetFocus(), v->lugar);
    EXPECT_EQ(entorno.cajas.size(), 1u);
}

TEST_F(CajaFechaWin32, SalirSinCambiosNoSeQuejaAunqueFalteElAnio) {
    // The text is set by the program, not typed, so there is no change by the user to check on
    // leaving.
    v->PonerTextoFecha("05/03/");
    Salir(v->lugar);
    EXPECT_EQ(GetFocus(), v->lugar);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST_F(CajaFechaWin32, EscapeDevuelveElTextoDeLaVisitaActualTambienTrasVariasVisitas) {
    // Three visits with one change each: the day becomes 15, the month 11 and the year 1999.
    // Escape must undo only the last one and give 15/11/2026, not the date of an earlier visit.
    Cursor(caja, 0);
    Escribir(caja, L"1");
    Salir(v->lugar);
    ASSERT_EQ(v->TextoFecha(), "15/03/2026");

    SetFocus(caja);
    Bombear();
    Cursor(caja, 3);
    Escribir(caja, L"11");
    Salir(v->txtVuelo);
    ASSERT_EQ(v->TextoFecha(), "15/11/2026");

    SetFocus(caja);
    Bombear();
    Cursor(caja, 6);
    Escribir(caja, L"1999");
    ASSERT_EQ(v->TextoFecha(), "15/11/1999");
    Tecla(v->Ventana(), caja, VK_ESCAPE);
    EXPECT_EQ(v->TextoFecha(), "15/11/2026");
    EXPECT_EQ(TextoAncho(caja), L"15/11/2026");
    // Escape without a change goes on to the window, which ignores it.
    Tecla(v->Ventana(), caja, VK_ESCAPE);
    EXPECT_EQ(v->TextoFecha(), "15/11/2026");
    EXPECT_EQ(GetFocus(), caja);
    EXPECT_TRUE(entorno.cajas.empty());
}

TEST_F(CajaFechaWin32, ElFocoQueVaAOtraVentanaNoEsSalirDeLaCaja) {
    // Leaves a blank in the year, so a check on losing the focus would have something to complain
    // about.
    Cursor(caja, 8);
    Escribir(caja, L"\b");
    // A message box of another window takes the focus and gives it back.
    const HWND otra = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    SetFocus(otra);
    Bombear();
    EXPECT_TRUE(entorno.cajas.empty());
    DestroyWindow(otra);
    SetFocus(caja);
    Bombear();
    // The change of this visit is still there to be undone.
    Tecla(v->Ventana(), caja, VK_ESCAPE);
    EXPECT_EQ(v->TextoFecha(), "05/03/2026");
}

TEST(CajaFechaWin32Separador, ElSeparadorRegionalQuedaFijo) {
    EntornoVentana entorno;
    // Replaced before Crear, since the window builds its date box while it is being created.
    entorno.dependencias.regional = [] {
        ConfiguracionRegional regional;
        regional.patronFechaCorta = "d.M.yyyy";
        regional.separadorFecha = ".";
        return regional;
    };
    TfrmPrincipal& v = entorno.Crear();
    // The pattern has one letter each for day and month, yet both keep two positions, with a blank
    // in front of a single digit.
    EXPECT_EQ(TextoAncho(v.txtFecha), L"_5._3.2026");
    EXPECT_EQ(v.TextoFecha(), " 5. 3.2026");
}

}  // namespace
}  // namespace manifiesto::prueba
