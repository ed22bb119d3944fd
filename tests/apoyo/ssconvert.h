#pragma once

#include <cstdlib>
#include <string_view>

namespace manifiesto::prueba {

// gnumeric's ssconvert, the tests' independent writer of .xls, .ods, .csv, web pages, SYLK and
// DIF; a test without it skips with kSinSsconvert.
inline bool HaySsconvert() {
    return std::system("command -v ssconvert >/dev/null 2>&1") == 0;
}

inline constexpr std::string_view kSinSsconvert = "falta ssconvert (paquete gnumeric)";

}  // namespace manifiesto::prueba
