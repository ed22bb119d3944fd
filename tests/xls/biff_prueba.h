#pragma once

// Hand-assembled BIFF8 record streams and OLE compound files, for the workbooks that no writer
// produces: cached errors and booleans, passwords, damaged containers.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace prueba_xls {

std::string U8(std::uint8_t v);
std::string U16(std::uint16_t v);
std::string U32(std::uint32_t v);
std::string Doble(double v);

std::string Registro(std::uint16_t tipo, const std::string& datos);

// BIFF8 text as XLUnicodeString: 16-bit count, options byte, characters (8-bit when every
// character is below U+0100, else UTF-16). `texto` is UTF-16.
std::string TextoUnicode(const std::u16string& texto);

// Record builders. Rows and columns count from 0 here, as the file does.
std::string Bof(std::uint16_t tipo, std::uint16_t version = 0x0600);
std::string Eof();
std::string Numero(std::uint16_t fila, std::uint16_t columna, double valor, std::uint16_t xf = 0);
std::string Rk(std::uint16_t fila, std::uint16_t columna, std::uint32_t rk, std::uint16_t xf = 0);
std::string TextoSst(std::uint16_t fila, std::uint16_t columna, std::uint32_t indice);
std::string Etiqueta(std::uint16_t fila, std::uint16_t columna, const std::u16string& texto);
std::string BoolErr(std::uint16_t fila, std::uint16_t columna, std::uint8_t valor, bool error);
// A FORMULA whose cached result is the eight given bytes.
std::string Formula(std::uint16_t fila, std::uint16_t columna, const std::string& resultado,
                    std::uint16_t xf = 0);
std::string ResultadoNumero(double valor);
// Special results: 0 text (STRING follows), 1 boolean, 2 error, 3 empty.
std::string ResultadoEspecial(std::uint8_t tipo, std::uint8_t valor = 0);
std::string Cadena(const std::u16string& texto);  // STRING
std::string Xf(std::uint16_t formato);
std::string Formato(std::uint16_t id, const std::u16string& codigo);
std::string Sst(const std::vector<std::u16string>& textos);

struct HojaPrueba {
    std::uint8_t tipoHoja = 0;           // BOUNDSHEET: 0 worksheet, 1 macro, 2 chart
    std::uint16_t tipoBof = 0x0010;      // BOF of its substream
    std::vector<std::string> registros;  // between its BOF and EOF
};

// A Workbook stream: BOF, the given global records (XF, FORMAT, SST...), one BOUNDSHEET per
// sheet, EOF, then the sheets.
std::string Libro(const std::vector<std::string>& globales, const std::vector<HojaPrueba>& hojas,
                  std::uint16_t version = 0x0600);
// The usual case: one worksheet, sixteen plain XF records and the given extra globals.
std::string LibroSimple(const std::vector<std::string>& celdas,
                        const std::vector<std::string>& globales = {});

// An OLE compound file (version 3, 512-byte sectors, unless told) holding the given streams in its
// root. Streams under 4096 bytes go to the mini stream, as the format requires. tamanoSector 4096
// makes a version 4 file.
std::string Compuesto(const std::vector<std::pair<std::string, std::string>>& flujos,
                      std::uint32_t tamanoSector = 512);

// Damage helpers: the FAT entry of a sector, the start sector of the n-th directory entry.
void CambiarFat(std::string& archivo, std::uint32_t sector, std::uint32_t valor);
std::uint32_t InicioDeEntrada(const std::string& archivo, std::uint32_t entrada);

}  // namespace prueba_xls
