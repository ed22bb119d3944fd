#pragma once

#include <gtest/gtest.h>
#include <xlsxwriter.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace manifiesto::prueba {

// One cell of a manifest row: a column letter and a text or a number.
struct CeldaLibro {
    int columna;  // 0 = A
    std::string texto;
    double numero = 0;
    bool esNumero = false;
};
inline CeldaLibro Texto(char columna, std::string texto) {
    return {columna - 'A', std::move(texto)};
}
inline CeldaLibro Numero(char columna, double numero) {
    return {columna - 'A', {}, numero, true};
}

// Writes a one-sheet workbook with libxlsxwriter: a title in A1 and the rows from row 5 down.
inline void EscribirLibroXlsx(const std::filesystem::path& ruta,
                              const std::vector<std::vector<CeldaLibro>>& filas) {
    lxw_workbook* libro = workbook_new(ruta.string().c_str());
    ASSERT_NE(libro, nullptr);
    lxw_worksheet* hoja = workbook_add_worksheet(libro, nullptr);
    worksheet_write_string(hoja, 0, 0, "MANIFIESTO DE CARGA", nullptr);
    for (std::size_t i = 0; i < filas.size(); ++i) {
        const auto fila = static_cast<lxw_row_t>(4 + i);
        for (const auto& celda : filas[i]) {
            const auto columna = static_cast<lxw_col_t>(celda.columna);
            if (celda.esNumero)
                worksheet_write_number(hoja, fila, columna, celda.numero, nullptr);
            else
                worksheet_write_string(hoja, fila, columna, celda.texto.c_str(), nullptr);
        }
    }
    ASSERT_EQ(workbook_close(libro), LXW_NO_ERROR);
}

}  // namespace manifiesto::prueba
