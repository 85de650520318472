/*
 * Edits one contract of TabContratos together with the customer's poles it covers, and saves both
 * through gravaContrato. AbrirRegisto shows the form, loads the record and then sets the controls
 * for the mode in m_modo: "N" new, "A" change, "V" view. The customer box drives the list of
 * poles, and m_clientePolos remembers whose poles are loaded, so that leaving the box does not
 * lose checks. cmdGravar_Click checks the boxes, collects the checked poles, saves, logs and
 * refreshes the open list. A renewal only turns the loaded contract into a new one on screen; the
 * normal save then writes it.
 */
#include "service/contracts/frm_tab_contratos_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/logs/log_geral.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/schema/schema_helpers.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "service/contracts/gravacao_contrato.h"
#include "service/contracts/periodo_contrato.h"
#include "service/controlos_formulario.h"
#include "service/tables/edit/edicao_tabela.h"
#include "service/tables/edit_forms.h"
#include "ui/controls/edatas.h"
#include "ui/controls/inteiro.h"
#include "ui/controls/sel_opta.h"
#include "ui/dialogs/msg_box.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_tab_contratos_ins_cpp {

// The last part of each column is the key under which CarregaPolos fills it, and "codigo" is read
// back when saving and checking movements. A key changed here must change there too.
const QString kColunasPolos =
    QStringLiteral("Código,900,,,codigo/Descrição,3100,,,descricao/Descrição da Morada,3100,,,MoradaDescricao/");
// Both halves of each pair are the same word. AbrirRegisto picks "Horas" for a new contract, so
// that entry must stay in the list.
const QString kTiposTempo = QStringLiteral("Minutos:Minutos;Horas:Horas;Dias:Dias;Semanas:Semanas;Mês:Mês;");


// Dividing by Currency::Scale takes the value back to whole units before it is narrowed to 16
// bits. The cast checks nothing itself; the maximum of 32000 set in onLoad lies under the 32767
// that a qint16 can hold.
qint16 valorInteiro(const ui::Inteiro &caixa)
{
    return static_cast<qint16>(caixa.valor().scaled() / Currency::Scale);
}

} // namespace frm_tab_contratos_ins_cpp

using namespace frm_tab_contratos_ins_cpp;

// The controls must exist before ligaEventos, which connects handlers to their pointers. The
// caption set here is later passed to the error messages and the general log.
FrmTabContratosINS::FrmTabContratosINS() : Form(QString::fromLatin1(FormName))
{
    setCaption(EdicaoTabela::Caption);
    setMdiChild(true);
    setFixedDialogStyle();
    setKeyPreview(true);
    constroiControlos();
    ligaEventos();
}

// Creates the controls first, then lays them out in a two-column grid, and fixes the window size
// last, when the layout can tell how much room it needs.
void FrmTabContratosINS::constroiControlos()
{
    txtNumContrato = caixaTexto(this, "txtNumContrato", 10);
    cmdProximo = botao(this, "cmdProximo", QStringLiteral("&P"), false);
    cmdProximo->setToolTip(QStringLiteral("Próximo Registo"));
    txtDescricao = caixaTexto(this, "txtDescricao", 50);
    txtCliente = caixaTexto(this, "txtCliente", 10);
    cmdCliente = reticencias(this, "cmdCliente");
    // Clicking the button leaves the focus where it is, so a click does not by itself make
    // txtCliente lose the focus and run its handler before the lookup.
    cmdCliente->setFocusPolicy(Qt::NoFocus);
    lblCliente = etiquetaNome(this, "lblCliente");
    edatDataInicio = new ui::EDatas(this);
    nomeia(edatDataInicio, "edatDataInicio");
    edatDataFim = new ui::EDatas(this);
    nomeia(edatDataFim, "edatDataFim");
    eintTempoMaxIntervencao = new ui::Inteiro(this);
    nomeia(eintTempoMaxIntervencao, "eintTempoMaxIntervencao");
    eintTempoMaxIntervencao->setToolTip(QStringLiteral("Tempo máximo para Intervenção"));
    eselTipoTempoIntervencao = new ui::SelOpta(this);
    nomeia(eselTipoTempoIntervencao, "eselTipoTempoIntervencao");
    eintNumPrevOcorrencias = new ui::Inteiro(this);
    nomeia(eintNumPrevOcorrencias, "eintNumPrevOcorrencias");
    eintNumPrevOcorrencias->setToolTip(QStringLiteral("Número previsto de ocorrências"));
    lvwPolos = new forms::ListView(this);
    nomeia(lvwPolos, "lvwPolos");
    txtObservacao = new QPlainTextEdit(this);
    nomeia(txtObservacao, "txtObservacao");
    // Without this the Tab key would put a tab in the text, and the tab order below would stop at
    // this box.
    txtObservacao->setTabChangesFocus(true);
    cmdGravar = botao(this, "cmdGravar", QStringLiteral("&Gravar"));
    cmdCancelar = botao(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    cmdRenovar = botao(this, "cmdRenovar", QStringLiteral("Reno&var"));

    auto *grelha = new QGridLayout(this);
    int linha = 0;
    // Adds one row, with the title in column 0 and the widgets side by side in column 1, and moves
    // linha on. With estica the spare width goes to the right of the widgets. The label is
    // returned so that the caller can give it a tool tip.
    auto junta = [&](const QString &titulo, std::initializer_list<QWidget *> ws, bool estica = false) {
        auto *l = new QLabel(titulo, this);
        grelha->addWidget(l, linha, 0);
        auto *h = new QHBoxLayout;
        for (QWidget *w : ws)
            h->addWidget(w);
        if (estica)
            h->addStretch();
        grelha->addLayout(h, linha, 1);
        ++linha;
        return l;
    };
    // Room for ten digits plus 16 pixels for the frame and margins, used for both the contract and
    // the customer code.
    const int larguraCodigo = txtNumContrato->fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 16;
    txtNumContrato->setFixedWidth(larguraCodigo);
    txtCliente->setFixedWidth(larguraCodigo);
    const QFontMetrics medida = fontMetrics();
    cmdProximo->setFixedWidth(medida.horizontalAdvance(QStringLiteral("...")) + 24);
    cmdCliente->setFixedWidth(cmdProximo->width());
    // The date boxes' own width cuts "28-Fev-2024"; the option box has none of its own.
    for (ui::EDatas *d : {edatDataInicio, edatDataFim})
        d->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("28-Fev-2024")) + 40);
    eselTipoTempoIntervencao->setMinimumSize(medida.horizontalAdvance(QStringLiteral("Semanas")) + 48,
                                             eselTipoTempoIntervencao->list()->sizeHint().height());
    lblCliente->setMinimumWidth(larguraCodigo * 3);
    junta(QStringLiteral("Nº Contrato"), {txtNumContrato, cmdProximo}, true);
    junta(QStringLiteral("Descrição"), {txtDescricao});
    junta(QStringLiteral("Cliente"), {txtCliente, cmdCliente, lblCliente});
    junta(QStringLiteral("Data Início / Fim"), {edatDataInicio, edatDataFim}, true);
    QLabel *tituloTempo = junta(QStringLiteral("T. Máximo p/ Interv."), {eintTempoMaxIntervencao, eselTipoTempoIntervencao}, true);
    tituloTempo->setToolTip(eintTempoMaxIntervencao->toolTip());
    QLabel *tituloPrev = junta(QStringLiteral("Nº Prev. Ocorrênc."), {eintNumPrevOcorrencias}, true);
    tituloPrev->setToolTip(eintNumPrevOcorrencias->toolTip());
    // From here the rows span both columns and count linha on by hand, as junta does for its own
    // rows.
    grelha->addWidget(new QLabel(QStringLiteral("Pólos deste cliente"), this), linha++, 0, 1, 2);
    grelha->addWidget(lvwPolos, linha++, 0, 1, 2);
    grelha->addWidget(new QLabel(QStringLiteral("Observações"), this), linha++, 0, 1, 2);
    txtObservacao->setFixedHeight(txtObservacao->fontMetrics().lineSpacing() * 4 + 12);
    grelha->addWidget(txtObservacao, linha++, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdRenovar);
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdCancelar);
    grelha->addLayout(botoes, linha++, 0, 1, 2);
    // Gives the spare height to the list of poles. The grid has 11 rows, 0 to 10, so 11 - 4 = 7 is
    // the row of lvwPolos; a row added or removed below the list changes the 4.
    grelha->setRowStretch(grelha->rowCount() - 4, 1);

    // The chain follows the boxes from top to bottom but leaves out cmdProximo and cmdCliente.
    // cmdRenovar comes last although it stands first in the button row.
    setTabOrder(txtNumContrato, txtDescricao);
    setTabOrder(txtDescricao, txtCliente);
    setTabOrder(txtCliente, edatDataInicio);
    setTabOrder(edatDataInicio, edatDataFim);
    setTabOrder(edatDataFim, eintTempoMaxIntervencao);
    setTabOrder(eintTempoMaxIntervencao, eselTipoTempoIntervencao);
    setTabOrder(eselTipoTempoIntervencao, eintNumPrevOcorrencias);
    setTabOrder(eintNumPrevOcorrencias, lvwPolos);
    setTabOrder(lvwPolos, txtObservacao);
    setTabOrder(txtObservacao, cmdGravar);
    setTabOrder(cmdGravar, cmdCancelar);
    setTabOrder(cmdCancelar, cmdRenovar);

    // At 15 twips a pixel this is 613 by 415 pixels. The larger of that and the layout's own hint
    // is taken in each direction, so larger fonts do not cut the controls.
    setSizeTwips(9195, 6225);
    const QSize precisa = sizeHint().expandedTo(size());
    setFixedSize(precisa);
}

// Connects the controls to their handlers; it runs once, from the constructor.
void FrmTabContratosINS::ligaEventos()
{
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdCancelar, [this] { unload(); });
    forms::onClick(cmdRenovar, [this] { cmdRenovar_Click(); });
    forms::onClick(cmdProximo, [this] { cmdProximo_Click(); });
    forms::onClick(cmdCliente, [this] { cmdCliente_Click(); });
    for (QLineEdit *t : {txtNumContrato, txtDescricao, txtCliente})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onLostFocus(txtNumContrato, [this] { txtNumContrato_LostFocus(); });
    forms::onLostFocus(txtCliente, [this] { txtCliente_LostFocus(); });
    // The filter goes on both objects because mouse events reach the list's viewport while key
    // events reach the list itself. eventFilter tells the two apart by the watched object.
    lvwPolos->installEventFilter(this);
    lvwPolos->viewport()->installEventFilter(this);
}

// Turns a right-button release or the menu key on the list of poles into a call that inverts
// checks. Returning true ends the event there; other events go on to Form.
bool FrmTabContratosINS::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == lvwPolos->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::RightButton) {
        gRavo().lvw_LISTA_Inverte_Check(*lvwPolos, true);
        return true;
    }
    // The context-menu key (key code 93) when it is let go.
    if (watched == lvwPolos && event->type() == QEvent::KeyRelease
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Menu) {
        gRavo().lvw_LISTA_Inverte_Check(*lvwPolos, true);
        return true;
    }
    return Form::eventFilter(watched, event);
}

void FrmTabContratosINS::onLoad()
{
    // Centres the form: half of the spare twips, divided by 15 to give pixels. With a screen of
    // 28800 and a form of 9300 twips, 19500 / 2 / 15 places it at 650.
    passo([&] {
        move((forms::screenWidthTwips() - widthTwips()) / 2 / 15, (forms::screenHeightTwips() - heightTwips()) / 2 / 15);
    });
    passo([&] {
        gRavo().Cria_lvwLISTA(*lvwPolos, kColunasPolos);
        lvwPolos->setCheckboxes(true);
    });
    passo([&] {
        // The upper limit keeps both numbers within the qint16 that valorInteiro returns when
        // saving.
        for (ui::Inteiro *i : {eintTempoMaxIntervencao, eintNumPrevOcorrencias}) {
            i->setMaximo(32000);
            i->setMinimo(0);
        }
    });
    passo([&] { eselTipoTempoIntervencao->setLista(kTiposTempo); });
}

// keyAscii is a reference, so ControlEnter can change the key for the caller; the tag of the
// active control goes with it.
void FrmTabContratosINS::onKeyPress(int &keyAscii)
{
    gEDiv().ControlEnter(keyAscii, forms::tag(activeControl()));
}

// Pending events run first, so that a focus change still in the queue does not undo this one. The
// control is tested only afterwards, because those events may have disabled or hidden it; a null,
// disabled or hidden control is passed over.
void FrmTabContratosINS::focoDepois(QWidget *control)
{
    forms::doEvents();
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

// The mode is kept in m_modo for the save, which may come much later. The form is shown before
// anything is loaded, since focoDepois skips controls that are not visible yet.
void FrmTabContratosINS::AbrirRegisto(qint32 lngNumRegisto, const QString &strAccaoTMP)
{
    m_modo = strAccaoTMP;
    showForm(forms::ShowMode::Modeless);
    cmdRenovar->hide();

    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from TabContratos With (NoLock) Where NumRegisto=") +
                    db::sqlNumber(qint64{lngNumRegisto}),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        // Leaves only this step: the mode settings below still run, with the boxes as they were
        // and cmdRenovar hidden.
        if (rs.Eof())
            return;
        cmdRenovar->show();
        auto texto = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
        passo([&] { txtNumContrato->setText(texto("NumContrato")); });
        passo([&] { txtDescricao->setText(texto("Descricao")); });
        passo([&] { txtCliente->setText(texto("Cliente")); });
        // Must come after the contract number and the customer are in their boxes, because
        // CarregaPolos builds its query from the text of both.
        passo([&] { passoCliente(); });
        passo([&] { edatDataInicio->setConteudo(textoDataCaixa(dataContrato(texto("DataInicio")))); });
        passo([&] { edatDataFim->setConteudo(textoDataCaixa(dataContrato(texto("DataFim")))); });
        passo([&] { eintTempoMaxIntervencao->setValor(rs(QStringLiteral("TempoMaxIntervencao")).Value()); });
        passo([&] { eintNumPrevOcorrencias->setValor(rs(QStringLiteral("NumPrevOcorrencias")).Value()); });
        passo([&] { eselTipoTempoIntervencao->setChave(texto("TipoTempoIntervencao")); });
        passo([&] { txtObservacao->setPlainText(texto("Observacao")); });
        rs.Close();
    });

    // The mode is compared without regard to case. A value other than the three below leaves the
    // controls as they are after loading.
    const QString modo = m_modo.toUpper();
    if (modo == QLatin1String("N")) {
        // Each box is cleared explicitly because the form may still hold the contract just saved:
        // cmdGravar_Click calls this method again on the same form to add another.
        txtNumContrato->clear();
        txtNumContrato->setEnabled(true);
        cmdProximo_Click();
        txtDescricao->clear();
        txtCliente->clear();
        // With the customer now blank this empties the list of poles and forgets whose they were.
        passoCliente();
        edatDataInicio->setConteudo(QString());
        edatDataFim->setConteudo(QString());
        eintTempoMaxIntervencao->setValor(Variant(0));
        eselTipoTempoIntervencao->setChave(QStringLiteral("Horas"));
        eintNumPrevOcorrencias->setValor(Variant(0));
        txtObservacao->clear();
        focoDepois(txtNumContrato);
    } else if (modo == QLatin1String("A")) {
        // The number identifies the contract in the poles and movements queries, so it stays fixed
        // while the contract is changed.
        txtNumContrato->setEnabled(false);
        cmdProximo->setEnabled(false);
        focoDepois(txtDescricao);
    } else if (modo == QLatin1String("V")) {
        for (QWidget *w : std::initializer_list<QWidget *>{txtNumContrato, txtDescricao, txtCliente, cmdCliente,
                                                           edatDataInicio, edatDataFim, eintTempoMaxIntervencao,
                                                           eintNumPrevOcorrencias, eselTipoTempoIntervencao})
            w->setEnabled(false);
        // Read-only rather than disabled, so that a long text can still be scrolled and copied.
        txtObservacao->setReadOnly(true);
        cmdProximo->hide();
        cmdGravar->hide();
        cmdRenovar->hide();
        focoDepois(cmdCancelar);
    }
}

// Only proposes a number and reserves nothing. In mode "N" cmdGravar_Click looks the number up
// again before it saves.
void FrmTabContratosINS::cmdProximo_Click()
{
    passo([&] {
        txtNumContrato->setText(ProximoCodigoNumerico(QStringLiteral("NumContrato"), QStringLiteral("TabContratos")));
    });
    focoDepois(txtNumContrato);
}

// Passes a typed number through Zerar with a width of 10; a blank box is left blank, so that the
// save can still report it as missing.
void FrmTabContratosINS::txtNumContrato_LostFocus()
{
    const QString numero = txtNumContrato->text().trimmed();
    if (!numero.isEmpty())
        txtNumContrato->setText(gEDiv().Zerar(numero, 10, {}, true));
}

// The list and m_clientePolos are cleared together. If the old customer stayed there, typing the
// same code again would look unchanged and leave the list empty.
void FrmTabContratosINS::esvaziaPolos()
{
    lvwPolos->clearItems();
    m_clientePolos.clear();
}

// Used when a record is opened or cleared. It reloads the poles even for the same customer,
// because another contract of that customer may have other poles checked.
void FrmTabContratosINS::passoCliente()
{
    lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, false, QString(), QString(), 8, QString(), QString());
    if (txtCliente->text().trimmed().isEmpty())
        esvaziaPolos();
    else
        CarregaPolos();
}

// The customer is compared as the exact text left in the box once Clientes has run, against the
// text that CarregaPolos kept.
void FrmTabContratosINS::txtCliente_LostFocus()
{
    lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, false, QString(), QString(), 8, QString(), QString());
    // The same customer keeps the list as it is, checks included (a renewal
    // copies them); another one brings its own poles.
    if (txtCliente->text().trimmed().isEmpty())
        esvaziaPolos();
    else if (txtCliente->text() != m_clientePolos)
        CarregaPolos();
}

// The same lookup as on leaving the box, but with the third argument true. It loads no poles
// itself; that is left to txtCliente_LostFocus.
void FrmTabContratosINS::cmdCliente_Click()
{
    lookups::gPesquisaTabelas().Clientes(txtCliente, lblCliente, true, QString(), QString(), 8, QString(), QString());
}

void FrmTabContratosINS::CarregaPolos()
{
    lvwPolos->clearItems();
    // Set before the query, so after a failed read txtCliente_LostFocus does not try again, and
    // show the error again, until the customer changes.
    m_clientePolos = txtCliente->text();
    try {
        ado::Recordset rs;
        // Brings one row for each pole of the customer, with MConfig filled only where the pole is
        // linked to this contract. For poles 1, 2 and 3 with only 2 linked, MConfig is '', '2' and
        // ''. The contract number belongs in the join: in the Where it would drop the poles not
        // yet linked, and they could not be chosen.
        rs.Open(QStringLiteral("Select TabPolos.Codigo,TabPolos.Descricao,TabPolos.DescricaoMorada,"
                               "IsNull(TabContratosPolos.Polo,'') as MConfig "
                               "from TabPolos With (NoLock) Left Outer Join TabContratosPolos With (NoLock) "
                               "on TabContratosPolos.Polo=TabPolos.Codigo and TabContratosPolos.NumContrato=%1 "
                               "Where TabPolos.Cliente=%2 and TabPolos.Tipo='Cliente' Order By TabPolos.Codigo")
                    .arg(db::sqlQuote(txtNumContrato->text()), db::sqlQuote(txtCliente->text())),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        while (!rs.Eof()) {
            const long linha = gRavo().lvw_AddLinha(*lvwPolos);
            auto texto = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
            gRavo().lvw_PutValue(*lvwPolos, linha, QStringLiteral("codigo"), texto("Codigo"));
            gRavo().lvw_PutValue(*lvwPolos, linha, QStringLiteral("descricao"), texto("Descricao"));
            gRavo().lvw_PutValue(*lvwPolos, linha, QStringLiteral("MoradaDescricao"), texto("DescricaoMorada"));
            if (!texto("MConfig").isEmpty())
                lvwPolos->setChecked(static_cast<int>(linha), true);
            rs.MoveNext();
        }
        rs.Close();
    } catch (const std::exception &e) {
        // The list keeps what was read; the user is told why it stopped.
        Erros(e, caption(), QStringLiteral("Carrega Pólos"));
    }
}

// The result is false in every case, so a check can show its message and refuse in one return
// statement. Callers that need no result cast it to void.
bool FrmTabContratosINS::recusa(const QString &mensagem, QWidget *foco)
{
    forms::msgBox(mensagem, forms::vbInformation);
    focoDepois(foco);
    return false;
}

// Guards a changed contract against movements already recorded in MovOcorrencias: the customer
// must still match them, and a pole they use must stay checked. Returns false after telling the
// user, at the first conflict found.
bool FrmTabContratosINS::verificaMovimentos()
{
    ado::Connection &conn = gConnEmpresa();
    const QString numero = txtNumContrato->text().trimmed();
    const QString cliente = LeCampoTabela(QStringLiteral("MovOcorrencias"), QStringLiteral("Cliente"),
                                          QStringLiteral("NumContrato"), numero, QString(), conn);
    // An empty customer is taken as no movements, so the customer may then be changed.
    if (!cliente.isEmpty() && cliente != txtCliente->text()) {
        forms::msgBox(QStringLiteral("Não pode alterar o Cliente porque já exitem movimentos para este Contrato."),
                      forms::vbInformation);
        if (txtCliente->isEnabled())
            focoDepois(txtCliente);
        return false;
    }
    // List rows count from 1, so the last one is itemCount itself. Only unchecked poles matter
    // here, as checked ones stay in the contract.
    for (int i = 1; i <= lvwPolos->itemCount(); ++i) {
        if (lvwPolos->isChecked(i))
            continue;
        const QString polo = gRavo().lvw_GetValue(*lvwPolos, i, QStringLiteral("codigo"));
        // The extra condition is added to the one on NumContrato, hence its leading " and".
        // Movements of the same pole under another contract do not count.
        const QString usado = LeCampoTabela(QStringLiteral("MovOcorrencias"), QStringLiteral("Polo"),
                                            QStringLiteral("NumContrato"), numero,
                                            QStringLiteral(" and Polo=") + db::sqlQuote(polo), conn);
        if (usado.trimmed().isEmpty())
            continue;
        const QString descricao = LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("Descricao"),
                                                QStringLiteral("Codigo"), polo, QString(), conn);
        return recusa(QStringLiteral("Não pode desligar o Pólo [") + descricao +
                          QStringLiteral("] porque este já foi movimentado."),
                      lvwPolos);
    }
    return true;
}

// The checks run in the order of the boxes and stop at the first that fails, with the focus on the
// box to fill. Nothing is written until they have passed.
void FrmTabContratosINS::cmdGravar_Click()
{
    const QString numero = txtNumContrato->text().trimmed();
    if (numero.isEmpty())
        return void(recusa(QStringLiteral("Não definiu o Nº Contrato"), txtNumContrato));
    if (txtDescricao->text().trimmed().isEmpty())
        return void(recusa(QStringLiteral("Não definiu a Descrição"), txtDescricao));
    if (txtCliente->text().trimmed().isEmpty())
        return void(recusa(QStringLiteral("Não definiu o Cliente"), txtCliente));
    if (edatDataInicio->Conteudo().trimmed().isEmpty())
        return void(recusa(QStringLiteral("Não definiu a Data"), edatDataInicio));
    if (edatDataFim->Conteudo().trimmed().isEmpty())
        return void(recusa(QStringLiteral("Não definiu a Data"), edatDataFim));

    const QString modo = m_modo.toUpper();
    // verificaMovimentos has already shown the reason, so there is no message here.
    if (modo == QLatin1String("A") && !verificaMovimentos())
        return;
    // Applies to a renewal too, since cmdRenovar_Click sets the mode to "N". In mode "A" the
    // number is expected to exist and is not looked up.
    if (modo == QLatin1String("N") &&
        !LeCampoTabela(QStringLiteral("TabContratos"), QStringLiteral("NumContrato"), QStringLiteral("NumContrato"),
                       numero, QString(), gConnEmpresa())
             .trimmed()
             .isEmpty()) {
        forms::msgBox(QStringLiteral("Registo já Existente"), forms::vbCritical);
        focoDepois(txtNumContrato);
        return;
    }

    DadosContrato dados;
    dados.numContrato = numero;
    dados.descricao = txtDescricao->text();
    dados.cliente = txtCliente->text();
    dados.dataInicio = gEDiv().PData(edatDataInicio->Conteudo());
    dados.dataFim = gEDiv().PData(edatDataFim->Conteudo());
    dados.tempoMaxIntervencao = valorInteiro(*eintTempoMaxIntervencao);
    dados.tipoTempoIntervencao = eselTipoTempoIntervencao->Chave();
    dados.numPrevOcorrencias = valorInteiro(*eintNumPrevOcorrencias);
    dados.observacao = txtObservacao->toPlainText();
    // Holds the codes of the checked poles only. With none checked the list is empty, and the save
    // still goes ahead.
    QStringList polos;
    for (int i = 1; i <= lvwPolos->itemCount(); ++i)
        if (lvwPolos->isChecked(i))
            polos << gRavo().lvw_GetValue(*lvwPolos, i, QStringLiteral("codigo"));
    try {
        gravaContrato(gConnEmpresa(), dados, polos);
    } catch (const std::exception &e) {
        // The form stays open with what was typed, so the user can try again; the log entry and
        // the list refresh below are skipped.
        Erros(e, caption(), QStringLiteral("Gravar"));
        return;
    }

    QString utilizador = gUtilizador();
    bool forcar = false;
    // Reached only once the contract is saved. The mode is logged as it stands in m_modo, so a
    // renewal is logged as "N".
    RegistaLogGeral(QStringLiteral("TB"), m_modo, QString(), QString(), QString(), QString(), QString(),
                    numero + QLatin1Char(' ') + dados.descricao, caption(), Currency(), utilizador, gConnEmpresa(),
                    forcar);

    forms::doEvents();
    QString nomeLista = QStringLiteral("frmTabContratos");
    // The list of contracts may not be open; it is refreshed only when it is loaded and
    // listaCarregada returns it.
    if (gRavo().IsLoaded(nomeLista)) {
        if (ListaTabela *lista = listaCarregada(QStringLiteral("frmTabContratos"))) {
            QString codigo = numero, accao = m_modo, adicional;
            lista->CarregarRegisto(codigo, accao, adicional);
        }
    }
    // After a saved renewal this also opens a blank new contract when the parameter is on, because
    // the mode was "N" by then.
    if (modo == QLatin1String("N") && parametrosGerais().gContinuaAdicionar)
        AbrirRegisto(0, QStringLiteral("N"));
    else
        unload();
}

// Writes nothing: it changes the mode and the number and moves the period on, leaving the other
// boxes and the checks for cmdGravar_Click to save. The poles must not be reloaded here, since the
// query would look for links under the new number and the checks copied from the old contract
// would be lost.
void FrmTabContratosINS::cmdRenovar_Click()
{
    if (frmMsgBox::Mensagem_int(QStringLiteral("Confirma a renovação do Contrato?"), 1, QStringLiteral("&Sim"),
                                QStringLiteral("&Não"), false) != 1)
        return;
    m_modo = QStringLiteral("N");
    // Mode "A" had disabled both, and the new contract's number may be edited.
    txtNumContrato->setEnabled(true);
    cmdProximo->setEnabled(true);
    cmdProximo_Click();
    // Called directly so that the proposed number gets the same treatment as a typed one without
    // waiting for the box to lose the focus.
    txtNumContrato_LostFocus();
    // Without both dates the period stays as it is; the save then asks for them.
    if (const auto periodo = periodoRenovado(dataContrato(edatDataInicio->Conteudo()),
                                             dataContrato(edatDataFim->Conteudo()))) {
        edatDataInicio->setConteudo(textoDataCaixa(periodo->inicio));
        edatDataFim->setConteudo(textoDataCaixa(periodo->fim));
    }
    // Comes last because cmdProximo_Click has put the focus on the number.
    focoDepois(cmdGravar);
}

} // namespace wd::service
