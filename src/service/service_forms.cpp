#include "service/service_forms.h"

namespace wd::service {

void instalaFormulariosServico()
{
    instalaEdicoesTabelas();
    instalaEdicaoPolos();
    instalaEdicaoContratos();
    instalaMapaOcorrencias();
}

} // namespace wd::service
