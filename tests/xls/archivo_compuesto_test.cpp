/*
 * Exercises ArchivoCompuesto against containers assembled in memory by Compuesto. Sound files must
 * give back each stream byte for byte. Damaged ones start as a sound file, get one field or table
 * entry overwritten, and go through MotivoDe, which turns the failure into text to compare. The
 * offsets patched here depend on the layout Compuesto writes, so a change of order there moves
 * them.
 */
#include "import/xls/archivo_compuesto.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba_xls;

// The pattern repeats every 251 bytes, which divides no sector size, so neighbouring sectors
// differ and a chain read in the wrong order fails the comparison.
std::string Bytes(std::size_t n, char semilla) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>(semilla + i * 7 % 251);
    return s;
}

// Opening and reading share the try block, because damage may be noticed at either step. A file
// that raises no Error yields a marker text, so the comparison fails and shows it.
std::string MotivoDe(std::string archivo, const char* flujo = "Workbook") {
    try {
        ArchivoCompuesto compuesto(std::move(archivo));
        compuesto.Flujo(flujo);
    } catch (const Error& e) {
        return e.what();
    }
    return "(sin error)";
}

// The 10000-byte stream goes to ordinary sectors and the 300-byte one to the mini stream. An empty
// stream gives an empty string, while an absent one gives nullopt; names match whatever their
// case.
TEST(ArchivoCompuesto, LeeFlujosGrandesYReducidosPorNombre) {
    const std::string grande = Bytes(10000, 'a');
    const std::string chico = Bytes(300, 'b');
    const ArchivoCompuesto compuesto(
        Compuesto({{"\x05SummaryInformation", chico}, {"Workbook", grande}, {"Vacio", ""}}));
    EXPECT_TRUE(compuesto.Flujo("Workbook") == grande);
    EXPECT_TRUE(compuesto.Flujo("WORKBOOK") == grande);
    EXPECT_TRUE(compuesto.Flujo("\x05SummaryInformation") == chico);
    EXPECT_EQ(compuesto.Flujo("Vacio"), std::string());
    EXPECT_EQ(compuesto.Flujo("Book"), std::nullopt);
    EXPECT_TRUE(compuesto.TieneFlujo("workbook"));
    EXPECT_FALSE(compuesto.TieneFlujo("EncryptedPackage"));
}

// In this version the header also fills 4096 bytes, so sector 0 starts at byte 4096 instead of
// 512.
TEST(ArchivoCompuesto, Version4ConSectoresDe4096) {
    const std::string grande = Bytes(20000, 'f');
    const std::string chico = Bytes(100, 'g');
    std::string archivo = Compuesto({{"Workbook", grande}, {"Chico", chico}}, 4096);
    ASSERT_EQ(archivo[26], 4);
    const ArchivoCompuesto compuesto(std::move(archivo));
    EXPECT_TRUE(compuesto.Flujo("Workbook") == grande);
    EXPECT_TRUE(compuesto.Flujo("Chico") == chico);
}

TEST(ArchivoCompuesto, TablaDeSectoresMasAllaDeLaCabecera) {
    // Over 109 FAT sectors (7 MiB with 512-byte sectors): the DIFAT chain lists the rest.
    const std::string enorme = Bytes(9'000'000, 'e');
    std::string archivo = Compuesto({{"Workbook", enorme}});
    ASSERT_GT(static_cast<std::uint8_t>(archivo[72]), 0);  // DIFAT sectors in the header
    EXPECT_TRUE(ArchivoCompuesto(archivo).Flujo("Workbook") == enorme);

    // A DIFAT chain that ends early leaves FAT sectors out.
    std::string corta = archivo;
    // The header still declares 139 FAT sectors but now reaches only the 109 it lists itself.
    corta.replace(72, 4, U32(0));
    EXPECT_EQ(MotivoDe(corta), "el archivo está dañado (faltan sectores de la tabla)");
}

TEST(ArchivoCompuesto, ContenedoresDanados) {
    const std::string grande = Bytes(5000, 'c');
    const std::string sano = Compuesto({{"Workbook", grande}});
    // Entry 0 is the root, so entry 1 is Workbook. Its 5000 bytes take ten consecutive sectors,
    // which leaves room to break the chain at inicio + 1, + 2 or + 3.
    const std::uint32_t inicio = InicioDeEntrada(sano, 1);

    std::string bucle = sano;
    CambiarFat(bucle, inicio + 3, inicio);  // the fourth sector leads back to the first
    std::string fuera = sano;
    CambiarFat(fuera, inicio + 1, 5000000);
    std::string corta = sano;
    CambiarFat(corta, inicio + 2, 0xFFFFFFFE);  // chain ends before the declared size
    std::string libre = sano;
    CambiarFat(libre, inicio, 0xFFFFFFFF);
    std::string sectorGrande = sano;
    // Byte 30 holds the sector size as a power of two: 9 stands for 512, and 20 would mean 1 MiB.
    sectorGrande[30] = 20;
    std::string directorioEnBucle = sano;
    // Root's child (entry 1) names itself as its right sibling.
    const std::uint32_t directorio = static_cast<std::uint8_t>(sano[48]);
    // The + 1 skips the header, 128 skips the root entry, and 72 is the place of the right sibling
    // within an entry.
    directorioEnBucle.replace((directorio + 1u) * 512u + 128u + 72u, 4, U32(1));

    const struct {
        const char* nombre;
        std::string archivo;
        std::string motivo;
    } casos[] = {
        {"bucle", bucle,
         "el archivo está dañado (la cadena de sectores de un flujo forma un bucle)"},
        {"sector fuera", fuera,
         "el archivo está dañado (la cadena de sectores de un flujo sale de la tabla)"},
        {"cadena corta", corta, "el archivo está dañado (un flujo está truncado)"},
        {"sector libre en la cadena", libre,
         "el archivo está dañado (la cadena de sectores de un flujo sale de la tabla)"},
        {"archivo truncado", sano.substr(0, sano.size() / 2),
         "el archivo está dañado (un sector está fuera del archivo)"},
        {"sólo cabecera", sano.substr(0, 300), "el archivo está dañado (el archivo está truncado)"},
        {"tamaño de sector", sectorGrande, "el archivo está dañado (tamaño de sector no válido)"},
        {"no es OLE", "PK\x03\x04 no es un contenedor", "no es un libro de Excel"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(MotivoDe(c.archivo), c.motivo);
    }
    // Looking for a stream that is not there walks the whole directory tree.
    EXPECT_EQ(MotivoDe(directorioEnBucle, "Book"),
              "el archivo está dañado (el directorio está dañado)");
}

TEST(ArchivoCompuesto, FlujoReducidoDanado) {
    std::string archivo = Compuesto({{"Workbook", Bytes(1000, 'd')}});
    // The mini stream lives in the root's chain of ordinary sectors: cut it short.
    CambiarFat(archivo, InicioDeEntrada(archivo, 0), 0xFFFFFFFE);
    EXPECT_EQ(MotivoDe(archivo), "el archivo está dañado (un flujo está truncado)");

    // A mini chain that loops.
    std::string bucle = Compuesto({{"Workbook", Bytes(1000, 'd')}});
    const std::uint32_t miniFat = static_cast<std::uint8_t>(bucle[60]);
    // Entry 5 of the mini FAT now points to mini sector 2, so the chain runs 2, 3, 4, 5 and back
    // to 2.
    bucle.replace((miniFat + 1u) * 512u + 4u * 5u, 4, U32(2));
    EXPECT_EQ(MotivoDe(bucle),
              "el archivo está dañado (la cadena de sectores reducida forma un bucle)");
}

}  // namespace
}  // namespace manifiesto
