/*
 * Exercises the list of rows together with the observer it notifies. A recording observer turns
 * each notification into a short text, so a test can compare the whole sequence, order and number
 * included, after a run of edits. The cases cover edits that notify, calls that change nothing and
 * stay silent, and edits that throw.
 */
#include "ventana/lista_guias.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/filas.h"
#include "base/error.h"

namespace manifiesto {
namespace {

class Registro : public ObservadorLista {
  public:
    std::vector<std::string> hechos;
    void AntesDeReiniciar() override { hechos.push_back("antes"); }
    void ListaReiniciada() override { hechos.push_back("reiniciada"); }
    void AntesDeAgregar(int desde, int cantidad) override {
        hechos.push_back("antes de " + std::to_string(cantidad) + " en " + std::to_string(desde));
    }
    void FilasAgregadas(int desde, int cantidad) override {
        hechos.push_back(std::to_string(cantidad) + " en " + std::to_string(desde));
    }
    void FilaCambiada(int fila) override { hechos.push_back("fila " + std::to_string(fila)); }
    void MarcasCambiadas() override { hechos.push_back("marcas"); }
};

TEST(ListaGuias, AvisaCadaCambioASuObservadorUnaVezPorOperacion) {
    ListaGuias lista;
    Registro registro;
    lista.Observar(&registro);
    lista.Reemplazar({prueba::Fila("1", {"CL", "SCL"}), prueba::Fila("2", {"AR"}, false)});
    lista.PonerTitulo(1, "dos");
    // Sub-items count from 0 and leave the title out, so index 1 is "SCL" here.
    lista.ReemplazarSubItem(0, 1, "PUQ");
    lista.Marcar(1, false);  // already unticked: nothing to tell
    lista.Marcar(1, true);
    lista.MarcarTodas(false);
    lista.Limpiar();
    lista.MarcarTodas(true);  // empty: nothing to tell
    EXPECT_EQ(registro.hechos,
              (std::vector<std::string>{"antes", "reiniciada", "fila 1", "fila 0", "fila 1",
                                        "marcas", "antes", "reiniciada"}));
}

TEST(ListaGuias, AgregarPoneLosLotesAlFinalEnOrdenYAvisaUnaVez) {
    ListaGuias lista;
    Registro registro;
    lista.Reemplazar({prueba::Fila("1", {"CL"})});
    // Observing starts after the first fill, so the record holds the notifications of Agregar
    // alone.
    lista.Observar(&registro);
    std::vector<std::vector<FilaGuia>> lotes;
    lotes.push_back({prueba::Fila("2", {"AR"}), prueba::Fila("3", {"UY"}, false)});
    lotes.emplace_back();
    lotes.push_back({prueba::Fila("4", {})});
    // The batches hold 2, 0 and 1 rows, yet they are told as one addition of 3 rows at index 1.
    // The caller's vector comes back empty, which is why the second call has nothing to add.
    lista.Agregar(lotes);
    EXPECT_TRUE(lotes.empty());
    lista.Agregar(lotes);  // nothing to add: nothing to tell
    EXPECT_EQ(registro.hechos, (std::vector<std::string>{"antes de 3 en 1", "3 en 1"}));
    ASSERT_EQ(lista.Cantidad(), 4);
    EXPECT_EQ(lista.Fila(0), prueba::Fila("1", {"CL"}));
    EXPECT_EQ(lista.Fila(2), prueba::Fila("3", {"UY"}, false));
    EXPECT_EQ(lista.Fila(3), prueba::Fila("4", {}));
}

TEST(ListaGuias, UnaEdicionQueFallaNoCambiaNadaNiAvisa) {
    ListaGuias lista;
    Registro registro;
    lista.Reemplazar({prueba::Fila("1", {"CL"})});
    lista.Observar(&registro);
    // Row 0 has a single sub-item, so index 1 is just past its end. The index has to be checked
    // before the observer is told, or the record would not stay empty.
    EXPECT_THROW(lista.ReemplazarSubItem(0, 1, "x"), ErrorIndiceLista);
    EXPECT_THROW(lista.PonerTitulo(1, "x"), Error);
    EXPECT_THROW((void)lista.Fila(-1), Error);
    EXPECT_EQ(lista.Fila(0), prueba::Fila("1", {"CL"}));
    EXPECT_TRUE(registro.hechos.empty());
}

}  // namespace
}  // namespace manifiesto
