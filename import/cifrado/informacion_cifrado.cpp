/*
 * Turns the bytes of the "EncryptionInfo" stream into one of two checked descriptions, chosen by
 * the version pair at its start. The binary kind is read at fixed offsets; the XML kind is
 * collected first as optional attribute texts and only then converted and validated. Sizes are
 * checked here, so that the decrypting code can cut keys and hashes to length without checking
 * again. Every refusal is an Error, either for damage or for a method that is not supported.
 */
#include "import/cifrado/informacion_cifrado.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "base/error.h"
#include "import/cifrado/base64.h"
#include "import/xls/bytes_le.h"
#include "import/xlsx/lector_xml.h"

namespace manifiesto::cifrado {

namespace {

using xls::U16;
using xls::U32;

[[noreturn]] void Danada() {
    throw Error("la descripción del cifrado del libro está dañada");
}

// For a description that can be read but asks for something else; Danada is for one that is broken
// or contradicts itself. Both must always throw: callers go on to use the value just checked, or
// end without returning one.
[[noreturn]] void NoAdmitido(const std::string& que) {
    throw Error("el libro está cifrado con " + que + ", que este programa no sabe descifrar");
}

// Identifiers of the binary kind.
constexpr std::uint32_t kAes128 = 0x660E;
constexpr std::uint32_t kAes192 = 0x660F;
constexpr std::uint32_t kAes256 = 0x6610;
constexpr std::uint32_t kSha1 = 0x8004;
constexpr std::uint32_t kBanderaAes = 0x20;
constexpr std::uint32_t kBanderaExterna = 0x10;

// Offsets from the start of the stream: version at 0, flags at 4, header size at 8, header at 12,
// and the verifier right after the header.
CifradoEstandar LeerEstandar(std::string_view f) {
    if (f.size() < 12)
        Danada();
    const std::uint32_t banderas = U32(f, 4);
    const std::uint32_t tamanoCabecera = U32(f, 8);
    if ((banderas & kBanderaExterna) != 0)
        NoAdmitido("un proveedor de cifrado externo");
    // The header's fixed part, then the name of the cryptographic provider.
    if (tamanoCabecera < 32 || tamanoCabecera > f.size() - 12)
        Danada();
    // The header size is now known to fit, so the fixed fields below lie inside the stream and the
    // subtraction at the verifier cannot wrap around.
    const std::size_t cabecera = 12;
    const std::uint32_t algoritmo = U32(f, cabecera + 8);
    const std::uint32_t resumen = U32(f, cabecera + 12);
    const std::uint32_t bits = U32(f, cabecera + 16);
    // An algorithm of 0 passes when the AES flag is set: the writer left the choice implicit.
    if ((banderas & kBanderaAes) == 0 ||
        (algoritmo != 0 && algoritmo != kAes128 && algoritmo != kAes192 && algoritmo != kAes256))
        NoAdmitido("un algoritmo distinto de AES");
    if (resumen != 0 && resumen != kSha1)
        NoAdmitido("un resumen distinto de SHA-1");
    CifradoEstandar c;
    // The algorithm decides the key length and the stated bits may only confirm it. With 0x660F,
    // 192 bits are expected and the key has 24 bytes; stated bits of 0 are accepted, 256 are not.
    // An algorithm of 0 counts as AES-128.
    const std::uint32_t esperados = algoritmo == kAes192 ? 192 : algoritmo == kAes256 ? 256 : 128;
    if (bits != 0 && bits != esperados)
        Danada();
    c.bytesClave = esperados / 8;

    // The verifier: the salt's size (16), the salt, the encrypted verifier, the size of its hash
    // (20) and the hash, encrypted in two AES blocks.
    const std::size_t v = cabecera + tamanoCabecera;
    // Needs 72 bytes from `v`: the salt at 4, the encrypted verifier at 20, the hash's size at 36
    // and the encrypted hash at 40.
    if (f.size() - v < 4 + 16 + 16 + 4 + 32 || U32(f, v) != 16 || U32(f, v + 36) != 20)
        Danada();
    c.sal = std::string(f.substr(v + 4, 16));
    c.verificador = std::string(f.substr(v + 20, 16));
    c.resumenVerificador = std::string(f.substr(v + 40, 32));
    return c;
}

// A number attribute within bounds.
std::size_t Numero(std::string_view texto, std::size_t minimo, std::size_t maximo) {
    std::size_t valor = 0;
    // from_chars skips no spaces and takes no minus sign for an unsigned type, and it must stop
    // exactly at the end: "128 " and "-1" are both refused, as is a number that overflows.
    const auto [fin, error] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (error != std::errc() || fin != texto.data() + texto.size() || valor < minimo ||
        valor > maximo)
        Danada();
    return valor;
}

// The attributes of a keyData or encryptedKey element as written, before any check. Both elements
// share the type; one that is missing stays empty and matters only when Exigir asks for it.
struct AtributosClave {
    std::optional<std::string> sal, bloque, bitsClave, bytesResumen, cifra, encadenado, resumen;
    std::optional<std::string> vueltas, entrada, valor, clave;
};

AtributosClave Tomar(std::span<const xlsx::AtributoXml> atributos) {
    AtributosClave a;
    for (const auto& [nombre, valor] : atributos) {
        std::optional<std::string>* destino = nullptr;
        if (nombre == "saltValue")
            destino = &a.sal;
        else if (nombre == "blockSize")
            destino = &a.bloque;
        else if (nombre == "keyBits")
            destino = &a.bitsClave;
        else if (nombre == "hashSize")
            destino = &a.bytesResumen;
        else if (nombre == "cipherAlgorithm")
            destino = &a.cifra;
        else if (nombre == "cipherChaining")
            destino = &a.encadenado;
        else if (nombre == "hashAlgorithm")
            destino = &a.resumen;
        else if (nombre == "spinCount")
            destino = &a.vueltas;
        else if (nombre == "encryptedVerifierHashInput")
            destino = &a.entrada;
        else if (nombre == "encryptedVerifierHashValue")
            destino = &a.valor;
        else if (nombre == "encryptedKeyValue")
            destino = &a.clave;
        // Unknown attributes are passed over. The text is copied, so the result outlives the
        // reader's current element.
        if (destino != nullptr)
            *destino = std::string(valor);
    }
    return a;
}

// The reference points into the caller's optional, so it is good only while that AtributosClave
// lives.
const std::string& Exigir(const std::optional<std::string>& valor) {
    if (!valor)
        Danada();
    return *valor;
}

// Converts and checks what both keys have in common. The verifier, the rounds and the encrypted
// key belong to the password's key alone and are left to LeerAgil.
ParametrosAgiles Parametros(const AtributosClave& a) {
    ParametrosAgiles p;
    if (Exigir(a.cifra) != "AES")
        NoAdmitido("el algoritmo «" + *a.cifra + "»");
    if (Exigir(a.encadenado) != "ChainingModeCBC")
        NoAdmitido("el encadenamiento «" + *a.encadenado + "»");
    const std::string& resumen = Exigir(a.resumen);
    if (resumen == "SHA1" || resumen == "SHA-1")
        p.resumen = AlgoritmoResumen::Sha1;
    else if (resumen == "SHA256")
        p.resumen = AlgoritmoResumen::Sha256;
    else if (resumen == "SHA384")
        p.resumen = AlgoritmoResumen::Sha384;
    else if (resumen == "SHA512")
        p.resumen = AlgoritmoResumen::Sha512;
    else
        NoAdmitido("el resumen «" + resumen + "»");
    p.sal = DecodificarBase64(Exigir(a.sal));
    if (p.sal.empty() || p.sal.size() > 65536)
        Danada();
    // Only 16 passes, which is AES's block; the IVs are later cut to this size.
    p.bloque = Numero(Exigir(a.bloque), 16, 16);
    // The range alone would let 160 through, so the three real sizes are checked afterwards.
    const std::size_t bits = Numero(Exigir(a.bitsClave), 128, 256);
    if (bits != 128 && bits != 192 && bits != 256)
        Danada();
    p.bytesClave = bits / 8;
    p.bytesResumen = Numero(Exigir(a.bytesResumen), 1, 64);
    // The stated hash size must be what the named algorithm yields, because decrypted hashes are
    // later cut to `bytesResumen` before they are compared.
    if (p.bytesResumen != Resumen(p.resumen).Tamano())
        Danada();
    return p;
}

// The XML as a source for our reader.
class TextoXml : public xlsx::FuenteBytes {
  public:
    explicit TextoXml(std::string_view texto) : texto_(texto) {}
    // Hands out the text in pieces and drops what was given; once it is used up, the result is 0.
    // The view does not own the bytes, so the stream must outlive this object.
    std::size_t Leer(char* destino, std::size_t capacidad) override {
        const std::size_t n = std::min(capacidad, texto_.size());
        std::copy_n(texto_.data(), n, destino);
        texto_.remove_prefix(n);
        return n;
    }
    const std::string& Nombre() const override { return nombre_; }

  private:
    std::string_view texto_;
    std::string nombre_ = "EncryptionInfo";
};

constexpr std::string_view kCifradorClave =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
// Office stops at ten million rounds; more would only make a hostile file slow to refuse.
constexpr std::size_t kVueltasMaximas = 10'000'000;

CifradoAgil LeerAgil(std::string_view f) {
    // The XML starts at byte 8, after the version and this fixed value.
    if (f.size() < 8 || U32(f, 4) != 0x40)
        Danada();
    TextoXml texto(f.substr(8));
    std::optional<AtributosClave> datos;
    std::optional<AtributosClave> clave;
    std::optional<std::string> claveHmac;
    std::optional<std::string> valorHmac;
    bool conClave = false;
    bool otroCifrador = false;
    try {
        xlsx::LectorXml xml(texto);
        xml.PedirTexto(false);
        // The uri of the latest keyEncryptor, kept between events so that an encryptedKey is taken
        // only when it belongs to the password's encryptor.
        std::string cifrador;
        for (auto e = xml.Siguiente(); e != xlsx::LectorXml::Evento::FinDocumento;
             e = xml.Siguiente()) {
            if (e != xlsx::LectorXml::Evento::Inicio)
                continue;
            // The first keyData wins; later ones are ignored, as with encryptedKey below.
            if (xml.Nombre() == "keyData" && !datos) {
                datos = Tomar(xml.Atributos());
            } else if (xml.Nombre() == "dataIntegrity" && !claveHmac) {
                for (const auto& a : xml.Atributos()) {
                    if (a.nombre == "encryptedHmacKey")
                        claveHmac = a.valor;
                    else if (a.nombre == "encryptedHmacValue")
                        valorHmac = a.valor;
                }
                // The HMAC's key and value come together or not at all; one alone counts as
                // damage.
                if (!claveHmac || !valorHmac)
                    Danada();
            } else if (xml.Nombre() == "keyEncryptor") {
                // Cleared first, so that an element without a uri does not inherit the one before
                // it.
                cifrador.clear();
                for (const auto& a : xml.Atributos()) {
                    if (a.nombre == "uri")
                        cifrador = a.valor;
                }
                if (cifrador == kCifradorClave)
                    conClave = true;
                else
                    otroCifrador = true;
            } else if (xml.Nombre() == "encryptedKey" && cifrador == kCifradorClave && !clave) {
                clave = Tomar(xml.Atributos());
            }
        }
    } catch (const Error&) {
        // Whatever the XML reader complains of becomes the one message about a damaged
        // description.
        Danada();
    }
    // Asked before the missing-data check, so that a workbook locked only by other means gets this
    // reason and not "damaged". When a password encryptor is also present, the others do not
    // matter.
    if (!conClave && otroCifrador)
        NoAdmitido("un certificado en lugar de una contraseña");
    if (!datos || !clave)
        Danada();
    CifradoAgil c;
    c.datos = Parametros(*datos);
    c.clave = Parametros(*clave);
    c.vueltas = static_cast<std::uint32_t>(Numero(Exigir(clave->vueltas), 0, kVueltasMaximas));
    c.entradaVerificador = DecodificarBase64(Exigir(clave->entrada));
    c.resumenVerificador = DecodificarBase64(Exigir(clave->valor));
    c.claveCifrada = DecodificarBase64(Exigir(clave->clave));
    // CBC output is whole blocks and never empty here. A SHA-1 hash of 20 bytes, for example,
    // needs 32 encrypted ones, which is why sizes below are compared with "at least".
    const auto bloques = [](std::size_t n) { return n > 0 && n % 16 == 0; };
    if (!bloques(c.entradaVerificador.size()) || !bloques(c.resumenVerificador.size()) ||
        !bloques(c.claveCifrada.size()) || c.resumenVerificador.size() < c.clave.bytesResumen ||
        c.claveCifrada.size() < c.datos.bytesClave)
        Danada();
    // An empty `claveHmac` in the result means there is no HMAC. One that is present but decodes
    // to nothing is therefore refused, not passed on as absent.
    if (claveHmac) {
        c.claveHmac = DecodificarBase64(*claveHmac);
        c.valorHmac = DecodificarBase64(*valorHmac);
        if (!bloques(c.claveHmac.size()) || !bloques(c.valorHmac.size()) ||
            c.claveHmac.size() > 1024 || c.valorHmac.size() < c.datos.bytesResumen)
            Danada();
    }
    return c;
}

}  // namespace

InformacionCifrado LeerInformacionCifrado(std::string_view flujo) {
    if (flujo.size() < 4)
        Danada();
    // Version 4.4 is the XML kind and 2.2, 3.2 or 4.2 the binary one. Minor 3 is refused by name;
    // the rest, such as 3.4, is reported with its numbers.
    const std::uint16_t mayor = U16(flujo, 0);
    const std::uint16_t menor = U16(flujo, 2);
    if (mayor == 4 && menor == 4)
        return LeerAgil(flujo);
    if (mayor >= 2 && mayor <= 4 && menor == 2)
        return LeerEstandar(flujo);
    if (menor == 3)
        NoAdmitido("un cifrado extensible de terceros");
    NoAdmitido("una versión de cifrado desconocida (" + std::to_string(mayor) + "." +
               std::to_string(menor) + ")");
}

}  // namespace manifiesto::cifrado
