#include <windows.h>

#include <gtest/gtest.h>

#include "app-win32/caja_error.h"
#include "app-win32/presentador_errores.h"
#include "config/mensaje_error.h"
#include "entorno_ventana.h"

namespace manifiesto::prueba {
namespace {

TEST(CajaErrorWin32, LosDetallesSeLeenEnUnTextoQueSeDesplazaYSeCopia) {
    std::string detalles;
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
    EXPECT_EQ(SendMessageW(texto, EM_GETLINECOUNT, 0, 0), 200);
    wchar_t linea[64] = {};
    *reinterpret_cast<WORD*>(linea) = 63;
    const auto largo = SendMessageW(texto, EM_GETLINE, 199, reinterpret_cast<LPARAM>(linea));
    EXPECT_EQ(std::wstring(linea, static_cast<std::size_t>(largo)), L"Fila 200: Kilos");
    EXPECT_NE(GetDlgItem(caja.Ventana(), IDOK), nullptr);
}

TEST(CajaErrorWin32, MensajeErrorVaALaCajaConElTituloError) {
    std::vector<CajaMostrada> cajas;
    win32::InstalarPresentadorWin32([&](HWND dueno, const std::string& titulo,
                                        const std::string& texto, const std::string& detalles) {
        cajas.push_back({dueno, titulo, texto, detalles});
    });
    MensajeError("No hay cliente de correo");
    InstalarPresentadorErrores({});
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].titulo, "Error");
    EXPECT_EQ(cajas[0].texto, "No hay cliente de correo");
    EXPECT_EQ(cajas[0].detalles, "");
}

}  // namespace
}  // namespace manifiesto::prueba
