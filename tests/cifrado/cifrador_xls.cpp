/*
 * Encrypts a plain BIFF8 stream with RC4 in memory, under either of two ways of deriving the key.
 * A password and a fixed salt give a base, and hashing that base with a piece number gives the key
 * of each 1024-byte piece. The base has to be set before any keystream is asked for, since the
 * verifier in the FILEPASS record is encrypted with piece 0. The record then goes in after the
 * stream's first one, sheet positions are moved to suit, and only then is the record data XORed.
 */
#include "cifrado/cifrador_xls.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/sha1.h>

#include <cstdint>
#include <stdexcept>

#include "base/utf8.h"
#include "xls/biff_prueba.h"

namespace prueba_xls {

namespace {

// Little-endian: the bytes 09 08 give 0x0809. The casts keep bytes from 0x80 up from being
// sign-extended into the high half. The caller must make sure that `i + 1` is inside `b`.
std::uint16_t Leer16(std::string_view b, std::size_t i) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[i]) |
                                      static_cast<unsigned char>(b[i + 1]) << 8);
}

std::string Md5(const std::string& b) {
    md5_ctx c;
    md5_init(&c);
    md5_update(&c, b.size(), reinterpret_cast<const std::uint8_t*>(b.data()));
    std::string d(MD5_DIGEST_SIZE, '\0');
    md5_digest(&c, d.size(), reinterpret_cast<std::uint8_t*>(d.data()));
    return d;
}

std::string Sha1(const std::string& b) {
    sha1_ctx c;
    sha1_init(&c);
    sha1_update(&c, b.size(), reinterpret_cast<const std::uint8_t*>(b.data()));
    std::string d(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&c, d.size(), reinterpret_cast<std::uint8_t*>(d.data()));
    return d;
}

std::string Utf16(std::string_view texto) {
    std::string bytes;
    for (const char16_t c : manifiesto::Utf8AUtf16(texto))
        bytes += U16(static_cast<std::uint16_t>(c));
    return bytes;
}

// The key of each 1024-byte piece of the stream.
struct Llaves {
    MetodoXls metodo;
    std::string base;
    int bits;

    // RC4 takes the whole 16-byte MD5 digest and ignores `bits`. CryptoAPI cuts the SHA-1 digest
    // to `bits / 8` bytes, so 128 gives 16 and 56 gives 7.
    std::string De(std::uint32_t bloque) const {
        if (metodo == MetodoXls::Rc4)
            return Md5(base + U32(bloque));
        std::string llave = Sha1(base + U32(bloque)).substr(0, static_cast<std::size_t>(bits / 8));
        // A 40-bit key is 5 digest bytes followed by 11 zeros, so the cipher is keyed with 16
        // bytes; the other lengths go in unpadded.
        if (bits == 40)
            llave.resize(16, '\0');
        return llave;
    }
    // `n` bytes of keystream from the start of piece `bloque`.
    std::string Flujo(std::uint32_t bloque, std::size_t n) const {
        // Each call sets the cipher up afresh, so a short run for piece 0 equals the start of its
        // full 1024 bytes. Encrypting zeros leaves the bare keystream.
        const std::string llave = De(bloque);
        arcfour_ctx c;
        arcfour_set_key(&c, llave.size(), reinterpret_cast<const std::uint8_t*>(llave.data()));
        std::string flujo(n, '\0');
        auto* p = reinterpret_cast<std::uint8_t*>(flujo.data());
        arcfour_crypt(&c, n, p, p);
        return flujo;
    }
};

// `b` must be at least as long as `a`; the result has the length of `a`.
std::string Xor(std::string a, const std::string& b) {
    for (std::size_t i = 0; i < a.size(); ++i)
        a[i] = static_cast<char>(a[i] ^ b[i]);
    return a;
}

}  // namespace

LibroXlsCifrado CifrarXls(std::string_view libro, std::string_view clave, MetodoXls metodo,
                          int bits) {
    std::string sal;
    std::string verificador;
    // Salt and verifier are fixed rather than random, so the same input gives the same output on
    // every run.
    for (int i = 0; i < 16; ++i) {
        sal.push_back(static_cast<char>(0x31 + 7 * i));
        verificador.push_back(static_cast<char>(0xA5 ^ (11 * i)));
    }
    Llaves llaves{metodo, {}, bits};
    std::string filepass = U16(1);
    if (metodo == MetodoXls::Rc4) {
        // Five bytes of the password's hash and the 16-byte salt, repeated 16 times, make 336
        // bytes; five bytes of their MD5 become the base.
        const std::string h0 = Md5(Utf16(clave)).substr(0, 5);
        std::string relleno;
        for (int i = 0; i < 16; ++i)
            relleno += h0 + sal;
        llaves.base = Md5(relleno).substr(0, 5);
        // Verifier and digest take one unbroken run of keystream: the digest uses bytes 16 to 31,
        // not the start again.
        const std::string protegido =
            Xor(verificador + Md5(verificador), llaves.Flujo(0, 16 + MD5_DIGEST_SIZE));
        filepass += U16(1) + U16(1) + sal + protegido;
    } else {
        // Here the salt goes before the password and the whole 20-byte digest is kept; the cut to
        // the key's length waits until `De`.
        llaves.base = Sha1(sal + Utf16(clave));
        const std::string protegido =
            Xor(verificador + Sha1(verificador), llaves.Flujo(0, 16 + SHA1_DIGEST_SIZE));
        std::string proveedor = Utf16("Microsoft Enhanced Cryptographic Provider v1.0");
        proveedor += U16(0);
        const std::string cabecera = U32(0x04) + U32(0) + U32(0x6801) + U32(0x8004) +
                                     U32(static_cast<std::uint32_t>(bits)) + U32(1) + U32(0) +
                                     U32(0) + proveedor;
        // The encrypted run is split around the digest's size: 16 bytes of verifier, the number
        // 20, then the 20 encrypted digest bytes.
        filepass += U16(4) + U16(2) + U32(0x04) + U32(static_cast<std::uint32_t>(cabecera.size())) +
                    cabecera + U32(16) + sal + protegido.substr(0, 16) + U32(SHA1_DIGEST_SIZE) +
                    protegido.substr(16);
    }

    if (libro.size() < 4 || Leer16(libro, 0) != 0x0809)
        throw std::runtime_error("no es un flujo BIFF8");
    // The first record's end: a 4-byte header plus its data, so 16 bytes of data put the FILEPASS
    // at offset 20.
    const std::size_t tras = 4 + Leer16(libro, 2);
    const std::string registro = Registro(0x002F, filepass);
    LibroXlsCifrado r;
    r.inicioFilepass = tras;
    r.largoFilepass = registro.size();
    r.claro = std::string(libro.substr(0, tras)) + registro + std::string(libro.substr(tras));
    // Each sheet's place moves by the record put in before it.
    for (std::size_t p = 0; p + 4 <= r.claro.size();) {
        const std::uint16_t tipo = Leer16(r.claro, p);
        const std::size_t largo = Leer16(r.claro, p + 2);
        if (tipo == 0x0085 && largo >= 4) {
            std::uint32_t lugar = 0;
            // Reads the little-endian position from its highest byte down. Four bytes replace
            // four, so the walk's offsets stay valid.
            for (int i = 3; i >= 0; --i)
                lugar = lugar << 8 | static_cast<unsigned char>(r.claro[p + 4 + i]);
            r.claro.replace(p + 4, 4, U32(lugar + static_cast<std::uint32_t>(registro.size())));
        }
        p += 4 + largo;
    }

    // The keystream runs along the whole stream; only record data the format does not keep in
    // clear takes it.
    std::string flujo;
    // Byte `i` of the stream pairs with byte `i` of this string, so headers and clear records use
    // up keystream too: offset 1030 takes byte 6 of piece 1.
    for (std::uint32_t b = 0; flujo.size() < r.claro.size(); ++b)
        flujo += llaves.Flujo(b, 1024);
    r.cifrado = r.claro;
    for (std::size_t p = 0; p + 4 <= r.cifrado.size();) {
        const std::uint16_t tipo = Leer16(r.cifrado, p);
        const std::size_t largo = Leer16(r.cifrado, p + 2);
        std::size_t desde = p + 4;
        const bool claro = tipo == 0x0809 || tipo == 0x002F || tipo == 0x0194 || tipo == 0x0195 ||
                           tipo == 0x00E1 || tipo == 0x0196 || tipo == 0x0138;
        // A sheet record's first four data bytes, its position in the stream, stay in clear.
        if (tipo == 0x0085)
            desde += 4;
        // Headers are never altered, which is what lets this loop walk the very buffer it is
        // encrypting. The last bound covers a final record that declares more data than is left.
        for (std::size_t i = desde; !claro && i < p + 4 + largo && i < r.cifrado.size(); ++i)
            r.cifrado[i] = static_cast<char>(r.cifrado[i] ^ flujo[i]);
        p += 4 + largo;
    }
    return r;
}

}  // namespace prueba_xls
