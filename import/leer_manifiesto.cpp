#include "import/leer_manifiesto.h"

namespace manifiesto {

void LeerManifiesto(FuenteCeldas&, ListaGuias&) {}  // provisional

}  // namespace manifiesto
