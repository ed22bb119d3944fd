#include "import/cifrado/clave_paquete.h"

#include <algorithm>
#include <cstdint>

#include "base/clave_secreta.h"
#include "base/utf8.h"
#include "import/cifrado/descifrado_aes.h"
#include "import/cifrado/resumen.h"

namespace manifiesto::cifrado {

namespace {

// A text that wipes itself when it goes: what the password turns into on its way to the key.
class Secreto {
  public:
    Secreto() = default;
    explicit Secreto(std::string texto) : texto_(std::move(texto)) {}
    Secreto(const Secreto&) = delete;
    Secreto& operator=(const Secreto&) = delete;
    ~Secreto() { BorrarTexto(texto_); }
    std::string& operator*() { return texto_; }
    const std::string& operator*() const { return texto_; }
    std::string* operator->() { return &texto_; }

  private:
    std::string texto_;
};

// The password as Office hashes it: UTF-16, little-endian.
void Utf16Le(std::string_view contrasena, Secreto& bytes) {
    std::u16string ancha = Utf8AUtf16(contrasena);
    bytes->reserve(ancha.size() * 2);
    for (char16_t c : ancha) {
        bytes->push_back(static_cast<char>(c & 0xFF));
        bytes->push_back(static_cast<char>(c >> 8));
    }
    BorrarMemoria(ancha.data(), ancha.size() * sizeof(char16_t));
}

std::string Le32(std::uint32_t n) {
    return {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
            static_cast<char>((n >> 16) & 0xFF), static_cast<char>(n >> 24)};
}

// H0 = H(salt + password); Hn = H(n - 1 as 4 bytes + Hn-1), `vueltas` times.
void Vueltas(AlgoritmoResumen algoritmo, std::string_view sal, const Secreto& contrasena,
             std::uint32_t vueltas, ProgresoLectura* progreso, Secreto& h) {
    Resumen resumen(algoritmo);
    // The round's number and the last hash side by side, the next hash written over the last:
    // a hundred thousand rounds without a copy.
    Secreto bloque(std::string(4 + resumen.Tamano(), '\0'));
    resumen.Agregar(sal).Agregar(*contrasena).TerminarEn(bloque->data() + 4);
    for (std::uint32_t i = 0; i < vueltas; ++i) {
        if (progreso != nullptr && i % 65536 == 65535 && progreso->Cancelado())
            throw LecturaCancelada();
        for (int b = 0; b < 4; ++b)
            (*bloque)[static_cast<std::size_t>(b)] = static_cast<char>((i >> (8 * b)) & 0xFF);
        resumen.Agregar(*bloque).TerminarEn(bloque->data() + 4);
    }
    *h = bloque->substr(4);
}

std::optional<ClaveSecreta> Estandar(const CifradoEstandar& c, const Secreto& contrasena,
                                     ProgresoLectura* progreso) {
    Secreto h;
    Vueltas(AlgoritmoResumen::Sha1, c.sal, contrasena, 50000, progreso, h);
    Secreto final(Resumir(AlgoritmoResumen::Sha1, *h + Le32(0)));
    // The hash is stretched to the key's length as CryptoAPI derives keys: hashed once under
    // each of two 64-byte pads.
    Secreto x1(std::string(64, '\x36'));
    Secreto x2(std::string(64, '\x5C'));
    for (std::size_t i = 0; i < final->size(); ++i) {
        (*x1)[i] = static_cast<char>((*x1)[i] ^ (*final)[i]);
        (*x2)[i] = static_cast<char>((*x2)[i] ^ (*final)[i]);
    }
    Secreto clave(Resumir(AlgoritmoResumen::Sha1, *x1) + Resumir(AlgoritmoResumen::Sha1, *x2));
    clave->resize(c.bytesClave);

    const DescifradoAes aes(*clave);
    const Secreto verificador(aes.Ecb(c.verificador));
    const Secreto resumen(aes.Ecb(c.resumenVerificador));
    const std::string esperado = Resumir(AlgoritmoResumen::Sha1, *verificador);
    if (!IgualesSinAtajos(std::string_view(*resumen).substr(0, esperado.size()), esperado))
        return std::nullopt;
    return ClaveSecreta(std::move(*clave));
}

// What each use of the password's hash is told apart by.
constexpr std::string_view kBloqueEntrada = "\xFE\xA7\xD2\x76\x3B\x4B\x9E\x79";
constexpr std::string_view kBloqueValor = "\xD7\xAA\x0F\x6D\x30\x61\x34\x4E";
constexpr std::string_view kBloqueClave = "\x14\x6E\x0B\xE7\xAB\xAC\xD0\xD6";

// A hash cut or padded with 0x36 to a length.
std::string Ajustar(std::string bytes, std::size_t largo) {
    bytes.resize(largo, '\x36');
    return bytes;
}

std::optional<ClaveSecreta> Agil(const CifradoAgil& c, const Secreto& contrasena,
                                 ProgresoLectura* progreso) {
    const ParametrosAgiles& p = c.clave;
    Secreto h;
    Vueltas(p.resumen, p.sal, contrasena, c.vueltas, progreso, h);
    const auto clave = [&](std::string_view bloque) {
        return Secreto(Ajustar(Resumir(p.resumen, *h + std::string(bloque)), p.bytesClave));
    };
    const std::string iv = Ajustar(p.sal, p.bloque);

    const Secreto claveEntrada = clave(kBloqueEntrada);
    Secreto entrada(DescifradoAes(*claveEntrada).Cbc(iv, c.entradaVerificador));
    entrada->resize(std::min(entrada->size(), p.sal.size()));
    const Secreto claveValor = clave(kBloqueValor);
    const Secreto valor(DescifradoAes(*claveValor).Cbc(iv, c.resumenVerificador));
    const std::string esperado = Resumir(p.resumen, *entrada);
    if (!IgualesSinAtajos(std::string_view(*valor).substr(0, esperado.size()), esperado))
        return std::nullopt;

    const Secreto claveClave = clave(kBloqueClave);
    Secreto paquete(DescifradoAes(*claveClave).Cbc(iv, c.claveCifrada));
    paquete->resize(c.datos.bytesClave);
    return ClaveSecreta(std::move(*paquete));
}

}  // namespace

std::optional<ClaveSecreta> ClavePaquete(const InformacionCifrado& informacion,
                                         std::string_view contrasena, ProgresoLectura* progreso) {
    Secreto bytes;
    Utf16Le(contrasena, bytes);
    if (const auto* estandar = std::get_if<CifradoEstandar>(&informacion))
        return Estandar(*estandar, bytes, progreso);
    return Agil(std::get<CifradoAgil>(informacion), bytes, progreso);
}

}  // namespace manifiesto::cifrado
