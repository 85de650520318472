/*
 * Searches the points customers and their cards and hands back the code of the one picked.
 * AlterarClientePontos is the entry: it rebuilds the columns, puts the caller's code in the search
 * box, runs a first search, shows the window and returns m_resultado. The search refills the list
 * from the three text boxes, the continue button copies the selected row's code into m_resultado
 * and the cancel button empties it. Both buttons hide the window, so the result is still there to
 * read before the scope guard unloads the form.
 */
#include "loyalty/points/frm_pontos_altera_cliente.h"

#include "loyalty/points/janela_pontos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/session/session_state.h"
#include "loyalty/points/pontos_tabelas.h"
#include "platform/forms/constants.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "pricing/consultas.h"
#include "rules/ravo/ravo.h"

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

frmPontosAlteraCliente::frmPontosAlteraCliente() : Form(QString::fromLatin1(FormName))
{
    preparaJanelaPontos(*this, Caption);
    constroi();
}

void frmPontosAlteraCliente::constroi()
{
    // Makes one search box with the tag that onKeyPress passes on. The handler captures t by
    // value, because the local pointer is gone when the event fires.
    auto caixa = [this](const char *nome) {
        auto *t = new QLineEdit(this);
        t->setObjectName(QString::fromLatin1(nome));
        forms::setTag(t, QStringLiteral("1"));
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
        return t;
    };
    auto rotulo = [this](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    lvwClientes = new forms::ListView(this);
    lvwClientes->setObjectName(QStringLiteral("lvwClientes"));
    forms::setTag(lvwClientes, QStringLiteral("1"));
    txtClienteCodigo = caixa("txtClienteCodigo");
    txtClienteDescricao = caixa("txtClienteDescricao");
    txtClienteCartao = caixa("txtClienteCartao");
    const QFontMetrics medida(font());
    txtClienteCodigo->setFixedWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + 16);
    txtClienteCartao->setFixedWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWWWW")) + 16);
    cmdPesquisar = botaoJanela(this, "cmdPesquisar", QStringLiteral("&Pesquisar"));
    cmdContinuar = botaoJanela(this, "cmdContinuar", QStringLiteral("C&ontinuar"));
    cmdCancelar = botaoJanela(this, "cmdCancelar", QStringLiteral("&Cancelar"));

    auto *pesquisa = new QGridLayout;
    pesquisa->addWidget(rotulo("Label1_1", QStringLiteral("Código")), 0, 1);
    pesquisa->addWidget(rotulo("Label1_2", QStringLiteral("Descrição (Nome do Cliente)")), 0, 2);
    pesquisa->addWidget(rotulo("Label1_3", QStringLiteral("Nº do Cartão")), 0, 3);
    QLabel *pesquisaTitulo = rotulo("Label1_0", QStringLiteral("Pesquis&a"));
    // The caption's "&a" makes Alt+A a shortcut, and the buddy link sends it to the code box.
    pesquisaTitulo->setBuddy(txtClienteCodigo);
    pesquisa->addWidget(pesquisaTitulo, 1, 0);
    pesquisa->addWidget(txtClienteCodigo, 1, 1);
    pesquisa->addWidget(txtClienteDescricao, 1, 2);
    pesquisa->addWidget(txtClienteCartao, 1, 3);
    pesquisa->addWidget(cmdPesquisar, 1, 4);
    pesquisa->setColumnStretch(2, 1);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdContinuar, 1);
    botoes->addWidget(cmdCancelar, 1);
    auto *tudo = new QVBoxLayout(this);
    tudo->addWidget(lvwClientes, 1);
    tudo->addLayout(pesquisa);
    tudo->addLayout(botoes);
    const QList<QWidget *> ordem{lvwClientes,  txtClienteCodigo, txtClienteDescricao, txtClienteCartao,
                                 cmdPesquisar, cmdContinuar,     cmdCancelar};
    // Links neighbours in pairs, so the order of the seven widgets in ordem is the tab order; a
    // new control needs a place in that list.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // At least 8295 by 4110 twips, or more if the layouts ask for it, so it must come after they
    // are filled.
    setFixedSize(qMax(sizeHint().width(), forms::twipsToPixels(8295)), qMax(sizeHint().height(), forms::twipsToPixels(4110)));

    // A typed code is rewritten by Zerar_Cliente_str when the box loses the focus. The code given
    // by the caller goes into the first search without that step.
    forms::onLostFocus(txtClienteCodigo,
                       [this] { txtClienteCodigo->setText(Ravo::Zerar_Cliente_str(txtClienteCodigo->text())); });
    forms::onClick(cmdPesquisar, [this] { cmdPesquisar_Click(); });
    forms::onClick(cmdContinuar, [this] { cmdContinuar_Click(); });
    forms::onClick(cmdCancelar, [this] { cmdCancelar_Click(); });
}

QString frmPontosAlteraCliente::AlterarClientePontos(const QString &strCliente)
{
    // Turns null if the form is destroyed while it is shown; the guard and the return both test
    // for that.
    QPointer<frmPontosAlteraCliente> form = &forms::global<frmPontosAlteraCliente>();
    const auto descarrega = qScopeGuard([&form] {
        if (form && form->isFormLoaded())
            form->unload();
    });
    form->lvwClientes->clearItems();
    form->lvwClientes->clearColumnHeaders();
    gRavo().Cria_lvwLISTA(*form->lvwClientes, QString::fromUtf8(ColunasClientes));
    form->txtClienteCodigo->setText(strCliente);
    form->repaint();
    // Runs after the columns and the code are in place and before the window is shown, so the
    // window opens on its results.
    form->cmdPesquisar_Click();
    form->showForm(forms::ShowMode::Modal);
    // m_resultado starts empty and only cmdContinuar_Click fills it, so leaving by the close box
    // gives an empty string.
    return form ? form->m_resultado : QString();
}

// Each filled box narrows the search and a blank one adds no condition; with three blanks the
// points customers that have a card are listed. The inner join leaves out customers without cards
// and repeats a customer once per card.
void frmPontosAlteraCliente::cmdPesquisar_Click()
{
    // Gathers the SQL and its values together, so the question marks and the values stay in the
    // same order. Code "0012" with name "Mar" binds "0012" and then "Mar%".
    pricing::consultas::Condicao onde;
    if (!txtClienteCodigo->text().trimmed().isEmpty())
        onde.e(QStringLiteral("Clientes.Codigo=?"), {txtClienteCodigo->text()});
    // The percent sign goes at the end alone, so the name is matched from its beginning.
    if (!txtClienteDescricao->text().trimmed().isEmpty())
        onde.e(QStringLiteral("Clientes.Descricao Like ?"), {txtClienteDescricao->text() + QStringLiteral("%")});
    if (!txtClienteCartao->text().trimmed().isEmpty())
        onde.e(QStringLiteral("PontosCartoes.NumCartao=?"), {txtClienteCartao->text()});
    // Done before the guarded read, so a failed search does not leave the rows of the previous one
    // on view.
    lvwClientes->clearItems();
    // A search that fails leaves the list as far as it got.
    semErros([&] {
        const QList<LinhaLida> linhas = linhasLidas(
            gConnEmpresa(),
            QStringLiteral("Select Clientes.Codigo,Clientes.Descricao,PontosCartoes.NumCartao from Clientes With "
                           "(NoLock) inner join PontosCartoes With (NoLock) on Clientes.Codigo=PontosCartoes.Cliente "
                           "where Clientes.ClientePontos=1")
                + onde.sql + QStringLiteral(" order by Clientes.Codigo"),
            onde.valores);
        for (const LinhaLida &l : linhas) {
            const int i = lvwClientes->addItem(l.campo(QStringLiteral("Codigo")).toStringOrEmpty());
            lvwClientes->setSubItem(i, 1, l.campo(QStringLiteral("Descricao")).toStringOrEmpty());
            lvwClientes->setSubItem(i, 2, l.campo(QStringLiteral("NumCartao")).toStringOrEmpty());
            // Selects the first row, so the continue button has a choice ready.
            if (i == 1)
                lvwClientes->setSelected(1, true);
        }
    });
    repaint();
    semErros([&] { lvwClientes->setFocus(); });
}

void frmPontosAlteraCliente::cmdContinuar_Click()
{
    if (lvwClientes->itemCount() == 0) {
        forms::msgBox(QStringLiteral("Não Definiu o Cliente!"), forms::vbCritical);
        return;
    }
    const int i = lvwClientes->selectedItem();
    // With nothing selected, index 0, the first row is taken; the check above makes sure there is
    // one. The row's main text is the customer code, so two cards of one customer give the same
    // result.
    m_resultado = lvwClientes->text(i ? i : 1);
    repaint();
    hide();
}

void frmPontosAlteraCliente::cmdCancelar_Click()
{
    // Drops a code kept by an earlier choice, so cancelling returns an empty string.
    m_resultado.clear();
    hide();
}

void frmPontosAlteraCliente::onLoad()
{
    // Guarded one by one, so a missing icon does not prevent the centring.
    semErros([&] { setIcon(QGuiApplication::windowIcon()); });
    semErros([&] { forms::centreOnScreen(*this); });
}

void frmPontosAlteraCliente::onDeactivate()
{
    semErros([] {
        // Sends the background window to the back when this one loses activation; nothing happens
        // if it is not registered.
        if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
            imagem->setZOrder(1);
    });
}

void frmPontosAlteraCliente::onKeyPress(int &keyAscii)
{
    // The active control may be null, in which case ControlEnter gets an empty tag.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

} // namespace wd::loyalty
