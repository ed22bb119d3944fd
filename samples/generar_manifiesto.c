/* Writes a cargo manifest workbook as the airlines send them: a title block in rows 1 to 4,
 * then one row per air waybill from row 5 down. Column A the airline prefix (or NIL for a
 * house waybill), D the number, F the city, I the consignee, K pieces, L weight, M the goods
 * (CONSOLIDATION on a consolidation's master row), N the shipper, O the country.
 *
 *   generar_manifiesto SALIDA.xlsx            the small sample of samples/
 *   generar_manifiesto SALIDA.xlsx FILAS      FILAS waybill rows, for the benchmark
 */
#include <stdio.h>
#include <stdlib.h>
#include <xlsxwriter.h>

/* Masivo indexes this list and the two below with values from 0 to 7, so each needs at least eight
   entries. */
static const char* kConsignatarios[] = {
    "TALVENOR LOGISTICA S.A.",   "IMPORTADORA DEL PLATA LTDA",  "FARMACIA CENTRAL MONTEVIDEO",
    "AGROINSUMOS RIVERA S.R.L.", "COOPERATIVA LECHERA DEL SUR", "ELECTRONICA POCITOS S.A.",
    "TIENDA INGLESA S.A.",       "LABORATORIO ROEMMERS URUGUAY"};
static const char* kEmbarcadores[] = {"VINA CONCHA Y TORO S.A.", "SALMONES AUSTRALES LTDA",
                                      "CODELCO CHILE",           "FRUTICOLA VALLE DEL ELQUI",
                                      "LAN CARGO SANTIAGO",      "EXPORTADORA ANDES SPA",
                                      "FALABELLA RETAIL S.A.",   "LABORATORIOS ANDROMACO"};
static const char* kMercaderias[] = {"VINO EMBOTELLADO",       "SALMON FRESCO REFRIGERADO",
                                     "REPUESTOS AUTOMOTRICES", "PRODUCTOS FARMACEUTICOS",
                                     "CEREZAS FRESCAS",        "EFECTOS PERSONALES",
                                     "CONFECCIONES TEXTILES",  "EQUIPOS ELECTRONICOS"};

/* The library counts rows and columns from 0, so row 3 here is row 4 of the sheet. */
static void Encabezado(lxw_worksheet* hoja, lxw_format* negrita) {
    worksheet_write_string(hoja, 0, 0, "MANIFIESTO DE CARGA", negrita);
    worksheet_write_string(hoja, 1, 0, "VUELO LA 1234  SCL - MVD  16/12/2026", NULL);
    /* The position in the array is the column: GUIA at index 3 lands in column D. The empty
       entries hold the place of columns without a title, and the loop skips them. */
    static const char* kTitulos[] = {"PREF",   "",      "",           "GUIA",          "",
                                     "CIUDAD", "",      "",           "CONSIGNATARIO", "",
                                     "BULTOS", "KILOS", "MERCADERIA", "EMBARCADOR",    "PAIS"};
    for (int c = 0; c < 15; ++c) {
        if (kTitulos[c][0] != '\0')
            worksheet_write_string(hoja, 3, (lxw_col_t)c, kTitulos[c], negrita);
    }
}

/* One waybill row; prefijo "NIL" for a house row. */
static void Fila(lxw_worksheet* hoja, lxw_row_t fila, const char* prefijo, const char* numero,
                 const char* ciudad, const char* consignatario, double bultos, double kilos,
                 const char* mercaderia, const char* embarcador, const char* pais) {
    /* These column numbers must agree with the positions in kTitulos, or the data would sit under
       the wrong title. */
    worksheet_write_string(hoja, fila, 0, prefijo, NULL);
    worksheet_write_string(hoja, fila, 3, numero, NULL);
    worksheet_write_string(hoja, fila, 5, ciudad, NULL);
    worksheet_write_string(hoja, fila, 8, consignatario, NULL);
    /* Pieces and weight go in as numeric cells, not as text. */
    worksheet_write_number(hoja, fila, 10, bultos, NULL);
    worksheet_write_number(hoja, fila, 11, kilos, NULL);
    worksheet_write_string(hoja, fila, 12, mercaderia, NULL);
    worksheet_write_string(hoja, fila, 13, embarcador, NULL);
    worksheet_write_string(hoja, fila, 14, pais, NULL);
}

static void Muestra(lxw_worksheet* hoja) {
    /* The serial carries a valid check digit: 1234567 divided by 7 leaves 5, its last digit. The
       next two numbers with prefix 045 follow the same rule, ending in 6 and 0. */
    Fila(hoja, 4, "045", "1234-5675", "SCL", "FARMACIA CENTRAL MONTEVIDEO", 12, 345.5,
         "PRODUCTOS FARMACEUTICOS", "LABORATORIOS ANDROMACO", "CL");
    /* A consolidation whose two house rows come right below it. Its figures are their sums: 1 + 2
       pieces and 12.5 + 39.5 = 52 kilos. */
    Fila(hoja, 5, "045", "1234-5686", "SCL", "IMPORTADORA DEL PLATA LTDA", 3, 52,
         "CONSOLIDATION AS PER ATTACHED MANIFEST", "LAN CARGO SANTIAGO", "CL");
    Fila(hoja, 6, "NIL", "SCL-000871", "SCL", "ELECTRONICA POCITOS S.A.", 1, 12.5,
         "EQUIPOS ELECTRONICOS", "FALABELLA RETAIL S.A.", "CL");
    Fila(hoja, 7, "NIL", "SCL-000872", "SCL", "TIENDA INGLESA S.A.", 2, 39.5,
         "CONFECCIONES TEXTILES", "FALABELLA RETAIL S.A.", "CL");
    /* A blank row, as airlines leave between blocks: the walk crosses it. */
    Fila(hoja, 9, "045", "1234-5690", "PUQ", "COOPERATIVA LECHERA DEL SUR", 40, 820,
         "SALMON FRESCO REFRIGERADO", "SALMONES AUSTRALES LTDA", "CL");
    /* Differs from the rows above in having no prefix and a blank instead of a hyphen in the
       number. */
    Fila(hoja, 10, "", "9876 5432", "MVD", "TALVENOR LOGISTICA S.A.", 1, 0.75, "EFECTOS PERSONALES",
         "EXPORTADORA ANDES SPA", "UY");
    /* The closing line stands apart from the waybills, with its label in the prefix column. */
    worksheet_write_string(hoja, 12, 0, "TOTAL", NULL);
    worksheet_write_number(hoja, 12, 11, 1269.25, NULL);
}

/* Repeats a block of ten rows: one consolidation, six house rows that belong to it and three
   direct waybills. The values depend only on the row counter, so the same FILAS gives the same
   rows. */
static void Masivo(lxw_worksheet* hoja, long filas) {
    char numero[32], casa[32];
    long consolidado = 0;
    for (long i = 0; i < filas; ++i) {
        const lxw_row_t fila = (lxw_row_t)(4 + i);
        const int k = (int)(i % 8);
        /* Whole pieces from 1 to 37. */
        const double bultos = (double)(1 + i % 37);
        /* Quarter-kilo steps from 0.5 to 1250.25, which a double holds exactly; i = 7 gives 1.75 +
           0.5 = 2.25. */
        const double kilos = (double)(i % 5000) / 4.0 + 0.5;
        if (i % 10 == 0) {
            /* The counter is split into two groups of four digits: i = 12340 gives "1001-2340". */
            snprintf(numero, sizeof numero, "%04ld-%04ld", 1000 + (i / 10000) % 9000, i % 10000);
            Fila(hoja, fila, "045", numero, "SCL", kConsignatarios[k], bultos, kilos,
                 "CONSOLIDATION AS PER ATTACHED MANIFEST", kEmbarcadores[k], "CL");
            /* Kept for the six rows that follow, whose numbers are built from it. */
            consolidado = i;
        } else if (i % 10 < 7) {
            /* Row 23 belongs to the consolidation at 20 and becomes "SCL-000020-3". */
            snprintf(casa, sizeof casa, "SCL-%06ld-%ld", consolidado, i % 10);
            Fila(hoja, fila, "NIL", casa, "SCL", kConsignatarios[k], bultos, kilos, kMercaderias[k],
                 kEmbarcadores[(k + 3) % 8], "CL");
        } else {
            /* Direct waybills use a blank as separator and start from 2000: i = 12347 gives "2001
               2347". */
            snprintf(numero, sizeof numero, "%04ld %04ld", 2000 + (i / 10000) % 8000, i % 10000);
            /* The shifts by 5 and 1, taken modulo 8, pair the names differently from the other
               branches while staying inside the lists. */
            Fila(hoja, fila, "145", numero, k % 2 ? "SCL" : "PUQ", kConsignatarios[(k + 5) % 8],
                 bultos, kilos, kMercaderias[(k + 1) % 8], kEmbarcadores[k], "CL");
        }
    }
}

/* Exit codes: 2 for wrong usage, 1 when the workbook cannot be created or saved, 0 when it is
   written. */
int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        fprintf(stderr, "Uso: generar_manifiesto SALIDA.xlsx [FILAS]\n");
        return 2;
    }
    lxw_workbook* libro = workbook_new(argv[1]);
    if (libro == NULL)
        return 1;
    lxw_worksheet* hoja = workbook_add_worksheet(libro, "Manifiesto");
    lxw_format* negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    Encabezado(hoja, negrita);
    if (argc == 3) {
        /* A FILAS that does not begin with a number is read as 0, and the workbook then holds just
           its heading. */
        Masivo(hoja, strtol(argv[2], NULL, 10));
    } else {
        Muestra(hoja);
    }
    /* Closing is what writes the file and frees the workbook with its sheet and format, so a path
       that cannot be written shows up here. */
    return workbook_close(libro) == LXW_NO_ERROR ? 0 : 1;
}
