/*
 * Tests the Windows error box in two ways. Most checks build win32::CajaDetalles directly and read
 * its child controls by their identifiers, without a modal loop. The last test calls
 * MostrarCajaError, which blocks, so a second thread has to find the box by its title, fetch its
 * icons and close it. Texts, styles and positions are read through the window handles, as another
 * program would see them.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <thread>

#include "app-win32/caja_error.h"
#include "base/texto_ancho.h"
#include "entorno_ventana.h"

namespace manifiesto::prueba {
namespace {

TEST(CajaErrorWin32, LosDetallesSeLeenEnUnTextoQueSeDesplazaYSeCopia) {
    std::string detalles;
    // Joins 200 entries with a line break between them and none at the end, so a trailing empty
    // line cannot disturb the line count.
    for (int i = 1; i <= 200; ++i)
        detalles += (i == 1 ? "" : "\n") + std::string("Fila ") + std::to_string(i) + ": Kilos";
    win32::CajaDetalles caja(nullptr, "Error", "Hay números que no se pueden leer", detalles);
    ASSERT_NE(caja.Ventana(), nullptr);
    EXPECT_EQ(TextoAncho(caja.Ventana()), L"Error");
    EXPECT_EQ(TextoAncho(GetDlgItem(caja.Ventana(), win32::kIdTextoCaja)),
              L"Hay números que no se pueden leer");
    const HWND texto = GetDlgItem(caja.Ventana(), win32::kIdDetallesCaja);
    const LONG_PTR estilo = GetWindowLongPtrW(texto, GWL_STYLE);
    EXPECT_TRUE(estilo & ES_READONLY);
    EXPECT_TRUE(estilo & ES_MULTILINE);
    EXPECT_TRUE(estilo & WS_VSCROLL);
    // A multiline edit counts the lines as displayed, so exactly 200 also means that no entry was
    // wrapped.
    EXPECT_EQ(SendMessageW(texto, EM_GETLINECOUNT, 0, 0), 200);
    // EM_GETLINE takes the size of the buffer from its first word, which must therefore be written
    // before the call. It holds 63 of the 64 characters.
    wchar_t linea[64] = {};
    *reinterpret_cast<WORD*>(linea) = 63;
    const auto largo = SendMessageW(texto, EM_GETLINE, 199, reinterpret_cast<LPARAM>(linea));
    // EM_GETLINE adds no terminating null and returns the number of characters copied, so the
    // string is built from that length. Line index 199 is the 200th line.
    EXPECT_EQ(std::wstring(linea, static_cast<std::size_t>(largo)), L"Fila 200: Kilos");
    EXPECT_NE(GetDlgItem(caja.Ventana(), IDOK), nullptr);
}

// Loads the icon in the system's small or large size. LR_SHARED makes repeated loads of the same
// icon and size give the same handle, so the tests can compare handles; a shared icon must not be
// destroyed by the caller.
HICON IconoDelPrograma(int tamano) {
    return reinterpret_cast<HICON>(
        LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                   GetSystemMetrics(tamano == ICON_SMALL ? SM_CXSMICON : SM_CXICON),
                   GetSystemMetrics(tamano == ICON_SMALL ? SM_CYSMICON : SM_CYICON), LR_SHARED));
}

int AltoCliente(HWND ventana) {
    RECT cliente{};
    GetClientRect(ventana, &cliente);
    // The client rectangle starts at 0, so its bottom is the height.
    return cliente.bottom;
}

// As the Qt box: the details wait behind a button, the box is as tall as its text, and its
// button says "Aceptar", as Windows' own boxes do in Spanish.
TEST(CajaErrorWin32, LosDetallesEmpiezanOcultosYUnBotonLosMuestraYLosOculta) {
    std::string texto = "Estas guías tienen Bultos o Kilos que no son un número:";
    std::string detalles;
    // Entry 1 reads "fila 5 de la hoja, guía 1". The first 20 entries go into the visible text as
    // well, while the details hold all 25, so the text has 21 lines with its heading.
    for (int i = 1; i <= 25; ++i) {
        const std::string linea = "fila " + std::to_string(i + 4) + " de la hoja, guía " +
                                  std::to_string(i) + ": Kilos \"x\"";
        if (i <= 20)
            texto += "\n" + linea;
        detalles += (i == 1 ? "" : "\n") + linea;
    }
    win32::CajaDetalles caja(nullptr, "Error", texto, detalles);
    const HWND ventana = caja.Ventana();
    ASSERT_NE(ventana, nullptr);
    const HWND textoDetalles = GetDlgItem(ventana, win32::kIdDetallesCaja);
    const HWND boton = GetDlgItem(ventana, win32::kIdBotonDetallesCaja);
    ASSERT_NE(boton, nullptr);
    EXPECT_EQ(TextoAncho(GetDlgItem(ventana, IDOK)), L"Aceptar");
    EXPECT_EQ(TextoAncho(boton), L"Mostrar detalles\u2026");
    // Looks at the control's own style bit; IsWindowVisible would also depend on whether the box
    // around it is shown.
    EXPECT_FALSE(GetWindowLongPtrW(textoDetalles, GWL_STYLE) & WS_VISIBLE);
    // Closed, the box ends below its buttons, the text above them.
    const int cerrada = AltoCliente(ventana);
    const std::vector<int> lugarBoton = Geometria(GetDlgItem(ventana, IDOK));
    // Geometria gives left, top, width and height, so elements 1 and 3 add up to the bottom edge.
    // Twelve pixels are left below the button.
    EXPECT_EQ(cerrada, lugarBoton[1] + lugarBoton[3] + 12);
    EXPECT_LE(Geometria(GetDlgItem(ventana, win32::kIdTextoCaja))[1] +
                  Geometria(GetDlgItem(ventana, win32::kIdTextoCaja))[3],
              lugarBoton[1]);
    EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(ventana, WM_GETICON, ICON_SMALL, 0)),
              IconoDelPrograma(ICON_SMALL));

    // BM_CLICK is sent, not posted, so the box has already changed when the call returns.
    SendMessageW(boton, BM_CLICK, 0, 0);
    EXPECT_TRUE(GetWindowLongPtrW(textoDetalles, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TextoAncho(boton), L"Ocultar detalles\u2026");
    EXPECT_GT(AltoCliente(ventana), cerrada);
    const std::vector<int> lugarDetalles = Geometria(textoDetalles);
    // The details open below the buttons and must fit inside the box, which has grown to hold
    // them.
    EXPECT_GE(lugarDetalles[1], lugarBoton[1] + lugarBoton[3]);
    EXPECT_LE(lugarDetalles[1] + lugarDetalles[3], AltoCliente(ventana));
    EXPECT_EQ(SendMessageW(textoDetalles, EM_GETLINECOUNT, 0, 0), 25);

    SendMessageW(boton, BM_CLICK, 0, 0);
    EXPECT_FALSE(GetWindowLongPtrW(textoDetalles, GWL_STYLE) & WS_VISIBLE);
    EXPECT_EQ(TextoAncho(boton), L"Mostrar detalles\u2026");
    // Closing the details must give back the exact height, so that opening and closing repeatedly
    // does not make the box creep.
    EXPECT_EQ(AltoCliente(ventana), cerrada);
}

// The real boxes, shown modally: another thread finds each, reads it and closes it.
TEST(CajaErrorWin32, LasCajasLlevanElIconoDelProgramaEnElTitulo) {
    struct Caso {
        const char* titulo;
        std::string detalles;
    };
    // One case with details and one without, since both kinds of box must carry the icon.
    const Caso casos[] = {{"Caja sin detalles", ""}, {"Caja con detalles", "fila 5\nfila 6"}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.titulo);
        HICON pequeno = nullptr;
        HICON grande = nullptr;
        std::thread cerrar([&] {
            const std::wstring titulo = AAncho(caso.titulo);
            HWND caja = nullptr;
            // Waits up to about ten seconds for a visible dialog with this title. Each case has
            // its own title, so a box still closing from the previous round cannot be mistaken for
            // the next.
            for (int intento = 0; intento < 1000 && caja == nullptr; ++intento) {
                caja = FindWindowW(L"#32770", titulo.c_str());
                if (caja == nullptr || !IsWindowVisible(caja)) {
                    caja = nullptr;
                    Sleep(10);
                }
            }
            if (caja == nullptr)
                return;
            // The modal loop on the other thread answers these requests, so they work only while
            // the box is open and must come before the OK below.
            pequeno = reinterpret_cast<HICON>(SendMessageW(caja, WM_GETICON, ICON_SMALL, 0));
            grande = reinterpret_cast<HICON>(SendMessageW(caja, WM_GETICON, ICON_BIG, 0));
            PostMessageW(caja, WM_COMMAND, IDOK, 0);
        });
        win32::MostrarCajaError(nullptr, caso.titulo, "Texto", caso.detalles);
        // The icons are written by the helper thread and may be read only once it has ended.
        cerrar.join();
        EXPECT_EQ(pequeno, IconoDelPrograma(ICON_SMALL));
        EXPECT_EQ(grande, IconoDelPrograma(ICON_BIG));
    }
}

}  // namespace
}  // namespace manifiesto::prueba
