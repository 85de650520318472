/*
 * Builds, fills and saves the modal dialog for one product movement. Abrir unloads an earlier
 * instance, has preparaAbertura set the defaults and leMovimento lay a stored row over them, then
 * shows the form and hands back a shared result flag. Choosing a kind runs passoMovimento, which
 * refreshes the number and switches the origin fields. Saving goes from cmdGravar_Click through
 * gravar, which checks the fields and passes a MovimentoManual to GravaMovimentoManual, then to
 * depoisDeGravar, which closes the form or readies it for another entry. An m_numRegisto of 0
 * means add; another value means alter that row.
 */
#include "service/movements/frm_mov_produtos_ins.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/movements/frm_mov_produtos.h"
#include "service/movements/gravacao_movimento.h"
#include "service/rental/movimentos.h"
#include "ui/controls/edatas.h"
#include "ui/controls/form_font.h"
#include "ui/controls/sel_opta.h"
#include "ui/controls/valor.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTime>

namespace wd::service {

namespace frm_mov_produtos_ins {
namespace {

// Manual numbers are eight digits; an occurrence's ten show whole.
constexpr int kDigitosNumero = 8;
// leMovimento tells the two sorts apart by size: 8 characters leave saving on, while 10 exceed
// kDigitosNumero and turn it off.
constexpr int kComprimentoMostrado = 10;

const QString kNotaOrigem =
    QStringLiteral("NOTA: Apenas deve preencher a origem caso necessite efectuar uma transferência entre Pólos");
// The client narrows the pole lookup and goes no further: gravar does not copy it into the
// movement, and leMovimento derives it again from the stored pole.
const QString kTooltipCliente =
    QStringLiteral("A definição do cliente apenas serve para apoio à pesquisa dos pólos");

} // namespace
} // namespace frm_mov_produtos_ins

// The font is set before constroiControlos because the widths there are measured from the form's
// font metrics. ligaEventos comes last, as it attaches handlers to controls that must already
// exist.
FrmMovProdutosINS::FrmMovProdutosINS() : Form(QString::fromLatin1(FormName))
{
    setCaption(Caption);
    setFixedDialogStyle();
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    constroiControlos();
    ligaEventos();
}

void FrmMovProdutosINS::constroiControlos()
{
    edatData = new ui::EDatas(this);
    nomeia(edatData, "edatData");
    txtHora = caixaTexto(this, "txtHora", 5);
    txtHora->setAlignment(Qt::AlignCenter);
    eselMovimento = new ui::SelOpta(this);
    nomeia(eselMovimento, "eselMovimento");
    txtNumero = caixaTexto(this, "txtNumero", frm_mov_produtos_ins::kComprimentoMostrado);
    txtNumero->setAlignment(Qt::AlignCenter);
    txtNumero->setEnabled(false);
    evalQuantidade = new ui::Valor(this);
    nomeia(evalQuantidade, "evalQuantidade");
    evalQuantidade->setComprimento(18);
    evalQuantidade->setSeparador(QStringLiteral("."));
    // A new movement carries a quantity of 1 that the user cannot change, the field being disabled
    // here and hidden further down. An altered row keeps its own quantity, since leMovimento loads
    // it into this field and gravar writes it back.
    evalQuantidade->setValor(Currency::fromInt(1));
    evalQuantidade->setEnabled(false);
    // The "..." buttons are pressed with Enter; the form's own two move on.
    txtProduto = caixaTexto(this, "txtProduto", 15);
    cmdProduto = reticencias(this, "cmdProduto");
    lblProduto = etiquetaNome(this, "lblProduto");
    txtClienteOrigem = caixaTexto(this, "txtClienteOrigem", 10);
    cmdClienteOrigem = reticencias(this, "cmdClienteOrigem");
    lblClienteOrigem = etiquetaNome(this, "lblClienteOrigem");
    txtPoloOrigem = caixaTexto(this, "txtPoloOrigem", 5);
    cmdPoloOrigem = reticencias(this, "cmdPoloOrigem");
    lblPoloOrigem = etiquetaNome(this, "lblPoloOrigem");
    txtClienteDestino = caixaTexto(this, "txtClienteDestino", 10);
    cmdClienteDestino = reticencias(this, "cmdClienteDestino");
    lblClienteDestino = etiquetaNome(this, "lblClienteDestino");
    txtPoloDestino = caixaTexto(this, "txtPoloDestino", 5);
    cmdPoloDestino = reticencias(this, "cmdPoloDestino");
    lblPoloDestino = etiquetaNome(this, "lblPoloDestino");
    txtObservacao = new QPlainTextEdit(this);
    nomeia(txtObservacao, "txtObservacao");
    txtObservacao->setTabChangesFocus(true);
    cmdGravar = botao(this, "cmdGravar", QStringLiteral("&Gravar"));
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    // Origin fields start disabled; passoMovimento enables them for a transfer and clears and
    // disables them for other kinds.
    for (QWidget *w :
         std::initializer_list<QWidget *>{txtClienteOrigem, cmdClienteOrigem, txtPoloOrigem, cmdPoloOrigem})
        w->setEnabled(false);

    // Widths are measured in the form's font, so they follow it when it changes. The ten zeros
    // match the client boxes' limit of 10 characters; the shorter hour and pole boxes share that
    // width, which keeps the rows aligned.
    const QFontMetrics medida = fontMetrics();
    const int larguraCodigo = medida.horizontalAdvance(QStringLiteral("0000000000")) + 16;
    const int larguraProduto = medida.horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")) + 16;
    const int larguraBotao = medida.horizontalAdvance(QStringLiteral("...")) + 24;
    const int larguraNome = medida.horizontalAdvance(QStringLiteral("W")) * 26;
    for (QLineEdit *t : {txtHora, txtNumero, txtClienteOrigem, txtPoloOrigem, txtClienteDestino, txtPoloDestino})
        t->setFixedWidth(larguraCodigo);
    txtProduto->setFixedWidth(larguraProduto);
    for (QPushButton *b : {cmdProduto, cmdClienteOrigem, cmdPoloOrigem, cmdClienteDestino, cmdPoloDestino})
        b->setFixedWidth(larguraBotao);
    for (QLabel *l : {lblProduto, lblClienteOrigem, lblPoloOrigem, lblClienteDestino, lblPoloDestino})
        l->setMinimumWidth(larguraNome);
    edatData->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("28-Fev-2024")) + 40);
    eselMovimento->setMinimumSize(medida.horizontalAdvance(QStringLiteral("Transferência")) + 48,
                                  eselMovimento->list()->sizeHint().height());

    auto *grelha = new QGridLayout(this);
    int linha = 0;
    // Adds one row, with the label in column 0 and the fields side by side in column 1, then
    // advances the shared row counter. With estica the spare width goes to a stretch after the
    // fields; without it the name label can take the space. The label is returned so that a caller
    // can keep it, as for the quantity, or give it a tooltip.
    auto junta = [&](const QString &titulo, std::initializer_list<QWidget *> ws, bool estica) {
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
    // Adds a bold, underlined section heading on the same row counter as junta, so calls to the
    // two must stay in display order. The note is optional: ORIGEM has one, DESTINO passes null.
    auto titulo = [&](const QString &texto, QLabel *nota) {
        auto *l = new QLabel(texto, this);
        QFont f = l->font();
        f.setBold(true);
        f.setUnderline(true);
        l->setFont(f);
        grelha->addWidget(l, linha, 0);
        if (nota)
            grelha->addWidget(nota, linha, 1);
        ++linha;
    };
    junta(QStringLiteral("Data"), {edatData}, true);
    junta(QStringLiteral("Hora"), {txtHora}, true);
    junta(QStringLiteral("Movimento"), {eselMovimento}, true);
    junta(QStringLiteral("Nº Interno"), {txtNumero}, true);
    lblQuantidade = junta(QStringLiteral("Quantidade"), {evalQuantidade}, true);
    // Both parts of the row are hidden before sizeHint is read at the end, as a Qt layout leaves
    // explicitly hidden widgets out of its size.
    lblQuantidade->hide();
    evalQuantidade->hide();
    junta(QStringLiteral("Produto"), {txtProduto, cmdProduto, lblProduto}, false);
    auto *nota = new QLabel(frm_mov_produtos_ins::kNotaOrigem, this);
    nota->setObjectName(QStringLiteral("lblNotaOrigem"));
    QFont fonteNota = nota->font();
    fonteNota.setUnderline(true);
    nota->setFont(fonteNota);
    nota->setStyleSheet(QStringLiteral("color: blue"));
    titulo(QStringLiteral("ORIGEM"), nota);
    junta(QStringLiteral("Cliente (p/apoio)"), {txtClienteOrigem, cmdClienteOrigem, lblClienteOrigem}, false)
        ->setToolTip(frm_mov_produtos_ins::kTooltipCliente);
    junta(QStringLiteral("Pólo"), {txtPoloOrigem, cmdPoloOrigem, lblPoloOrigem}, false);
    titulo(QStringLiteral("DESTINO"), nullptr);
    junta(QStringLiteral("Cliente (p/apoio)"), {txtClienteDestino, cmdClienteDestino, lblClienteDestino}, false)
        ->setToolTip(frm_mov_produtos_ins::kTooltipCliente);
    junta(QStringLiteral("Pólo"), {txtPoloDestino, cmdPoloDestino, lblPoloDestino}, false);
    txtClienteOrigem->setToolTip(frm_mov_produtos_ins::kTooltipCliente);
    txtClienteDestino->setToolTip(frm_mov_produtos_ins::kTooltipCliente);
    auto *rotuloObs = new QLabel(QStringLiteral("Observações"), this);
    grelha->addWidget(rotuloObs, linha, 0, Qt::AlignTop);
    txtObservacao->setFixedHeight(txtObservacao->fontMetrics().lineSpacing() * 4 + 12);
    grelha->addWidget(txtObservacao, linha++, 1);
    auto *linha1 = new QFrame(this);
    linha1->setObjectName(QStringLiteral("Line1"));
    linha1->setFrameShape(QFrame::HLine);
    linha1->setFrameShadow(QFrame::Sunken);
    grelha->addWidget(linha1, linha++, 0, 1, 2);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdFechar);
    grelha->addLayout(botoes, linha++, 0, 1, 2);

    const QList<QWidget *> ordem{edatData,          txtHora,           eselMovimento,     txtNumero,
                                 evalQuantidade,    txtProduto,        cmdProduto,        txtClienteOrigem,
                                 cmdClienteOrigem,  txtPoloOrigem,     cmdPoloOrigem,     txtClienteDestino,
                                 cmdClienteDestino, txtPoloDestino,    cmdPoloDestino,    txtObservacao,
                                 cmdGravar,         cmdFechar};
    // setTabOrder links two widgets at a time, so the 18 controls need 17 calls, made in sequence.
    // A control added to the form must be placed in this list too; disabled ones stay in the chain
    // and Tab skips them.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // Must come after the last row is added, since the size is taken from the finished layout and
    // then fixed.
    setFixedSize(sizeHint());
}

void FrmMovProdutosINS::ligaEventos()
{
    connect(eselMovimento, &ui::SelOpta::Change, this, [this] { passoMovimento(); });
    for (QLineEdit *t : {txtHora, txtNumero, txtProduto, txtClienteOrigem, txtPoloOrigem, txtClienteDestino,
                         txtPoloDestino})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onLostFocus(txtHora, [this] {
        QString hora = txtHora->text();
        txtHora->setText(Ravo::FormataHora(hora));
    });
    forms::onLostFocus(txtNumero, [this] {
        txtNumero->setText(
            gEDiv().Zerar(txtNumero->text(), frm_mov_produtos_ins::kDigitosNumero, QStringLiteral("0"), true));
    });
    // The handlers run long after this method has returned, so they hold copies of these lambdas,
    // which in turn capture just the form. The inner lambda may capture by reference because
    // pesquisa calls it at once. Leaving the box looks up the typed code with mostra false; the
    // button passes true.
    auto produto = [this](bool mostra) {
        pesquisa(QStringLiteral("Produto"), [&] {
            lookups::gPesquisaTabelas().Produtos(txtProduto, lblProduto, mostra, QString(), QString(), 8);
        });
    };
    forms::onLostFocus(txtProduto, [produto] { produto(false); });
    forms::onClick(cmdProduto, [produto] { produto(true); });
    auto cliente = [this](QLineEdit *txt, QLabel *lbl, bool mostra) {
        pesquisa(QStringLiteral("Cliente"), [&] {
            lookups::gPesquisaTabelas().Clientes(txt, lbl, mostra, QString(), QString(), 8);
        });
    };
    forms::onLostFocus(txtClienteOrigem, [=, this] { cliente(txtClienteOrigem, lblClienteOrigem, false); });
    forms::onClick(cmdClienteOrigem, [=, this] { cliente(txtClienteOrigem, lblClienteOrigem, true); });
    forms::onLostFocus(txtClienteDestino, [=, this] { cliente(txtClienteDestino, lblClienteDestino, false); });
    forms::onClick(cmdClienteDestino, [=, this] { cliente(txtClienteDestino, lblClienteDestino, true); });
    forms::onLostFocus(txtPoloOrigem, [this] { pesquisaPolo(txtClienteOrigem, txtPoloOrigem, lblPoloOrigem, false); });
    forms::onClick(cmdPoloOrigem, [this] { pesquisaPolo(txtClienteOrigem, txtPoloOrigem, lblPoloOrigem, true); });
    forms::onLostFocus(txtPoloDestino,
                       [this] { pesquisaPolo(txtClienteDestino, txtPoloDestino, lblPoloDestino, false); });
    forms::onClick(cmdPoloDestino, [this] { pesquisaPolo(txtClienteDestino, txtPoloDestino, lblPoloDestino, true); });
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
    forms::onClick(cmdFechar, [this] { unload(); });
}

// Runs f at once and turns a std::exception into an error report under the form's caption, with
// strAccao naming the action. The event handlers need this because Qt does not support exceptions
// passing through its event loop.
template <class F> void FrmMovProdutosINS::pesquisa(const QString &strAccao, F &&f)
{
    try {
        f();
    } catch (const std::exception &e) {
        Erros(e, caption(), strAccao);
    }
}

// Narrows the pole lookup to the client typed beside it. A client of 12 adds " and Cliente=" with
// the quoted 12; a blank client adds no condition, so a pole can be looked up without one.
void FrmMovProdutosINS::pesquisaPolo(QLineEdit *txtCliente, QLineEdit *txtPolo, QLabel *lblPolo, bool mostra)
{
    pesquisa(QStringLiteral("Pólo"), [&] {
        const QString cliente = txtCliente->text().trimmed();
        const QString condicao =
            cliente.isEmpty() ? QString() : QStringLiteral(" and Cliente=") + db::sqlQuote(cliente) + u' ';
        lookups::gPesquisaTabelas().Polos_Domvar(txtPolo, lblPolo, mostra, condicao);
    });
}

void FrmMovProdutosINS::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
    // The number of decimals is a company-wide parameter, so it is applied at load instead of
    // being fixed in the constructor.
    passo([&] { evalQuantidade->setDecimais(parametrosGerais().gCasasDecimaisQuant); });
}

void FrmMovProdutosINS::onKeyPress(int &keyAscii)
{
    // No control may have the focus, in which case an empty tag is passed. Otherwise the active
    // control's tag goes to ControlEnter along with the key, which it may change through the
    // reference.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

bool FrmMovProdutosINS::transferencia() const
{
    return eselMovimento->Chave().trimmed() == MovimentoTransferencia;
}

// Blocks until the form is closed. The mode and the stored row are applied before showForm, so the
// dialog appears already filled.
bool FrmMovProdutosINS::Abrir(qint32 lngNumRegisto_, const QString &strAccao_)
{
    // Every opening works on a freshly loaded form.
    if (forms::Form *aberto = forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))
        aberto->unload();
    FrmMovProdutosINS &form = forms::global<FrmMovProdutosINS>();
    // The result outlives the form, which deletes itself once unloaded.
    const std::shared_ptr<bool> resultado = form.m_resultado;
    // A QPointer turns null when the form is destroyed, so the check after the modal loop does not
    // touch a deleted object. A form that was merely hidden is still loaded and is unloaded here.
    QPointer<FrmMovProdutosINS> guarda(&form);
    form.preparaAbertura(lngNumRegisto_, strAccao_);
    form.showForm(forms::ShowMode::Modal);
    if (guarda && guarda->isFormLoaded())
        guarda->unload();
    return *resultado;
}

// Defaults go in first and the stored row last, so that its values replace them. The mode is
// upper-cased once here, which lets the later comparisons use plain "V" and "N".
void FrmMovProdutosINS::preparaAbertura(qint32 lngNumRegisto_, const QString &strAccao_)
{
    m_numRegisto = lngNumRegisto_;
    m_accao = strAccao_.toUpper();
    LimpaLanc();
    passo([&] {
        eselMovimento->setLista(Aluguer::ListaMovimentosAluguer() + MovimentoTransferencia
                                + QStringLiteral(":Transferência;"));
        // A new movement starts as an entry. ProximoNumero is then called outright, so the number
        // is filled without depending on a Change signal from the control.
        eselMovimento->setChave(QStringLiteral("E+"));
        forms::doEvents();
        ProximoNumero();
    });
    leMovimento();
    // Viewing leaves cmdFechar as the way out. The disabled cmdGravar also stops its handler,
    // which checks the button's state before saving.
    if (m_accao == u"V") {
        for (QWidget *w : std::initializer_list<QWidget *>{
                 eselMovimento, txtNumero, edatData, txtHora, evalQuantidade, txtClienteOrigem, cmdClienteOrigem,
                 txtClienteDestino, cmdClienteDestino, txtPoloDestino, cmdPoloDestino, txtProduto, cmdProduto,
                 txtObservacao, cmdGravar})
            w->setEnabled(false);
    }
}

// Overlays the row with id m_numRegisto on the defaults. When no row matches, those defaults stay
// and the form acts as a new entry.
void FrmMovProdutosINS::leMovimento()
{
    passo([&] {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select * from MovAluguerProdutos With (NoLock) Where NumRegisto=")
                    + db::sqlNumber(qint64{m_numRegisto}),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (rs.Eof()) {
            // A movement gone since it was listed: a save adds it anew, with
            // a number drawn under the lock.
            m_numRegisto = 0;
            return;
        }
        auto texto = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
        const QString numero = texto("NumProcesso");
        // The transfer kind is left out of this list because a transfer is stored as two rows, an
        // exit and an entry, each opened by itself. The kind is then locked, as the kept number
        // belongs to that kind's series.
        passo([&] {
            eselMovimento->setLista(Aluguer::ListaMovimentosAluguer());
            eselMovimento->setChave(texto("Movimento"));
            eselMovimento->setEnabled(false);
        });
        // Set after the kind: a Change raised by setChave runs ProximoNumero, which would
        // overwrite the stored number with the next free one.
        txtNumero->setText(numero);
        passo([&] { edatData->setConteudo(gEDiv().GData(texto("Data"))); });
        txtHora->setText(texto("Hora"));
        passo([&] { evalQuantidade->setValor(rs(QStringLiteral("Quantidade")).Value()); });
        // The row's single pole goes into the destination boxes whatever the kind, an exit
        // included, matching the save, which reads poloDestino for every kind but a transfer.
        const QString polo = texto("Polo");
        passo([&] {
            // The ledger row's pole leads to its client through TabPolos. The client must be
            // filled before the pole lookup below, which uses it as a filter.
            txtClienteDestino->setText(LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("Cliente"),
                                                     QStringLiteral("Codigo"), polo, QString(), gConnEmpresa()));
            lookups::gPesquisaTabelas().Clientes(txtClienteDestino, lblClienteDestino, false, QString(), QString(), 8);
        });
        passo([&] {
            txtPoloDestino->setText(polo);
            pesquisaPolo(txtClienteDestino, txtPoloDestino, lblPoloDestino, false);
        });
        passo([&] {
            txtProduto->setText(texto("Produto"));
            lookups::gPesquisaTabelas().Produtos(txtProduto, lblProduto, false, QString(), QString(), 8);
        });
        txtObservacao->setPlainText(texto("Observacao"));
        // An occurrence's movement is shown, never saved here.
        if (numero.size() > frm_mov_produtos_ins::kDigitosNumero)
            cmdGravar->setEnabled(false);
        rs.Close();
    });
}

// Reacts to a change of kind, and also runs from LimpaLanc to draw a fresh number. For a transfer
// it enables the origin and keeps what is typed there.
void FrmMovProdutosINS::passoMovimento()
{
    ProximoNumero();
    if (transferencia()) {
        for (QWidget *w : std::initializer_list<QWidget *>{txtClienteOrigem, cmdClienteOrigem, txtPoloOrigem,
                                                           cmdPoloOrigem})
            w->setEnabled(true);
        return;
    }
    // Clearing as well as disabling keeps an origin typed for a transfer from lingering after the
    // user switches to another kind.
    for (QLineEdit *t : {txtClienteOrigem, txtPoloOrigem})
        t->clear();
    for (QLabel *l : {lblClienteOrigem, lblPoloOrigem})
        l->clear();
    for (QWidget *w : std::initializer_list<QWidget *>{txtClienteOrigem, cmdClienteOrigem, txtPoloOrigem,
                                                       cmdPoloOrigem})
        w->setEnabled(false);
}

// Shows a preview and reserves nothing: a new movement's number is drawn again at the save. With
// no kind chosen the box is left blank.
void FrmMovProdutosINS::ProximoNumero()
{
    const QString movimento = eselMovimento->Chave().trimmed();
    if (movimento.isEmpty()) {
        txtNumero->clear();
        return;
    }
    // A transfer has no single number, since its exit and its entry each draw one from their own
    // series at the save, so a zero stands in the box.
    if (movimento == MovimentoTransferencia) {
        txtNumero->setText(QStringLiteral("0"));
    } else {
        try {
            txtNumero->setText(Aluguer::ProximoNumMovimentoManual(gConnEmpresa(), movimento));
        } catch (const std::exception &) {
            // An exhausted series shows no number; the save says why.
            txtNumero->clear();
            return;
        }
    }
    forms::doEvents();
    txtNumero->setText(
        gEDiv().Zerar(txtNumero->text(), frm_mov_produtos_ins::kDigitosNumero, QStringLiteral("0"), true));
}

// Date and hour are filled only when blank, while product and notes are always cleared. Kind and
// destination stay, and so does the origin of a transfer, so several products can be entered in a
// row for the same pole.
void FrmMovProdutosINS::LimpaLanc()
{
    passo([&] {
        if (edatData->Conteudo().trimmed().isEmpty()) {
            QString dia, mes, ano;
            edatData->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
        }
    });
    passo([&] {
        if (txtHora->text().trimmed().isEmpty())
            txtHora->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
    });
    passo([&] { passoMovimento(); });
    passo([&] {
        txtProduto->clear();
        // Run with the box blank so that lblProduto follows it; nothing else here writes that
        // label.
        lookups::gPesquisaTabelas().Produtos(txtProduto, lblProduto, false, QString(), QString(), 8);
    });
    passo([&] { txtObservacao->clear(); });
}

// Pending events are handled first, so enabling or showing still under way is settled before the
// control is tested. A null, disabled or hidden control is passed over.
void FrmMovProdutosINS::focoEm(QWidget *control)
{
    forms::doEvents();
    if (control && control->isEnabled() && control->isVisible())
        control->setFocus(Qt::OtherFocusReason);
}

void FrmMovProdutosINS::cmdGravar_Click()
{
    // A click while a save runs (behind its message boxes) does nothing; nor
    // does a shortcut while the button is off (an occurrence's movement).
    if (m_aGravar || !cmdGravar->isEnabled())
        return;
    m_aGravar = true;
    bool gravado = false;
    try {
        gravado = gravar();
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Gravar"));
    }
    // Cleared before depoisDeGravar, which may unload the form; no member is touched after that
    // call because the form deletes itself once unloaded.
    m_aGravar = false;
    if (gravado)
        depoisDeGravar();
}

// Returns true only when the movement was written. A missing field ends the save without a message
// and puts the focus on that field, so the order of the checks follows the order on screen.
bool FrmMovProdutosINS::gravar()
{
    if (edatData->Conteudo().trimmed().isEmpty())
        return focoEm(edatData), false;
    if (txtHora->text().trimmed().isEmpty())
        return focoEm(txtHora), false;
    // A new movement's number is drawn at the save; only a kept one must be there.
    if (m_numRegisto != 0 && txtNumero->text().trimmed().isEmpty())
        return false;
    if (txtProduto->text().trimmed().isEmpty())
        return focoEm(txtProduto), false;
    if (transferencia() && txtPoloOrigem->text().trimmed().isEmpty())
        return focoEm(txtPoloOrigem), false;
    if (txtPoloDestino->text().trimmed().isEmpty())
        return focoEm(txtPoloDestino), false;

    // A plain copy of the screen, handed over whole. The origin pole matters only for a transfer,
    // and numProcesso only when an existing row is altered.
    MovimentoManual m;
    m.numRegisto = m_numRegisto;
    m.numProcesso = txtNumero->text();
    m.data = gEDiv().PData(edatData->Conteudo());
    m.hora = txtHora->text();
    m.movimento = eselMovimento->Chave().trimmed();
    m.quantidade = evalQuantidade->valor();
    m.poloOrigem = txtPoloOrigem->text();
    m.poloDestino = txtPoloDestino->text();
    m.produto = txtProduto->text();
    m.observacao = txtObservacao->toPlainText();
    // The failure has already been reported by then, so the form just stays open with its
    // contents. On success the flag shared with Abrir is set and not reset, so a later failed save
    // does not undo the result.
    if (!GravaMovimentoManual(caption(), m))
        return false;
    *m_resultado = true;
    return true;
}

// Keeps the form open only when adding with gContinuaAdicionar on; altering closes it after one
// save.
void FrmMovProdutosINS::depoisDeGravar()
{
    if (m_accao != u"N" || !parametrosGerais().gContinuaAdicionar) {
        unload();
        return;
    }
    // Abrir has not returned yet, so the list behind the dialog is reloaded from here to show the
    // new row while entry goes on.
    QString lista = QString::fromLatin1(FrmMovProdutos::FormName);
    if (gRavo().IsLoaded(lista)) {
        if (auto *f = dynamic_cast<FrmMovProdutos *>(forms::FormRegistry::instance().find(lista)))
            f->cmdPesquisar_Click();
    }
    LimpaLanc();
    // An id left here would make the next save alter that row instead of adding one.
    m_numRegisto = 0;
    forms::doEvents();
    focoEm(edatData);
}

} // namespace wd::service
