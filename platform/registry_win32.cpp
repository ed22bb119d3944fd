#include "platform/registro_memoria.h"

namespace manifiesto {

std::unique_ptr<Registry> RegistroDelSistema() {
    return std::make_unique<RegistroEnMemoria>();  // provisional: replaced by the Win32 registry
}

}  // namespace manifiesto
