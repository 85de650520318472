/*
 * Defines two edit forms that differ only in table, list form, name and measurements; the steps of
 * opening and saving are the frame's own, since neither class overrides them.
 */
#include "service/tables/edit/frm_tab_tipos_ins.h"

namespace wd::service {

namespace frm_tab_tipos_ins {
DefinicaoEdicao definicao(const char *tabela, const char *lista)
{
    DefinicaoEdicao d;
    d.tabela = QString::fromLatin1(tabela);
    d.nomeLista = QString::fromLatin1(lista);
    return d;
}
} // namespace frm_tab_tipos_ins

frmTabOcorrenciasIns::frmTabOcorrenciasIns()
    : EdicaoTabela(QString::fromLatin1(FormName), frm_tab_tipos_ins::definicao("TabOcorrencias", "frmTabOcorrencias"))
{
    // No extra rows are asked for, so the returned top is not needed.
    dispoeQuadro(9180, 0, 765);
}

frmTabIntervencoesINS::frmTabIntervencoesINS()
    : EdicaoTabela(QString::fromLatin1(FormName),
                   frm_tab_tipos_ins::definicao("TabIntervencoes", "frmTabIntervencoes"))
{
    dispoeQuadro(9165, 0, 765);
}

} // namespace wd::service
