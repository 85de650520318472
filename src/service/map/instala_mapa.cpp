#include "service/service_forms.h"

namespace wd::service {

void instalaMapaOcorrencias() {}

} // namespace wd::service
