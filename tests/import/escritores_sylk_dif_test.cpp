#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/ssconvert.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/volcado_filas.h"

namespace manifiesto {
namespace {

// A manifest's rows from row 5 down as escribir_libro.js takes them: texts with separators,
// numbers of every size, truth values, a formula's cached result, and a date in column O,
// styled as one when `fechas`, else its serial number. ASCII only: gnumeric writes SYLK text
// beyond ASCII as "?"; no quotes, which SheetJS leaves out of SYLK texts; and numbers of six
// significant digits at most, as many as gnumeric writes to DIF. A title in A1: gnumeric writes
// to DIF the sheet's used range, which then begins in row 1 as the .xlsx does.
std::string Filas(bool fechas) {
    const std::string fecha =
        fechas ? R"({"fecha": "2023-03-15", "formato": "dd/mm/yyyy"})" : "45000";
    return R"([["MANIFIESTO"], null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL", null, 12,
         345.5, "PRODUCTOS; FRIO", "LAB, ANDROMACO", )" +
           fecha + R"(],
        ["NIL", null, null, "HAWB1", null, 7, null, null, 1e15, null, -0.5, 0.0000125,
         {"formula": "\"RO\"&\"PA\"", "n": "ROPA"}, {"formula": "1+1", "n": 2}, true],
        null,
        ["NIL", null, null, "HAWB2", null, 123456, null, null, false, null, 3,
         65536.5, "EQUIPOS", "SHIPPER", "AR"]])";
}

// The rows from row 5 down: the .xlsx reader does not keep those above, which the walk never
// reads.
std::vector<std::string> Leer(const std::string& ruta) {
    std::vector<std::string> filas;
    try {
        filas = prueba::VolcarFilas(*AbrirLibro(ruta, ConfiguracionRegional{}));
    } catch (const Error& e) {
        return {e.what()};
    }
    std::erase_if(filas, [](const std::string& f) {
        return f.size() > 1 && f[0] >= '1' && f[0] <= '4' && f[1] == ':';
    });
    return filas;
}

// SYLK and DIF as SheetJS and gnumeric's ssconvert write them give the rows of the .xlsx
// SheetJS writes from the same rows. Only gnumeric's SYLK keeps the date's style; in the
// others the date is its number, and so it is in the .xlsx they are held against.
TEST(EscritoresSylkDif, DanLasFilasDeSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const struct {
        const char* nombre;
        const char* archivo;
        const char* sheetjs;    // SheetJS's bookType, or null
        const char* ssconvert;  // ssconvert's exporter, or null
        bool fechas;
    } casos[] = {
        {"SYLK de SheetJS", "sheetjs.slk", "sylk", nullptr, false},
        {"SYLK de gnumeric", "gnumeric.slk", nullptr, "Gnumeric_sylk:sylk", true},
        {"DIF de SheetJS", "sheetjs.dif", "dif", nullptr, false},
        {"DIF de gnumeric", "gnumeric.dif", nullptr, "Gnumeric_dif:dif", false},
    };
    const prueba::DirectorioTemporal carpeta;
    for (const bool fechas : {false, true}) {
        const std::string xlsx = carpeta.Archivo(fechas ? "fechas.xlsx" : "numeros.xlsx");
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", xlsx, Filas(fechas)));
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string xlsx = carpeta.Archivo(c.fechas ? "fechas.xlsx" : "numeros.xlsx");
        // Named .txt: the content tells the kind.
        const std::string ruta = carpeta.Archivo(std::string(c.archivo) + ".txt");
        if (c.sheetjs != nullptr) {
            ASSERT_TRUE(prueba::EscribirConNpm(c.sheetjs, ruta, Filas(c.fechas)));
        } else {
            if (!prueba::HaySsconvert()) {
                ADD_FAILURE() << prueba::kSinSsconvert;
                continue;
            }
            const std::string orden = std::string("ssconvert --export-type=") + c.ssconvert + " '" +
                                      xlsx + "' '" + ruta + "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
        }
        const auto esperado = Leer(xlsx);
        ASSERT_EQ(esperado.size(), 3u);
        EXPECT_EQ(Leer(ruta), esperado);
    }
}

}  // namespace
}  // namespace manifiesto
