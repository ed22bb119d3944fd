/*
 * Checks that reviewing a list of waybills leaves its export untouched and that the review's
 * warnings quote what the export writes. The fixture holds one list: Exportar runs the real export
 * on it in a temporary folder and returns the bytes of the files, while Revisar feeds the same
 * rows to a RevisionGuias. The first test exports, reviews, exports again and compares the bytes,
 * then matches warnings and totals with the goods lines. The second uses a number that stops the
 * export.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/filas.h"
#include "apoyo/sistema_real.h"
#include "base/pagina_codigos.h"
#include "export/corrida_exportacion.h"
#include "revision/revision_guias.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;

// The run's messages, kept.
class AvisosFijos : public AvisosExportacion {
  public:
    void MensajeError(const std::string& mensaje, const std::string&) override {
        mensajes.push_back(mensaje);
    }
    std::vector<std::string> mensajes;
};

// The order matters: Exportar returns the bytes in it, so index 2 is BLLine.txt, the goods lines.
const std::vector<std::string> kArchivos = {"Manifest.txt", "BL.txt", "BLLine.txt"};

class ExportacionIntacta : public testing::Test {
  protected:
    std::unique_ptr<PaginaCodigosAnsi> ansi = PaginaWindows1252();
    ConfiguracionRegional regional;
    std::vector<FilaGuia> lista;

    // Export and review both take this separator, so "345,5" is read as 345.5 by the two of them.
    void SetUp() override { regional.separadorDecimal = ","; }

    void Agregar(std::string numero, std::vector<std::string> subItems, bool marcada = true) {
        lista.push_back(prueba::Fila(numero, subItems, marcada));
    }

    // Exports the list into a fresh folder: whether it wrote, and the three files' bytes.
    std::pair<bool, std::vector<std::string>> Exportar(std::vector<std::string>* mensajes = {}) {
        DirectorioTemporal dir;
        AvisosFijos avisos;
        // The lambdas refer to locals of Exportar, so entorno must not outlive this call. The
        // fixed year keeps the output independent of the day the test runs.
        const EntornoExportacion entorno{.directorioImportacion = [&] { return dir.Texto(); },
                                         .regional = [&] { return regional; },
                                         .ansi = *ansi,
                                         .sistema = prueba::SistemaReal(),
                                         .anioActual = [] { return 2024; }};
        const bool escrito =
            EjecutarExportacion({"XX1234", "15/01/2024", 0, "CL SCL"}, lista, avisos, entorno);
        if (mensajes)
            *mensajes = avisos.mensajes;
        std::vector<std::string> bytes;
        for (const auto& nombre : kArchivos)
            bytes.push_back(dir.Leer(nombre));
        return {escrito, bytes};
    }

    // Adds unmarked rows as well, so a row has the same index in the review as in lista.
    RevisionGuias Revisar() {
        RevisionGuias revision(regional.separadorDecimal);
        for (const FilaGuia& fila : lista)
            revision.Agregar(FilaRevision(fila));
        return revision;
    }
};

// Splits at every comma, with no quoting, and keeps empty fields: "a,,b" gives "a", "" and "b". An
// empty line gives one empty field.
std::vector<std::string> Campos(const std::string& linea) {
    std::vector<std::string> campos;
    std::size_t desde = 0;
    for (std::size_t coma; (coma = linea.find(',', desde)) != std::string::npos; desde = coma + 1)
        campos.push_back(linea.substr(desde, coma - desde));
    campos.push_back(linea.substr(desde));
    return campos;
}

// Returns only lines closed by CRLF; text after the last one is dropped, so "a\r\nb" gives just
// "a".
std::vector<std::string> Lineas(const std::string& bytes) {
    std::vector<std::string> lineas;
    std::size_t desde = 0;
    for (std::size_t fin; (fin = bytes.find("\r\n", desde)) != std::string::npos; desde = fin + 2)
        lineas.push_back(bytes.substr(desde, fin - desde));
    return lineas;
}

TEST_F(ExportacionIntacta, LosMismosBytesConAvisosYLoQueDicenEsLoQueSeEscribe) {
    Agregar("04512345674",
            {"CL", "SCL", "04512345674", "IMPORTADORA", "12", "345,5", "REPUESTOS", "ANDINA"});
    Agregar("SCL000871", {"CL", "SCL", "04512345684", "", "2,5", "0,0625", "ROPA", "ANDINA"});
    Agregar("045-1234 5674",
            {"CL", "SCL", "04512345674", "IMPORTADORA", "0", "1e40", "ROPA", "ANDINA"});
    // The only unmarked row: it must give no goods line and add nothing to the totals.
    Agregar("04512345686", {"CL", "SCL", "04512345686", "X", "1", "5", "ROPA", "Y"}, false);
    Agregar("04512345690", {"AR", "", "04512345690", "X", "3", "-1", " ", "Y"});
    const std::vector<FilaGuia> antes = lista;

    const auto [escritoAntes, bytesAntes] = Exportar();
    ASSERT_TRUE(escritoAntes);

    RevisionGuias revision = Revisar();
    // Marking and unmarking must bring the totals back to where they were, as the sums below leave
    // row 3 out.
    revision.Marcar(3, true);
    revision.Marcar(3, false);
    // A marked copy of a row that is already marked: replacing row 1 with it must not count its
    // numbers twice.
    FilaGuia marcada = lista[1];
    marcada.Marcar(true);
    revision.Actualizar(1, FilaRevision(marcada));
    EXPECT_EQ(lista, antes);
    const auto [escritoDespues, bytesDespues] = Exportar();
    EXPECT_TRUE(escritoDespues);
    EXPECT_EQ(bytesDespues, bytesAntes);

    // Every number a warning quotes is the one in the goods line of its row, and the totals
    // are the sums of the goods lines' numbers that fit the field.
    const std::vector<std::string> mercaderias = Lineas(bytesAntes[2]);
    ASSERT_EQ(mercaderias.size(), 4u);
    const std::vector<int> lineaDeFila = {0, 1, 2, -1, 3};
    // Counted so that the loop cannot pass by finding no quoted number at all.
    int citados = 0;
    for (int fila = 0; fila < revision.Cantidad(); ++fila) {
        for (const Aviso& aviso : revision.Avisos(fila)) {
            const auto enviara = aviso.texto.find("se enviará ");
            if (enviara == std::string::npos)
                continue;
            const std::string nombre = std::string(NombreTipoAviso(aviso.tipo));
            // Zero-based fields of a goods line: 3 holds the packages and 6 the kilos.
            const std::size_t campo = nombre.starts_with("bultos") ? 3 : 6;
            const auto campos = Campos(mercaderias[static_cast<std::size_t>(lineaDeFila[fila])]);
            // 12 is the length in bytes of the searched text, not in letters: it has 11
            // characters, but á takes two bytes in UTF-8. The rest of the warning must be the
            // number alone.
            EXPECT_EQ(aviso.texto.substr(enviara + 12), campos[campo]) << aviso.texto;
            ++citados;
        }
    }
    EXPECT_EQ(citados, 4);  // Bultos 2.500 and 0.000, Kilos 1.000000E+0040 and -1.000
    const TotalesRevision& totales = revision.Totales();
    EXPECT_EQ(totales.guias, 4);
    EXPECT_EQ(totales.bultos.Texto(), "17.500");  // 12.000 + 2.500 + 0.000 + 3.000
    EXPECT_EQ(totales.kilos.Texto(), "344.563");  // 345.500 + 0.063 - 1.000, not 1.000000E+0040
    // The 1e40 row still counts among the four waybills, and its 0 packages are added; only its
    // kilos stay out of the sum.
    EXPECT_EQ(totales.kilosSinSumar, 1);
}

// Where the export stops on a number, the warning says it is not a number.
TEST_F(ExportacionIntacta, ElNumeroQueDetieneLaExportacionEsUnAviso) {
    Agregar("04512345675", {"CL", "SCL", "04512345675", "X", "doce", "12.5", "ROPA", "Y"});
    std::vector<std::string> mensajes;
    const auto [escrito, bytes] = Exportar(&mensajes);
    EXPECT_FALSE(escrito);
    EXPECT_EQ(mensajes.size(), 1u);
    // One empty text for each name in kArchivos: a stopped run must leave no partial output.
    EXPECT_EQ(bytes, std::vector<std::string>(3));

    // 12.5 under a comma separator: the export reads the point as well, and so do the checks.
    const RevisionGuias revision = Revisar();
    ASSERT_EQ(revision.Avisos(0).size(), 1u);
    EXPECT_EQ(revision.Avisos(0)[0].tipo, TipoAviso::BultosIlegible);
    // The unreadable packages do not keep the same row's kilos out of their total.
    EXPECT_EQ(revision.Totales().kilos.Texto(), "12.500");
}

}  // namespace
}  // namespace manifiesto
