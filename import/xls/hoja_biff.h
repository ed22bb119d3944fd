#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/valor_celda.h"

namespace manifiesto::xls {

// The cells of a worksheet that the manifest walk can read (columns A D F I K L M N O), by row
// and column counted from 1. Other columns are never kept, so a wide sheet costs no memory; a
// cell takes 16 bytes and texts are held once (a shared string is not copied per cell).
class CeldasHoja {
  public:
    // `compartidos` is the size of the workbook's shared-string table, whose indices cells use
    // as they are; texts of the sheet's own come after them.
    explicit CeldasHoja(std::size_t compartidos = 0) : compartidos_(compartidos) {}

    static bool ColumnaLeida(std::uint32_t columna);

    std::uint32_t AgregarTexto(std::string texto);
    // Hands over the shared strings once the sheet is read (as many as the constructor said).
    void PonerCompartidos(std::vector<std::string> compartidos);
    void PonerTexto(std::uint32_t fila, std::uint32_t columna, std::uint32_t indice);
    void Poner(std::uint32_t fila, std::uint32_t columna, const ValorCelda& valor);
    std::size_t CantidadTextos() const { return textos_.size(); }

    // The cell's value; Vacio for a cell the sheet does not hold.
    ValorCelda Valor(std::int64_t fila, std::int64_t columna) const;
    bool Existe(std::int64_t fila, std::int64_t columna) const;
    std::size_t Cantidad() const;

  private:
    struct Celda {
        double numero = 0;
        std::uint32_t texto = 0;
        ValorCelda::Tipo tipo = ValorCelda::Tipo::Vacio;
        bool existe = false;
    };
    Celda* Lugar(std::uint32_t fila, std::uint32_t columna);
    const Celda* Buscar(std::int64_t fila, std::int64_t columna) const;

    std::vector<Celda> celdas_;  // nine per row, row 1 first
    std::size_t compartidos_;
    std::vector<std::string> textos_;  // the sheet's own until PonerCompartidos, then all
};

// The first worksheet (not a chart, macro or dialog sheet) of a BIFF8 "Workbook" or BIFF5
// "Book" stream. Numbers whose cell format is a date come back as dates in the 1900 date
// system. Throws Error with the reason in Spanish for a password-protected or malformed stream.
CeldasHoja LeerPrimeraHoja(std::string_view flujo);

}  // namespace manifiesto::xls
