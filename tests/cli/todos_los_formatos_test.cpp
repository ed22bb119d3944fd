#include <gtest/gtest.h>

#include <string>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "cli/leer_libro.h"
#include "cli/proceso_hijo.h"

namespace manifiesto {
namespace {

using prueba::DirectorioTemporal;

// One manifest as SheetJS writes it: a title, the waybills from row 5 down (a consolidation and
// its house waybills among them), numbers of a few decimals, texts with separators, quotes and
// letters beyond ASCII.
constexpr std::string_view kManifiesto = R"([
  ["MANIFIESTO DE CARGA"], null, null, null,
  ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL, MONTEVIDEO",
   null, 12, 345.5, "PRODUCTOS FARMACÉUTICOS; FRÍO", "LABORATORIOS \"ANDRÓMACO\"", "CL"],
  ["999", null, null, "11112222", null, "PUQ", null, null, "VARIOS",
   null, 3, 52.25, "CONSOLIDATION", "LAN CARGO", "CL"],
  ["NIL", null, null, "HAWB1", null, null, null, null, "PEÑA Y CÍA",
   null, 1.5, 0.0625, "ROPA USADA", "SHIPPER", "AR"],
  ["NIL", null, null, "HAWB2", null, null, null, null, "ELECTRÓNICA POCITOS",
   null, 2, "12 kg", "EQUIPOS", "FALABELLA", "AR"],
  null,
  ["045", null, null, "9876 5432", null, "MVD", null, null, "TALVENOR",
   null, 40, 1234567.75, "SALMÓN", "AUSTRALES", "UY"]
])";

// SheetJS writes the older binary formats (BIFF2 to BIFF5) without a code page, every letter
// beyond ASCII as "_": the manifest as those files hold it.
std::string ComoAscii(std::string_view json) {
    std::string ascii;
    for (const char c : json) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            ascii += c;
        else if (byte >= 0xC0)
            ascii += '_';
    }
    return ascii;
}

// SheetJS leaves the quotes out of SYLK texts.
std::string SinComillas(std::string_view json) {
    std::string sin(json);
    for (std::size_t i; (i = sin.find("\\\"")) != std::string::npos;)
        sin.erase(i, 2);
    return sin;
}

// The same manifest in every format the program reads, each saved under a name that says
// nothing of it, gives the rows of its .xlsx.
TEST(ComandoLeer, UnManifiestoDaLasMismasFilasEnCadaFormato) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const DirectorioTemporal dir;
    enum class Escrito { Tal, Ascii, SinComillas };
    const std::string ascii = ComoAscii(kManifiesto);
    const std::string sinComillas = SinComillas(kManifiesto);
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("manifiesto.xlsx"), kManifiesto));
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("ascii.xlsx"), ascii));
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", dir.Archivo("sin-comillas.xlsx"), sinComillas));
    const auto esperado = prueba::LeerLibro(dir, "manifiesto.xlsx");
    ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
    ASSERT_NE(esperado.salida.find("PEÑA Y CÍA"), std::string::npos) << esperado.salida;
    const auto esperadoAscii = prueba::LeerLibro(dir, "ascii.xlsx");
    ASSERT_EQ(esperadoAscii.codigo, 0) << esperadoAscii.errores;
    const auto esperadoSinComillas = prueba::LeerLibro(dir, "sin-comillas.xlsx");
    ASSERT_EQ(esperadoSinComillas.codigo, 0) << esperadoSinComillas.errores;

    const struct {
        const char* formato;
        Escrito escrito;
    } casos[] = {
        {"xlsb", Escrito::Tal},         {"biff8", Escrito::Tal},   {"biff5", Escrito::Ascii},
        {"biff4", Escrito::Ascii},      {"biff3", Escrito::Ascii}, {"biff2", Escrito::Ascii},
        {"ods", Escrito::Tal},          {"fods", Escrito::Tal},    {"xlml", Escrito::Tal},
        {"html", Escrito::Tal},         {"csv", Escrito::Tal},     {"dif", Escrito::Tal},
        {"sylk", Escrito::SinComillas}, {"txt", Escrito::Tal},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.formato);
        const std::string nombre = std::string("manifiesto-") + c.formato + ".dat";
        const bool enAscii = c.escrito == Escrito::Ascii;
        const bool enSylk = c.escrito == Escrito::SinComillas;
        ASSERT_TRUE(prueba::EscribirConNpm(c.formato, dir.Archivo(nombre),
                                           enAscii  ? std::string_view(ascii)
                                           : enSylk ? std::string_view(sinComillas)
                                                    : kManifiesto));
        const auto leido = prueba::LeerLibro(dir, nombre);
        EXPECT_EQ(leido.codigo, 0) << leido.errores;
        EXPECT_EQ(leido.errores, "");
        EXPECT_EQ(leido.salida, enAscii  ? esperadoAscii.salida
                                : enSylk ? esperadoSinComillas.salida
                                         : esperado.salida);
    }
}

}  // namespace
}  // namespace manifiesto
