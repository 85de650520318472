/*
 * Registers the opening function of three edit forms under their FormName; a list can open one
 * only after this has run and if its formEdicao matches that name.
 */
#include "service/service_forms.h"
#include "service/tables/edit/frm_tab_tecnicos_ins.h"
#include "service/tables/edit/frm_tab_tipos_ins.h"
#include "service/tables/edit_forms.h"

namespace wd::service {

void instalaEdicoesTabelas()
{
    registaFormularioEdicao(QString::fromLatin1(frmTabOcorrenciasIns::FormName), abreEdicao<frmTabOcorrenciasIns>);
    registaFormularioEdicao(QString::fromLatin1(frmTabIntervencoesINS::FormName), abreEdicao<frmTabIntervencoesINS>);
    registaFormularioEdicao(QString::fromLatin1(frmTabTecnicosINS::FormName), abreEdicao<frmTabTecnicosINS>);
}

} // namespace wd::service
