#pragma once

#include <QIcon>

namespace manifiesto {

// The program's icon, from the images bundled as resources.
QIcon IconoPrograma();

}  // namespace manifiesto
