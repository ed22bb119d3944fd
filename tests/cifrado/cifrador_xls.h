#pragma once

#include <string>
#include <string_view>

// The tests' own encrypter of a BIFF8 Workbook stream, as the spreadsheet program saves one with
// a password: no public writer encrypts .xls, and officecrypto-tool, which decrypts them, checks
// this one's output independently.
namespace prueba_xls {

enum class MetodoXls { Rc4, CryptoApi };

struct LibroXlsCifrado {
    std::string claro;               // the stream with its FILEPASS in place, nothing encrypted
    std::string cifrado;             // the same encrypted
    std::size_t inicioFilepass = 0;  // where the FILEPASS record begins, its header included
    std::size_t largoFilepass = 0;   // the record's bytes, header included
};

// `libro` is a plain Workbook stream; `bits` the CryptoAPI key's length (40 to 128).
LibroXlsCifrado CifrarXls(std::string_view libro, std::string_view clave, MetodoXls metodo,
                          int bits = 128);

}  // namespace prueba_xls
