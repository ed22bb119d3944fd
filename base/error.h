#pragma once

#include <exception>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>

namespace manifiesto {

// Every failure the program reports carries the text the user is shown.
class Error : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A read or replacement of a sub-item that a waybill row lacks.
class ErrorIndiceLista : public Error {
  public:
    explicit ErrorIndiceLista(int indice)
        : Error("List index out of bounds (" + std::to_string(indice) + ")"), indice_(indice) {}
    int Indice() const { return indice_; }

  private:
    int indice_;
};

// What the user is told when memory ran out: std::bad_alloc, or std::length_error from a text or
// list asked to grow past what the library allows. Their own texts ("std::bad_alloc") say
// nothing to a user.
inline constexpr std::string_view kMensajeSinMemoria =
    "No hay memoria suficiente para terminar la operación";

// The text to show for an exception that reached a command or a handler.
inline std::string TextoDeError(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error) != nullptr ||
        dynamic_cast<const std::length_error*>(&error) != nullptr)
        return std::string(kMensajeSinMemoria);
    return error.what();
}

}  // namespace manifiesto
