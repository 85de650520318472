#include "service/service_forms.h"

namespace wd::service {

void instalaEdicaoContratos() {}

} // namespace wd::service
