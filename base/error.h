#pragma once

#include <stdexcept>
#include <string>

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

}  // namespace manifiesto
