#include "import/xls/cifrado_biff.h"

#include <nettle/arcfour.h>
#include <nettle/md5.h>
#include <nettle/memops.h>
#include <nettle/sha1.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/clave_secreta.h"
#include "base/error.h"
#include "base/utf8.h"
#include "import/xls/bytes_le.h"

namespace manifiesto::xls {

namespace {

constexpr std::size_t kBloque = 1024;
constexpr std::size_t kSal = 16;
constexpr std::size_t kVerificador = 16;

// Records the format keeps in clear: BOF, FILEPASS, the shared-use lock records and
// INTERFACEHDR, and the revision-log headers.
bool EnClaro(std::uint16_t tipo) {
    switch (tipo) {
        case 0x0809:  // BOF
        case 0x002F:  // FILEPASS
        case 0x0194:  // USREXCL
        case 0x0195:  // FILELOCK
        case 0x00E1:  // INTERFACEHDR
        case 0x0196:  // RRDINFO
        case 0x0138:  // RRDHEAD
            return true;
        default:
            return false;
    }
}
constexpr std::uint16_t kBoundsheet = 0x0085;

[[noreturn]] void Danada() {
    throw Error("la descripción del cifrado del libro está dañada");
}

std::string Le32(std::uint64_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
            static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
}

std::string Md5(std::string_view bytes) {
    md5_ctx ctx;
    md5_init(&ctx);
    md5_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::string digesto(MD5_DIGEST_SIZE, '\0');
    md5_digest(&ctx, digesto.size(), reinterpret_cast<std::uint8_t*>(digesto.data()));
    BorrarMemoria(&ctx, sizeof ctx);
    return digesto;
}

std::string Sha1(std::string_view bytes) {
    sha1_ctx ctx;
    sha1_init(&ctx);
    sha1_update(&ctx, bytes.size(), reinterpret_cast<const std::uint8_t*>(bytes.data()));
    std::string digesto(SHA1_DIGEST_SIZE, '\0');
    sha1_digest(&ctx, digesto.size(), reinterpret_cast<std::uint8_t*>(digesto.data()));
    BorrarMemoria(&ctx, sizeof ctx);
    return digesto;
}

// The password as Office hashes it: UTF-16, little-endian.
std::string Utf16Le(std::string_view contrasena) {
    std::u16string ancha = Utf8AUtf16(contrasena);
    std::string bytes;
    bytes.reserve(ancha.size() * 2);
    for (const char16_t c : ancha) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    BorrarMemoria(ancha.data(), ancha.size() * sizeof(char16_t));
    return bytes;
}

// Equal bytes, looked at whole: a difference found early says nothing of how early.
bool Iguales(std::string_view a, std::string_view b) {
    return a.size() == b.size() && memeql_sec(a.data(), b.data(), a.size()) != 0;
}

}  // namespace

struct CifradoBiff::Estado {
    bool cryptoApi = false;
    std::size_t bytesClave = 16;  // of the hash that makes each piece's key
    std::string sal;
    std::string verificador;
    std::string resumenVerificador;
    std::string base;  // what the password made, hashed with each piece's number
    arcfour_ctx rc4{};
    std::uint64_t bloque = UINT64_MAX;  // the piece rc4 is keyed for
    std::size_t hecho = 0;              // the keystream used of that piece

    ~Estado() {
        BorrarTexto(base);
        BorrarMemoria(&rc4, sizeof rc4);
    }
};

CifradoBiff::CifradoBiff(std::string_view d, bool biff8) : estado_(std::make_unique<Estado>()) {
    // Excel 5 and 95 knew only the XOR obfuscation, whose FILEPASS holds its key and verifier.
    if (!biff8 || (d.size() >= 2 && U16(d, 0) == 0))
        throw Error(
            "el libro está protegido con contraseña con la ofuscación XOR de las versiones "
            "antiguas de Excel, que no se lee; quítesela en Excel y vuelva a intentarlo");
    if (d.size() < 6 || U16(d, 0) != 1)
        Danada();
    const std::uint16_t mayor = U16(d, 2);
    const std::uint16_t menor = U16(d, 4);
    Estado& e = *estado_;
    if (mayor == 1 && menor == 1) {
        if (d.size() < 6 + kSal + kVerificador + MD5_DIGEST_SIZE)
            Danada();
        e.sal = d.substr(6, kSal);
        e.verificador = d.substr(6 + kSal, kVerificador);
        e.resumenVerificador = d.substr(6 + kSal + kVerificador, MD5_DIGEST_SIZE);
        return;
    }
    if (menor != 2 || mayor < 2 || mayor > 4)
        throw Error("el libro está cifrado con un método que no se lee");
    e.cryptoApi = true;
    // Flags, then the header's size and the header; the verifier after it.
    if (d.size() < 14)
        Danada();
    const std::uint32_t tamanoCabecera = U32(d, 10);
    if (tamanoCabecera < 32 || tamanoCabecera > d.size() - 14)
        Danada();
    const std::string_view cabecera = d.substr(14, tamanoCabecera);
    const std::uint32_t algoritmo = U32(cabecera, 8);
    const std::uint32_t resumen = U32(cabecera, 12);
    std::uint32_t bits = U32(cabecera, 16);
    if ((algoritmo != 0 && algoritmo != 0x6801) || (resumen != 0 && resumen != 0x8004))
        throw Error("el libro está cifrado con un método que no se lee");
    if (bits == 0)
        bits = 40;
    if (bits < 40 || bits > 128 || bits % 8 != 0)
        Danada();
    e.bytesClave = bits / 8;
    const std::string_view v = d.substr(14 + tamanoCabecera);
    if (v.size() < 4 + kSal + kVerificador + 4 + SHA1_DIGEST_SIZE || U32(v, 0) != kSal ||
        U32(v, 4 + kSal + kVerificador) != SHA1_DIGEST_SIZE)
        Danada();
    e.sal = v.substr(4, kSal);
    e.verificador = v.substr(4 + kSal, kVerificador);
    e.resumenVerificador = v.substr(4 + kSal + kVerificador + 4, SHA1_DIGEST_SIZE);
}

CifradoBiff::~CifradoBiff() = default;

bool CifradoBiff::Probar(std::string_view contrasena) {
    Estado& e = *estado_;
    std::string ancha = Utf16Le(contrasena);
    BorrarTexto(e.base);
    if (e.cryptoApi) {
        e.base = Sha1(e.sal + ancha);
    } else {
        // The password's hash cut to 40 bits, sixteen times over beside the salt, hashed again
        // and cut again.
        std::string h0 = Md5(ancha);
        std::string relleno;
        for (int i = 0; i < 16; ++i)
            relleno += h0.substr(0, 5) + e.sal;
        e.base = Md5(relleno).substr(0, 5);
        BorrarTexto(h0);
        BorrarTexto(relleno);
    }
    BorrarTexto(ancha);
    e.bloque = UINT64_MAX;
    std::string verificador = e.verificador;
    std::string resumen = e.resumenVerificador;
    Descifrar(0, verificador.data(), verificador.size());
    Descifrar(verificador.size(), resumen.data(), resumen.size());
    const bool bien = Iguales(e.cryptoApi ? Sha1(verificador) : Md5(verificador), resumen);
    e.bloque = UINT64_MAX;
    return bien;
}

void CifradoBiff::Clave(std::uint64_t bloque) {
    Estado& e = *estado_;
    std::string h = e.cryptoApi ? Sha1(e.base + Le32(bloque)) : Md5(e.base + Le32(bloque));
    h.resize(e.bytesClave);
    // A 40-bit CryptoAPI key goes into RC4 as 128 bits, the rest zeros.
    if (e.cryptoApi && e.bytesClave == 5)
        h.resize(16, '\0');
    arcfour_set_key(&e.rc4, h.size(), reinterpret_cast<const std::uint8_t*>(h.data()));
    BorrarTexto(h);
    e.bloque = bloque;
    e.hecho = 0;
}

void CifradoBiff::Descifrar(std::uint64_t posicion, char* datos, std::size_t largo) {
    Estado& e = *estado_;
    std::array<std::uint8_t, kBloque> desecho{};
    while (largo > 0) {
        const std::uint64_t bloque = posicion / kBloque;
        const std::size_t dentro = static_cast<std::size_t>(posicion % kBloque);
        if (bloque != e.bloque || dentro < e.hecho)
            Clave(bloque);
        if (dentro > e.hecho) {
            arcfour_crypt(&e.rc4, dentro - e.hecho, desecho.data(), desecho.data());
            e.hecho = dentro;
        }
        const std::size_t n = std::min(largo, kBloque - dentro);
        auto* b = reinterpret_cast<std::uint8_t*>(datos);
        arcfour_crypt(&e.rc4, n, b, b);
        e.hecho += n;
        posicion += n;
        datos += n;
        largo -= n;
    }
}

void CifradoBiff::DescifrarRegistro(std::uint16_t tipo, std::uint64_t posicion, char* datos,
                                    std::size_t largo) {
    if (EnClaro(tipo))
        return;
    if (tipo == kBoundsheet) {
        // Where the sheet begins stays in clear, so that a reader finds it without the key.
        const std::size_t claro = std::min<std::size_t>(largo, 4);
        posicion += claro;
        datos += claro;
        largo -= claro;
    }
    Descifrar(posicion, datos, largo);
}

}  // namespace manifiesto::xls
