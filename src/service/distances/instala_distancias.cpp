#include "service/service_forms.h"

namespace wd::service {

void instalaDistanciasPolos() {}

} // namespace wd::service
