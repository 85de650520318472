#include "service/service_forms.h"

namespace wd::service {

void instalaFormulariosServico()
{
    instalaListasTabelas();
    instalaEdicoesTabelas();
    instalaEdicaoPolos();
    instalaEdicaoContratos();
    instalaDistanciasPolos();
    instalaMapaOcorrencias();
}

} // namespace wd::service
