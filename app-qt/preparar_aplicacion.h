#pragma once

namespace manifiesto {

// What every window of ours expects of the application object: the program's icon, and the
// nearest fonts where the Windows ones ("MS Sans Serif", "Tahoma") are missing.
void PrepararAplicacion();

}  // namespace manifiesto
