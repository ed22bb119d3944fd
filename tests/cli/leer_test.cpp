/*
 * Runs the built command-line program as a child process with its `leer` command and checks the
 * three things a caller sees: exit code, standard output and standard error. Each test takes the
 * sample workbook, writes a small one from raw sheet XML or names a file that cannot be opened,
 * then passes its path through one helper that fixes the regional settings. The expected exit
 * codes are 0 for a full read or the help, 1 for a failed read and 2 for a wrong command line.
 * Texts are mostly compared whole, so a change of wording, field order or spacing in the program
 * shows up here.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "apoyo/archivo_bloqueado.h"
#include "apoyo/regional_usuario.h"
#include "cli/proceso_hijo.h"
#include "xlsx/libro_prueba.h"

namespace manifiesto {
namespace {

using prueba::CarpetaTemporal;
using prueba::EjecutarPrograma;
using prueba::LibroMinimo;

prueba::ResultadoHijo Leer(const std::vector<std::string>& argumentos,
                           const std::string& locale = "C.UTF-8") {
    // No test here uses this name for its workbooks, so the folder given to the run stays apart
    // from its input.
    const auto carpeta = CarpetaTemporal("cli-leer-ejecucion");
    std::vector<std::string> todos{"leer"};
    todos.insert(todos.end(), argumentos.begin(), argumentos.end());
#ifdef _WIN32
    // Windows takes the regional settings from the user's, not from the environment.
    const prueba::RegionalDeUsuario regional(locale);
#endif
    // Both variables are set because LC_ALL outranks LANG where both exist. On Windows, `regional`
    // must still be in scope during this call.
    return EjecutarPrograma(MANIFIESTO_CLI, todos, {"LC_ALL=" + locale, "LANG=" + locale}, carpeta);
}

std::string Muestra() {
    return std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx";
}

// The two SCL lines share a number in the third field that differs from their own "awb"; the other
// three repeat theirs there. Quantities are strings too, so their decimal separator is part of
// what is compared.
TEST(ComandoLeer, LaMuestraEnJsonUnaGuiaPorLinea) {
    const auto r = Leer({Muestra()});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
    EXPECT_EQ(r.salida,
              "{\"awb\": \"04512345675\", \"campos\": [\"CL\", \"SCL\", \"04512345675\", "
              "\"FARMACIA CENTRAL MONTEVIDEO\", \"12\", \"345.5\", \"PRODUCTOS FARMACEUTICOS\", "
              "\"LABORATORIOS ANDROMACO\"], \"marcada\": true}\n"
              "{\"awb\": \"SCL000871\", \"campos\": [\"CL\", \"SCL\", \"04512345686\", "
              "\"ELECTRONICA POCITOS S.A.\", \"1\", \"12.5\", \"EQUIPOS ELECTRONICOS\", "
              "\"FALABELLA RETAIL S.A.\"], \"marcada\": true}\n"
              "{\"awb\": \"SCL000872\", \"campos\": [\"CL\", \"SCL\", \"04512345686\", "
              "\"TIENDA INGLESA S.A.\", \"2\", \"39.5\", \"CONFECCIONES TEXTILES\", "
              "\"FALABELLA RETAIL S.A.\"], \"marcada\": true}\n"
              "{\"awb\": \"04512345690\", \"campos\": [\"CL\", \"PUQ\", \"04512345690\", "
              "\"COOPERATIVA LECHERA DEL SUR\", \"40\", \"820\", \"SALMON FRESCO REFRIGERADO\", "
              "\"SALMONES AUSTRALES LTDA\"], \"marcada\": true}\n"
              "{\"awb\": \"9876 5432\", \"campos\": [\"UY\", \"MVD\", \"9876 5432\", "
              "\"TALVENOR LOGISTICA S.A.\", \"1\", \"0.75\", \"EFECTOS PERSONALES\", "
              "\"EXPORTADORA ANDES SPA\"], \"marcada\": true}\n");
}

// Each search includes the field before the weight, so a match elsewhere in the line cannot pass.
// The cells are those that give "345.5" and "0.75" under C.UTF-8.
TEST(ComandoLeer, SeparadorDecimalDelLocale) {
    const auto r = Leer({Muestra()}, "es_UY.UTF-8");
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_NE(r.salida.find("\"12\", \"345,5\""), std::string::npos) << r.salida;
    EXPECT_NE(r.salida.find("\"1\", \"0,75\""), std::string::npos) << r.salida;
}

// A failure midway keeps what was already gathered. Row 5 gives a complete line with awb "1". Row
// 6 is NIL, so its third field is the "1" of row 5; the empty O6 and "SCL" come before it, and the
// error value in I6 stops the row there. It is shown with three fields and "marcada" false.
TEST(ComandoLeer, ErrorDeLecturaMuestraLoAgregadoYElMensaje) {
    const auto ruta = CarpetaTemporal("cli-leer-error") / "manifiesto.xlsx";
    prueba::EscribirZip(
        ruta, LibroMinimo("<row r=\"5\"><c r=\"D5\"><v>1</v></c></row>"
                          "<row r=\"6\"><c r=\"A6\" t=\"inlineStr\"><is><t>NIL</t></is></c>"
                          "<c r=\"D6\"><v>2</v></c><c r=\"F6\" t=\"inlineStr\"><is><t>SCL</t>"
                          "</is></c><c r=\"I6\" t=\"e\"><v>#N/A</v></c></row>"));
    const auto r = Leer({ruta.string()});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida,
              "{\"awb\": \"1\", \"campos\": [\"\", \"\", \"1\", \"\", \"\", \"\", \"\", \"\"], "
              "\"marcada\": true}\n"
              "{\"awb\": \"2\", \"campos\": [\"\", \"SCL\", \"1\"], \"marcada\": false}\n");
    EXPECT_EQ(r.errores,
              "Could not convert variant of type (Dispatch) into type (OleStr)\n"
              "Hoja M, celda I6\n");
}

// Here nothing was gathered before the failure, so standard output must be empty, unlike an error
// found in a cell.
TEST(ComandoLeer, LibroIlegibleNoMuestraGuias) {
    const auto r = Leer({"/no/existe/manifiesto.xlsx"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(r.errores,
              "No se pudo leer el libro «/no/existe/manifiesto.xlsx»: el archivo no existe\n");
}

#ifndef _WIN32
// A loop of symbolic links or a name too long is told as it is, not guessed at.
TEST(ComandoLeer, UnCicloDeEnlacesOUnNombreLargoDicenElMotivo) {
    const auto carpeta = CarpetaTemporal("cli-leer-motivo");
    // The target of a link need not exist yet, so a can point to b before b is made. Neither link
    // may already be there, or the call throws.
    std::filesystem::create_symlink(carpeta / "b.xlsx", carpeta / "a.xlsx");
    std::filesystem::create_symlink(carpeta / "a.xlsx", carpeta / "b.xlsx");
    const struct {
        std::string ruta;
        std::string motivo;
    } casos[] = {
        {(carpeta / "a.xlsx").string(),
         "la ruta tiene un ciclo de enlaces simbólicos, o demasiados enlaces encadenados"},
        {(carpeta / (std::string(300, 'n') + ".xlsx")).string(), "el nombre es demasiado largo"},
    };
    // The long name has 305 characters with its extension, above the 255 bytes that common file
    // systems allow for one name.
    for (const auto& c : casos) {
        const auto r = Leer({c.ruta});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(r.errores, "No se pudo leer el libro «" + c.ruta +
                                 "»: no se puede abrir el archivo: " + c.motivo + "\n");
    }
}
#endif

// A name that the ANSI code page of a western Windows lacks ("Ł") reaches the reader whole.
TEST(ComandoLeer, RutaConLetrasQueLaPaginaAnsiNoTiene) {
    const auto ruta = CarpetaTemporal("cli-leer-nombre") / std::filesystem::path(u8"año Łódź.xlsx");
    std::filesystem::copy_file(Muestra(), ruta);
    // `string()` would go through the ANSI code page on Windows and could not carry "Ł". The UTF-8
    // bytes are copied one by one because a std::string cannot be built directly from a
    // std::u8string.
    const std::u8string utf8 = ruta.u8string();
    const auto r = Leer({std::string(utf8.begin(), utf8.end())});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
    EXPECT_EQ(std::count(r.salida.begin(), r.salida.end(), '\n'), 5) << r.salida;
}

#ifdef _WIN32
// A workbook that another program holds without sharing it cannot be opened; the message
// says so as for any file that cannot be opened.
TEST(ComandoLeer, LibroBloqueadoPorOtroPrograma) {
    const auto ruta = CarpetaTemporal("cli-leer-bloqueado") / "manifiesto.xlsx";
    std::filesystem::copy_file(Muestra(), ruta);
    // The copy must be finished before the lock is taken, and the lock must outlive the run below.
    const prueba::ArchivoBloqueado bloqueo(ruta);
    const auto r = Leer({ruta.string()});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.salida, "");
    EXPECT_EQ(r.errores, "No se pudo leer el libro «" + ruta.string() +
                             "»: no se puede abrir el archivo: otro programa lo tiene abierto sin "
                             "compartirlo, o no tiene permiso para leerlo\n");
}
#endif

TEST(ComandoLeer, TextosEscapadosEnJson) {
    const auto ruta = CarpetaTemporal("cli-leer-json") / "manifiesto.xlsx";
    prueba::EscribirZip(ruta, LibroMinimo("<row r=\"5\"><c r=\"D5\" t=\"inlineStr\"><is><t>"
                                          "a\"b\\c\td_x000A_e_x0001_ñ</t></is></c></row>"));
    const auto r = Leer({ruta.string()});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.salida.substr(0, r.salida.find(',')), "{\"awb\": \"a\\\"b\\\\c\\td\\ne\\u0001ñ\"");
}

// A cell that the workbook stores after thousands of later rows: `leer` shows no row without it,
// though the read has gone far past its row when it comes (the output is held until the end).
TEST(ComandoLeer, UnaCeldaGuardadaMilesDeFilasDespuesSaleEnSuFila) {
    // Row 8, for example, holds 45 in A, 1008 in D and, with `conKilos`, 8.5 in L, which reads as
    // awb "451008" with weight "8.5".
    const auto fila = [](int n, bool conKilos) {
        const std::string r = std::to_string(n);
        return "<row r=\"" + r + "\"><c r=\"A" + r + "\"><v>45</v></c><c r=\"D" + r + "\"><v>" +
               std::to_string(1000 + n) + "</v></c>" +
               (conKilos ? "<c r=\"L" + r + "\"><v>" + std::to_string(n) + ".5</v></c>" : "") +
               "</row>";
    };
    std::string enOrden;
    std::string desordenado;
    for (int n = 5; n < 20005; ++n) {
        enOrden += fila(n, true);
        desordenado += fila(n, n != 8);
    }
    // A second element for row 8, after row 20004, brings the only cell that the first one left
    // out.
    desordenado += "<row r=\"8\"><c r=\"L8\"><v>8.5</v></c></row>";
    const auto carpeta = CarpetaTemporal("cli-leer-desorden");
    prueba::EscribirZip(carpeta / "en-orden.xlsx", LibroMinimo(enOrden));
    prueba::EscribirZip(carpeta / "desordenado.xlsx", LibroMinimo(desordenado));
    const auto esperado = Leer({(carpeta / "en-orden.xlsx").string()});
    ASSERT_EQ(esperado.codigo, 0) << esperado.errores;
    // Without this check, two outputs that both lacked the weight would compare equal and the test
    // would prove nothing.
    ASSERT_NE(esperado.salida.find("\"451008\", \"campos\": [\"\", \"\", \"451008\", \"\", "
                                   "\"\", \"8.5\""),
              std::string::npos);
    const auto r = Leer({(carpeta / "desordenado.xlsx").string()});
    EXPECT_EQ(r.codigo, 0) << r.errores;
    EXPECT_EQ(r.errores, "");
    // A plain truth check keeps a failure from printing two outputs of 20000 lines.
    EXPECT_TRUE(r.salida == esperado.salida);
}

TEST(ComandoLeer, LineaDeComandosIncorrectaOAyuda) {
    // No workbook, two workbooks, and an unknown option with and without one. The first element
    // spells out its type so that the loop can deduce what the other braced lists are.
    for (const std::vector<std::string>& argumentos :
         {std::vector<std::string>{}, {"a.xlsx", "b.xlsx"}, {"--hoja", "a.xlsx"}, {"--x"}}) {
        const auto r = Leer(argumentos);
        EXPECT_EQ(r.codigo, 2) << argumentos.size();
        EXPECT_NE(r.errores.find("Uso: manifiesto-cli leer LIBRO"), std::string::npos);
        EXPECT_EQ(r.salida, "");
    }
    // Help that was asked for goes to standard output with code 0, while the same usage text after
    // a mistake goes to standard error.
    const auto ayuda = Leer({"--help"});
    EXPECT_EQ(ayuda.codigo, 0);
    EXPECT_NE(ayuda.salida.find("Uso: manifiesto-cli leer LIBRO"), std::string::npos);
}

}  // namespace
}  // namespace manifiesto
