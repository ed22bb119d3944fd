#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/ssconvert.h"
#include "cli/leer_libro.h"
#include "cli/proceso_hijo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;
using prueba::ResultadoHijo;

// A consolidation and its house waybills from row 5 down, with texts holding separators,
// numbers of a few decimals and a date in column O: styled as a date when `fechas`, else its
// serial number. ASCII only, and no quotes: SheetJS writes BIFF2-4 text beyond ASCII as "_"
// and leaves quotes out of SYLK texts, gnumeric writes SYLK text beyond ASCII as "?"; and
// numbers of six significant digits at most, as many as gnumeric writes to DIF.
std::string Manifiesto(bool fechas) {
    const std::string fecha =
        fechas ? R"({"fecha": "2023-03-15", "formato": "dd/mm/yyyy"})" : "45000";
    return R"([["MANIFIESTO DE CARGA"], null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL, MONTEVIDEO",
         null, 12, 345.5, "PRODUCTOS FARMACEUTICOS; FRIO", "LABORATORIOS ANDROMACO", )" +
           fecha + R"(],
        ["999", null, null, "11112222", null, "PUQ", null, null, "VARIOS", null, 3, 52.25,
         "CONSOLIDATION", "LAN CARGO", "CL"],
        ["NIL", null, null, "HAWB1", null, null, null, null, "PENA Y CIA", null, 1.5, 0.0625,
         "ROPA USADA", "SHIPPER", "AR"],
        ["NIL", null, null, "HAWB2", null, null, null, null, "ELECTRONICA POCITOS", null, 2,
         "12 kg", "EQUIPOS", "FALABELLA", "AR"],
        null,
        ["045", null, null, "9876 5432", null, "MVD", null, null, "TALVENOR", null, 40,
         1234.75, "SALMON", "AUSTRALES", "UY"]])";
}

// `leer` on a manifest saved as an Excel 2.x-4.0 file, SYLK or DIF gives what `leer` gives on
// the .xlsx of the same rows. A BIFF2-4 file as SheetJS writes it, SheetJS's SYLK and DIF hold
// no date style (DIF can hold none): for those the .xlsx holds the date as its number too.
TEST(ComandoLeer, OtrosFormatosDanLasFilasDeSuLibro) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const struct {
        const char* archivo;
        const char* sheetjs;    // SheetJS's bookType, or null
        const char* ssconvert;  // ssconvert's exporter, from the .xlsx, or null
        bool fechas;
    } casos[] = {
        {"excel2.xls", "biff2", nullptr, false},
        {"excel3.xls", "biff3", nullptr, false},
        {"excel4.xls", "biff4", nullptr, false},
        {"sheetjs.slk", "sylk", nullptr, false},
        {"sheetjs.dif", "dif", nullptr, false},
        {"gnumeric.slk", nullptr, "Gnumeric_sylk:sylk", true},
        {"gnumeric.dif", nullptr, "Gnumeric_dif:dif", false},
    };
    const DirectorioTemporal dir;
    for (const bool fechas : {false, true}) {
        const std::string xlsx = fechas ? "fechas.xlsx" : "numeros.xlsx";
        ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo(xlsx), Manifiesto(fechas)));
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.archivo);
        const std::string xlsx = c.fechas ? "fechas.xlsx" : "numeros.xlsx";
        if (c.sheetjs != nullptr) {
            ASSERT_TRUE(
                prueba::EscribirConNpm(c.sheetjs, dir.Archivo(c.archivo), Manifiesto(c.fechas)));
        } else {
            if (!prueba::HaySsconvert()) {
                ADD_FAILURE() << prueba::kSinSsconvert;
                continue;
            }
            const std::string orden = std::string("ssconvert --export-type=") + c.ssconvert + " '" +
                                      dir.Archivo(xlsx) + "' '" + dir.Archivo(c.archivo) +
                                      "' >/dev/null 2>&1";
            ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
        }
        const auto esperado = prueba::LeerLibro(dir, xlsx);
        ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
        ASSERT_NE(esperado.salida, "");
        const auto leido = prueba::LeerLibro(dir, c.archivo);
        EXPECT_EQ(leido.codigo, 0) << leido.errores;
        EXPECT_EQ(leido.errores, "");
        EXPECT_EQ(leido.salida, esperado.salida);
    }
}

}  // namespace
}  // namespace manifiesto
