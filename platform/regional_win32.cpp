#include "platform/regional.h"

namespace manifiesto {

ConfiguracionRegional LeerConfiguracionRegional() { return {}; }  // provisional

}  // namespace manifiesto
