/*
 * Registers, under the name frmTabPolosINS, a function that opens the pole edit form at a given
 * row and mode, and installs the component-based map opener.
 */
#include "service/poles/frm_tab_polos_ins.h"
#include "service/poles/mapa_polo.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"

#include "platform/forms/form_registry.h"

namespace wd::service {

void instalaEdicaoPolos()
{
    registaFormularioEdicao(QStringLiteral("frmTabPolosINS"), [](qint32 numRegisto, const QString &modo) {
        forms::global<frmTabPolosINS>().AbrirRegisto(numRegisto, modo);
    });
    defineAbreMapaPolo(abreMapaPoloNoComponente);
}

} // namespace wd::service
