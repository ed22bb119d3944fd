#pragma once

#include <cstddef>
#include <string>

// The bytes of a literal, NUL characters inside it included.
template <std::size_t N>
std::string Bytes(const char (&literal)[N]) {
    return std::string(literal, N - 1);
}
