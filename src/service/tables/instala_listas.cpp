/*
 * Registers five list forms with the menu, each with the button names of FrmListaTabela::botoes(),
 * which must stay equal to the object names given in the list's constructor.
 */
#include "service/service_forms.h"

#include "service/tables/listas_tabelas.h"
#include "startup/access/menu_forms.h"

namespace wd::service {

void instalaListasTabelas()
{
    using startup::registaFormularioMenu;
    registaFormularioMenu<FrmTabOcorrencias>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabIntervencoes>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabTecnicos>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabPolos>(FrmListaTabela::botoes());
    registaFormularioMenu<FrmTabContratos>(FrmListaTabela::botoes());
}

} // namespace wd::service
