/*
 * Registers how the contract edit form is opened: record number and mode go straight to
 * AbrirRegisto on the global form instance.
 */
#include "service/contracts/frm_tab_contratos_ins.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"

#include "platform/forms/form_registry.h"

namespace wd::service {

void instalaEdicaoContratos()
{
    registaFormularioEdicao(QStringLiteral("frmTabContratosIns"), [](qint32 numRegisto, const QString &modo) {
        forms::global<FrmTabContratosINS>().AbrirRegisto(numRegisto, modo);
    });
}

} // namespace wd::service
