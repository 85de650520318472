/*
 * Shows and saves the general rental settings held in one row of ConfigAluguer. The constructor
 * builds the controls, onLoad sets the limits of the days box and calls Abrir to fill them, and
 * the Gravar button checks the days before writing the row back. Reading is silent on failure,
 * while a failed save is reported and leaves the form open. Abrir and Gravar each take the first
 * row the table returns, so the form counts on there being no more than one.
 */
#include "service/settings/frm_config_geral.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "service/controlos_formulario.h"
#include "ui/controls/form_font.h"
#include "ui/controls/inteiro.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace wd::service {

namespace frm_config_geral {
namespace {

// The parent widget owns what is created here, so nothing deletes it by hand. The text branch is
// discarded at compile time for QFrame and Inteiro, which lets one template serve them too. Texts
// are read as UTF-8 because the labels have accents, as in "Família".
template <class W> W *controlo(QWidget *pai, const char *nome, const char *texto = nullptr)
{
    auto *w = new W(pai);
    w->setObjectName(QString::fromLatin1(nome));
    if constexpr (!std::is_same_v<W, QFrame> && !std::is_same_v<W, ui::Inteiro>) {
        if (texto)
            w->setText(QString::fromUtf8(texto));
    }
    return w;
}

// A stored 0 or 1 as the box's state; anything else does not fit a box and
// stops the filling there, as the value it cannot take.
Qt::CheckState estadoCaixa(const Variant &valor)
{
    // Abrir lets the exception thrown below end its filling, so a bad value is not shown as a
    // ticked box.
    const qint16 v = valor.toInteger();
    if (v != 0 && v != 1)
        throw RtError::standard(380);
    return v ? Qt::Checked : Qt::Unchecked;
}

// Gives the digit that Gravar places directly in its SQL; it can be nothing but 0 or 1, so it
// needs no quoting.
QString marca(const QCheckBox *caixa) { return caixa->isChecked() ? QStringLiteral("1") : QStringLiteral("0"); }

} // namespace
} // namespace frm_config_geral

// The pointer members get their values here, so the accessors in the header rely on this having
// run. Nothing is read from the database yet; that waits for onLoad.
frmConfigGeral::frmConfigGeral() : Form(QString::fromLatin1(FormName))
{
    using namespace frm_config_geral;
    setCaption(QString::fromUtf8("Configurações Gerais"));
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());

    auto *label1 = controlo<QLabel>(this, "Label1", "Identificar/localizar produtos semelhantes por:");
    m_chkGrupo = controlo<QCheckBox>(this, "chkLocaPor_Grupo", "Grupo");
    m_chkFam = controlo<QCheckBox>(this, "chkLocaPor_Fam", "Família");
    m_chkSubFam = controlo<QCheckBox>(this, "chkLocaPor_SubFam", "SubFamília");
    auto *label2 = controlo<QLabel>(this, "Label2", "Definições de Dados para equipamentos Android");
    auto *label3 = controlo<QLabel>(this, "Label3", "Dias para consulta de Histórico");
    m_eintDias = controlo<ui::Inteiro>(this, "eintAndroid_DiasHistorico");
    m_line1 = controlo<QFrame>(this, "Line1");
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setFrameShadow(QFrame::Sunken);
    m_cmdGravar = controlo<QPushButton>(this, "cmdGravar", "&Gravar");
    m_cmdFechar = controlo<QPushButton>(this, "cmdFechar", "&Fechar");
    QFont negrito = ui::letraMsSansSerif();
    negrito.setBold(true);
    label1->setFont(negrito);
    label2->setFont(negrito);

    // One list gives both the tag and the tab order, so a new input control belongs here at its
    // place in the sequence. The tag "1" is what onKeyPress hands to ControlEnter for the focused
    // control.
    const QList<QWidget *> ordem{m_chkGrupo, m_chkFam, m_chkSubFam, m_eintDias, m_cmdGravar, m_cmdFechar};
    for (QWidget *w : ordem)
        forms::setTag(w, QStringLiteral("1"));
    // Qt links the tab order pair by pair, hence the start at 1: six controls make five links,
    // each continuing from the one before.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // In a dialog Qt lets an auto-default button answer Enter. Turned off, so that the key is left
    // to onKeyPress.
    m_cmdGravar->setAutoDefault(false);
    m_cmdFechar->setAutoDefault(false);

    // Positions are in twips, 1440 to the inch, so a height of 315 is 21 pixels at 96 dpi. The
    // right edge is shared: the line ends at 120 + 5280 = 5400 and Fechar at 4185 + 1215 = 5400,
    // which leaves 120 of the 5520 width as margin.
    forms::setGeometryTwips(*label1, 240, 180, 5160, 255);
    forms::setGeometryTwips(*m_chkGrupo, 480, 480, 2655, 255);
    forms::setGeometryTwips(*m_chkFam, 480, 780, 2655, 255);
    forms::setGeometryTwips(*m_chkSubFam, 480, 1080, 2655, 255);
    forms::setGeometryTwips(*label2, 240, 1560, 5160, 255);
    forms::setGeometryTwips(*label3, 480, 1920, 2655, 255);
    forms::setGeometryTwips(*m_eintDias, 3240, 1875, 1095, 315);
    forms::setGeometryTwips(*m_line1, 120, 2400, 5280, 30);
    forms::setGeometryTwips(*m_cmdGravar, 2880, 2550, 1215, 375);
    forms::setGeometryTwips(*m_cmdFechar, 4185, 2550, 1215, 375);
    setSizeTwips(5520, 3060);

    forms::onClick(m_cmdGravar, [this] { Gravar(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
}

void frmConfigGeral::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
    // The limits and a valid starting value go in before Abrir, so with no settings row, or one
    // that cannot be read, the box still shows an acceptable number of days.
    m_eintDias->setMinimo(DiasMinimo);
    m_eintDias->setMaximo(DiasMaximo);
    m_eintDias->setValor(Currency::fromInt(DiasMinimo));
    Abrir();
}

void frmConfigGeral::onKeyPress(int &keyAscii)
{
    // There may be no focused control; ControlEnter then gets an empty tag.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmConfigGeral::Abrir()
{
    using frm_config_geral::estadoCaixa;
    // Silent: a failed read leaves the controls as they are.
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from ConfigAluguer With (NoLock)"), gConnEmpresa());
        // The fields are filled one after another, so a bad value stops midway. With 1, 2 and 0 in
        // the three columns, Grupo is ticked from the row, while Fam, SubFam and the days keep
        // what they showed.
        if (!rs.Eof()) {
            m_chkGrupo->setCheckState(estadoCaixa(rs(QStringLiteral("LocaPor_Grupo")).Value()));
            m_chkFam->setCheckState(estadoCaixa(rs(QStringLiteral("LocaPor_Fam")).Value()));
            m_chkSubFam->setCheckState(estadoCaixa(rs(QStringLiteral("LocaPor_SubFam")).Value()));
            m_eintDias->setValor(rs(QStringLiteral("Android_DiasHistorico")).Value().toCurrency());
        }
        rs.Close();
    } catch (const std::exception &) {
    }
}

// Both limits are accepted: 1 and 32000 pass, 0 and 32001 are refused. A refusal shows the message
// and returns the focus to the box, so the caller has just to stop.
bool frmConfigGeral::diasValidos()
{
    const Currency dias = m_eintDias->valor();
    if (dias >= Currency::fromInt(DiasMinimo) && dias <= Currency::fromInt(DiasMaximo))
        return true;
    forms::msgBox(QStringLiteral("Os dias para consulta de histórico devem estar entre %1 e %2.")
                      .arg(DiasMinimo)
                      .arg(DiasMaximo),
                  forms::vbOKOnly | forms::vbExclamation, appName());
    // Events still pending from the message box run first, so that they do not take the focus away
    // again after it is set.
    forms::doEvents();
    m_eintDias->SetFocus();
    return false;
}

void frmConfigGeral::Gravar()
{
    // The column is a 16-bit number: a value the spinner would not reach is
    // refused here rather than lost by the server.
    if (!diasValidos())
        return;
    using frm_config_geral::marca;
    // The values are turned into SQL text once, before the try, so that the insert and the update
    // write the same things.
    const QString grupo = marca(m_chkGrupo), fam = marca(m_chkFam), subFam = marca(m_chkSubFam);
    // Currency holds a scaled number; dividing by its scale gives the whole days for the SQL text.
    const QString dias = db::sqlNumber(qint64(m_eintDias->valor().scaled() / Currency::Scale));
    try {
        // The row the form shows is the first the table gives; one statement
        // writes it whole, so that a failure leaves it as it was.
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select NumRegisto from ConfigAluguer"), gConnEmpresa());
        // Without a row this stays an empty Variant, and that is what selects the insert below.
        // The recordset is closed before the write goes out on the same connection.
        const Variant numRegisto = rs.Eof() ? Variant() : rs(QStringLiteral("NumRegisto")).Value();
        rs.Close();
        if (numRegisto.isEmpty())
            gConnEmpresa().Execute(QStringLiteral("Insert Into ConfigAluguer (LocaPor_Codigo,LocaPor_Grupo,LocaPor_Fam,"
                                                  "LocaPor_SubFam,Android_DiasHistorico) Values (0,%1,%2,%3,%4)")
                                       .arg(grupo, fam, subFam, dias),
                                   nullptr, ado::adExecuteNoRecords);
        else
            gConnEmpresa().Execute(QStringLiteral("Update ConfigAluguer Set LocaPor_Codigo=0,LocaPor_Grupo=%1,"
                                                  "LocaPor_Fam=%2,LocaPor_SubFam=%3,Android_DiasHistorico=%4 "
                                                  "Where NumRegisto=%5")
                                       .arg(grupo, fam, subFam, dias, db::sqlLiteral(numRegisto)),
                                   nullptr, ado::adExecuteNoRecords);
    } catch (const std::exception &e) {
        // After a failure nothing is logged and the controls keep what the user entered, so the
        // save can be tried again.
        Erros(e, caption(), QStringLiteral("Gravar"));
        return;
    }
    QString utilizador = gUtilizador();
    bool forcar = false;
    RegistaLogGeral(QStringLiteral("TB"), QStringLiteral("A"), {}, {}, {}, {}, {}, {}, caption(), Currency(),
                    utilizador, gConnEmpresa(), forcar);
    forms::doEvents();
    // Saving does not close the form; the focus moves to the button that does.
    m_cmdFechar->setFocus(Qt::OtherFocusReason);
}

} // namespace wd::service
