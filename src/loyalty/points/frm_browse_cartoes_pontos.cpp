/*
 * Lists the points cards of one customer that may move on a date and gives back a single card
 * number. SeleccionarCartao is the entry: it fills the header, rebuilds the columns, lists and
 * proposes the cards, shows the window when there is something to choose, then reads the answer.
 * The text box txtNumCartao carries that answer: picking a row copies a number into it, accepting
 * leaves it there, cancelling or the close box empties it. The buttons hide the window instead of
 * unloading it, so the text can still be read before the scope guard unloads the form.
 */
#include "loyalty/points/frm_browse_cartoes_pontos.h"

#include "loyalty/points/janela_pontos.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "loyalty/points/pontos.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/format.h"
#include "rules/ravo/ravo.h"

#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>

namespace wd::loyalty {

namespace frm_browse_cartoes_pontos_cpp {

// The row is found by its Codigo column, so this serves tables keyed that way: here Clientes,
// TabSituacao and PontosTiposCartoes.
QString campo(const QString &tabela, const QString &coluna, const QString &codigo)
{
    ado::Connection empresa = gConnEmpresa();
    return LeCampoTabela(tabela, coluna, QStringLiteral("Codigo"), codigo, {}, empresa);
}

constexpr qint32 kAzul = 0xFF0000;  // red 0, green 0, blue 255 as the run time's colour number

} // namespace frm_browse_cartoes_pontos_cpp

namespace fbcp = frm_browse_cartoes_pontos_cpp;

frmBrowseCartoesPontos::frmBrowseCartoesPontos() : Form(QString::fromLatin1(FormName))
{
    preparaJanelaPontos(*this, Caption);
    constroi();
}

// Controls come first, then the layouts, then the handlers, since each stage uses the pointers set
// by the one before. The form is the Qt parent of the widgets and deletes them with itself.
void frmBrowseCartoesPontos::constroi()
{
    auto *titulo = new QLabel(QStringLiteral("Cliente"), this);
    titulo->setObjectName(QStringLiteral("Label1_0"));
    lblClienteCodigo = painelAfundado(this, "lblClienteCodigo");
    lblClienteDescricao = painelAfundado(this, "lblClienteDescricao");
    const QFontMetrics medida(font());
    // Ten W's, the widest letter in most fonts, plus 8 pixels of margin keep a ten-character code
    // readable whatever the font.
    lblClienteCodigo->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + 8);
    lvwCartoes = new forms::ListView(this);
    lvwCartoes->setObjectName(QStringLiteral("lvwCartoes"));
    // onKeyPress hands this tag to ControlEnter together with the key.
    forms::setTag(lvwCartoes, QStringLiteral("1"));
    lblXX = new QLabel(QStringLiteral("Nº do Cartão -->"), this);
    lblXX->setObjectName(QStringLiteral("lblXX"));
    txtNumCartao = new QLineEdit(this);
    txtNumCartao->setObjectName(QStringLiteral("txtNumCartao"));
    // Qt applies the limit to setText as well as to typing, so a number copied from the list is
    // held to ten characters too.
    txtNumCartao->setMaxLength(10);
    QFont negrito = font();
    negrito.setBold(true);
    txtNumCartao->setFont(negrito);
    // Measured with the bold font, because the box shows its text in bold and the normal font
    // would give too small a width.
    txtNumCartao->setFixedWidth(QFontMetrics(negrito).horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + 16);
    forms::setTag(txtNumCartao, QStringLiteral("1"));
    cmdSeleccionar = botaoJanela(this, "cmdSeleccionar", QStringLiteral("&Seleccionar o Cartão"));
    cmdCancelar = botaoJanela(this, "cmdCancelar", QStringLiteral("&Não Atribuir Pontos"));

    auto *cabecalho = new QHBoxLayout;
    cabecalho->addWidget(titulo);
    cabecalho->addWidget(lblClienteCodigo);
    cabecalho->addWidget(lblClienteDescricao, 1);
    auto *fundo = new QHBoxLayout;
    fundo->addWidget(lblXX);
    fundo->addWidget(txtNumCartao);
    fundo->addStretch();
    fundo->addWidget(cmdSeleccionar);
    fundo->addWidget(cmdCancelar);
    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(cabecalho);
    tudo->addWidget(lvwCartoes, 1);
    tudo->addLayout(fundo);
    setTabOrder(lvwCartoes, txtNumCartao);
    setTabOrder(txtNumCartao, cmdSeleccionar);
    setTabOrder(cmdSeleccionar, cmdCancelar);
    // Takes the larger of what the layouts need and 8040 by 3990 twips, so large fonts are not cut
    // off. It has to follow the layouts, which decide sizeHint.
    setFixedSize(qMax(sizeHint().width(), forms::twipsToPixels(8040)), qMax(sizeHint().height(), forms::twipsToPixels(3990)));

    // Rows count from 1 and selectedItem gives 0 when nothing is selected, so a list without a
    // selection leaves the box as it is.
    const auto copia = [this] {
        semErros([this] {
            if (const int i = lvwCartoes->selectedItem())
                txtNumCartao->setText(lvwCartoes->subItem(i, 1));
        });
    };
    connect(lvwCartoes, &forms::ListView::itemClick, this, copia);
    forms::onGotFocus(lvwCartoes, copia);
    forms::onGotFocus(txtNumCartao, [this] { gEDiv().Sel(txtNumCartao); });
    // The focus is still moving while this handler runs, so putting it back at once could be
    // undone by the move in progress. The queued call runs afterwards, and Qt drops it if the box
    // has been destroyed by then.
    forms::onLostFocus(txtNumCartao, [this] {
        if (!txtNumCartao_Validate())
            QMetaObject::invokeMethod(txtNumCartao, [this] { txtNumCartao->setFocus(); }, Qt::QueuedConnection);
    });
    forms::onClick(cmdSeleccionar, [this] { cmdSeleccionar_Click(); });
    forms::onClick(cmdCancelar, [this] { cmdCancelar_Click(); });
}

QString frmBrowseCartoesPontos::SeleccionarCartao(const QString &strCliente, bool blnPara_Select,
                                                  const QString &strPData)
{
    // The form can be destroyed while the modal loop runs; QPointer then turns null, which the
    // guard and the last line test for.
    QPointer<frmBrowseCartoesPontos> form = &forms::global<frmBrowseCartoesPontos>();
    // Runs on each way out, exceptions included. The returned text is computed before locals are
    // destroyed, so unloading here does not lose it.
    const auto descarrega = qScopeGuard([&form] {
        if (form && form->isFormLoaded())
            form->unload();
    });
    form->lblClienteCodigo->setText(strCliente);
    form->lblClienteDescricao->setText(fbcp::campo(QStringLiteral("Clientes"), QStringLiteral("Descricao"), strCliente));
    // Must come before listaCartoes, because it empties the rows as well as the columns.
    form->preparaLista();
    bool mostra = false;
    {
        const forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        form->listaCartoes(strCliente, strPData);
        form->propoeSeleccionado();
        const int n = form->lvwCartoes->itemCount();
        // With no card the window stays closed in both modes. One card opens it only for browsing
        // (blnPara_Select false); with three cards it opens either way.
        mostra = n > 0 && !(blnPara_Select && n == 1);
    }
    // cmdCancelar keeps its handler under the new caption, so closing with it empties the number
    // and the caller gets an empty string.
    if (!blnPara_Select) {
        form->cmdSeleccionar->hide();
        form->txtNumCartao->hide();
        form->lblXX->hide();
        form->cmdCancelar->setText(QStringLiteral("&Fechar"));
    }
    if (mostra)
        form->showForm(forms::ShowMode::Modal);
    return form ? form->txtNumCartao->text() : QString();
}

void frmBrowseCartoesPontos::preparaLista()
{
    lvwCartoes->clearItems();
    lvwCartoes->clearColumnHeaders();
    gRavo().Cria_lvwLISTA(*lvwCartoes, QString::fromUtf8(ColunasCartoes));
    // Sorted on the card number once filled (listaCartoes).
    lvwCartoes->setSorted(false);
    lvwCartoes->setSortKey(1);
    lvwCartoes->setSortOrder(Qt::AscendingOrder);
    // Has to follow Cria_lvwLISTA, which makes the columns resized here. A width of 0 takes a
    // column out of sight but keeps its place, so the subitem numbers used in listaCartoes still
    // hold.
    if (emRestaurante()) {
        lvwCartoes->setColumnWidthTwips(2, 2000);
        lvwCartoes->setColumnWidthTwips(3, 0);
    }
}

// Filters in order of customer, card situation and validity date, and reads the card type and
// balance just for the cards that pass.
void frmBrowseCartoesPontos::listaCartoes(const QString &strCliente, const QString &strPData)
{
    const std::optional<LinhaLida> cliente = primeiraLinha(
        gConnEmpresa(), QStringLiteral("Select ClientePontos from Clientes With (NoLock) where Codigo=?"), {strCliente});
    // An unknown customer, or one not flagged for points, leaves the list empty, and
    // SeleccionarCartao then does not open the window.
    if (!cliente || !sinalPontos(cliente->campo(QStringLiteral("ClientePontos"))))
        return;
    Pontos &pontos = gPontos();
    const QList<LinhaLida> cartoes =
        linhasLidas(gConnEmpresa(),
                    QStringLiteral("Select NumRegisto,NumCartao,Cliente,TipoCartao,Situacao,CartaoDefault from "
                                   "PontosCartoes With (NoLock) where Cliente=? order by NumCartao"),
                    {strCliente});
    QString proposto;
    for (const LinhaLida &c : cartoes) {
        const QString numero = c.campo(QStringLiteral("NumCartao")).toStringOrEmpty();
        const QString situacao = c.campo(QStringLiteral("Situacao")).toStringOrEmpty();
        // Only a Movimenta of exactly 1 lets the card into the list.
        if (rt::val(fbcp::campo(QStringLiteral("TabSituacao"), QStringLiteral("Movimenta"), situacao)) != 1.0)
            continue;
        if (!pontos.Controla_Data_Validade(c.campo(QStringLiteral("Cliente")).toStringOrEmpty(), numero, strPData))
            continue;
        const QString tipo = c.campo(QStringLiteral("TipoCartao")).toStringOrEmpty();
        // Sorting is still off, so i goes on naming this row during the subitem, colour and bold
        // calls below.
        const int i = lvwCartoes->addItem(c.campo(QStringLiteral("NumRegisto")).toStringOrEmpty());
        lvwCartoes->setSubItem(i, 1, numero);
        lvwCartoes->setSubItem(i, 2, tipo);
        lvwCartoes->setSubItem(i, 3, fbcp::campo(QStringLiteral("PontosTiposCartoes"), QStringLiteral("Descricao"), tipo));
        lvwCartoes->setSubItem(i, 4,
                               fbcp::campo(QStringLiteral("PontosTiposCartoes"), QStringLiteral("Periodicidade"), tipo));
        lvwCartoes->setSubItem(i, 5, situacao);
        lvwCartoes->setSubItem(i, 6, pontos.SaldoPontos_Cliente(QStringLiteral("C"), strCliente, numero, {}, {}, {})
                                         .toString());
        // The first card is proposed, then each default card in turn.
        if (lvwCartoes->itemCount() == 1)
            proposto = numero;
        // With cards 100, 200 and 300 where 200 is the default, the proposal goes from 100 to 200
        // and stays there. With two defaults the later one in card number order wins.
        if (rt::val(c.campo(QStringLiteral("CartaoDefault")).toStringOrEmpty()) == 1.0) {
            gRavo().lvw_Lista_Cor_Registo(*lvwCartoes, fbcp::kAzul, QString::number(i), false);
            lvwCartoes->setSubItemBold(i, 3, true);
            proposto = numero;
        }
    }
    // Sorting can move rows, so the indexes given by addItem no longer count; the proposed row is
    // found again by its card number.
    lvwCartoes->setSorted(true);
    for (int k = 1; k <= lvwCartoes->itemCount(); ++k)
        if (lvwCartoes->subItem(k, 1) == proposto)
            lvwCartoes->setSelected(k, true);
}

void frmBrowseCartoesPontos::propoeSeleccionado()
{
    if (lvwCartoes->itemCount() == 0)
        return;
    // Puts the proposal in the box before the window is shown. That is how a single card in
    // selection mode is returned without asking.
    if (const int i = lvwCartoes->selectedItem())
        txtNumCartao->setText(lvwCartoes->subItem(i, 1));
    repaint();
}

// A typed number: a card of this customer, in a situation that moves.
bool frmBrowseCartoesPontos::txtNumCartao_Validate()
{
    // A blank box passes, so the user can leave it for the list or the cancel button;
    // cmdSeleccionar_Click is where a missing number is refused.
    if (txtNumCartao->text().trimmed().isEmpty())
        return true;
    // Number and customer must both match, so a card of another customer is reported as not
    // existing.
    const std::optional<LinhaLida> cartao =
        primeiraLinha(gConnEmpresa(),
                      QStringLiteral("Select Situacao from PontosCartoes With (NoLock) where NumCartao=? and Cliente=?"),
                      {txtNumCartao->text(), lblClienteCodigo->text()});
    if (!cartao) {
        forms::msgBox(QStringLiteral("Cartão Inexistente!"), forms::vbCritical);
        // Once emptied, the box passes the next check and does not hold the focus.
        txtNumCartao->clear();
        return false;
    }
    const QString movimenta = fbcp::campo(QStringLiteral("TabSituacao"), QStringLiteral("Movimenta"),
                                          cartao->campo(QStringLiteral("Situacao")).toStringOrEmpty());
    if (rt::val(movimenta) == 0.0) {
        forms::msgBox(QStringLiteral("Não pode Movimentar este Cartão (Situação)"), forms::vbOKOnly);
        return false;
    }
    return true;
}

// Leaves the number in the box and hides the window; SeleccionarCartao reads it from there.
void frmBrowseCartoesPontos::cmdSeleccionar_Click()
{
    if (lvwCartoes->itemCount() == 0)
        return;
    if (txtNumCartao->text().trimmed().isEmpty()) {
        forms::msgBox(QStringLiteral("Não Seleccionou o Cartão!"), forms::vbCritical);
        txtNumCartao->setFocus();
        return;
    }
    hide();
}

void frmBrowseCartoesPontos::cmdCancelar_Click()
{
    // An empty box is how "no card" is told to SeleccionarCartao, and the proposal would otherwise
    // still be in it.
    txtNumCartao->clear();
    hide();
}

void frmBrowseCartoesPontos::onLoad()
{
    // The icon and the centring run in separate calls, so a failure in one does not stop the
    // other.
    semErros([&] { setIcon(QGuiApplication::windowIcon()); });
    semErros([&] { forms::centreOnScreen(*this); });
    const Ravo &ravo = gRavo();
    // The restaurant and point-of-sale programs get a larger list font; the program name is
    // compared without regard to case.
    if (emRestaurante() || ravo.emPrograma(ravo.programasIrmaos().pontoVenda, Qt::CaseInsensitive)) {
        QFont f = lvwCartoes->font();
        f.setPointSize(12);
        lvwCartoes->setFont(f);
    }
}

// Closed by its close box: no card.
void frmBrowseCartoesPontos::onQueryUnload(bool &, forms::UnloadMode mode)
{
    // Limited to the close box, since the unload made by SeleccionarCartao also passes through
    // here.
    if (mode == forms::UnloadMode::FormControlMenu)
        txtNumCartao->clear();
}

void frmBrowseCartoesPontos::onKeyPress(int &keyAscii)
{
    // With no active control an empty tag is passed, which avoids reading a tag from a null
    // pointer.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

} // namespace wd::loyalty
