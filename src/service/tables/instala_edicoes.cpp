#include "service/service_forms.h"

namespace wd::service {

void instalaEdicoesTabelas() {}

} // namespace wd::service
