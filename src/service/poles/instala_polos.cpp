#include "service/service_forms.h"

namespace wd::service {

void instalaEdicaoPolos() {}

} // namespace wd::service
