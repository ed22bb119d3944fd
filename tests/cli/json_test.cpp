/*
 * Checks the JSON string escaping against fixed examples and against a plain byte-by-byte
 * reference written here. Escapado drives the low-level pair EspacioJson and EscaparJson, and
 * Entrecomillado the function that appends a quoted string.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/json.h"

namespace manifiesto::cli {
namespace {

// The buffer is sized for the worst case before writing, since one control byte can grow to six
// characters. EscaparJson returns the end of what it wrote, and the string is cut there.
std::string Escapado(std::string_view texto) {
    std::string salida(EspacioJson(texto.size()), '\0');
    salida.resize(static_cast<std::size_t>(EscaparJson(salida.data(), texto) - salida.data()));
    return salida;
}

std::string Entrecomillado(std::string_view texto) {
    std::string salida;
    AgregarJson(salida, texto);
    return salida;
}

// The g and h after the hex escapes are not hex digits, so they stay separate letters. 0x7F is
// escaped too, while ñ passes through as UTF-8.
TEST(Json, EscapesDeCadaClase) {
    EXPECT_EQ(Entrecomillado("a\"b\\c\td\ne\rf\x01g\x7Fh ñ"),
              "\"a\\\"b\\\\c\\td\\ne\\rf\\u0001g\\u007fh ñ\"");
    EXPECT_EQ(Entrecomillado(""), "\"\"");
}

// Byte by byte, as the escapes are defined: what the word-at-a-time escaping must write.
std::string EscapadoByteAByte(std::string_view texto) {
    std::string salida;
    for (const char c : texto) {
        const auto b = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                salida += "\\\"";
                break;
            case '\\':
                salida += "\\\\";
                break;
            case '\n':
                salida += "\\n";
                break;
            case '\r':
                salida += "\\r";
                break;
            case '\t':
                salida += "\\t";
                break;
            default:
                // The test uses the unsigned value: with a signed char, bytes from 0x80 up would
                // be negative and count as control characters.
                if (b < 0x20 || b == 0x7F) {
                    static constexpr char kHex[] = "0123456789abcdef";
                    salida += "\\u00";
                    salida += kHex[b >> 4];
                    salida += kHex[b & 0xF];
                } else {
                    salida += c;
                }
        }
    }
    return salida;
}

// The escaping writes what the byte-at-a-time one does, whatever the length and wherever the
// bytes to escape fall: at each place of texts of every length up to 40, alone and in pairs, and
// in random texts of every byte.
TEST(Json, EscaparJsonComoByteAByte) {
    // The null byte is added apart because a string built from a plain literal would stop at it.
    const std::string especiales = std::string("\"\\\n\t\x01\x1F\x7F", 7) + std::string(1, '\0');
    for (std::size_t largo = 0; largo <= 40; ++largo) {
        const std::string llano(largo, 'x');
        ASSERT_EQ(Escapado(llano), EscapadoByteAByte(llano));
        ASSERT_EQ(Entrecomillado(llano), "\"" + llano + "\"");
        for (std::size_t i = 0; i < largo; ++i) {
            for (const char c : especiales) {
                std::string texto = llano;
                texto[i] = c;
                ASSERT_EQ(Escapado(texto), EscapadoByteAByte(texto)) << largo << " " << i;
                // The second byte moves back from the end at half speed: with largo 10, i 4 puts
                // it at 7, and at i 6 both fall on the same place.
                texto[largo - 1 - i / 2] = '"';
                ASSERT_EQ(Escapado(texto), EscapadoByteAByte(texto)) << largo << " " << i;
            }
        }
    }
    // The fixed seed makes a failure repeatable.
    std::mt19937 generador(17);
    for (int vuelta = 0; vuelta < 20000; ++vuelta) {
        std::string texto(generador() % 48, '\0');
        const bool raros = vuelta % 4 == 0;
        for (char& c : texto)
            c = static_cast<char>(raros ? generador() % 256 : 0x20 + generador() % 0x60);
        ASSERT_EQ(Escapado(texto), EscapadoByteAByte(texto));
    }
}

}  // namespace
}  // namespace manifiesto::cli
