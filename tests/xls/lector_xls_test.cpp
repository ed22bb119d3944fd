#include "import/xls/lector_xls.h"

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

#include "apoyo/directorio_temporal.h"
#include "apoyo/escritor_npm.h"
#include "apoyo/filas.h"
#include "apoyo/memoria_limitada.h"
#include "apoyo/ssconvert.h"
#include "base/error.h"
#include "import/abrir_libro.h"
#include "import/celdas_leidas.h"
#include "import/leer_manifiesto.h"
#include "import/progreso_lectura.h"
#include "import/sumidero_guias.h"
#include "import/valor_celda.h"
#include "import/xls/archivo_compuesto.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba_xls;
using Tipo = ValorCelda::Tipo;

// Columns as the walk counts them.
constexpr int A = 1, D = 4, F = 6, I = 9, K = 11, L = 12, M = 13, N = 14, O = 15;
constexpr int kColumnas[] = {A, D, F, I, K, L, M, N, O};

// What a cell of the fixture holds, as the .xlsx form holds it.
struct Esperada {
    int fila;
    int columna;
    ValorCelda valor;
};

ValorCelda Texto(std::string t) {
    return {Tipo::Texto, 0, std::move(t)};
}
ValorCelda Numero(double n) {
    return {Tipo::Numero, n, ""};
}
ValorCelda Fecha(double n) {
    return {Tipo::Fecha, n, ""};
}
ValorCelda Booleano(bool b) {
    return {Tipo::Booleano, b ? 1.0 : 0.0, ""};
}
ValorCelda ErrorDe(std::string t) {
    return {Tipo::Error, 0, std::move(t)};
}

// Texts long and many enough that the shared-string table spills into CONTINUE records, some
// of them with characters beyond Latin-1 so that the 8/16-bit switch happens at boundaries.
std::string TextoLargo(int i) {
    std::string t = "Descripción número " + std::to_string(i) + " ";
    if (i % 3 == 0)
        t += "Ωμέγα ";
    if (i % 5 == 0)
        t += "日本語 ";
    t += std::string(static_cast<std::size_t>(20 + i % 37), static_cast<char>('a' + i % 26));
    return t;
}

constexpr int kFilasGuia = 700;

// Builds the manifest workbook with libxlsxwriter and returns what each kept cell holds.
std::vector<Esperada> EscribirManifiesto(const std::string& ruta) {
    std::vector<Esperada> esperadas;
    lxw_workbook* libro = workbook_new(ruta.c_str());
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Manifiesto");
    workbook_add_worksheet(libro, "Otra");
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format* fechaHora = workbook_add_format(libro);
    format_set_num_format(fechaHora, "yyyy-mm-dd hh:mm:ss");
    lxw_format* hora = workbook_add_format(libro);
    format_set_num_format(hora, "hh:mm");
    lxw_format* ceros = workbook_add_format(libro);
    format_set_num_format(ceros, "000");
    lxw_format* integrado = workbook_add_format(libro);
    format_set_num_format_index(integrado, 14);

    auto texto = [&](int fila, int col, const std::string& t) {
        worksheet_write_string(hoja, static_cast<lxw_row_t>(fila - 1),
                               static_cast<lxw_col_t>(col - 1), t.c_str(), nullptr);
        esperadas.push_back({fila, col, Texto(t)});
    };
    auto numero = [&](int fila, int col, double n, lxw_format* formato, ValorCelda v) {
        worksheet_write_number(hoja, static_cast<lxw_row_t>(fila - 1),
                               static_cast<lxw_col_t>(col - 1), n, formato);
        esperadas.push_back({fila, col, v});
    };

    texto(1, A, "MANIFIESTO DE CARGA");
    texto(4, D, "AWB");
    // A direct row with every kind of value.
    texto(5, A, "057");
    texto(5, D, "123-4567 8");
    numero(5, F, 7, ceros, Numero(7));
    numero(5, I, 12.5, nullptr, Numero(12.5));
    numero(5, K, 1e15, nullptr, Numero(1e15));
    numero(5, L, 0.00001, nullptr, Numero(0.00001));
    texto(5, M, "ZAPATOS ñandú € Ωmega 日本 \U0001F600");
    numero(5, N, -123456789012345678.0, nullptr, Numero(-123456789012345678.0));
    numero(5, O, 45000, fecha, Fecha(45000));
    // Dates and times, booleans, formulas with cached results.
    texto(6, A, "045");
    texto(6, D, "999-111");
    texto(6, M, "CONSOLIDATED CARGO");
    numero(6, F, 45000.75, fechaHora, Fecha(45000.75));
    numero(6, I, 0.5, hora, Fecha(0.5));
    numero(6, K, 40000, integrado, Fecha(40000));
    worksheet_write_boolean(hoja, 5, K, 1, nullptr);  // column L
    esperadas.push_back({6, L, Booleano(true)});
    worksheet_write_boolean(hoja, 5, N - 1, 0, nullptr);
    esperadas.push_back({6, N, Booleano(false)});
    worksheet_write_formula_num(hoja, 5, O - 1, "=2*3.5", nullptr, 7);
    esperadas.push_back({6, O, Numero(7)});
    texto(7, A, "NIL");
    texto(7, D, "H-0001");
    worksheet_write_formula_str(hoja, 6, F - 1, "=\"CL\"&\"-\"&\"SCL\"", nullptr, "CL-SCL");
    esperadas.push_back({7, F, Texto("CL-SCL")});
    worksheet_write_formula(hoja, 6, I - 1, "=1/0", nullptr);
    esperadas.push_back({7, I, ErrorDe("#DIV/0!")});
    worksheet_write_formula(hoja, 6, K - 1, "=NA()", nullptr);
    esperadas.push_back({7, K, ErrorDe("#N/A")});
    worksheet_write_formula(hoja, 6, L - 1, "=1=1", nullptr);
    esperadas.push_back({7, L, Booleano(true)});
    texto(7, M, std::string(9000, 'x') + "fin");  // one string longer than a record
    // House rows with long, varied descriptions.
    for (int i = 0; i < kFilasGuia; ++i) {
        const int fila = 8 + i;
        texto(fila, A, "NIL");
        texto(fila, D, "H-" + std::to_string(1000 + i));
        texto(fila, M, TextoLargo(i));
        numero(fila, L, 10 + i * 0.25, nullptr, Numero(10 + i * 0.25));
        texto(fila, O, "UY");
    }
    // Columns the walk never reads stay out of the reader.
    worksheet_write_string(hoja, 4, 1, "columna B", nullptr);
    worksheet_write_string(hoja, 4, 20, "columna U", nullptr);
    if (workbook_close(libro) != LXW_NO_ERROR)
        throw std::runtime_error("libxlsxwriter");
    return esperadas;
}

// gnumeric's ssconvert: Gnumeric_Excel:excel_biff8 (Excel 97-2003) or excel_biff7 (Excel 95).
// libxlsxwriter stores 0 as the result of a formula written without one; --recalc makes the
// .xls hold what a spreadsheet program computes (errors and booleans among them).
void Convertir(const std::string& de, const std::string& a, const std::string& formato) {
    const std::string orden = "ssconvert --recalc --export-type=Gnumeric_Excel:" + formato + " '" +
                              de + "' '" + a + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(orden.c_str()), 0) << orden;
}

std::string TextoO(prueba::LibroLeido& fuente, int fila, int columna) {
    try {
        return fuente.Texto(fila, columna);
    } catch (const Error& e) {
        return std::string("<error> ") + e.what();
    }
}

// An error value reads as the automation's message and the place of the cell.
std::string TextoEsperado(const Esperada& e, const ConfiguracionRegional& regional) {
    try {
        return TextoDeValor(e.valor, regional);
    } catch (const Error&) {
        return "<error> " + std::string(ErrorValorCelda("Manifiesto", e.fila, e.columna).what());
    }
}

class LibroConvertido : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!prueba::HaySsconvert())
            GTEST_SKIP() << prueba::kSinSsconvert;
        xlsx_ = carpeta_.Archivo("manifiesto.xlsx");
        xls_ = carpeta_.Archivo("manifiesto.xls");
        esperadas_ = EscribirManifiesto(xlsx_);
        Convertir(xlsx_, xls_, "excel_biff8");
    }

    prueba::DirectorioTemporal carpeta_;
    std::string xlsx_;
    std::string xls_;
    std::vector<Esperada> esperadas_;
};

TEST_F(LibroConvertido, CadaCeldaDaElMismoTextoQueEnElLibroOriginal) {
    for (const ConfiguracionRegional& regional :
         {ConfiguracionRegional{}, ConfiguracionRegional{"d/M/yyyy", "/", ",", "H:mm"}}) {
        prueba::LibroLeido fuente(AbrirLibroXls(xls_, regional));
        std::map<std::pair<int, int>, std::string> esperados;
        for (const auto& e : esperadas_) {
            esperados[{e.fila, e.columna}] = TextoEsperado(e, regional);
        }
        for (int fila = 1; fila <= 8 + kFilasGuia + 2; ++fila) {
            for (const int col : kColumnas) {
                const auto i = esperados.find({fila, col});
                EXPECT_EQ(TextoO(fuente, fila, col), i == esperados.end() ? "" : i->second)
                    << "fila " << fila << " columna " << col;
            }
        }
        EXPECT_EQ(fuente.Texto(5, 2), "");   // column B is never kept
        EXPECT_EQ(fuente.Texto(5, 21), "");  // nor U
    }
}

// Both forms written by the same program from the same workbook, so that formulas hold the
// same computed results: the .xls reader and the .xlsx reader must give the same texts, the
// same errors and the same list.
TEST_F(LibroConvertido, MismosTextosYMismaListaQueElLectorDeXlsx) {
    const std::string recalculado = carpeta_.Archivo("recalculado.xlsx");
    Convertir(xlsx_, recalculado, "xlsx2");
    for (const ConfiguracionRegional& regional :
         {ConfiguracionRegional{}, ConfiguracionRegional{"d/M/yyyy", "/", ",", "H:mm"}}) {
        prueba::LibroLeido deXlsx(AbrirLibro(recalculado, regional));
        prueba::LibroLeido deXls(
            AbrirLibro(xls_, regional));  // told by its first bytes, not its name
        // Rows 1 to 4 are never read by the walk; the .xlsx reader does not keep them.
        for (int fila = 5; fila <= 8 + kFilasGuia + 2; ++fila) {
            for (const int col : kColumnas) {
                EXPECT_EQ(TextoO(deXls, fila, col), TextoO(deXlsx, fila, col))
                    << "fila " << fila << " columna " << col;
            }
        }
    }
    auto lista = [](const std::string& ruta) {
        FilasEnMemoria l;
        try {
            LeerManifiesto(*AbrirLibro(ruta, ConfiguracionRegional{}), l);
        } catch (const Error&) {
        }
        return l.filas;
    };
    const auto filasXls = lista(xls_);
    const auto filasXlsx = lista(recalculado);
    ASSERT_EQ(filasXls.size(), filasXlsx.size());
    for (std::size_t i = 0; i < filasXls.size(); ++i) {
        EXPECT_EQ(filasXls[i], filasXlsx[i]) << i;
    }
}

TEST_F(LibroConvertido, ElRecorridoDelManifiesto) {
    auto fuente = AbrirLibroXls(xls_, ConfiguracionRegional{});
    FilasEnMemoria lista;
    EXPECT_THROW(LeerManifiesto(*fuente, lista), Error);
    // Row 5 direct; row 6 a consolidation; row 7 a house row whose column I holds an error:
    // the walk stops there with the row unticked.
    ASSERT_EQ(lista.filas.size(), 2u);
    EXPECT_EQ(lista.filas[0].Titulo(), "0571234567 8");
    EXPECT_TRUE(lista.filas[0].Marcada());
    EXPECT_EQ(lista.filas[0].SubItem(0), "15/03/2023");
    EXPECT_EQ(lista.filas[0].SubItem(1), "7");
    EXPECT_EQ(lista.filas[0].SubItem(2), "0571234567 8");
    EXPECT_EQ(lista.filas[0].SubItem(4), "1E+15");
    EXPECT_EQ(lista.filas[0].SubItem(5), "0.00001");
    EXPECT_EQ(lista.filas[0].SubItem(6), "ZAPATOS ñandú € Ωmega 日本 \U0001F600");
    EXPECT_EQ(lista.filas[0].SubItem(7), "-1.23456789012346E+17");
    EXPECT_EQ(lista.filas[1].Titulo(), "H0001");
    EXPECT_FALSE(lista.filas[1].Marcada());
    EXPECT_EQ(lista.filas[1].CantidadSubItems(), 3);
    EXPECT_EQ(lista.filas[1].SubItem(1), "CL-SCL");
    EXPECT_EQ(lista.filas[1].SubItem(2), "045999111");
}

// Every row the workbook's source gives, with the texts of the walk's columns ("<error>" for a
// cell that fails), then what reading the rows threw; and the walk's list, kept when it stops.
std::string Volcado(const std::string& ruta) {
    std::string volcado;
    try {
        auto fuente = AbrirLibro(ruta, ConfiguracionRegional{});
        while (FilaHoja* fila = fuente->Siguiente()) {
            volcado += std::to_string(fila->Numero()) + ":";
            for (const int columna : kColumnas) {
                try {
                    volcado += std::string(fila->Texto(columna)) + "|";
                } catch (const Error&) {
                    volcado += "<error>|";
                }
            }
            volcado += "\n";
        }
    } catch (const Error& e) {
        volcado += e.what();
    }
    return volcado;
}

std::vector<FilaGuia> Lista(const std::string& ruta) {
    FilasEnMemoria lista;
    try {
        LeerManifiesto(*AbrirLibro(ruta, ConfiguracionRegional{}), lista);
    } catch (const Error&) {
    }
    return lista.filas;
}

// A BIFF record as it sits in a stream: its type, and its bytes with the header.
struct RegistroBiff {
    std::uint16_t tipo;
    std::string bytes;
};

std::vector<RegistroBiff> Registros(const std::string& flujo) {
    std::vector<RegistroBiff> registros;
    for (std::size_t i = 0; i + 4 <= flujo.size();) {
        const auto tipo = static_cast<std::uint16_t>(static_cast<unsigned char>(flujo[i]) |
                                                     static_cast<unsigned char>(flujo[i + 1]) << 8);
        const std::size_t largo = static_cast<unsigned char>(flujo[i + 2]) |
                                  static_cast<unsigned char>(flujo[i + 3]) << 8;
        registros.push_back({tipo, flujo.substr(i, 4 + largo)});
        i += 4 + largo;
    }
    return registros;
}

// A cell as the sheet's records hold it: its record and the STRING, CONTINUE or shared-formula
// records that carry it on, which must stay behind it.
struct CeldaBiff {
    std::uint16_t fila;
    std::uint16_t columna;
    std::string bytes;
};

bool EsRegistroDeCelda(std::uint16_t tipo) {
    switch (tipo) {
        case 0x00FD:  // LABELSST
        case 0x0204:  // LABEL
        case 0x00D6:  // RSTRING
        case 0x0203:  // NUMBER
        case 0x027E:  // RK
        case 0x00BD:  // MULRK
        case 0x0205:  // BOOLERR
        case 0x0006:  // FORMULA
            return true;
        default:
            return false;
    }
}

// The Workbook stream with the first worksheet's cells put in another order by `cambio`: the
// cells are taken out where they were and written, reordered, where the first of them was, so
// the sheet keeps its size and the workbook's offsets stay right.
std::string CeldasMovidas(const std::string& flujo,
                          const std::function<void(std::vector<CeldaBiff>&)>& cambio) {
    const std::vector<RegistroBiff> registros = Registros(flujo);
    std::string antes;
    std::string resto;
    std::vector<CeldaBiff> celdas;
    bool enHoja = false;
    for (std::size_t i = 0; i < registros.size(); ++i) {
        const RegistroBiff& r = registros[i];
        if (r.tipo == 0x0809 && r.bytes.size() >= 8 && r.bytes[6] == 0x10 && r.bytes[7] == 0)
            enHoja = true;
        if (enHoja && EsRegistroDeCelda(r.tipo)) {
            CeldaBiff celda{static_cast<std::uint16_t>(static_cast<unsigned char>(r.bytes[4]) |
                                                       static_cast<unsigned char>(r.bytes[5]) << 8),
                            static_cast<std::uint16_t>(static_cast<unsigned char>(r.bytes[6]) |
                                                       static_cast<unsigned char>(r.bytes[7]) << 8),
                            r.bytes};
            while (i + 1 < registros.size() &&
                   (registros[i + 1].tipo == 0x0207 || registros[i + 1].tipo == 0x003C ||
                    registros[i + 1].tipo == 0x04BC)) {
                celda.bytes += registros[++i].bytes;
            }
            celdas.push_back(std::move(celda));
            continue;
        }
        if (enHoja && r.tipo == 0x000A)
            enHoja = false;
        (celdas.empty() ? antes : resto) += r.bytes;
    }
    cambio(celdas);
    for (const CeldaBiff& c : celdas)
        antes += c.bytes;
    return antes + resto;
}

// Writers other than spreadsheet programs may put a column's cells after the later rows: the
// sheet ssconvert wrote, its cells then moved about, gives the rows and the list of the sheet as
// written.
TEST_F(LibroConvertido, CeldasFueraDeOrdenSeLeenEnOrden) {
    using Cambio = std::function<void(std::vector<CeldaBiff>&)>;
    const auto alFinal = [](std::function<bool(const CeldaBiff&)> mover) -> Cambio {
        return [mover](std::vector<CeldaBiff>& celdas) {
            std::stable_partition(celdas.begin(), celdas.end(),
                                  [&](const CeldaBiff& c) { return !mover(c); });
        };
    };
    const struct {
        const char* nombre;
        Cambio cambio;
    } casos[] = {
        {"la columna M tras todas las filas",
         alFinal([](const CeldaBiff& c) { return c.columna == M - 1; })},
        {"las columnas A y O tras todas las filas",
         alFinal([](const CeldaBiff& c) { return c.columna == A - 1 || c.columna == O - 1; })},
        {"la celda D5 tras cien filas",
         [](std::vector<CeldaBiff>& celdas) {
             const auto d5 = std::find_if(celdas.begin(), celdas.end(), [](const CeldaBiff& c) {
                 return c.fila == 4 && c.columna == D - 1;
             });
             const auto fila105 = std::find_if(celdas.begin(), celdas.end(),
                                               [](const CeldaBiff& c) { return c.fila == 105; });
             std::rotate(d5, d5 + 1, fila105);
         }},
        {"filas al revés",
         [](std::vector<CeldaBiff>& celdas) { std::reverse(celdas.begin(), celdas.end()); }},
    };
    const std::string esperado = Volcado(xls_);
    const std::vector<FilaGuia> lista = Lista(xls_);
    ASSERT_EQ(lista.size(), 2u);
    std::string flujo;
    {
        const ArchivoCompuesto compuesto(prueba::LeerArchivo(xls_));
        const auto workbook = compuesto.AbrirFlujo("Workbook");
        ASSERT_NE(workbook, nullptr);
        flujo.resize(static_cast<std::size_t>(workbook->Tamano()));
        ASSERT_EQ(workbook->Leer(0, flujo.data(), flujo.size()), flujo.size());
    }
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string movido = CeldasMovidas(flujo, c.cambio);
        ASSERT_EQ(movido.size(), flujo.size());
        ASSERT_NE(movido, flujo);
        const std::string ruta =
            carpeta_.Escribir("movido.xls", Compuesto({{"Workbook", movido}})).string();
        EXPECT_EQ(Volcado(ruta), esperado);
        EXPECT_EQ(Lista(ruta), lista);
    }
}

TEST_F(LibroConvertido, ArchivosDanadosSoloDanErroresConElNombreDelLibro) {
    const std::string bytes = prueba::LeerArchivo(xls_);
    ASSERT_GT(bytes.size(), 4096u);
    std::mt19937 azar(20261216);
    std::vector<std::string> variantes;
    for (std::size_t largo = 0; largo < bytes.size(); largo += 1021) {
        variantes.push_back(bytes.substr(0, largo));
    }
    for (int i = 0; i < 150; ++i) {
        std::string danado = bytes;
        const int cambios = 1 + static_cast<int>(azar() % 4);
        for (int c = 0; c < cambios; ++c) {
            danado[azar() % danado.size()] = static_cast<char>(azar());
        }
        variantes.push_back(std::move(danado));
    }
    const std::string ruta = carpeta_.Archivo("danado.xls");
    const std::string prefijo = "No se pudo leer el libro «" + ruta + "»: ";
    int errores = 0;
    for (const auto& v : variantes) {
        carpeta_.Escribir("danado.xls", v).string();
        try {
            prueba::LibroLeido fuente(AbrirLibroXls(ruta, ConfiguracionRegional{}));
            for (int fila = 1; fila <= 20; ++fila) {
                for (const int col : kColumnas)
                    TextoO(fuente, fila, col);
            }
        } catch (const Error& e) {
            ++errores;
            EXPECT_EQ(std::string(e.what()).rfind(prefijo, 0), 0u) << e.what();
        }
    }
    EXPECT_GT(errores, 0);
}

TEST(LectorXlsBiff5, Excel95EnSuPaginaDeCodigos) {
    if (!prueba::HaySsconvert())
        GTEST_SKIP() << prueba::kSinSsconvert;
    prueba::DirectorioTemporal carpeta;
    const std::string xlsx = carpeta.Archivo("viejo.xlsx");
    const std::string xls = carpeta.Archivo("viejo.xls");
    lxw_workbook* libro = workbook_new(xlsx.c_str());
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format* fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    worksheet_write_string(hoja, 4, 3, "Año ñandú €", nullptr);
    worksheet_write_number(hoja, 4, 0, 45000, fecha);
    worksheet_write_number(hoja, 4, 5, 12.5, nullptr);
    worksheet_write_formula_str(hoja, 4, 8, "=\"ab\"&\"ç\"", nullptr, "abç");
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);
    Convertir(xlsx, xls, "excel_biff7");

    prueba::LibroLeido fuente(AbrirLibroXls(xls, ConfiguracionRegional{}));
    EXPECT_EQ(fuente.Texto(5, D), "Año ñandú €");
    EXPECT_EQ(fuente.Texto(5, A), "15/03/2023");
    EXPECT_EQ(fuente.Texto(5, F), "12.5");
    EXPECT_EQ(fuente.Texto(5, I), "abç");
}

// Excel 2.x to 4.0 files as SheetJS writes them: BIFF2 cell records in all three, no formats
// (a date is its number) and text in one byte a character, letters beyond ASCII written "_".
// (gnumeric's ssconvert does not read back its BIFF2 texts, so the reference is the .xlsx
// SheetJS writes from the same rows.) Every cell the walk reads gives the .xlsx's text, the
// lists are the same, and a file renamed .txt is still told by its content.
TEST(LectorXlsBiff2a4, LoQueEscribeSheetJsDaLoMismoQueSuXlsx) {
    if (!prueba::HayEscritorNpm())
        GTEST_SKIP() << prueba::kSinEscritorNpm;
    const std::string filas = R"([["MANIFIESTO DE CARGA"], null, null, null,
        ["045", null, null, "1234-5675", null, "SCL", null, null, "FARMACIA CENTRAL", null, 12,
         345.5, "PRODUCTOS; FRIO", "LAB, ANDROMACO", "CL"],
        ["NIL", null, null, "HAWB1", null, 7, null, null, 1e15, null, -0.5, 0.0000125,
         {"formula": "\"RO\"&\"PA\"", "n": "ROPA"}, {"formula": "1+1", "n": 2}, true],
        ["NIL", null, null, "HAWB2", null, 45000, null, null, false, null, 123456,
         65536.5, "EQUIPOS", {"error": "#N/A"}, "AR"]])";
    // Rows 1 to 4 are never read by the walk; the .xlsx reader does not keep them.
    const auto desdeLaQuinta = [](std::string volcado) {
        while (volcado.size() > 1 && volcado[0] >= '1' && volcado[0] <= '4' && volcado[1] == ':')
            volcado.erase(0, volcado.find('\n') + 1);
        return volcado;
    };
    prueba::DirectorioTemporal carpeta;
    const std::string xlsx = carpeta.Archivo("manifiesto.xlsx");
    ASSERT_TRUE(prueba::EscribirConNpm("xlsx", xlsx, filas));
    const std::string esperado = Volcado(xlsx);
    ASSERT_NE(esperado.find("7:"), std::string::npos) << esperado;
    for (const char* formato : {"biff2", "biff3", "biff4"}) {
        SCOPED_TRACE(formato);
        const std::string ruta = carpeta.Archivo(std::string(formato) + ".txt");
        ASSERT_TRUE(prueba::EscribirConNpm(formato, ruta, filas));
        EXPECT_EQ(desdeLaQuinta(Volcado(ruta)), esperado);
        EXPECT_EQ(Lista(ruta), Lista(xlsx));
    }
}

// An Excel 2.x worksheet names no sheet: an error value names the one the spreadsheet program
// shows, the file's name without its extension.
TEST(LectorXlsBiff2a4, LaHojaSeLlamaComoElArchivo) {
    const std::string celda = U16(4) + U16(D - 1) + std::string(3, '\0');
    prueba::DirectorioTemporal carpeta;
    const std::string ruta = carpeta
                                 .Escribir("manifiesto viejo.xls",
                                           Registro(0x0009, U16(2) + U16(0x10)) +
                                               Registro(0x0005, celda + U8(0x2A) + U8(1)) + Eof())
                                 .string();
    FilasEnMemoria lista;
    try {
        LeerManifiesto(*AbrirLibro(ruta, ConfiguracionRegional{}), lista);
        ADD_FAILURE() << "se leyó un valor de error";
    } catch (const ErrorValorCelda& e) {
        EXPECT_EQ(e.Hoja(), "manifiesto viejo");
        EXPECT_EQ(NombreCelda(e.Fila(), e.Columna()), "D5");
    }
}

// What opening the workbook and reading its first cell the walk reads stops on.
std::string MotivoDe(const std::string& ruta) {
    try {
        prueba::LibroLeido(AbrirLibroXls(ruta, ConfiguracionRegional{})).Texto(5, D);
    } catch (const Error& e) {
        return e.what();
    }
    return "(sin error)";
}

TEST(LectorXls, LibrosArmadosAMano) {
    prueba::DirectorioTemporal carpeta;
    const std::string contrasena =
        carpeta
            .Escribir("clave año.xls",
                      Compuesto({{"Workbook", Libro({Registro(0x002F, U16(1) + U16(1) + U16(1) +
                                                                          std::string(48, '\0'))},
                                                        {})}}))
            .string();
    const std::string cifrado =
        carpeta
            .Escribir("cifrado.xlsx", Compuesto({{"EncryptionInfo", std::string(200, 'i')},
                                                 {"EncryptedPackage", std::string(5000, 'e')}}))
            .string();
    const std::string otro =
        carpeta.Escribir("documento.doc", Compuesto({{"WordDocument", std::string(600, 'w')}}))
            .string();
    const std::string texto = carpeta.Escribir("texto.xls", "A;B;C\n1;2;3\n").string();
    const std::string falta = carpeta.Archivo("no-existe.xls");
    const std::string fuera =
        carpeta
            .Escribir("fuera.xls",
                      Compuesto({{"Workbook", LibroSimple({TextoSst(4, 3, 7)}, {Sst({u"a"})})}}))
            .string();

    const struct {
        std::string ruta;
        std::string motivo;
    } casos[] = {
        // RC4 whose verifier no password makes: the password is asked for.
        {contrasena,
         "el libro está protegido con contraseña; hace falta la contraseña para abrirlo"},
        {cifrado,
         "el libro está protegido con contraseña; quítesela en Excel y vuelva a intentarlo"},
        {otro, "el archivo no contiene un libro de Excel"},
        {texto, "no es un libro de Excel"},
        {falta, "el archivo no existe"},
        {fuera, "una celda remite a un texto compartido que no existe"},
    };
    for (const auto& c : casos) {
        EXPECT_EQ(MotivoDe(c.ruta), "No se pudo leer el libro «" + c.ruta + "»: " + c.motivo);
    }
    // Opened by its content, whatever its name says, the encrypted package goes to the reader of
    // encrypted workbooks, which finds no encryption it knows in that description.
    try {
        AbrirLibro(cifrado, ConfiguracionRegional{});
        ADD_FAILURE() << "se abrió un libro cifrado";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "No se pudo leer el libro «" + cifrado +
                      "»: el libro está cifrado con una versión de cifrado desconocida "
                      "(26985.26985), que este programa no sabe descifrar");
    }
}

TEST(LectorXls, ValoresQueLosProgramasNoEscribenYFechas1904) {
    prueba::DirectorioTemporal carpeta;
    const std::string ruta =
        carpeta
            .Escribir(
                "a-mano.xls",
                Compuesto({{"Workbook",
                            LibroSimple({Formula(4, 3, ResultadoEspecial(2, 0x2A)),
                                         Formula(4, 0, ResultadoEspecial(1, 1)),
                                         Formula(4, 5, ResultadoEspecial(1, 0)),
                                         BoolErr(4, 8, 1, false), prueba_xls::Numero(4, 10, 0, 16),
                                         prueba_xls::Numero(4, 11, 1.5, 16)},
                                        {Xf(14), Registro(0x0022, U16(1))})}}))
            .string();
    prueba::LibroLeido fuente(AbrirLibroXls(ruta, ConfiguracionRegional{}));
    EXPECT_THROW(
        {
            try {
                fuente.Texto(5, D);
            } catch (const Error& e) {
                EXPECT_STREQ(e.what(),
                             "Could not convert variant of type (Dispatch) into type (OleStr)\n"
                             "Hoja A, celda D5");
                throw;
            }
        },
        Error);
    EXPECT_EQ(fuente.Texto(5, A), "-1");
    EXPECT_EQ(fuente.Texto(5, F), "0");
    EXPECT_EQ(fuente.Texto(5, I), "-1");
    // 1904 date system: serial 0 is 1 January 1904.
    EXPECT_EQ(fuente.Texto(5, K), "01/01/1904");
    EXPECT_EQ(fuente.Texto(5, L), "02/01/1904 12:00:00");
}

// The reader tells an observer how far it got and stops when asked, before any row.
TEST_F(LibroConvertido, ProgresoYCancelacion) {
    class Observador : public ProgresoLectura {
      public:
        explicit Observador(bool parar) : parar_(parar) {}
        void Avance(std::uint64_t hecho, std::uint64_t total) override {
            EXPECT_LE(hecho, total);
            ++avisos;
        }
        bool Cancelado() const override { return parar_; }
        int avisos = 0;

      private:
        bool parar_;
    };
    Observador mira(false);
    FilasEnMemoria lista;
    // The fixture's walk stops at an error value in row 7.
    EXPECT_THROW(LeerManifiesto(*AbrirLibro(xls_, ConfiguracionRegional{}, &mira), lista),
                 ErrorValorCelda);
    EXPECT_GE(mira.avisos, 1);
    Observador para(true);
    EXPECT_THROW(AbrirLibroXls(xls_, ConfiguracionRegional{}, &para), LecturaCancelada);
}

// A sheet damaged further down gives its rows up to the damage, then the reason: looking the
// sheet through for the order of its rows does not stop at the damage before them. (The row
// just before the damage is not known to be complete, and is not given.)
TEST(LectorXls, HojaDanadaMasAbajoDaSusFilasHastaElDano) {
    const std::string hoja =
        LibroSimple({Etiqueta(4, D - 1, u"1"), Etiqueta(5, D - 1, u"2"), Etiqueta(6, D - 1, u"3")});
    const std::string danada =
        hoja.substr(0, hoja.size() - 4) + U16(0x0203) + U16(200) + "corto";  // EOF lost
    prueba::DirectorioTemporal carpeta;
    const std::string ruta =
        carpeta.Escribir("danada.xls", Compuesto({{"Workbook", danada}})).string();
    FilasEnMemoria lista;
    try {
        LeerManifiesto(*AbrirLibro(ruta, ConfiguracionRegional{}), lista);
        ADD_FAILURE();
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "No se pudo leer el libro «" + ruta +
                                             "»: un registro sobrepasa el final del libro");
    }
    ASSERT_EQ(lista.filas.size(), 2u);
    EXPECT_EQ(lista.filas[0].Titulo(), "1");
    EXPECT_EQ(lista.filas[1].Titulo(), "2");
}

// A shared-string table declaring thirty million strings and holding more than the reader keeps:
// stopped at the table's limit, within a memory cap far below what the strings would take.
TEST(LectorXls, TablaDeTextosSinFin) {
    if (!prueba::kHayTopeDeMemoria)
        GTEST_SKIP() << "sin tope de memoria aquí";
    constexpr std::uint32_t kPresentes = (1u << 23) + 1;
    // Empty strings: a 16-bit count and an options byte each, in records of up to 8,224 bytes.
    std::string registros;
    std::string datos = U32(30'000'000) + U32(30'000'000);
    std::uint16_t tipo = 0x00FC;
    for (std::uint32_t i = 0; i < kPresentes; ++i) {
        if (datos.size() + 3 > 8224) {
            registros += Registro(tipo, datos);
            tipo = 0x003C;
            datos.clear();
        }
        datos += std::string(3, '\0');
    }
    registros += Registro(tipo, datos);
    prueba::DirectorioTemporal carpeta;
    const std::string ruta =
        carpeta
            .Escribir("textos.xls", Compuesto({{"Workbook", Libro({registros}, {HojaPrueba{}})}}))
            .string();
    EXPECT_EQ(prueba::EnProcesoConMemoria(std::uint64_t{256} << 20, [&] { return MotivoDe(ruta); }),
              "No se pudo leer el libro «" + ruta +
                  "»: la tabla de textos compartidos tiene más de 8388608 textos");
}

}  // namespace
}  // namespace manifiesto
