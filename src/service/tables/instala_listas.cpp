#include "service/service_forms.h"

namespace wd::service {

void instalaListasTabelas() {}

} // namespace wd::service
