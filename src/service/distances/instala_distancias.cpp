/*
 * Registers frmTabPolosDistancias among the startup menu's forms, handing over the object names of
 * four of its command buttons.
 */
#include "service/distances/frm_tab_polos_distancias.h"
#include "service/service_forms.h"
#include "startup/access/menu_forms.h"

namespace wd::service {

void instalaDistanciasPolos()
{
    wd::startup::registaFormularioMenu<frmTabPolosDistancias>(
        {QStringLiteral("cmdRefresh"), QStringLiteral("cmdGravar"), QStringLiteral("cmdCalcDistancia"),
         QStringLiteral("cmdFechar")});
}

} // namespace wd::service
