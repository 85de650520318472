/*
 * Builds the edit form of TabTecnicos on the EdicaoTabela frame by adding one row for the default
 * pole: a code box, a lookup button and a label. The frame drives it: leRegisto fills the boxes on
 * opening, a prepara method then sets the row for the mode, and on saving validaGravacao runs
 * before escreveCampos. Loading a record, leaving the box and pressing the button all go through
 * procuraPolo, so the same pole condition applies to each.
 */
#include "service/tables/edit/frm_tab_tecnicos_ins.h"

#include "core/ediv/ediv.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_tab_tecnicos_ins {
DefinicaoEdicao definicao()
{
    // The code's column, box name and width of 5 keep the defaults of DefinicaoEdicao.
    DefinicaoEdicao d;
    d.tabela = QStringLiteral("TabTecnicos");
    d.nomeLista = QStringLiteral("frmTabTecnicos");
    d.faltaCodigo = QString::fromUtf8("Não definiu o Código.");
    d.faltaDescricao = QString::fromUtf8("Não definiu a Descrição.");
    return d;
}
// Head offices and service bases only: a customer's pole is never a base.
const QString &condicaoPolo()
{
    // The brackets are needed because the text is joined to other conditions: without them "x and
    // Tipo='Sede' or Tipo='Pólo'" would accept every "Pólo" row, whatever x says.
    static const QString condicao = QString::fromUtf8(" and (Tipo='Sede' or Tipo='Pólo') ");
    return condicao;
}
} // namespace frm_tab_tecnicos_ins

frmTabTecnicosINS::frmTabTecnicosINS()
    : EdicaoTabela(QString::fromLatin1(FormName), frm_tab_tecnicos_ins::definicao())
{
    m_label7 = new QLabel(QString::fromUtf8("Pólo por defeito"), this);
    m_label7->setObjectName(QStringLiteral("Label7_0"));
    m_txtPoloDefault = new QLineEdit(this);
    m_txtPoloDefault->setObjectName(QStringLiteral("txtPoloDefault"));
    m_txtPoloDefault->setMaxLength(5);
    forms::setTag(m_txtPoloDefault, QStringLiteral("1"));
    m_cmdPoloDefault = new QPushButton(QStringLiteral("..."), this);
    m_cmdPoloDefault->setObjectName(QStringLiteral("cmdPoloDefault"));
    m_cmdPoloDefault->setAutoDefault(false);
    m_lblPoloDefault = new QLabel(this);
    m_lblPoloDefault->setObjectName(QStringLiteral("lblPoloDefault"));
    // The label shows looked-up text, and Qt's automatic format would render text that looks like
    // markup.
    m_lblPoloDefault->setTextFormat(Qt::PlainText);
    m_lblPoloDefault->setFrameShape(QFrame::Panel);
    m_lblPoloDefault->setFrameShadow(QFrame::Sunken);

    // Positions are in twips from the top of the extra row. The box ends at 1560 + 975 = 2535, the
    // button starts 30 further on, and the label ends at 2880 + 6255 = 9135, inside the width of
    // 9165.
    const int topo = dispoeQuadro(9165, 1, 885);
    forms::setGeometryTwips(*m_label7, 120, topo + 45, 1440, 240);
    forms::setGeometryTwips(*m_txtPoloDefault, 1560, topo, 975, 315);
    forms::setGeometryTwips(*m_cmdPoloDefault, 2565, topo, 315, 315);
    forms::setGeometryTwips(*m_lblPoloDefault, 2880, topo, 6255, 315);
    ordemTabulacao({m_txtPoloDefault, m_cmdPoloDefault});

    forms::onGotFocus(m_txtPoloDefault, [this] { gEDiv().Sel(m_txtPoloDefault); });
    forms::onLostFocus(m_txtPoloDefault, [this] { procuraPolo(false); });
    forms::onClick(m_cmdPoloDefault, [this] { procuraPolo(true); });
}

void frmTabTecnicosINS::procuraPolo(bool comLista)
{
    bool mostra = comLista;
    // A copy, so the shared static text stays as it is whatever the lookup does with its argument.
    QString condicao = frm_tab_tecnicos_ins::condicaoPolo();
    lookups::gPesquisaTabelas().Polos_Domvar(m_txtPoloDefault, m_lblPoloDefault, mostra, condicao, QString());
}

void frmTabTecnicosINS::leRegisto(ado::Recordset &rs)
{
    // This override replaces the frame's reading, so the code, description and notes must be
    // filled here too.
    auto texto = [&rs](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
    txtCodigo()->setText(texto("Codigo"));
    m_txtPoloDefault->setText(texto("PoloDefault"));
    // Must follow the filling of the box, which the lookup is given together with the label.
    procuraPolo(false);
    txtDescricao()->setText(texto("Descricao"));
    txtObservacao()->setPlainText(texto("Observacao"));
}

void frmTabTecnicosINS::preparaNovo()
{
    // Enables the row as for altering, then empties it, label included, so nothing of an earlier
    // record stays on the reused form.
    preparaAlterar();
    m_txtPoloDefault->clear();
    m_lblPoloDefault->clear();
}

void frmTabTecnicosINS::preparaAlterar()
{
    m_txtPoloDefault->setEnabled(true);
    m_cmdPoloDefault->setEnabled(true);
}

void frmTabTecnicosINS::preparaVer()
{
    // The global instance serves every mode, so what is disabled here has to be enabled again by
    // preparaAlterar.
    m_txtPoloDefault->setEnabled(false);
    m_cmdPoloDefault->setEnabled(false);
}

bool frmTabTecnicosINS::validaGravacao()
{
    // A box with only spaces counts as empty.
    if (m_txtPoloDefault->text().trimmed().isEmpty()) {
        recusa(QString::fromUtf8("Não definiu o Pólo."), m_txtPoloDefault);
        return false;
    }
    return true;
}

void frmTabTecnicosINS::escreveCampos(ado::Recordset &rs)
{
    rs(QStringLiteral("Descricao")).setValue(txtDescricao()->text());
    rs(QStringLiteral("PoloDefault")).setValue(m_txtPoloDefault->text());
    rs(QStringLiteral("Observacao")).setValue(txtObservacao()->toPlainText());
}

} // namespace wd::service
