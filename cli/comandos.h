#pragma once

#include <span>
#include <string_view>

namespace manifiesto::cli {

// Each command takes the arguments after its name and returns the exit status:
// 0 done, 1 stopped with a message, 2 wrong command line.
int ComandoLeer(std::span<const std::string_view> argumentos);
int ComandoExportar(std::span<const std::string_view> argumentos);
int ComandoRevisar(std::span<const std::string_view> argumentos);

}  // namespace manifiesto::cli
