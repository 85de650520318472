/*
 * Registers AbrirOcorrencia as the opener for the occurrence entry form's name, passing on the
 * record number and mode.
 */
#include "service/occurrences/frm_mov_ocorrencias_ins.h"
#include "service/service_forms.h"
#include "service/tables/edit_forms.h"

namespace wd::service {

void instalaEntradaOcorrencias()
{
    registaFormularioEdicao(QString::fromLatin1(FrmMovOcorrenciasINS::FormName),
                            [](qint32 numRegisto, const QString &modo) { AbrirOcorrencia(numRegisto, modo); });
}

} // namespace wd::service
