#pragma once

#include <functional>
#include <string>

namespace manifiesto {

// Shows one message in a modal error box captioned "Error" with a single OK button and returns
// when the user closes it. The window installs the box; tests install a recorder.
void MensajeError(const std::string& mensaje);

using PresentadorErrores = std::function<void(const std::string& mensaje)>;

// Replaces the presenter and returns the one it replaces. Without one, messages go to stderr.
PresentadorErrores InstalarPresentadorErrores(PresentadorErrores presentador);

}  // namespace manifiesto
