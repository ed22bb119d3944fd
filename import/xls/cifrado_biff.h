#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace manifiesto::xls {

// The encryption of a BIFF8 workbook saved with a password, as its FILEPASS record describes
// it: RC4 with MD5 keys, or RC4 with the SHA-1 keys of CryptoAPI (40 to 128 bits). The whole
// stream is one run of keystream in pieces of 1024 bytes, a new key for each piece: a byte is
// undone by its place in the stream alone, whatever record it is in. Nettle's cipher and hashes.
class CifradoBiff {
  public:
    // From the FILEPASS record's data. Throws Error for a description cut short or damaged, and
    // for the old XOR obfuscation, which is not read.
    CifradoBiff(std::string_view filepass, bool biff8);
    ~CifradoBiff();
    CifradoBiff(const CifradoBiff&) = delete;
    CifradoBiff& operator=(const CifradoBiff&) = delete;

    // Whether `contrasena` (UTF-8) is the workbook's; when it is, it is the one that decrypts.
    bool Probar(std::string_view contrasena);

    // Undoes in place the data of a record of type `tipo` that begins at `posicion` of the
    // stream, leaving alone what the format keeps in clear (the records that open the stream
    // and a sheet, and where each sheet begins).
    void DescifrarRegistro(std::uint16_t tipo, std::uint64_t posicion, char* datos,
                           std::size_t largo);

  private:
    struct Estado;
    void Descifrar(std::uint64_t posicion, char* datos, std::size_t largo);
    void Clave(std::uint64_t bloque);

    std::unique_ptr<Estado> estado_;
};

}  // namespace manifiesto::xls
