#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "import/cifrado/resumen.h"

namespace manifiesto::cifrado {

// What an .xlsx saved with a password says of its encryption, in the "EncryptionInfo" stream of
// the compound file that wraps it. Two kinds are in use: the binary one of Excel 2007 (AES in
// blocks, SHA-1) and the XML one of Excel 2010 and later (AES chained per segment, any SHA-2).

// The Excel 2007 kind: the key comes from the password through SHA-1; a verifier encrypted
// with it tells whether the password is the right one.
struct CifradoEstandar {
    std::size_t bytesClave = 16;     // AES-128, -192 or -256
    std::string sal;                 // 16 bytes
    std::string verificador;         // 16 bytes, encrypted
    std::string resumenVerificador;  // its SHA-1 padded to 32 bytes, encrypted
};

// How one key of the XML kind is made and used: AES in CBC mode, a hash, a salt.
struct ParametrosAgiles {
    std::string sal;
    std::size_t bloque = 16;
    std::size_t bytesClave = 32;
    std::size_t bytesResumen = 64;
    AlgoritmoResumen resumen = AlgoritmoResumen::Sha512;
};

// The XML kind: the password, hashed `vueltas` times, unlocks a random key that encrypts the
// package; a verifier tells whether the password is the right one.
struct CifradoAgil {
    ParametrosAgiles datos;  // of the package
    ParametrosAgiles clave;  // of the password's key
    std::uint32_t vueltas = 100000;
    std::string entradaVerificador;  // encrypted
    std::string resumenVerificador;  // encrypted
    std::string claveCifrada;        // the package's key, encrypted
    // The HMAC over the encrypted package, and its key, both encrypted with the package's key;
    // empty when the writer left them out.
    std::string claveHmac;
    std::string valorHmac;
};

using InformacionCifrado = std::variant<CifradoEstandar, CifradoAgil>;

// The "EncryptionInfo" stream's bytes. Throws Error with the reason in Spanish for a stream
// that is damaged or names an encryption we do not read.
InformacionCifrado LeerInformacionCifrado(std::string_view flujo);

}  // namespace manifiesto::cifrado
