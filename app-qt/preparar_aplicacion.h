#pragma once

namespace manifiesto {

// What every window of ours expects of the application object: the program's icon, the
// nearest fonts where the Windows ones ("MS Sans Serif", "Tahoma") are missing, and Qt's own
// texts (the file dialog's buttons and the like) in Spanish, as the program's are. Call it once
// the application object exists; it lives as long as the application.
void PrepararAplicacion();

}  // namespace manifiesto
