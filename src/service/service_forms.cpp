/*
 * Gives start-up a single call that runs the five installers in order.
 */
#include "service/service_forms.h"

namespace wd::service {

void instalaFormulariosServico()
{
    instalaEdicoesTabelas();
    instalaEdicaoPolos();
    instalaEdicaoContratos();
    instalaMapaOcorrencias();
    instalaEntradaOcorrencias();
}

} // namespace wd::service
