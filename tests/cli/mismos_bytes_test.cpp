// manifiesto-cli of this build and manifiesto-cli.exe of the Windows build, run under Wine on
// the same workbooks: the same rows, the same messages and the same three files, byte for
// byte. Skipped unless MANIFIESTO_CLI_WINDOWS names the .exe and MANIFIESTO_WINE the script
// that runs it (build/windows/wine.sh); scripts/probar sets both.
#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "base/regional.h"
#include "cli/proceso_hijo.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

namespace fs = std::filesystem;
using prueba::DirectorioTemporal;
using prueba::EjecutarPrograma;
using prueba::ResultadoHijo;

// The regional settings both sides run with: decimal comma, day before month.
constexpr const char* kLocale = "es_UY.UTF-8";

struct Celda {
    int columna;  // 0 = A
    std::string texto;
    double numero = 0;
    enum { Texto, Numero, FechaCorta, FechaHora } tipo = Texto;
};
Celda T(char c, std::string texto) {
    return {c - 'A', std::move(texto)};
}
Celda N(char c, double numero) {
    return {c - 'A', {}, numero, Celda::Numero};
}
Celda F(char c, double serial, bool conHora = false) {
    return {c - 'A', {}, serial, conHora ? Celda::FechaHora : Celda::FechaCorta};
}

// Direct rows, a consolidation with its houses, texts that Windows-1252 lacks (best fit, and
// none: CJK, a character outside the BMP), numbers that the regional settings write, dates in
// the regional short form and in a form of the workbook's own.
const std::vector<std::vector<Celda>> kFilas{
    {T('A', "123"), T('D', "4567-8901"), T('F', "SCL"), T('I', "IMPORTADORA ÑANDÚ SA"), N('K', 12),
     N('L', 345.5), T('M', "REPUESTOS Łódź"), T('N', "EXPORTADORA ŞİĞ 😀"), T('O', "CL")},
    {T('A', "999"), T('D', "11112222"), T('M', "CONSOLIDATION")},
    {T('A', "NIL"), T('D', "555"), T('I', "CONSIG \"X\", € ‰"), N('K', 3), N('L', 0.0625),
     T('M', "ROPA 日本 Ａ１"), T('N', "  SHIPPER\tÜ  "), T('O', "AR")},
    {T('A', "NIL"), T('D', "556"), T('I', "FECHAS"), N('K', 1234567.891), N('L', -3.25),
     F('M', 45306), F('N', 45306.75, true), T('O', "UY")},
    {T('A', "045"), T('D', "77778888"), T('F', "MVD"), T('I', "Œuvre ƒ — “comillas”"), N('K', 1e-7),
     N('L', 0.1 + 0.2), T('M', "DESCRIPCIÓN LARGA " + std::string(300, 'x')), T('N', "Ωmega ß"),
     T('O', "UY")},
};

enum class Forma { Compartidas, EnLinea, Macros };

void EscribirLibro(const fs::path& ruta, Forma forma, const fs::path& vba = {}) {
    lxw_workbook_options opciones{};
    // In constant-memory mode libxlsxwriter writes inline strings instead of shared ones.
    opciones.constant_memory = forma == Forma::EnLinea ? LXW_TRUE : LXW_FALSE;
    lxw_workbook* libro = workbook_new_opt(ruta.c_str(), &opciones);
    ASSERT_NE(libro, nullptr);
    if (forma == Forma::Macros) {
        ASSERT_EQ(workbook_add_vba_project(libro, vba.c_str()), LXW_NO_ERROR);
    }
    lxw_format* corta = workbook_add_format(libro);
    format_set_num_format_index(corta, 14);  // the regional short date
    lxw_format* conHora = workbook_add_format(libro);
    format_set_num_format(conHora, "dd/mm/yyyy hh:mm");
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Manifiesto");
    worksheet_write_string(hoja, 0, 0, "MANIFIESTO DE CARGA", nullptr);
    for (std::size_t i = 0; i < kFilas.size(); ++i) {
        const auto fila = static_cast<lxw_row_t>(4 + i);
        for (const auto& c : kFilas[i]) {
            const auto columna = static_cast<lxw_col_t>(c.columna);
            switch (c.tipo) {
                case Celda::Texto:
                    worksheet_write_string(hoja, fila, columna, c.texto.c_str(), nullptr);
                    break;
                case Celda::Numero:
                    worksheet_write_number(hoja, fila, columna, c.numero, nullptr);
                    break;
                case Celda::FechaCorta:
                    worksheet_write_number(hoja, fila, columna, c.numero, corta);
                    break;
                case Celda::FechaHora:
                    worksheet_write_number(hoja, fila, columna, c.numero, conHora);
                    break;
            }
        }
    }
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);
}

const char* Variable(const char* nombre) {
    const char* valor = std::getenv(nombre);
    return valor != nullptr && *valor != '\0' ? valor : nullptr;
}

class MismosBytesEnWindows : public testing::Test {
  protected:
    void SetUp() override {
        if (Variable("MANIFIESTO_CLI_WINDOWS") == nullptr || Variable("MANIFIESTO_WINE") == nullptr)
            GTEST_SKIP() << "sin MANIFIESTO_CLI_WINDOWS y MANIFIESTO_WINE (scripts/probar)";
        cliWindows_ = Variable("MANIFIESTO_CLI_WINDOWS");
        wine_ = Variable("MANIFIESTO_WINE");
        ASSERT_TRUE(fs::exists(cliWindows_)) << cliWindows_;
        IgualarRegional();
    }

    // Wine takes its regional settings from the user's overrides, Linux from the locale: the
    // Windows side gets those that the Linux side reads for kLocale. Day and month names are
    // not overridable; no format of the fixtures shows them.
    void IgualarRegional() {
        const char* antes = std::getenv("LC_ALL");
        const std::string guardado = antes != nullptr ? antes : "";
        setenv("LC_ALL", kLocale, 1);
        const ConfiguracionRegional linux = LeerConfiguracionRegional();
        if (antes != nullptr)
            setenv("LC_ALL", guardado.c_str(), 1);
        else
            unsetenv("LC_ALL");
        ASSERT_EQ(linux.separadorDecimal, ",") << "falta el locale " << kLocale;
        const std::pair<const char*, std::string> valores[] = {
            {"sDecimal", linux.separadorDecimal},   {"sDate", linux.separadorFecha},
            {"sShortDate", linux.patronFechaCorta}, {"sTimeFormat", linux.formatoHora},
            {"s1159", linux.designadorAM},          {"s2359", linux.designadorPM},
            {"sThousand", linux.separadorMiles},    {"sList", linux.separadorLista},
        };
        for (const auto& [nombre, valor] : valores) {
            const auto r = EjecutarPrograma(wine_,
                                            {"reg", "add", "HKCU\\Control Panel\\International",
                                             "/v", nombre, "/d", valor, "/f"},
                                            EntornoWine(), dir_.Ruta());
            ASSERT_EQ(r.codigo, 0) << nombre << ": " << r.errores;
        }
    }

    // Wine in the C locale keeps the prefix's own (en-US, code page 1252) with the overrides;
    // in UTF-8, so that it hands the program its arguments whole.
    std::vector<std::string> EntornoWine() const { return {"LC_ALL=C.UTF-8", "LANG=C.UTF-8"}; }

    // One run on each side; `argumentos` holds paths of this file system, which the Windows
    // side is given on drive Z:. Its output names them back with that drive: taken away, and
    // "\" read as "/", for the comparison.
    std::pair<ResultadoHijo, ResultadoHijo> Ambos(
        const std::vector<std::string>& argumentos,
        const std::function<std::string(const std::string&)>& paraWindows = {}) {
        const std::string raiz = dir_.Texto();
        auto linux = EjecutarPrograma(
            MANIFIESTO_CLI, argumentos,
            {std::string("LC_ALL=") + kLocale,
             "XDG_CONFIG_HOME=" + (dir_.Ruta() / "config").string(), "HOME=" + raiz},
            dir_.Ruta());
        std::vector<std::string> windows{cliWindows_};
        for (const auto& a : argumentos) {
            std::string w = paraWindows ? paraWindows(a) : a;
            if (w.starts_with(raiz))
                w = "Z:" + w;
            windows.push_back(w);
        }
        auto enWine = EjecutarPrograma(wine_, windows, EntornoWine(), dir_.Ruta());
        for (std::string* texto : {&enWine.salida, &enWine.errores}) {
            for (std::size_t p; (p = texto->find("Z:" + raiz)) != std::string::npos;)
                texto->erase(p, 2);
        }
        for (char& c : enWine.errores) {
            if (c == '\\')
                c = '/';
        }
        return {std::move(linux), std::move(enWine)};
    }

    DirectorioTemporal dir_;
    std::string cliWindows_;
    std::string wine_;
};

TEST_F(MismosBytesEnWindows, FilasYArchivosDeCadaFormaDeLibro) {
    const fs::path vba =
        dir_.Escribir("vbaProject.bin", prueba_xls::Compuesto({{"dir", std::string(600, 'v')}}));
    EscribirLibro(dir_.Ruta() / "compartidas.xlsx", Forma::Compartidas);
    EscribirLibro(dir_.Ruta() / "en línea.xlsx", Forma::EnLinea);
    EscribirLibro(dir_.Ruta() / "macros.xlsm", Forma::Macros, vba);
    fs::copy_file(dir_.Ruta() / "compartidas.xlsx", dir_.Ruta() / "año Łódź.xlsx");
    const std::string orden = "ssconvert --export-type=Gnumeric_Excel:excel_biff8 '" +
                              dir_.Archivo("compartidas.xlsx") + "' '" + dir_.Archivo("biff8.xls") +
                              "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
    // Saved as the spreadsheet program saves a .csv under kLocale: semicolons, decimal commas.
    const std::string csv =
        "ssconvert --export-type=Gnumeric_stf:stf_assistant -O 'separator=; "
        "locale=es_UY.UTF-8 charset=UTF-8' '" +
        dir_.Archivo("compartidas.xlsx") + "' '" + dir_.Archivo("texto.csv") + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(csv.c_str()), 0) << csv;

    const std::vector<std::string> libros{
        dir_.Archivo("compartidas.xlsx"),
        dir_.Archivo("en línea.xlsx"),
        dir_.Archivo("macros.xlsm"),
        dir_.Archivo("biff8.xls"),
        dir_.Archivo("texto.csv"),
        dir_.Archivo("año Łódź.xlsx"),
        std::string(MANIFIESTO_FUENTES) + "/samples/manifiesto-ejemplo.xlsx"};
    for (const auto& libro : libros) {
        SCOPED_TRACE(libro);
        const auto [linux, windows] = Ambos({"leer", libro});
        EXPECT_EQ(linux.codigo, 0) << linux.errores;
        EXPECT_EQ(windows.codigo, linux.codigo) << windows.errores;
        EXPECT_EQ(windows.errores, linux.errores);
        EXPECT_EQ(windows.salida, linux.salida);
        EXPECT_GT(linux.salida.size(), 100u);

        for (const char* tipo : {"INGRESO", "SALIDA"}) {
            // Import directories whose names the ANSI code page lacks, too.
            const fs::path enLinux = dir_.Ruta() / fs::path(u8"importación Łódź linux");
            const fs::path enWindows = dir_.Ruta() / fs::path(u8"importación Łódź windows");
            fs::remove_all(enLinux);
            fs::remove_all(enWindows);
            fs::create_directories(enLinux);
            fs::create_directories(enWindows);
            const auto [l, w] =
                Ambos({"exportar", libro, "--vuelo", "ÑU 1234 ", "--fecha", "2024-01-15", "--tipo",
                       tipo, "--lugar", "AR BUE", "--directorio", enLinux.string()},
                      [&](const std::string& a) {
                          return a == enLinux.string() ? enWindows.string() : a;
                      });
            EXPECT_EQ(l.codigo, 0) << l.errores;
            EXPECT_EQ(w.codigo, 0) << w.errores;
            for (const char* archivo : {"Manifest.txt", "BL.txt", "BLLine.txt"}) {
                const std::string bytesLinux = prueba::LeerArchivo(enLinux / archivo);
                EXPECT_FALSE(bytesLinux.empty()) << archivo;
                EXPECT_EQ(prueba::LeerArchivo(enWindows / archivo), bytesLinux)
                    << tipo << " " << archivo;
            }
        }
    }
}

// Every other format the program reads gives the same rows on both systems: the workbook above
// as SheetJS saves it in each, under names that say nothing of the format.
TEST_F(MismosBytesEnWindows, FilasDeCadaFormato) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    EscribirLibro(dir_.Ruta() / "compartidas.xlsx", Forma::Compartidas);
    for (const char* formato :
         {"xlsb", "biff5", "biff4", "biff2", "ods", "fods", "xlml", "html", "sylk", "dif"}) {
        SCOPED_TRACE(formato);
        const std::string libro = dir_.Archivo(std::string("libro-") + formato + ".dat");
        const std::string orden = "node '" + prueba::CarpetaEscritoresNpm() +
                                  "/escribir_libro.js' " + formato + " '" + libro + "' --desde '" +
                                  dir_.Archivo("compartidas.xlsx") + "'";
        ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
        const auto [linux, windows] = Ambos({"leer", libro});
        EXPECT_EQ(linux.codigo, 0) << linux.errores;
        EXPECT_GT(linux.salida.size(), 100u);
        EXPECT_EQ(windows.codigo, linux.codigo) << windows.errores;
        EXPECT_EQ(windows.errores, linux.errores);
        EXPECT_EQ(windows.salida, linux.salida);
    }
}

// What cannot be read stops with the same message on both systems.
TEST_F(MismosBytesEnWindows, MensajesDeLosLibrosQueNoSePuedenLeer) {
    using prueba_xls::Compuesto;
    using prueba_xls::Libro;
    using prueba_xls::Registro;
    using prueba_xls::U16;
    // Text is read as a .csv; bytes that are neither text nor a workbook are refused, and so is
    // text in UTF-16.
    dir_.Escribir("binario.xlsx", std::string("Pais\0Ciudad\x01", 12));
    dir_.Escribir("utf16.xls", std::string("\xFF\xFE<\0h\0t\0m\0l\0>\0\r\0\n\0", 18));
    dir_.Escribir("vacío.xls", "");
    dir_.Escribir("cifrado.xlsx", Compuesto({{"EncryptionInfo", std::string(200, 'i')},
                                             {"EncryptedPackage", std::string(5000, 'e')}}));
    dir_.Escribir(
        "clave.xls",
        Compuesto({{"Workbook", Libro({Registro(0x002F, U16(1) + std::string(52, '\0'))}, {})}}));
    dir_.Escribir("roto.xlsx", "PK\x03\x04 no es un zip");
    fs::create_directory(dir_.Ruta() / "carpeta.xlsx");
    for (const char* nombre : {"no-existe.xlsx", "binario.xlsx", "utf16.xls", "vacío.xls",
                               "cifrado.xlsx", "clave.xls", "roto.xlsx", "carpeta.xlsx"}) {
        SCOPED_TRACE(nombre);
        const auto [linux, windows] = Ambos({"leer", dir_.Archivo(nombre)});
        EXPECT_EQ(linux.codigo, 1);
        EXPECT_NE(linux.errores, "");
        EXPECT_EQ(windows.codigo, linux.codigo);
        EXPECT_EQ(windows.errores, linux.errores);
        EXPECT_EQ(windows.salida, linux.salida);
    }
}

// Workbooks saved with a password (officecrypto-tool) read the same on both systems, with the
// password that opens without asking, with --clave, and refused the same without it or with a
// wrong one: the Windows build's Nettle against Debian's.
TEST_F(MismosBytesEnWindows, LibrosConClave) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const std::string manifiesto = R"([["MANIFIESTO"], null, null, null,
      ["123", null, null, "4567-8901", null, "SCL", null, null, "IMPORTADORA ÑANDÚ SA", null, 12,
       345.5, "REPUESTOS Łódź", "EXPORTADORA", "CL"],
      ["NIL", null, null, "555", null, null, null, null, "CONSIG", null, 3, 0.0625, "ROPA 日本",
       "SHIPPER", "AR"]])";
    struct Caso {
        const char* nombre;
        const char* clave;
        const char* cifrado;
        std::vector<std::string> opciones;
        int codigo;
    };
    const Caso casos[] = {
        {"agil.xlsx", "VelvetSweatshop", "agile", {}, 0},
        {"estandar.xlsx", "VelvetSweatshop", "standard", {}, 0},
        {"agil-clave.xlsx", "contraseña ñ", "agile", {"--clave", "contraseña ñ"}, 0},
        {"estandar-clave.xlsx", "contraseña ñ", "standard", {"--clave", "contraseña ñ"}, 0},
        {"sin-clave.xlsx", "contraseña ñ", "agile", {}, 1},
        {"clave-mala.xlsx", "contraseña ñ", "standard", {"--clave", "contraseña n"}, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        ASSERT_TRUE(
            prueba::EscribirConNpm("xlsx", dir_.Archivo(c.nombre), manifiesto, c.clave, c.cifrado));
        std::vector<std::string> argumentos{"leer", dir_.Archivo(c.nombre)};
        argumentos.insert(argumentos.end(), c.opciones.begin(), c.opciones.end());
        const auto [linux, windows] = Ambos(argumentos);
        EXPECT_EQ(linux.codigo, c.codigo) << linux.errores;
        EXPECT_EQ(windows.codigo, linux.codigo) << windows.errores;
        EXPECT_EQ(windows.errores, linux.errores);
        EXPECT_EQ(windows.salida, linux.salida);
        if (c.codigo == 0) {
            EXPECT_GT(linux.salida.size(), 100u);
        }
    }
}

}  // namespace
}  // namespace manifiesto
