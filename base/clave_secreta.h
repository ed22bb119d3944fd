#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>

namespace manifiesto {

// Overwrites `bytes` bytes from `p` in a way the compiler may not leave out as a dead store:
// what a password was made into should not outlive its use in memory handed back.
inline void BorrarMemoria(void* p, std::size_t bytes) {
    volatile auto* b = static_cast<volatile unsigned char*>(p);
    for (std::size_t i = 0; i < bytes; ++i)
        b[i] = 0;
}

// Overwrites a text's whole buffer (its spare capacity too) before it is let go.
inline void BorrarTexto(std::string& texto) {
    texto.resize(texto.capacity());
    BorrarMemoria(texto.data(), texto.size());
    texto.clear();
}

// A password the user typed, in UTF-8, held only while a workbook is opened with it. Never
// copied; moving leaves nothing behind, and the bytes are overwritten when it goes.
class ClaveSecreta {
  public:
    ClaveSecreta() = default;
    explicit ClaveSecreta(std::string texto) : texto_(std::move(texto)) { BorrarTexto(texto); }
    ClaveSecreta(const ClaveSecreta&) = delete;
    ClaveSecreta& operator=(const ClaveSecreta&) = delete;
    ClaveSecreta(ClaveSecreta&& otra) noexcept : texto_(std::move(otra.texto_)) {
        BorrarTexto(otra.texto_);
    }
    ClaveSecreta& operator=(ClaveSecreta&& otra) noexcept {
        if (this != &otra) {
            BorrarTexto(texto_);
            texto_ = std::move(otra.texto_);
            BorrarTexto(otra.texto_);
        }
        return *this;
    }
    ~ClaveSecreta() { BorrarTexto(texto_); }

    std::string_view Texto() const { return texto_; }

  private:
    std::string texto_;
};

}  // namespace manifiesto
