#include "export/lineas_exportacion.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/copia_corta.h"
#include "base/texto.h"
#include "export/numero_exportacion.h"

namespace manifiesto {
namespace {

enum Sub { kPais, kCiudad, kMaster, kConsignatario, kBultos, kKilos, kDescripcion, kEmbarcador };

constexpr std::uint64_t kUnos = 0x0101010101010101ULL;
constexpr std::uint64_t kAltos = 0x8080808080808080ULL;

// Not zero when any of the eight bytes is a double quote or a control character (CR and LF
// among them): high bits set, not always on the bytes that set them. Flipping bit 1 of every byte
// leaves the control characters below 0x20 and makes the quote 0x20, while no other byte falls to
// 0x20 or below; and a word holds a byte below n (n up to 0x80) exactly when (y - n * ones) & ~y
// has a high bit set. Bytes beyond ASCII pass: they go as they are, and only tell that the line
// needs converting.
constexpr std::uint64_t Especiales(std::uint64_t ocho) {
    const std::uint64_t y = ocho ^ (kUnos * 0x02);
    return (y - kUnos * 0x21) & ~y & kAltos;
}
constexpr bool HayEspecial(std::uint64_t ocho) {
    return Especiales(ocho) != 0;
}

std::uint64_t Cargar8(const char* origen) {
    std::uint64_t ocho;
    std::memcpy(&ocho, origen, 8);
    return ocho;
}

std::uint32_t Cargar4(const char* origen) {
    std::uint32_t cuatro;
    std::memcpy(&cuatro, origen, 4);
    return cuatro;
}

#if defined(__SSE2__)
// 0xFF for each of the sixteen bytes that is a double quote or a control character, as
// HayEspecial finds them: with bit 1 flipped, they are the bytes at 0x20 or below.
__m128i EsEspecial(__m128i dieciseis) {
    const __m128i y = _mm_xor_si128(dieciseis, _mm_set1_epi8(0x02));
    return _mm_cmpeq_epi8(_mm_min_epu8(y, _mm_set1_epi8(0x20)), y);
}
#endif

// The room a value can take at most once it is in the file: each byte doubled (a quote) or
// tripled (an invalid byte that a UTF-8 code page writes as U+FFFD).
constexpr std::size_t EspacioValor(std::string_view valor) {
    return 3 * valor.size() + 3;
}

// Where a copied value ends, and the OR of its bytes.
struct Copiado {
    char* fin;
    std::uint64_t bytes;
};

Copiado PorBytes(char* p, std::string_view valor) {
    unsigned todos = 0;
    for (const char c : valor) {
        if (c == '"') {
            *p++ = '"';
            *p++ = '"';
        } else {
            *p++ = c == '\r' || c == '\n' ? ' ' : c;
        }
        todos |= static_cast<unsigned char>(c);
    }
    return {p, todos};
}

// A value between its quotes: inner quotes doubled, CR and LF made blanks. Nearly every value
// holds none of them, nor any other control character: it is copied a word at a time, the last
// word overlapping the one before, and only a value with one of them is taken byte by byte.
// What it gives back comes in registers, so that the writer that calls it is never read back
// from memory after a store through a char pointer.
Copiado CopiarValor(char* p, std::string_view valor) {
    const char* origen = valor.data();
    const std::size_t n = valor.size();
    if (n >= 8) {
        std::uint64_t todos = 0;
        for (std::size_t i = 0; i + 8 < n; i += 8) {
            const std::uint64_t ocho = Cargar8(origen + i);
            if (HayEspecial(ocho))
                return PorBytes(p, valor);
            todos |= ocho;
            std::memcpy(p + i, &ocho, 8);
        }
        const std::uint64_t ultimo = Cargar8(origen + n - 8);
        if (HayEspecial(ultimo))
            return PorBytes(p, valor);
        std::memcpy(p + n - 8, &ultimo, 8);
        return {p + n, todos | ultimo};
    }
    if (n >= 4) {
        const std::uint32_t primero = Cargar4(origen);
        const std::uint32_t ultimo = Cargar4(origen + n - 4);
        const std::uint64_t ambos = primero | (static_cast<std::uint64_t>(ultimo) << 32);
        if (HayEspecial(ambos))
            return PorBytes(p, valor);
        std::memcpy(p, &primero, 4);
        std::memcpy(p + n - 4, &ultimo, 4);
        return {p + n, ambos};
    }
    if (n == 0)
        return {p, 0};
    // One to three bytes (a country, a city): the first, the middle and the last cover them,
    // checked in one word whose other bytes are letters.
    const auto primero = static_cast<unsigned char>(origen[0]);
    const auto medio = static_cast<unsigned char>(origen[n / 2]);
    const auto ultimo = static_cast<unsigned char>(origen[n - 1]);
    const std::uint64_t tres = primero | (medio << 8) | (ultimo << 16) | (0x4141414141ULL << 24);
    if (HayEspecial(tres))
        return PorBytes(p, valor);
    p[0] = static_cast<char>(primero);
    p[n / 2] = static_cast<char>(medio);
    p[n - 1] = static_cast<char>(ultimo);
    return {p + n, tres};
}

// Writes a line's pieces one after the other through a pointer, without a check of room per
// piece: the caller has made room for the whole line. Keeps the OR of every byte of the
// values, whose high bits tell whether the line holds a character beyond ASCII. kLlanos: the
// values are known to hold no quote nor control character and go as they are.
template <bool kLlanos>
class Escritor {
  public:
    explicit Escritor(char* destino) : p_(destino) {}
    char* Fin() const { return p_; }
    std::uint64_t Bytes() const { return bytes_; }

    // Constant pieces: quotes, commas and constant fields.
    template <std::size_t N>
    void Literal(const char (&texto)[N]) {
        std::memcpy(p_, texto, N - 1);
        p_ += N - 1;
    }
    void Literal(std::string_view texto) {
        std::memcpy(p_, texto.data(), texto.size());
        p_ += texto.size();
    }
    // Bytes already in their file's form: a word at a time, without the call that a copy of a
    // varying length costs.
    void Copia(std::string_view texto) {
        const char* origen = texto.data();
        const std::size_t n = texto.size();
        char* const p = p_;
        if (n > 16) {
            // Sixteen bytes at a time, the last sixteen overlapping those before: a copy of a
            // constant size is one load and one store of a vector register where there is one.
            for (std::size_t i = 0; i + 16 < n; i += 16)
                std::memcpy(p + i, origen + i, 16);
            std::memcpy(p + n - 16, origen + n - 16, 16);
        } else {
            CopiarCorto(p, origen, n);
        }
        p_ = p + n;
    }
    // A value between its quotes (CopiarValor).
    void Valor(std::string_view valor) {
        if constexpr (kLlanos) {
            Copia(valor);
        } else {
            const Copiado copiado = CopiarValor(p_, valor);
            p_ = copiado.fin;
            bytes_ |= copiado.bytes;
        }
    }
    // Bytes written at Fin() by someone else, which end at `fin`.
    void Saltar(char* fin) { p_ = fin; }
    void Recortado(std::string_view valor) { Valor(Recortada(valor)); }
    // Pais and Ciudad trimmed, a blank between them, and the whole trimmed once more: the
    // blank goes when either is empty.
    void Lugar(std::string_view pais, std::string_view ciudad) {
        pais = Recortada(pais);
        ciudad = Recortada(ciudad);
        Valor(pais);
        if (!pais.empty() && !ciudad.empty())
            *p_++ = ' ';
        Valor(ciudad);
    }

  private:
    char* p_;
    std::uint64_t bytes_ = 0;
};

// The line pieces take the writer and give it back by value: as a local of theirs it stays in
// registers, while one reached through a reference would be stored and read back around every
// byte written (a char store may change anything).
//
// The opening quote of the first field, the flight number and what leads to the second field.
template <typename E>
E AbrirLinea(E e, std::string_view vuelo) {
    e.Literal("\"");
    e.Valor(vuelo);
    e.Literal("\",\"");
    return e;
}

// The waybill line from its second field on.
template <typename E>
E RestoGuia(E e, Direccion direccion, const GuiaExportada& guia) {
    const auto& s = guia.subItems;
    e.Recortado(guia.numero);
    e.Literal(R"(","1",")");
    e.Recortado(s[kEmbarcador]);
    e.Literal(R"(",")");
    e.Recortado(s[kConsignatario]);
    e.Literal(R"(",")");
    if (direccion == Direccion::Ingreso) {
        e.Lugar(s[kPais], s[kCiudad]);
        e.Literal(R"(","UY MVD)");
    } else {
        e.Literal(R"(UY MVD",")");
        e.Lugar(s[kPais], s[kCiudad]);
    }
    e.Literal(R"(","","","","","",")");
    e.Valor(s[kMaster]);
    e.Literal(R"(","","","","")");
    return e;
}

// The goods line from its second field on, up to Bultos; then from Kilos, and from the
// description on. Bultos and Kilos are written between them by the caller.
template <typename E>
E InicioMercaderia(E e, const GuiaExportada& guia) {
    e.Recortado(guia.numero);
    e.Literal(R"(","1",)");
    return e;
}
template <typename E>
E EntreCantidades(E e) {
    e.Literal(R"(,"PCS","KGM",)");
    return e;
}
template <typename E>
E FinMercaderia(E e, const GuiaExportada& guia) {
    e.Literal(R"(,")");
    e.Recortado(guia.subItems[kDescripcion]);
    e.Literal(R"(","","","S/M","","","","2089")");
    return e;
}

// The goods line from its second field on, Bultos and Kilos as they are written.
template <typename E>
E RestoMercaderia(E e, const GuiaExportada& guia, std::string_view bultos, std::string_view kilos) {
    e = InicioMercaderia(e, guia);
    e.Copia(bultos);
    e = EntreCantidades(e);
    e.Copia(kilos);
    return FinMercaderia(e, guia);
}

// The OR of the bytes the look over a row's texts found, for a line written without looking
// at its values.
std::uint64_t BytesMirados(const GuiaExportada& guia) {
    return guia.textos == GuiaExportada::Textos::LlanosNoAscii ? kAltos : 0;
}

std::size_t EspacioFila(std::string_view vuelo, const GuiaExportada& guia) {
    std::size_t espacio =
        EspacioValor(vuelo) + EspacioValor(guia.numero) + 2 * kLargoMaximoNumero + 128;
    for (const std::string_view texto : guia.subItems)
        espacio += EspacioValor(texto);
    return espacio;
}

// A line written into a string made large enough first, cut to what it took.
template <typename Escribir>
std::string LineaEnTexto(std::size_t espacio, Escribir&& escribir) {
    std::string linea(espacio, '\0');
    const auto e = escribir(Escritor<false>(linea.data()));
    linea.resize(static_cast<std::size_t>(e.Fin() - linea.data()));
    return linea;
}

}  // namespace

void MirarDeUnaVez(GuiaExportada& guia, std::string_view juntos) {
    const char* origen = juntos.data();
    const std::size_t n = juntos.size();
    using Textos = GuiaExportada::Textos;
    // What was found is gathered over the whole row and asked for once.
    const auto anotar = [&guia](bool especial, bool altos) {
        guia.textos = especial ? Textos::SinMirar : altos ? Textos::LlanosNoAscii : Textos::Llanos;
    };
#if defined(__SSE2__)
    // Sixteen bytes at a time: what the export spends most on after the files themselves, a row
    // being some two hundred bytes (bench/RESULTS.md).
    if (n >= 16) {
        __m128i especiales = _mm_setzero_si128();
        __m128i todos = _mm_setzero_si128();
        const auto mirar = [&](std::size_t desde) {
            const __m128i dieciseis =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(origen + desde));
            especiales = _mm_or_si128(especiales, EsEspecial(dieciseis));
            todos = _mm_or_si128(todos, dieciseis);
        };
        std::size_t i = 0;
        for (; i + 32 < n; i += 32) {
            mirar(i);
            mirar(i + 16);
        }
        if (i + 16 < n)
            mirar(i);
        mirar(n - 16);
        anotar(_mm_movemask_epi8(especiales) != 0, _mm_movemask_epi8(todos) != 0);
        return;
    }
#endif
    if (n >= 8) {
        // A word at a time, the last overlapping the one before.
        std::uint64_t especiales = 0;
        std::uint64_t todos = 0;
        const auto mirar = [&](std::size_t desde) {
            const std::uint64_t ocho = Cargar8(origen + desde);
            especiales |= Especiales(ocho);
            todos |= ocho;
        };
        for (std::size_t i = 0; i + 8 < n; i += 8)
            mirar(i);
        mirar(n - 8);
        anotar(especiales != 0, (todos & kAltos) != 0);
        return;
    }
    bool especial = false;
    bool altos = false;
    for (const char c : juntos) {
        const auto byte = static_cast<unsigned char>(c);
        especial = especial || byte < 0x20 || byte == '"';
        altos = altos || byte >= 0x80;
    }
    anotar(especial, altos);
}

void AgregarLineaManifiesto(std::string& destino, std::string_view vuelo, Direccion direccion,
                            std::string_view lugar, std::string_view textoFecha) {
    const bool ingreso = direccion == Direccion::Ingreso;
    const std::size_t inicio = destino.size();
    destino.resize(inicio + 2 * EspacioValor(vuelo) + EspacioValor(lugar) +
                   EspacioValor(textoFecha) + 64);
    Escritor<false> e = AbrirLinea(Escritor<false>(destino.data() + inicio), vuelo);
    e.Literal(ingreso ? std::string_view(R"(13",")") : std::string_view(R"(12",")"));
    e.Valor(vuelo);
    e.Literal(R"(","","",")");
    if (ingreso) {
        e.Valor(lugar);
        e.Literal(R"(","UY MVD",")");
    } else {
        e.Literal(R"(UY MVD",")");
        e.Valor(lugar);
        e.Literal(R"(","UY MVD)");
    }
    e.Literal(R"(","0",")");
    e.Valor(textoFecha);
    e.Literal("\"");
    destino.resize(static_cast<std::size_t>(e.Fin() - destino.data()));
}

std::string LineaManifiesto(std::string_view vuelo, Direccion direccion, std::string_view lugar,
                            std::string_view textoFecha) {
    std::string linea;
    AgregarLineaManifiesto(linea, vuelo, direccion, lugar, textoFecha);
    return linea;
}

std::string LineaGuia(std::string_view vuelo, Direccion direccion, const GuiaExportada& guia) {
    return LineaEnTexto(EspacioFila(vuelo, guia), [&](Escritor<false> e) {
        return RestoGuia(AbrirLinea(e, vuelo), direccion, guia);
    });
}

std::string LineaMercaderia(std::string_view vuelo, const GuiaExportada& guia, double bultos,
                            double kilos) {
    const std::string textoBultos = EscribirNumero(bultos);
    const std::string textoKilos = EscribirNumero(kilos);
    return LineaEnTexto(EspacioFila(vuelo, guia), [&](Escritor<false> e) {
        return RestoMercaderia(AbrirLinea(e, vuelo), guia, textoBultos, textoKilos);
    });
}

LineasDeFilas::LineasDeFilas(std::string_view vuelo, Direccion direccion,
                             const PaginaCodigosAnsi& ansi)
    : direccion_(direccion), ansi_(ansi) {
    std::string abierta(EspacioValor(vuelo) + 8, '\0');
    const Escritor<false> e = AbrirLinea(Escritor<false>(abierta.data()), vuelo);
    abierta.resize(static_cast<std::size_t>(e.Fin() - abierta.data()));
    vuelo_ = std::move(abierta);
    bytesVuelo_ = e.Bytes();
}

std::size_t LineasDeFilas::Espacio(const GuiaExportada& guia) const {
    return EspacioFila(vuelo_, guia);
}

char* LineasDeFilas::Guia(char* destino, const GuiaExportada& guia) const {
    const auto escribir = [&]<bool kLlanos>(Escritor<kLlanos> e) {
        e.Copia(vuelo_);
        e = RestoGuia(e, direccion_, guia);
        return Terminar(destino, e.Fin(), e.Bytes() | BytesMirados(guia) | bytesVuelo_);
    };
    if (guia.textos == GuiaExportada::Textos::SinMirar)
        return escribir(Escritor<false>(destino));
    return escribir(Escritor<true>(destino));
}

char* LineasDeFilas::Mercaderia(char* destino, const GuiaExportada& guia,
                                std::string_view separadorDecimal) const {
    const auto escribir = [&]<bool kLlanos>(Escritor<kLlanos> e) -> char* {
        e.Copia(vuelo_);
        e = InicioMercaderia(e, guia);
        char* const finBultos =
            EscribirNumeroLeido(e.Fin(), guia.subItems[kBultos], separadorDecimal);
        if (finBultos == nullptr)
            return nullptr;
        e.Saltar(finBultos);
        e = EntreCantidades(e);
        char* const finKilos =
            EscribirNumeroLeido(e.Fin(), guia.subItems[kKilos], separadorDecimal);
        if (finKilos == nullptr)
            return nullptr;
        e.Saltar(finKilos);
        e = FinMercaderia(e, guia);
        return Terminar(destino, e.Fin(), e.Bytes() | BytesMirados(guia) | bytesVuelo_);
    };
    if (guia.textos == GuiaExportada::Textos::SinMirar)
        return escribir(Escritor<false>(destino));
    return escribir(Escritor<true>(destino));
}

// Every ANSI code page keeps ASCII as it is, so only a line with other characters converts.
char* LineasDeFilas::Terminar(char* inicio, char* fin, std::uint64_t bytes) const {
    if ((bytes & kAltos) != 0) {
        const std::string convertida =
            ansi_.DesdeUtf8(std::string_view(inicio, static_cast<std::size_t>(fin - inicio)));
        std::memcpy(inicio, convertida.data(), convertida.size());
        fin = inicio + convertida.size();
    }
    *fin++ = '\r';
    *fin++ = '\n';
    return fin;
}

}  // namespace manifiesto
