/*
 * Builds BIFF streams in memory, runs them through xls::LectorHojaBiff and compares the cells, or
 * the error text, with what is expected. HojaDe wraps the reader: it pulls rows forward only as
 * far as a lookup needs, keeps a copy of each and turns the stored cell into a ValorCelda.
 * UnaCelda, MotivoDe and Ver reduce a whole stream to one value or one line of text that a table
 * of cases can hold. The record builders count rows and columns from 0 while HojaDe counts from 1,
 * so Numero(4, kD, x) is read back with Valor(5, 4).
 */
#include "import/xls/hoja_biff.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>

#include "base/error.h"
#include "import/tabla_textos.h"
#include "import/valor_celda.h"
#include "xls/biff_prueba.h"

namespace manifiesto {
namespace {

using namespace prueba_xls;
using Tipo = ValorCelda::Tipo;

// Column D (index 3) of the first data row (index 4) is where the walk starts reading.
constexpr std::uint16_t kD = 3;

// The first worksheet of a Workbook stream as the reader streams it, each cell as a value. A
// cell the workbook holds wrongly throws Error with its reason.
class HojaDe {
  public:
    explicit HojaDe(std::string flujo)
        : flujo_(FlujoEnMemoria(std::move(flujo))), lector_(*flujo_, compartidos_) {}

    // Row and column count from 1. A column outside the walk, or a row the sheet does not hold,
    // gives an empty value and not an error, so absent and empty cells look alike to the tests.
    ValorCelda Valor(std::int64_t fila, std::int64_t columna) {
        const int lugar = FilaLeida::Lugar(columna);
        // A negative place means the walk does not read this column; the return comes before any
        // row is read, so such a lookup does not move the reader.
        if (lugar < 0)
            return {};
        LeerHasta(static_cast<std::uint32_t>(fila));
        const auto it = filas_.find(static_cast<std::uint32_t>(fila));
        if (it == filas_.end())
            return {};
        const FilaLeida* leida = &it->second;
        const CeldaLeida& c = leida->celdas[static_cast<std::size_t>(lugar)];
        switch (c.tipo) {
            case CeldaLeida::Tipo::Vacia:
                return {};
            case CeldaLeida::Tipo::Texto:
                return {Tipo::Texto, 0, c.texto};
            // The index is resolved at lookup time and checked first, so a bad one throws only
            // when its cell is asked for. With two shared texts, index 2 is already out of range.
            case CeldaLeida::Tipo::Compartida:
                if (c.indice >= compartidos_.Cantidad())
                    throw Error("una celda remite a un texto compartido que no existe");
                return {Tipo::Texto, 0, std::string(compartidos_.Texto(c.indice))};
            case CeldaLeida::Tipo::Numero:
                return {Tipo::Numero, c.numero, ""};
            // The number stays a serial day count with the time as its fraction, such as 45000.5
            // for noon.
            case CeldaLeida::Tipo::Fecha:
                return {Tipo::Fecha, c.numero, ""};
            case CeldaLeida::Tipo::Booleano:
                return {Tipo::Booleano, c.numero, ""};
            case CeldaLeida::Tipo::Error:
                return {Tipo::Error, 0, ""};
            // The reader stores the reason in the cell's text instead of stopping, so the error
            // appears only when this cell is looked up and the others of its row can still be
            // read.
            case CeldaLeida::Tipo::Invalida:
                throw Error(c.texto);
        }
        return {};
    }
    // Goes by type and not by content: the number 0 or a formula's empty text counts as present,
    // while a formula with an empty result does not. Like Valor, it throws for a cell held
    // wrongly.
    bool Existe(std::int64_t fila, std::int64_t columna) {
        return Valor(fila, columna).tipo != Tipo::Vacio;
    }
    // The cells row `fila` holds in the walk's columns.
    std::size_t CantidadEnFila(std::int64_t fila) {
        std::size_t n = 0;
        // Sixteen columns are enough, since the last one the walk reads is column 15 (O).
        for (std::int64_t columna = 1; columna <= 16; ++columna)
            n += Existe(fila, columna) ? 1 : 0;
        return n;
    }
    // Reads the sheet to its end.
    void HastaElFinal() { LeerHasta(UINT32_MAX); }

  private:
    // Rows are kept as they come, for the tests to look them up in any order.
    void LeerHasta(std::uint32_t fila) {
        // Stops at the first row numbered `fila` or higher, so a missing row is noticed without
        // reading on. This relies on row numbers rising: a lower row that came later would not be
        // found by a lookup that had already stopped.
        while (!final_ && ultima_ < fila) {
            const FilaLeida* leida = lector_.Siguiente();
            if (leida == nullptr) {
                // Remembered so that later lookups past the last row do not call Siguiente again
                // after it returned null.
                final_ = true;
                break;
            }
            ultima_ = leida->numero;
            // The row is copied, so the map does not depend on the reader's pointer staying valid
            // after the next call. A second row with the same number would replace the first.
            filas_[leida->numero] = *leida;
        }
    }

    // Owned here and declared, like compartidos_, before lector_: members are initialised in
    // declaration order and destroyed in reverse, so both exist for the reader's whole life.
    std::unique_ptr<FlujoBytes> flujo_;
    TablaTextos compartidos_;
    xls::LectorHojaBiff lector_;
    std::map<std::uint32_t, FilaLeida> filas_;
    // Number of the last row taken from the reader, counted from 1; 0 means that none has been
    // read yet.
    std::uint32_t ultima_ = 0;
    bool final_ = false;
};

ValorCelda Valor(HojaDe& hoja, std::int64_t fila, std::int64_t columna) {
    return hoja.Valor(fila, columna);
}

// Reads back D5 alone, so `registro` must place its cell at row index 4, column index 3. The
// records in `despues` go right after it, which is where the STRING holding a formula's text
// belongs.
ValorCelda UnaCelda(const std::string& registro, const std::vector<std::string>& globales = {},
                    const std::vector<std::string>& despues = {}) {
    std::vector<std::string> celdas{registro};
    celdas.insert(celdas.end(), despues.begin(), despues.end());
    HojaDe hoja(LibroSimple(celdas, globales));
    return Valor(hoja, 5, 4);
}

// What opening the stream and reading the walk's cells of the first rows, then the whole sheet,
// stops on first.
std::string MotivoDe(const std::string& flujo) {
    // Building HojaDe is inside the try because opening the stream can already fail. The cells are
    // looked up one by one because merely reading rows does not raise the errors that Valor
    // throws; HastaElFinal then brings out damage further down the sheet.
    try {
        HojaDe hoja(flujo);
        for (std::int64_t fila = 1; fila <= 10; ++fila) {
            for (std::int64_t columna = 1; columna <= 15; ++columna)
                hoja.Valor(fila, columna);
        }
        hoja.HastaElFinal();
    } catch (const Error& e) {
        return e.what();
    }
    // An ordinary text instead of an exception, so a case that wrongly succeeds shows up as a
    // plain mismatch of strings.
    return "(sin error)";
}

// One cell record and the value it must give. The records are std::string because they contain NUL
// bytes, at which a C string would end. For texts, errors and empty cells `numero` is expected to
// be 0.
struct CasoValor {
    const char* nombre;
    std::string registro;
    std::vector<std::string> despues;
    Tipo tipo;
    double numero;
    std::string texto;
};

// In an RK, bit 1 marks a 30-bit integer and bit 0 a division by 100, so (1234 << 2) | 3 gives
// 12.34. Without bit 1 the upper 30 bits are those of a double: 0x40590000 is 100, and with bit 0
// set it becomes 1. The first argument of ResultadoEspecial picks the kind of formula result: 0
// text in a following STRING, 1 boolean, 2 error, 3 empty.
TEST(HojaBiff, CadaRegistroDeCeldaDaSuValor) {
    const std::vector<CasoValor> casos = {
        {"NUMBER", Numero(4, kD, 12.5), {}, Tipo::Numero, 12.5, ""},
        {"RK entero", Rk(4, kD, (123456u << 2) | 2), {}, Tipo::Numero, 123456, ""},
        {"RK entero negativo",
         Rk(4, kD, static_cast<std::uint32_t>(-7 * 4) | 2),
         {},
         Tipo::Numero,
         -7,
         ""},
        {"RK entero /100", Rk(4, kD, (1234u << 2) | 3), {}, Tipo::Numero, 12.34, ""},
        // 2.5 as a double is 0x4004000000000000: its upper 30 bits are the RK.
        {"RK doble", Rk(4, kD, 0x40040000u), {}, Tipo::Numero, 2.5, ""},
        {"RK doble /100", Rk(4, kD, 0x40590000u | 1), {}, Tipo::Numero, 1.0, ""},
        {"LABEL 8 bits", Etiqueta(4, kD, u"ñandú"), {}, Tipo::Texto, 0, "ñandú"},
        {"LABEL 16 bits", Etiqueta(4, kD, u"Ωmega €"), {}, Tipo::Texto, 0, "Ωmega €"},
        {"LABEL par sustituto",
         Etiqueta(4, kD, u"a\U0001F600b"),
         {},
         Tipo::Texto,
         0,
         "a\U0001F600b"},
        {"LABEL cortado en NUL",
         Etiqueta(4, kD, std::u16string(u"ab\0cd", 5)),
         {},
         Tipo::Texto,
         0,
         "ab"},
        {"booleano verdadero", BoolErr(4, kD, 1, false), {}, Tipo::Booleano, 1, ""},
        {"booleano falso", BoolErr(4, kD, 0, false), {}, Tipo::Booleano, 0, ""},
        {"error #N/A", BoolErr(4, kD, 0x2A, true), {}, Tipo::Error, 0, ""},
        {"error #DIV/0!", BoolErr(4, kD, 0x07, true), {}, Tipo::Error, 0, ""},
        {"fórmula número", Formula(4, kD, ResultadoNumero(-3.25)), {}, Tipo::Numero, -3.25, ""},
        {"fórmula booleano", Formula(4, kD, ResultadoEspecial(1, 1)), {}, Tipo::Booleano, 1, ""},
        {"fórmula error", Formula(4, kD, ResultadoEspecial(2, 0x0F)), {}, Tipo::Error, 0, ""},
        {"fórmula vacía", Formula(4, kD, ResultadoEspecial(3)), {}, Tipo::Vacio, 0, ""},
        {"fórmula texto",
         Formula(4, kD, ResultadoEspecial(0)),
         {Cadena(u"abc")},
         Tipo::Texto,
         0,
         "abc"},
        // SHRFMLA may stand between FORMULA and its STRING.
        {"fórmula texto tras SHRFMLA",
         Formula(4, kD, ResultadoEspecial(0)),
         {Registro(0x04BC, std::string(10, '\0')), Cadena(u"xyz")},
         Tipo::Texto,
         0,
         "xyz"},
        {"fórmula texto vacío",
         Formula(4, kD, ResultadoEspecial(0)),
         {Cadena(u"")},
         Tipo::Texto,
         0,
         ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const ValorCelda v = UnaCelda(c.registro, {}, c.despues);
        EXPECT_EQ(v.tipo, c.tipo);
        // Compared with a tolerance of a few units in the last place, since results such as 12.34
        // come from a calculation.
        EXPECT_DOUBLE_EQ(v.numero, c.numero);
        EXPECT_EQ(v.texto, c.texto);
    }
}

TEST(HojaBiff, MulrkRepartePorColumnas) {
    // Columns C to F: the walk reads D and F only, so C and E are left out.
    std::string datos = U16(4) + U16(2);
    // Each column takes six bytes, an XF index and an RK. The integers 10 to 13 fall on C, D, E
    // and F, so D must give 11 and F 13; a slip of one column would show in the value.
    for (std::uint32_t i = 0; i < 4; ++i)
        datos += U16(0) + U32(((10 + i) << 2) | 2);
    // The record ends with the index of its last column: 2 + 4 - 1 = 5.
    datos += U16(5);
    HojaDe celdas(LibroSimple({Registro(0x00BD, datos)}));
    EXPECT_FALSE(celdas.Existe(5, 3));
    EXPECT_DOUBLE_EQ(Valor(celdas, 5, 4).numero, 11);
    EXPECT_FALSE(celdas.Existe(5, 5));
    EXPECT_DOUBLE_EQ(Valor(celdas, 5, 6).numero, 13);
    EXPECT_EQ(celdas.CantidadEnFila(5), 2u);
}

TEST(HojaBiff, SoloGuardaLasColumnasQueElRecorridoLee) {
    std::vector<std::string> registros;
    // Each cell holds its own column index, so column A holds 0. It must still count as present,
    // because Existe looks at the type.
    for (std::uint16_t col = 0; col < 20; ++col)
        registros.push_back(Numero(4, col, col));
    HojaDe celdas(LibroSimple(registros));
    std::vector<std::int64_t> guardadas;
    for (std::int64_t col = 1; col <= 20; ++col) {
        if (celdas.Existe(5, col))
            guardadas.push_back(col);
    }
    EXPECT_EQ(guardadas, (std::vector<std::int64_t>{1, 4, 6, 9, 11, 12, 13, 14, 15}));
}

TEST(HojaBiff, TextosCompartidosConContinuacionesQueCambianDeAncho) {
    // "abc" 8-bit in the SST record, "déf€" carried on in a CONTINUE that switches to 16 bits,
    // then a second string whose header starts a new CONTINUE (no options byte before it), and
    // a third with rich-text runs and phonetic data that cross a boundary.
    std::string sst = U32(3) + U32(3) + U16(7) + U8(0) + "abc";
    // A text split among its characters goes on with a new options byte, here 1 for 16 bits. The
    // length 7 counts characters across both records: "abc" and "déf€".
    std::string cont1 = U8(1);
    for (const char16_t c : std::u16string(u"déf€"))
        cont1 += U16(c);
    std::string cont2 = U16(2) + U8(0) + "xy";
    // Options 0x0C announce one formatting run and 3 bytes of phonetic data after the characters.
    // The run takes four bytes, two here and two at the start of the next CONTINUE. That one has
    // no options byte, because the split falls outside the characters; reading one there would
    // shift everything after it.
    cont2 += U16(3) + U8(0x0C) + U16(1) + U32(3) + "uvw" + U16(0);
    std::string cont3 = U16(0) + "PHO";
    // Joined into a single entry because each CONTINUE belongs to the record directly before it.
    const std::string globales = Registro(0x00FC, sst) + Registro(0x003C, cont1) +
                                 Registro(0x003C, cont2) + Registro(0x003C, cont3);
    HojaDe celdas(
        LibroSimple({TextoSst(4, 0, 0), TextoSst(4, 3, 1), TextoSst(4, 5, 2)}, {globales}));
    EXPECT_EQ(Valor(celdas, 5, 1).texto, "abcdéf€");
    EXPECT_EQ(Valor(celdas, 5, 4).texto, "xy");
    EXPECT_EQ(Valor(celdas, 5, 6).texto, "uvw");
}

TEST(HojaBiff, CadenaDeFormulaContinuada) {
    // The STRING announces four characters but holds two in 8 bits; the CONTINUE switches to 16
    // bits for the other two, as in the shared text table.
    const std::string cadena =
        Registro(0x0207, U16(4) + U8(0) + "ab") + Registro(0x003C, U8(1) + U16(u'ç') + U16(u'Ж'));
    const ValorCelda v = UnaCelda(Formula(4, kD, ResultadoEspecial(0)), {}, {cadena});
    EXPECT_EQ(v.texto, "abçЖ");
}

// The first Xf listed here has index 16, and the last argument of Numero names one of these
// indexes. The FORMAT records are listed after the XFs that refer to them, so an XF's kind depends
// on a code that comes later.
TEST(HojaBiff, FechasPorFormatoIntegradoOPropioY1904) {
    // XF 16: built-in 14 (date); XF 17: custom 164 "dd/mm/yyyy hh:mm"; XF 18: custom 165
    // "0.00" (a number, although id-wise it could be anything); XF 19: custom 166 with the
    // letters only in quotes; XF 20: built-in 4 (a number).
    const std::vector<std::string> globales = {Xf(14),
                                               Xf(164),
                                               Xf(165),
                                               Xf(166),
                                               Xf(4),
                                               Formato(164, u"dd/mm/yyyy hh:mm"),
                                               Formato(165, u"0.00"),
                                               Formato(166, u"0\" days\"")};
    const std::vector<std::string> celdas = {Numero(4, 0, 45000, 16),  Numero(4, 3, 45000.5, 17),
                                             Numero(4, 5, 45000, 18),  Numero(4, 8, 45000, 19),
                                             Numero(4, 10, 45000, 20), Numero(4, 11, 45000, 999)};
    HojaDe hoja(LibroSimple(celdas, globales));
    EXPECT_EQ(Valor(hoja, 5, 1).tipo, Tipo::Fecha);
    EXPECT_EQ(Valor(hoja, 5, 4).tipo, Tipo::Fecha);
    EXPECT_DOUBLE_EQ(Valor(hoja, 5, 4).numero, 45000.5);
    EXPECT_EQ(Valor(hoja, 5, 6).tipo, Tipo::Numero);
    EXPECT_EQ(Valor(hoja, 5, 9).tipo, Tipo::Numero);
    EXPECT_EQ(Valor(hoja, 5, 11).tipo, Tipo::Numero);
    EXPECT_EQ(Valor(hoja, 5, 12).tipo, Tipo::Numero);  // an XF the workbook lacks

    std::vector<std::string> g1904 = globales;
    // Turns on the 1904 date system, whose day count starts 1462 days later. Serial 45000
    // therefore becomes 46462 in a date cell, while the same number in a plain cell must not move.
    g1904.push_back(Registro(0x0022, U16(1)));
    HojaDe hoja1904(LibroSimple(celdas, g1904));
    EXPECT_DOUBLE_EQ(Valor(hoja1904, 5, 1).numero, 45000 + 1462);
    EXPECT_DOUBLE_EQ(Valor(hoja1904, 5, 6).numero, 45000);  // plain numbers stay
}

TEST(HojaBiff, LaPrimeraHojaDeCalculoSaltaGraficosMacrosYDialogos) {
    // This sheet's type and BOF are those of a worksheet; only the flag in this record tells it
    // from one, so a check of the BOUNDSHEET and BOF alone would pick it and give 3.
    const std::string dialogo = Registro(0x0081, U16(0x0010));
    const std::string flujo = Libro(
        {}, {HojaPrueba{2, 0x0020, {Numero(4, kD, 1)}}, HojaPrueba{1, 0x0040, {Numero(4, kD, 2)}},
             HojaPrueba{0, 0x0010, {dialogo, Numero(4, kD, 3)}},
             // A worksheet with an embedded chart substream whose records are not cells.
             HojaPrueba{0, 0x0010, {Numero(4, kD, 4), Bof(0x0020), Numero(4, 0, 99), Eof()}},
             HojaPrueba{0, 0x0010, {Numero(4, kD, 5)}}});
    HojaDe celdas(flujo);
    // The fourth sheet is the first real worksheet. The numbers 1, 2 and 3 would mean that a
    // chart, macro or dialog sheet was taken, and 5 that the right one was passed over.
    EXPECT_DOUBLE_EQ(Valor(celdas, 5, 4).numero, 4);
    // The 99 in column A belongs to the embedded chart, so the reader has to skip everything
    // between the nested BOF and its EOF.
    EXPECT_FALSE(celdas.Existe(5, 1));
}

TEST(HojaBiff, Biff5EnSuPaginaDeCodigos) {
    // Excel 95: LABEL text in the workbook's code page (1251, Cyrillic), 8-bit FORMAT codes.
    const std::string etiqueta =
        Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(3) + "\xCF\xF0\xE8");
    const std::string formato = Registro(0x041E, U16(164) + U8(10) + "dd/mm/yyyy");
    std::vector<std::string> globales = {Registro(0x0042, U16(1251))};
    // Sixteen filler XFs put the date XF at index 16, the one the cell names.
    for (int i = 0; i < 16; ++i)
        globales.push_back(Xf(0));
    globales.push_back(Xf(164));
    globales.push_back(formato);
    HojaDe celdas(
        Libro(globales, {HojaPrueba{0, 0x0010, {etiqueta, Numero(4, 0, 40000, 16)}}}, 0x0500));
    EXPECT_EQ(Valor(celdas, 5, 4).texto, "При");
    EXPECT_EQ(Valor(celdas, 5, 1).tipo, Tipo::Fecha);

    // Byte 0x80 is € in Windows-1252 but a control character in Latin-1, so this case fails if the
    // two are taken for the same.
    const std::string ansi = Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(2) + "\xF1\x80");
    HojaDe latin(Libro({Registro(0x0042, U16(1252))}, {HojaPrueba{0, 0x0010, {ansi}}}, 0x0500));
    EXPECT_EQ(Valor(latin, 5, 4).texto, "ñ€");
}

// Excel 2.x to 4.0 wrote the sheet's records alone: formats numbered by their order, BIFF2
// cells naming theirs in their attributes, BIFF3 and BIFF4 cells naming an XF.
std::string Atributos(std::uint16_t fila, std::uint16_t columna, std::uint8_t formato) {
    // A BIFF2 cell has three attribute bytes after row and column, and the second carries the
    // format's number. With no XF in between, `formato` is the position of a FORMAT record counted
    // from 0.
    return U16(fila) + U16(columna) + U8(0) + U8(formato) + U8(0);
}

// A value as a line, so that a failure shows both sides whole.
std::string Ver(const ValorCelda& v) {
    // Indexed by the numeric value of Tipo, so the names must follow the order of that
    // enumeration, and a new type needs a name here or the lookup would run past the array.
    static const char* const kTipos[] = {"vacío", "texto", "número", "fecha", "booleano", "error"};
    std::ostringstream linea;
    // Numbers print with the stream's default of six significant digits. That shows 45000.5 whole,
    // but values that differ only beyond the sixth digit would compare equal.
    linea << kTipos[static_cast<int>(v.tipo)] << " " << v.numero << " «" << v.texto << "»";
    return linea.str();
}

// The code has a one-byte length, so it can be at most 255 bytes long. No id is written: the first
// record is format 0 and the second format 1. Type 0x041E puts two more bytes before the length.
std::string FormatoPorOrden(std::uint16_t tipo, const std::string& codigo) {
    const std::string cadena = U8(static_cast<std::uint8_t>(codigo.size())) + codigo;
    return Registro(tipo, tipo == 0x041E ? U16(0) + cadena : cadena);
}

TEST(HojaBiff, HojasDeExcel2a4) {
    const std::string bof2 = Registro(0x0009, U16(2) + U16(0x10));
    // BIFF2 has its own record types and one-byte text lengths. Format 1 is the date, so the same
    // integer 45000 must come out as a number in D5 and as a date in A5. No code page is given,
    // and the label's bytes F1 and 80 must still read as ñ and €. The boolean record holds its
    // value first and then a flag that marks an error.
    const std::string biff2 =
        bof2 + FormatoPorOrden(0x001E, "General") + FormatoPorOrden(0x001E, "dd/mm/yyyy") +
        Registro(0x0002, Atributos(4, kD, 0) + U16(45000)) +
        Registro(0x0002, Atributos(4, 0, 1) + U16(45000)) +
        Registro(0x0003, Atributos(4, 5, 1) + Doble(45000.5)) +
        Registro(0x0004, Atributos(4, 8, 0) + U8(4) + "A\xF1o\x80") +
        Registro(0x0005, Atributos(4, 10, 0) + U8(1) + U8(0)) +
        Registro(0x0005, Atributos(4, 11, 0) + U8(0x2A) + U8(1)) +
        Registro(0x0006, Atributos(4, 12, 0) + ResultadoEspecial(0) + U8(0) + U8(0)) +
        Registro(0x0007, U8(3) + "abc") +
        Registro(0x0006, Atributos(4, 13, 1) + ResultadoNumero(2.5) + U8(0) + U8(0)) +
        Registro(0x0006, Atributos(4, 14, 0) + ResultadoEspecial(1, 1) + U8(0) + U8(0)) + Eof();

    // BIFF3: XF records of their own, cells as in later versions; a code page other than
    // Windows-1252.
    const std::string xf3 = Registro(0x0243, U8(0) + U8(0) + std::string(10, '\0'));
    // The second byte is the format's number, here 1 for "d-mmm-yy"; cells name this XF by its
    // position, which is also 1.
    const std::string xf3Fecha = Registro(0x0243, U8(0) + U8(1) + std::string(10, '\0'));
    // Labels and STRING have a two-byte length but no options byte, and the text follows code page
    // 1251. The RK in column F names the date XF, so the integer 45000 must become a date just as
    // the NUMBER in column A does.
    const std::string biff3 =
        Registro(0x0209, U16(3) + U16(0x10) + U16(0)) + Registro(0x0042, U16(1251)) +
        FormatoPorOrden(0x001E, "General") + FormatoPorOrden(0x001E, "d-mmm-yy") + xf3 + xf3Fecha +
        Numero(4, kD, 12.5, 0) + Numero(4, 0, 45000, 1) + Rk(4, 5, (45000u << 2) | 2, 1) +
        Registro(0x0204, U16(4) + U16(8) + U16(0) + U16(3) + "\xCF\xF0\xE8") +
        BoolErr(4, 10, 0, false) +
        Registro(0x0206, U16(4) + U16(12) + U16(0) + ResultadoEspecial(0) + U16(0) + U16(0)) +
        Registro(0x0207, U16(2) + "xy") + Eof();

    // BIFF4: FORMAT with two unused bytes first, 1904 dates, the Mac's code page as Excel names
    // it.
    const std::string xf4 = Registro(0x0443, U8(0) + U8(0) + std::string(10, '\0'));
    const std::string xf4Fecha = Registro(0x0443, U8(0) + U8(1) + std::string(10, '\0'));
    // The date cell holds serial 0, which the 1904 system turns into 1462. The formula's 7 has no
    // date format and stays as it is. Bytes 87 and 96 are "áñ" in the Mac's code page.
    const std::string biff4 =
        Registro(0x0409, U16(4) + U16(0x10) + U16(0)) + Registro(0x0042, U16(32768)) +
        Registro(0x0022, U16(1)) + FormatoPorOrden(0x041E, "General") +
        FormatoPorOrden(0x041E, "yyyy-mm-dd") + xf4 + xf4Fecha + Numero(4, 0, 0, 1) +
        Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(2) + "\x87\x96") +
        Registro(0x0406, U16(4) + U16(5) + U16(0) + ResultadoNumero(7) + U16(0) + U16(0)) + Eof();

    // An Excel 4.0 workbook: its globals name the sheets, which follow in that order.
    const std::string libro4 = Registro(0x0409, U16(4) + U16(0x0100) + U16(0)) +
                               Registro(0x008F, U32(0) + U16(0) + U8(7) + "Grafico") +
                               Registro(0x008F, U32(0) + U16(0) + U8(5) + "Carga") + Eof() +
                               Registro(0x0409, U16(4) + U16(0x0020) + U16(0)) + Numero(4, kD, 99) +
                               Eof() + Registro(0x0409, U16(4) + U16(0x10) + U16(0)) +
                               Numero(4, kD, 3) + Eof();

    {
        SCOPED_TRACE("BIFF2");
        HojaDe hoja(biff2);
        EXPECT_EQ(Ver(Valor(hoja, 5, 4)), Ver({Tipo::Numero, 45000, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 1)), Ver({Tipo::Fecha, 45000, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 6)), Ver({Tipo::Fecha, 45000.5, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 9)), Ver({Tipo::Texto, 0, "Año€"}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 11)), Ver({Tipo::Booleano, 1, ""}));
        EXPECT_EQ(Valor(hoja, 5, 12).tipo, Tipo::Error);
        EXPECT_EQ(Ver(Valor(hoja, 5, 13)), Ver({Tipo::Texto, 0, "abc"}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 14)), Ver({Tipo::Fecha, 2.5, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 15)), Ver({Tipo::Booleano, 1, ""}));
    }
    {
        SCOPED_TRACE("BIFF3");
        HojaDe hoja(biff3);
        EXPECT_EQ(Ver(Valor(hoja, 5, 4)), Ver({Tipo::Numero, 12.5, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 1)), Ver({Tipo::Fecha, 45000, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 6)), Ver({Tipo::Fecha, 45000, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 9)), Ver({Tipo::Texto, 0, "При"}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 11)), Ver({Tipo::Booleano, 0, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 13)), Ver({Tipo::Texto, 0, "xy"}));
    }
    {
        SCOPED_TRACE("BIFF4");
        HojaDe hoja(biff4);
        EXPECT_EQ(Ver(Valor(hoja, 5, 1)), Ver({Tipo::Fecha, 1462, ""}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 4)), Ver({Tipo::Texto, 0, "áñ"}));
        EXPECT_EQ(Ver(Valor(hoja, 5, 6)), Ver({Tipo::Numero, 7, ""}));
    }
    {
        SCOPED_TRACE("libro de Excel 4");
        const auto flujo = FlujoEnMemoria(libro4);
        TablaTextos compartidos;
        // The reader is used directly here because HojaDe does not expose the sheet's name.
        xls::LectorHojaBiff lector(*flujo, compartidos);
        EXPECT_EQ(lector.Nombre(), "Carga");
        const FilaLeida* fila = lector.Siguiente();
        ASSERT_NE(fila, nullptr);
        // Cells are stored by their place in the walk: column A is place 0 and D, the next column
        // read, is place 1.
        EXPECT_EQ(fila->celdas[1].numero, 3);
        EXPECT_EQ(lector.Siguiente(), nullptr);
    }
}

// The stream with the first BOUNDSHEET's offset made `offset`.
std::string ConHojaEn(std::string flujo, std::uint32_t offset) {
    // Walks the stream record by record instead of searching for the bytes 85 00, which could also
    // occur inside a record's data. Each header has four bytes, a type and a length with the low
    // byte first.
    for (std::size_t i = 0; i + 4 <= flujo.size();) {
        // Through unsigned char, because where char is signed the byte 0x85 would be negative,
        // never match, and spoil the lengths.
        const auto byte = [&](std::size_t j) { return static_cast<unsigned char>(flujo[j]); };
        if (byte(i) == 0x85 && byte(i + 1) == 0x00) {
            // The offset is the first field of the record's data. Four bytes replace four, so no
            // other position in the stream moves.
            flujo.replace(i + 4, 4, U32(offset));
            return flujo;
        }
        // Length bytes 34 01, for example, give 0x0134 = 308, and the next header is 312 bytes
        // further on.
        i += 4 + (byte(i + 2) | byte(i + 3) << 8);
    }
    // Marks the test as failed but does not stop it; the stream goes back unchanged.
    ADD_FAILURE() << "sin BOUNDSHEET";
    return flujo;
}

// What other writers leave wrong, read as the spreadsheet program reads it.
TEST(HojaBiff, RegistrosQueOtrosEscritoresDejanMal) {
    // The two sheets hold different numbers in D5, so the cases with a wrong offset can tell which
    // one was read: the expected 1 means that the reader still found the first sheet.
    const std::string dosHojas = Libro(
        {}, {HojaPrueba{0, 0x0010, {Numero(4, kD, 1)}}, HojaPrueba{0, 0x0010, {Numero(4, kD, 2)}}});
    // An SST whose first text goes on, after an empty CONTINUE or one holding only the options
    // byte, in the CONTINUE after it.
    const auto sstPartido = [](const std::string& enMedio) {
        // The first text announces five characters, with "ab" here and "cde" in the last CONTINUE,
        // which begins with an options byte of its own. A reader that took the middle record for
        // the end of the text, or missed the second options byte, would also misread "xyz" after
        // it.
        return Registro(0x00FC, U32(2) + U32(2) + U16(5) + U8(0) + "ab") + enMedio +
               Registro(0x003C, U8(0) + "cde" + TextoUnicode(u"xyz"));
    };
    // Each case damages one thing and must still give a value. A FORMAT that is cut short or runs
    // past its record leaves format 164 without a usable code, so the cell stays a number; an
    // empty FORMAT must not disturb built-in format 14, which stays a date. The literal "a\xF1"
    // "b" is written in two parts because a hexadecimal escape would otherwise take in the b.
    const struct {
        const char* nombre;
        std::string flujo;
        std::string esperado;  // D5, as Ver shows it
    } casos[] = {
        {"LABEL sin el byte de opciones",
         LibroSimple({Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(3) +
                                           "a\xF1"
                                           "b")}),
         Ver({Tipo::Texto, 0, "añb"})},
        {"FORMAT corto",
         LibroSimple({Numero(4, kD, 45000, 16)}, {Xf(164), Registro(0x041E, U16(164))}),
         Ver({Tipo::Numero, 45000, ""})},
        {"FORMAT que pasa su registro",
         LibroSimple({Numero(4, kD, 45000, 16)},
                     {Xf(164), Registro(0x041E, U16(164) + U16(200) + U8(0) + "dd/mm")}),
         Ver({Tipo::Numero, 45000, ""})},
        {"FORMAT sin datos",
         LibroSimple({Numero(4, kD, 45000, 16)}, {Xf(14), Registro(0x041E, "")}),
         Ver({Tipo::Fecha, 45000, ""})},
        {"SST seguida en un CONTINUE vacío",
         LibroSimple({TextoSst(4, kD, 0), TextoSst(4, 5, 1)}, {sstPartido(Registro(0x003C, ""))}),
         Ver({Tipo::Texto, 0, "abcde"})},
        {"SST seguida en un CONTINUE de un byte",
         LibroSimple({TextoSst(4, kD, 0)}, {sstPartido(Registro(0x003C, U8(0)))}),
         Ver({Tipo::Texto, 0, "abcde"})},
        {"SST con un byte suelto al final",
         LibroSimple({TextoSst(4, kD, 1)},
                     {Registro(0x00FC, U32(3) + U32(3) + TextoUnicode(u"a") + TextoUnicode(u"b")) +
                      Registro(0x003C, U8(0))}),
         Ver({Tipo::Texto, 0, "b"})},
        {"hoja en medio de su BOF",
         ConHojaEn(dosHojas, static_cast<std::uint32_t>(dosHojas.find(Bof(0x0010)) + 3)),
         Ver({Tipo::Numero, 1, ""})},
        {"hoja más allá del final", ConHojaEn(dosHojas, 0x00FFFFFF), Ver({Tipo::Numero, 1, ""})},
        {"página Mac Roman en BIFF5",
         Libro({Registro(0x0042, U16(10000))},
               {HojaPrueba{
                   0, 0x0010, {Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(2) + "\x87\x96")}}},
               0x0500),
         Ver({Tipo::Texto, 0, "áñ"})},
        {"página Mac de Europa Central en BIFF5",
         Libro(
             {Registro(0x0042, U16(10029))},
             {HojaPrueba{0,
                         0x0010,
                         {Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(3) + "\x84\x87\xFE")}}},
             0x0500),
         Ver({Tipo::Texto, 0, "ĄáĢ"})},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::string leido;
        // An exception becomes the text that is compared, so a failing case shows the reader's
        // reason and the cases after it still run.
        try {
            HojaDe hoja(c.flujo);
            leido = Ver(Valor(hoja, 5, 4));
        } catch (const Error& e) {
            leido = e.what();
        }
        EXPECT_EQ(leido, c.esperado);
    }
    // The second text of the table split by an empty CONTINUE follows the first.
    HojaDe hoja(
        LibroSimple({TextoSst(4, kD, 0), TextoSst(4, 5, 1)}, {sstPartido(Registro(0x003C, ""))}));
    EXPECT_EQ(Ver(Valor(hoja, 5, 6)), Ver({Tipo::Texto, 0, "xyz"}));
}

TEST(HojaBiff, LibrosQueNoSePuedenLeer) {
    const std::string hoja = LibroSimple({Numero(4, kD, 1)});
    // An EOF record is four bytes long, a type and a zero length, so cutting four bytes removes
    // exactly that record. Other cases append a damaged record to what is left.
    const std::string sinFin = hoja.substr(0, hoja.size() - 4);  // the sheet's EOF lost
    // Each stream breaks at one point and must give that point's own message. The 64 letters x
    // read as a header announce 0x7878 = 30840 bytes of data, hence the complaint about a record
    // past the end. The last case stores a NaN, with 0x7FF80000 as the upper half of the double.
    const struct {
        const char* nombre;
        std::string flujo;
        std::string motivo;
    } casos[] = {
        {"contraseña", Libro({Registro(0x002F, U16(1) + std::string(52, '\0'))}, {}),
         "el libro está protegido con contraseña; quítesela en Excel y vuelva a intentarlo"},
        {"texto compartido inexistente", LibroSimple({TextoSst(4, kD, 2)}, {Sst({u"a", u"b"})}),
         "una celda remite a un texto compartido que no existe"},
        {"hoja sin final", sinFin, "el libro está incompleto: la hoja no termina"},
        {"registro más allá del flujo", sinFin + U16(0x0203) + U16(200) + "corto",
         "un registro sobrepasa el final del libro"},
        {"cabecera partida", sinFin + "\x03", "un registro sobrepasa el final del libro"},
        {"sin hojas de cálculo", Libro({}, {HojaPrueba{2, 0x0020, {}}}),
         "el libro no tiene ninguna hoja de cálculo"},
        {"hoja fuera del libro",
         Libro({Registro(0x0085, U32(999999) + U16(0) + U8(1) + U8(0) + "X")}, {}),
         "una hoja está fuera del libro"},
        {"globales sin final", Bof(0x0005) + Xf(0), "el libro está incompleto"},
        {"vacío", "", "el libro está vacío"},
        {"no es BIFF", std::string(64, 'x'), "un registro sobrepasa el final del libro"},
        {"Excel 4 sin final", Registro(0x0409, U16(0) + U16(0x10) + U16(0)),
         "el libro está incompleto: la hoja no termina"},
        {"libro de Excel 4 sin hojas de cálculo",
         Registro(0x0409, U16(4) + U16(0x0100) + U16(0)) + Eof() +
             Registro(0x0409, U16(4) + U16(0x0020) + U16(0)) + Eof(),
         "el libro no tiene ninguna hoja de cálculo"},
        {"Excel 2 con contraseña", Registro(0x0009, U16(2) + U16(0x10)) + Registro(0x002F, U32(1)),
         "el libro está protegido con contraseña; quítesela en Excel y vuelva a intentarlo"},
        {"número corto", LibroSimple({Registro(0x0203, U16(4) + U16(kD))}),
         "un registro del libro está incompleto"},
        {"texto que pasa su registro",
         LibroSimple({Registro(0x0204, U16(4) + U16(kD) + U16(0) + U16(50) + U8(0) + "ab")}),
         "un registro termina antes que sus datos"},
        {"página de códigos desconocida",
         Libro({Registro(0x0042, U16(12345))}, {HojaPrueba{}}, 0x0500),
         "el libro usa la página de códigos 12345, que no se admite"},
        {"número no finito",
         LibroSimple({Registro(0x0203, U16(4) + U16(kD) + U16(0) + U32(0) + U32(0x7FF80000))}),
         "una celda tiene un número no válido"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        // Compared whole, so rewording a message in the reader means changing this table too.
        EXPECT_EQ(MotivoDe(c.flujo), c.motivo);
    }
}

// Whether the cells the walk reads come in the order of their rows, told before any row is read;
// the rows are then read from the top all the same.
TEST(HojaBiff, EnOrdenMiraSoloLasColumnasDelRecorrido) {
    // Covers columns B to D of row index 3 with the integers 0, 1 and 2. Only D is in the walk, so
    // that single value decides whether the record counts as going back up.
    const std::string mulrk = Registro(
        0x00BD, U16(3) + U16(1) + U16(0) + U32(2) + U16(0) + U32(6) + U16(0) + U32(10) + U16(3));
    // "En orden" means that no cell the walk reads lies in a row above one already seen. The cell
    // in column B goes back up from row 6 to row 4, but nobody reads it: the sheet stays in order,
    // and its row is not counted either, which leaves 1.
    const struct {
        const char* nombre;
        std::vector<std::string> celdas;
        bool enOrden;
        std::size_t filas = 0;  // read afterwards, when in order
    } casos[] = {
        {"vacía", {}, true, 0},
        {"filas que bajan", {Numero(4, kD, 1), Numero(4, 0, 2), Numero(6, kD, 3)}, true, 2},
        {"una fila que sube", {Numero(6, kD, 3), Numero(4, kD, 1)}, false},
        {"una columna que el recorrido no lee", {Numero(6, kD, 3), Numero(4, 1, 1)}, true, 1},
        {"un texto que sube", {Numero(6, kD, 3), Etiqueta(4, 12, u"x")}, false},
        {"un MULRK que sube por la columna D", {Numero(6, kD, 3), mulrk}, false},
        {"una fórmula que sube",
         {Numero(6, kD, 3), Formula(4, kD, ResultadoEspecial(0)), Cadena(u"abc")},
         false},
        {"los títulos tras los datos", {Numero(4, kD, 1), Etiqueta(0, 0, u"MANIFIESTO")}, false},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto flujo = FlujoEnMemoria(LibroSimple(c.celdas));
        TablaTextos compartidos;
        xls::LectorHojaBiff lector(*flujo, compartidos);
        // Asked before the first Siguiente, as it looks through the sheet in advance.
        EXPECT_EQ(lector.EnOrden(), c.enOrden);
        if (c.enOrden) {
            std::size_t filas = 0;
            // The full count shows that EnOrden left the reader at the first row; had it used up
            // the rows, fewer would come out here.
            while (lector.Siguiente() != nullptr)
                ++filas;
            EXPECT_EQ(filas, c.filas);
        }
    }
}

}  // namespace
}  // namespace manifiesto
