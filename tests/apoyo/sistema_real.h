#pragma once

#include "platform/entorno_sistema.h"

namespace manifiesto::prueba {

// The machine itself, for tests that save into a temporary folder or wrap it to fail on cue.
inline Entorno& SistemaReal() {
    static EntornoSistema sistema;
    return sistema;
}

}  // namespace manifiesto::prueba
