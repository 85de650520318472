#include "service/service_forms.h"

namespace wd::service {

void instalaFormulariosServico()
{
    instalaListasTabelas();
    instalaEdicoesTabelas();
    instalaDistanciasPolos();
    instalaMapaOcorrencias();
}

} // namespace wd::service
