/*
 * Drives a real QComboBox through ComboProgramasQt and TMailClient, over an in-memory registry and
 * a recording mail program. Cliente registers the programs and builds the client,
 * Cargo_Combo_Programas fills the combo, and a simulated key press plays the user. A choice ends
 * up in the user's MailClient value, or, when it cannot be written, in the box function from Caja,
 * which records it in cajas.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <memory>
#include <vector>

#include "apoyo/registro_memoria.h"
#include "app-qt/combo_programas_qt.h"
#include "base/error.h"
#include "mail/dobles_correo.h"
#include "mail/mail_client.h"

namespace manifiesto {
namespace {

// The user's choice lives under this key; the tests check that it is absent to show that filling
// the combo writes nothing.
constexpr std::string_view kModulo = "Software\\Talvenor\\manifiesto";

class ComboProgramasTest : public ::testing::Test {
  protected:
    // One application per test, gone before the test's own statics and Qt's are torn down.
    void SetUp() override {
        // No display here: the CTest environment asks for offscreen too, this keeps a bare run
        // of the executable working.
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        // Qt needs the application before the first widget, and the tests create their combos in
        // the body, after SetUp.
        aplicacion_ = std::make_unique<QApplication>(argc_, argv_);
    }
    void TearDown() override { aplicacion_.reset(); }

    // The programs are written to registro even when otroRegistro is given, so a registry passed
    // here has to read through to registro for the client to find them.
    std::unique_ptr<TMailClient> Cliente(std::initializer_list<const char*> programas,
                                         std::shared_ptr<Registry> otroRegistro = nullptr) {
        for (const char* p : programas) {
            registro->PonerTexto(RaizRegistro::MaquinaLocal,
                                 std::string("SOFTWARE\\Clients\\Mail\\") + p, "DLLPath", "x.dll");
        }
        return std::make_unique<TMailClient>(otroRegistro ? otroRegistro : registro, "manifiesto",
                                             std::make_unique<prueba::ProgramaCorreoGrabador>());
    }
    // The error box, recorded.
    decltype(Modales::cajaError) Caja() {
        // The returned function keeps a pointer to the fixture, so it must not be called once the
        // test is over.
        return
            [this](QWidget*, const QString& titulo, const QString& texto, const QString& detalles) {
                cajas.push_back({titulo, texto, detalles});
            };
    }
    struct CajaMostrada {
        QString titulo;
        QString texto;
        QString detalles;
    };
    std::shared_ptr<RegistroEnMemoria> registro = std::make_shared<RegistroEnMemoria>();
    std::vector<CajaMostrada> cajas;

  private:
    int argc_ = 1;
    // A writable array, since QApplication takes char**; seventeen characters and the terminator
    // fill it exactly.
    char nombre_[18] = "pruebas_correo_qt";
    char* argv_[2] = {nombre_, nullptr};
    // Declared after argc_ and argv_ because QApplication keeps references to them: they have to
    // outlive it.
    std::unique_ptr<QApplication> aplicacion_;
};

TEST_F(ComboProgramasTest, SinProgramasElComboQuedaVacioYSinSeleccion) {
    auto cliente = Cliente({});
    QComboBox combo;
    // An entry from before shows that filling with an empty list also clears the combo.
    combo.addItem("de antes");
    combo.setCurrentIndex(0);
    ComboProgramasQt envoltura(combo, Caja());
    cliente->Cargo_Combo_Programas(envoltura);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(combo.currentIndex(), -1);
    EXPECT_TRUE(combo.currentText().isEmpty());
}

TEST_F(ComboProgramasTest, ElComboMuestraLosProgramasYLaEleccionSinGuardarNada) {
    // Stored in lower case: it still selects "Hotmail" at index 1, and the last check finds the
    // spelling unchanged, so loading did not write it back.
    registro->PonerTexto(RaizRegistro::UsuarioActual, kModulo, "MailClient", "hotmail");
    auto cliente = Cliente({"Mozilla Thunderbird", "Hotmail", "Microsoft Outlook"});
    QComboBox combo;
    ComboProgramasQt envoltura(combo, Caja());
    cliente->Cargo_Combo_Programas(envoltura);
    ASSERT_EQ(combo.count(), 3);
    EXPECT_EQ(combo.itemText(0), "Mozilla Thunderbird");
    EXPECT_EQ(combo.itemText(2), "Microsoft Outlook");
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, kModulo, "MailClient").texto, "hotmail");
}

TEST_F(ComboProgramasTest, ElegirEnElComboGuardaElNombreYCambiaLaVia) {
    auto cliente = Cliente({"Mozilla Thunderbird", "Microsoft Outlook"});
    QComboBox combo;
    ComboProgramasQt envoltura(combo, Caja());
    cliente->Cargo_Combo_Programas(envoltura);
    ASSERT_EQ(combo.currentIndex(), 0);
    EXPECT_FALSE(registro->Existe(RaizRegistro::UsuarioActual, kModulo));

    // A key press makes Qt emit activated, the signal of a user's choice; setting the index from
    // code does not emit it.
    QTest::keyClick(&combo, Qt::Key_Down);  // the user picks the next entry
    EXPECT_EQ(cliente->ClientIndex(), 1);
    EXPECT_EQ(registro->Valor(RaizRegistro::UsuarioActual, kModulo, "MailClient").texto,
              "Microsoft Outlook");
}

TEST_F(ComboProgramasTest, ElManejadorAnteriorDelComboSeReemplaza) {
    auto cliente = Cliente({"Mozilla Thunderbird", "Hotmail"});
    QComboBox combo;
    bool anteriorLlamado = false;
    // Connected before the combo is filled, so the flag would turn true if the earlier handler
    // survived.
    QObject::connect(&combo, &QComboBox::activated, [&] { anteriorLlamado = true; });
    ComboProgramasQt envoltura(combo, Caja());
    cliente->Cargo_Combo_Programas(envoltura);
    cliente->Cargo_Combo_Programas(envoltura);  // filled twice: still one handler, no write
    EXPECT_FALSE(registro->Existe(RaizRegistro::UsuarioActual, kModulo));
    QTest::keyClick(&combo, Qt::Key_Down);
    EXPECT_FALSE(anteriorLlamado);
    EXPECT_EQ(cliente->ClientIndex(), 1);
}

// The user's key cannot be written, as with a damaged store file.
class RegistroSinEscritura : public Registry {
  public:
    explicit RegistroSinEscritura(std::shared_ptr<Registry> base) : base_(std::move(base)) {}
    std::unique_ptr<RegistryKey> Abrir(RaizRegistro raiz, std::string_view ruta,
                                       Modo modo) override {
        // Reading still passes through, so the program list loads and the failure comes at the
        // moment of choosing.
        if (modo == Modo::Crear)
            throw Error("No se puede escribir en el registro");
        return base_->Abrir(raiz, ruta, modo);
    }

  private:
    std::shared_ptr<Registry> base_;
};

TEST_F(ComboProgramasTest, UnaEleccionQueNoSePuedeGuardarSeMuestraEnLaCajaDeError) {
    auto cliente = Cliente({"Mozilla Thunderbird", "Hotmail"},
                           std::make_shared<RegistroSinEscritura>(registro));
    QComboBox combo;
    ComboProgramasQt envoltura(combo, Caja());
    cliente->Cargo_Combo_Programas(envoltura);
    QTest::keyClick(&combo, Qt::Key_Down);
    // The key press returned normally and left one box: the error was shown instead of escaping
    // through Qt's event handling.
    ASSERT_EQ(cajas.size(), 1u);
    EXPECT_EQ(cajas[0].titulo, QStringLiteral("Error"));
    EXPECT_EQ(cajas[0].texto, QStringLiteral("No se puede escribir en el registro"));
    EXPECT_TRUE(cajas[0].detalles.isEmpty());
}

}  // namespace
}  // namespace manifiesto
