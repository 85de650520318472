/*
 * Common edit form for simple code tables, driven by a DefinicaoEdicao that names the table, the
 * code column, its width and the messages. AbrirRegisto shows the form, reads the record and sets
 * the controls for "N" (new), "A" (change) or "V" (view), and m_accao keeps that mode until the
 * save. gravar checks the boxes, writes through escreveRegisto, logs, refreshes the open list and
 * then starts another new record or closes. The prepara, valida and depoisDeGravar calls are the
 * points where a particular table adds its own steps.
 */
#include "service/tables/edit/edicao_tabela.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/tables/edit_forms.h"
#include "ui/controls/form_font.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace wd::service {

namespace edicao_tabela {

// All in twips. Boxes are 315 high on rows of 360, which leaves 45 between them.
constexpr int kEsquerdaCampos = 1560;
constexpr int kAlturaLinha = 360;
constexpr int kLarguraCodigo = 975;
constexpr int kLarguraCampos = 7575;

// An empty tag leaves the control untagged, as for the labels, the line and the next-code button,
// so onKeyPress has no "1" to pass on for those.
template <class W> W *controlo(QWidget *pai, const QString &nome, const QString &tagControlo)
{
    auto *w = new W(pai);
    w->setObjectName(nome);
    if (!tagControlo.isEmpty())
        forms::setTag(w, tagControlo);
    return w;
}

// Not auto-default, so Enter in a text box does not press a button of the dialog.
QPushButton *botao(QWidget *pai, const QString &nome, const QString &texto, const QString &tagControlo)
{
    auto *b = controlo<QPushButton>(pai, nome, tagControlo);
    b->setText(texto);
    b->setAutoDefault(false);
    return b;
}

} // namespace edicao_tabela

// The definition is moved into m_def, so the body must read m_def and not the emptied parameter.
// Sizes and positions are not set here: dispoeQuadro has to be called for them.
EdicaoTabela::EdicaoTabela(const QString &formName, DefinicaoEdicao definicao)
    : Form(formName), m_def(std::move(definicao))
{
    using namespace edicao_tabela;
    setCaption(Caption);
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    const QString um = QStringLiteral("1");
    // The order matters, since dispoeQuadro places the labels by index: 0 beside the code, 1
    // beside the description, 2 beside the notes.
    const QStringList rotulos{m_def.rotuloCodigo, QString::fromUtf8("Descrição"), QString::fromUtf8("Observações")};
    for (int i = 0; i < rotulos.size(); ++i) {
        auto *l = controlo<QLabel>(this, QStringLiteral("Label1_%1").arg(i), {});
        l->setText(rotulos.at(i));
        m_label1 << l;
    }
    m_txtCodigo = controlo<QLineEdit>(this, m_def.nomeCaixaCodigo, um);
    // A typed code is held to the column's width; the next-code button may put
    // a longer one, which stays as it is so that the save reports it.
    m_txtCodigo->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral(".{0,%1}").arg(m_def.comprimentoCodigo)), m_txtCodigo));
    m_cmdProximo = botao(this, QStringLiteral("cmdProximo"), QStringLiteral("&P"), {});
    m_cmdProximo->setToolTip(QString::fromUtf8("Próximo Registo"));
    m_txtDescricao = controlo<QLineEdit>(this, QStringLiteral("txtDescricao"), um);
    // Unlike the validator on the code box, this limit also cuts text set by the program, so a
    // longer stored description would show just its first 50 characters.
    m_txtDescricao->setMaxLength(50);
    m_txtObservacao = controlo<QPlainTextEdit>(this, QStringLiteral("txtObservacao"), um);
    // Tab would otherwise be typed into the notes and the keyboard could not move on to the
    // buttons with it.
    m_txtObservacao->setTabChangesFocus(true);
    m_line1 = controlo<QFrame>(this, QStringLiteral("Line1"), {});
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setFrameShadow(QFrame::Sunken);
    m_cmdGravar = botao(this, QStringLiteral("cmdGravar"), QStringLiteral("&Gravar"), um);
    m_cmdCancelar = botao(this, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"), um);

    forms::onGotFocus(m_txtCodigo, [this] { gEDiv().Sel(m_txtCodigo); });
    forms::onGotFocus(m_txtDescricao, [this] { gEDiv().Sel(m_txtDescricao); });
    // Padding waits until the user leaves the box, so the text is not changed while it is being
    // typed.
    forms::onLostFocus(m_txtCodigo, [this] { zeraCodigo(); });
    forms::onClick(m_cmdProximo, [this] { proximoCodigo(); });
    forms::onClick(m_cmdGravar, [this] { gravar(); });
    forms::onClick(m_cmdCancelar, [this] { unload(); });
    // Gives the plain form a complete order; a form with fields of its own calls this again with
    // them.
    ordemTabulacao({});
}

// Places the common controls from top to bottom, leaves room for linhasExtra rows and returns the
// top of the first of them. That is 120 + 360 + 360 = 840; with two extra rows and notes 900 high,
// the notes start at 1560, the line at 2550 and the buttons at 2640, and the form is 3135 high.
int EdicaoTabela::dispoeQuadro(int larguraForm, int linhasExtra, int alturaObservacao)
{
    using namespace edicao_tabela;
    const int rotulo = 120;
    int topo = 120;
    forms::setGeometryTwips(*m_label1.at(0), rotulo, topo + 45, kEsquerdaCampos - rotulo, 240);
    forms::setGeometryTwips(*m_txtCodigo, kEsquerdaCampos, topo, kLarguraCodigo, 315);
    forms::setGeometryTwips(*m_cmdProximo, kEsquerdaCampos + kLarguraCodigo + 30, topo, 315, 315);
    topo += kAlturaLinha;
    forms::setGeometryTwips(*m_label1.at(1), rotulo, topo + 45, kEsquerdaCampos - rotulo, 240);
    forms::setGeometryTwips(*m_txtDescricao, kEsquerdaCampos, topo, kLarguraCampos, 315);
    topo += kAlturaLinha;
    const int extras = topo;
    // The gap is just reserved here; the caller places its own controls in it, one every
    // kAlturaLinha from the returned top.
    topo += linhasExtra * kAlturaLinha;
    forms::setGeometryTwips(*m_label1.at(2), rotulo, topo + 45, kEsquerdaCampos - rotulo, 240);
    forms::setGeometryTwips(*m_txtObservacao, kEsquerdaCampos, topo, kLarguraCampos, alturaObservacao);
    topo += alturaObservacao + 90;
    forms::setGeometryTwips(*m_line1, rotulo, topo, larguraForm - 2 * rotulo, 30);
    topo += 90;
    forms::setGeometryTwips(*m_cmdGravar, rotulo, topo, 1215, 375);
    forms::setGeometryTwips(*m_cmdCancelar, rotulo + 1215 + 90, topo, 1215, 375);
    setSizeTwips(larguraForm, topo + 375 + 120);
    return extras;
}

// The form's own fields come between the description and the notes, matching the rows that
// dispoeQuadro leaves free for them.
void EdicaoTabela::ordemTabulacao(const QList<QWidget *> &proprios)
{
    QList<QWidget *> ordem{m_txtCodigo, m_cmdProximo, m_txtDescricao};
    ordem << proprios << m_txtObservacao << m_cmdGravar << m_cmdCancelar;
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
}

// An icone of 0 stands for the information icon. The focus moves just to a control that can take
// it: in mode "A", for instance, the code box is disabled.
void EdicaoTabela::recusa(const QString &texto, QWidget *foco, int icone)
{
    forms::msgBox(texto, forms::vbOKOnly | (icone ? icone : forms::vbInformation), appName());
    forms::doEvents();
    if (foco && foco->isEnabled() && foco->isVisible())
        foco->setFocus(Qt::OtherFocusReason);
}

void EdicaoTabela::onLoad()
{
    setIcon(QGuiApplication::windowIcon());
    forms::centreOnScreen(*this);
}

void EdicaoTabela::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// The mode is stored and the form shown before the read, and the controls are switched after it,
// so what a mode clears or locks has the last word over the loaded values. An action other than
// "N", "A" or "V" loads the record and leaves the controls as they were.
void EdicaoTabela::AbrirRegisto(const qint32 &lngNumRegisto, const QString &strAccaoTMP)
{
    m_accao = strAccaoTMP;
    showForm();
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from %1 With (NoLock) Where NumRegisto=%2")
                    .arg(m_def.tabela)
                    .arg(lngNumRegisto),
                gConnEmpresa());
        // With no such row, as when gravar asks for record 0 to begin a new one, the boxes keep
        // their contents and the "N" branch below replaces them.
        if (!rs.Eof())
            leRegisto(rs);
        rs.Close();
    } catch (const std::exception &) {
        // A record that cannot be read leaves the boxes as they were.
    }
    if (m_accao == u"N" || m_accao == u"A") {
        // A form opened again after "V" takes back what that mode took away.
        m_cmdProximo->setVisible(true);
        m_txtDescricao->setEnabled(true);
        forms::setLocked(m_txtObservacao, false);
        m_cmdGravar->setVisible(true);
    }
    if (m_accao == u"N") {
        // Enabled before proximoCodigo runs, because that method focuses the code box just when it
        // is enabled. A form last used in mode "A" has it disabled.
        m_txtCodigo->setEnabled(true);
        m_cmdProximo->setEnabled(true);
        proximoCodigo();
        m_txtDescricao->clear();
        m_txtObservacao->clear();
        preparaNovo();
        forms::doEvents();
        m_txtCodigo->setFocus(Qt::OtherFocusReason);
    } else if (m_accao == u"A") {
        m_cmdProximo->setEnabled(false);
        // The code stays fixed while changing a record: gravaLinha finds the row by the text in
        // this box, so another code would reach another row or add one.
        m_txtCodigo->setEnabled(false);
        preparaAlterar();
        forms::doEvents();
        m_txtDescricao->setFocus(Qt::OtherFocusReason);
    } else if (m_accao == u"V") {
        m_txtCodigo->setEnabled(false);
        m_cmdProximo->setVisible(false);
        m_txtDescricao->setEnabled(false);
        forms::setLocked(m_txtObservacao, true);
        preparaVer();
        m_cmdGravar->setVisible(false);
        forms::doEvents();
        m_cmdCancelar->setFocus(Qt::OtherFocusReason);
    }
}

void EdicaoTabela::leRegisto(ado::Recordset &rs)
{
    // A null column is shown as an empty box.
    auto texto = [&rs](const QString &campo) { return rs(campo).Value().toStringOrEmpty(); };
    m_txtCodigo->setText(texto(m_def.campoCodigo));
    m_txtDescricao->setText(texto(QStringLiteral("Descricao")));
    m_txtObservacao->setPlainText(texto(QStringLiteral("Observacao")));
}

// Serves both the button and a new record. If the next code cannot be obtained, the box keeps its
// text and the user can type one.
void EdicaoTabela::proximoCodigo()
{
    try {
        m_txtCodigo->setText(ProximoCodigoNumerico(m_def.campoCodigo, m_def.tabela));
    } catch (const std::exception &) {
    }
    forms::doEvents();
    if (m_txtCodigo->isEnabled())
        m_txtCodigo->setFocus(Qt::OtherFocusReason);
}

// Blanks around the code are removed first so that they do not take up its width. An empty box is
// left empty, otherwise padding would make a code out of nothing and gravar could not report it as
// missing.
void EdicaoTabela::zeraCodigo()
{
    const QString codigo = m_txtCodigo->text().trimmed();
    if (!codigo.isEmpty())
        m_txtCodigo->setText(gEDiv().Zerar(codigo, m_def.comprimentoCodigo, QStringLiteral("0"), true));
}

// Returns true once the row is written, even if a later step fails, and false when a check refuses
// or the write throws. The cheap checks on the boxes come first and the database is asked last.
bool EdicaoTabela::gravar()
{
    const QString codigo = m_txtCodigo->text();
    if (codigo.trimmed().isEmpty()) {
        recusa(m_def.faltaCodigo, m_txtCodigo);
        return false;
    }
    if (m_txtDescricao->text().trimmed().isEmpty()) {
        recusa(m_def.faltaDescricao, m_txtDescricao);
        return false;
    }
    if (!validaGravacao())
        return false;
    // Just a new record is tested for a duplicate, since when changing one its own row would be
    // found. This gives a clear message in the usual case; a row added by someone else between
    // this test and the write is left to the index.
    if (m_accao == u"N") {
        ado::Connection conn = gConnEmpresa();
        if (!LeCampoTabela(m_def.tabela, m_def.campoCodigo, m_def.campoCodigo, codigo, {}, conn).isEmpty()) {
            recusa(QString::fromUtf8("Registo já Existente"), m_txtCodigo, forms::vbCritical);
            return false;
        }
    }
    try {
        escreveRegisto();
    } catch (const std::exception &e) {
        // The form stays open with its contents, and neither the log nor the list is touched.
        Erros(e, caption(), QStringLiteral("Gravar"));
        return false;
    }
    QString utilizador;
    ado::Connection semLigacao;
    bool forcar = false;
    RegistaLogGeral(QStringLiteral("TB"), m_accao, {}, {}, {}, {}, {},
                    codigo + QLatin1Char(' ') + m_txtDescricao->text(), caption(), Currency(), utilizador,
                    semLigacao, forcar);
    forms::doEvents();
    QString nomeLista = m_def.nomeLista;
    // The list is refreshed just when it is already open. The pointer is tested as well, and the
    // list gets copies, so m_accao still holds the mode for the decision at the end.
    if (gRavo().IsLoaded(nomeLista)) {
        if (ListaTabela *lista = listaCarregada(m_def.nomeLista)) {
            QString novoCodigo = codigo;
            QString accaoLista = m_accao;
            QString adicional;
            lista->CarregarRegisto(novoCodigo, accaoLista, adicional);
        }
    }
    try {
        depoisDeGravar();
    } catch (const std::exception &e) {
        // The row is already stored at this point, so the error is shown but the result remains
        // true. The form stays open in that case.
        Erros(e, caption(), QStringLiteral("Gravar"));
        return true;
    }
    // Depending on the setting, the same form is reused for the next new record instead of being
    // closed.
    if (m_accao == u"N" && parametrosGerais().gContinuaAdicionar)
        AbrirRegisto(0, QStringLiteral("N"));
    else
        unload();
    return true;
}

// By default a save is one row. gravar comes through here inside its try, so whatever is thrown
// below is reported there.
void EdicaoTabela::escreveRegisto() { gravaLinha(); }

void EdicaoTabela::gravaLinha()
{
    const QString codigo = m_txtCodigo->text();
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select * from %1 Where %2=%3").arg(m_def.tabela, m_def.campoCodigo, db::sqlQuote(codigo)),
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    // A new record never changes a row it did not add: another user's row of
    // the same code is refused by the unique index.
    if (m_accao == u"N" || rs.Eof()) {
        // Mode "A" also gets here when its row is gone by the time of the save; the record is then
        // added again under the same code.
        rs.AddNew();
        rs(m_def.campoCodigo).setValue(codigo);
    }
    // The fields go into the current row of the recordset and reach the table together at Update,
    // so they must be set after AddNew and before it.
    escreveCampos(rs);
    rs(QStringLiteral("Utilizador")).setValue(gUtilizador());
    rs(QStringLiteral("DataSys")).setValue(gRavo().Get_DataSysServer(gConnEmpresa()));
    rs.Update();
    rs.Close();
}

// Counterpart of leRegisto: a column read there for editing has to be written here too. The code
// is left out because gravaLinha sets it, and just on an added row.
void EdicaoTabela::escreveCampos(ado::Recordset &rs)
{
    rs(QStringLiteral("Descricao")).setValue(m_txtDescricao->text());
    rs(QStringLiteral("Observacao")).setValue(m_txtObservacao->toPlainText());
}

} // namespace wd::service
