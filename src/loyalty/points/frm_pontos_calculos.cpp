/*
 * Calculates the points a document gives to or takes from a customer's card, shows them for
 * confirmation when the calculation asks for it, and writes them to the points history.
 * CalcularPontos drives it: the header boxes are filled, Calculos_Click calculates from them,
 * mostraCalculo spreads the result over the boxes and the product list, and then the window is
 * shown or regista is called directly. The controls are the shared state, hidden ones included:
 * later steps read their input back from them, so the order of filling matters. The direction of
 * the movement, "+" or "-", is kept both in strAfectaMovimento and in lblAfectaPontos.
 */
#include "loyalty/points/frm_pontos_calculos.h"

#include "loyalty/points/janela_pontos.h"

#include "core/ediv/ediv.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "loyalty/points/calculo_pontos.h"
#include "loyalty/points/pontos.h"
#include "platform/db/ado/read_cache.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "rules/listview/text_completion.h"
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
#include <QTabWidget>
#include <QVBoxLayout>

namespace wd::loyalty {

namespace frm_pontos_calculos_cpp {

// A number written with its sign after it ("12-", as a spending shows its
// points) reads as the run time reads it: signed ("-12").
QString sinalAFrente(const QString &texto)
{
    const QString t = texto.trimmed();
    // A lone sign is too short to carry a number, and text without a sign at its end needs no
    // change; both go back as they came.
    if (t.size() < 2 || (!t.endsWith(u'-') && !t.endsWith(u'+')))
        return texto;
    // For "12 -" the sign is cut off and the gap trimmed, leaving "12", and the result is "-12".
    const QString resto = t.chopped(1).trimmed();
    // Text such as "-12-" already has a sign in front; a second one would make it unreadable as a
    // number, so it is returned untouched.
    if (resto.startsWith(u'-') || resto.startsWith(u'+'))
        return texto;
    return t.right(1) + resto;
}

void azul(QLabel *l)
{
    // The palette is copied, changed and set again, because a widget gives its own out as
    // read-only.
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, Qt::blue);
    l->setPalette(p);
}

} // namespace frm_pontos_calculos_cpp

namespace fpc = frm_pontos_calculos_cpp;

frmPontosCalculos::frmPontosCalculos() : Form(QString::fromLatin1(FormName))
{
    // The order counts: disposicao places controls that constroiControlos creates, and the
    // handlers are connected last, so nothing set during construction triggers them.
    preparaJanelaPontos(*this, Caption);
    constroiControlos();
    disposicao();
    ligaEventos();
}

void frmPontosCalculos::constroiControlos()
{
    // Names a control and, when navega is true, gives it the tag that onKeyPress passes to
    // ControlEnter.
    auto nomeia = [](QWidget *w, const char *nome, bool navega) {
        w->setObjectName(QString::fromLatin1(nome));
        if (navega)
            forms::setTag(w, QStringLiteral("1"));
    };
    // Makes an amount box. Inside this method the name hides the member montante, which reads the
    // value of a box.
    auto montante = [&](const char *nome) {
        auto *t = new QLineEdit(QStringLiteral("0.00"), this);
        nomeia(t, nome, true);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return t;
    };
    auto oculta = [&](const char *nome) {
        auto *t = new QLineEdit(this);
        nomeia(t, nome, false);
        t->hide();
        return t;
    };

    lblClienteCodigo = painelAfundado(this, "lblClienteCodigo");
    lblClienteDescricao = painelAfundado(this, "lblClienteDescricao");
    lblNumCartao = painelAfundado(this, "lblNumCartao");
    QFont negrito = font();
    negrito.setBold(true);
    lblSaldoPontos = new QLabel(QStringLiteral("0 Pontos"), this);
    lblSaldoPontos->setObjectName(QStringLiteral("lblSaldoPontos"));
    lblSaldoPontos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSaldoPontos->setFont(negrito);
    fpc::azul(lblSaldoPontos);
    lblSituacaoMovimento = new QLabel(QStringLiteral("Somar Pontos"), this);
    lblSituacaoMovimento->setObjectName(QStringLiteral("lblSituacaoMovimento"));
    lblSituacaoMovimento->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblSituacaoMovimento->setFont(negrito);
    fpc::azul(lblSituacaoMovimento);

    tabPagina = new QTabWidget(this);
    tabPagina->setObjectName(QStringLiteral("tabPagina"));
    // The pages have no parent yet; addTab in disposicao hands them to the tab widget, which then
    // owns them.
    pagCalculos = new QWidget;
    pagProdutos = new QWidget;
    txtValorIliquido = montante("txtValorIliquido");
    txtValorDesconto = montante("txtValorDesconto");
    txtValorIVA = montante("txtValorIVA");
    txtValorIncidencia = montante("txtValorIncidencia");
    // The four totals come from the calculation and cannot be typed over; txtPontos is the amount
    // the user may change.
    for (QLineEdit *t : {txtValorIliquido, txtValorDesconto, txtValorIVA, txtValorIncidencia})
        t->setEnabled(false);
    txtPontos = montante("txtPontos");
    txtPontos->setFont(negrito);
    lblLimite = new QLabel(this);
    lblLimite->setObjectName(QStringLiteral("lblLimite"));
    QPalette vermelho = lblLimite->palette();
    vermelho.setColor(QPalette::WindowText, Qt::red);
    lblLimite->setPalette(vermelho);
    lvwProdutos = new forms::ListView(this);
    nomeia(lvwProdutos, "lvwProdutos", true);

    cmdProcessar = botaoJanela(this, "cmdProcessar", QStringLiteral("&Processar Pontos"));
    cmdProcessarComCredito = botaoJanela(this, "cmdProcessarComCredito", QStringLiteral("Processar e &Gerar Crédito ao Cliente"));
    cmdCancelar = botaoJanela(this, "cmdCancelar", QStringLiteral("&Cancelar"));
    // These hidden boxes hold the type, number and date of the document between calls;
    // Calculos_Click and regista read them from here.
    txtTipoDoc = oculta("txtTipoDoc");
    txtNumeroDoc = oculta("txtNumeroDoc");
    txtDataDoc = oculta("txtDataDoc");
    // Hidden copy of the movement's sign, the one that regista passes to the history writer.
    lblAfectaPontos = new QLabel(this);
    lblAfectaPontos->setObjectName(QStringLiteral("lblAfectaPontos"));
    lblAfectaPontos->hide();
    Calculos = new QPushButton(QStringLiteral("..."), this);
    Calculos->setObjectName(QStringLiteral("Calculos"));
    Calculos->setEnabled(false);
    Calculos->hide();
}

void frmPontosCalculos::disposicao()
{
    auto rotulo = [](QWidget *pai, const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, pai);
        l->setObjectName(QString::fromLatin1(nome));
        return l;
    };
    const QFontMetrics medida(font());
    lblClienteCodigo->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + 8);
    lblClienteDescricao->setMinimumWidth(medida.horizontalAdvance(QLatin1Char('W')) * 26);
    lblNumCartao->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWW")) + 8);
    // Wide enough for nine whole digits with their separators and two decimals, plus 16 pixels for
    // the frame.
    for (QLineEdit *t : {txtValorIliquido, txtValorDesconto, txtValorIVA, txtValorIncidencia, txtPontos})
        t->setFixedWidth(medida.horizontalAdvance(QStringLiteral("999,999,999.00")) + 16);

    auto *cabecalho = new QGridLayout;
    cabecalho->addWidget(rotulo(this, "Label1_0", QStringLiteral("Cliente")), 0, 0);
    cabecalho->addWidget(lblClienteCodigo, 0, 1);
    cabecalho->addWidget(lblClienteDescricao, 0, 2, 1, 2);
    cabecalho->addWidget(rotulo(this, "Label1_1", QStringLiteral("Nº Cartão")), 1, 0);
    cabecalho->addWidget(lblNumCartao, 1, 1);
    cabecalho->addWidget(lblSaldoPontos, 1, 2);
    cabecalho->addWidget(lblSituacaoMovimento, 1, 3);
    cabecalho->setColumnStretch(2, 1);

    // The totals, each caption followed by a dashed leader.
    auto *totais = new QGridLayout(pagCalculos);
    // The sixty dashes are more than the column needs. An explicit minimum of the longest caption
    // plus six dashes lets the layout cut the rest, so the window is not stretched to the full
    // text.
    const auto linha = [&](int n, const char *nome, const QString &texto, QLineEdit *caixa) {
        QLabel *l = rotulo(pagCalculos, nome, texto + QStringLiteral(" ") + QString(60, QLatin1Char('-')));
        l->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("Valor de Incidência para Cálculo dos Pontos "))
                           + medida.horizontalAdvance(QStringLiteral("------")));
        totais->addWidget(l, n, 0);
        totais->addWidget(caixa, n, 1);
    };
    linha(0, "Label2_0", QStringLiteral("Valor Ilíquido"), txtValorIliquido);
    linha(1, "Label2_1", QStringLiteral("Valor Desconto"), txtValorDesconto);
    linha(2, "Label2_2", QStringLiteral("Valor IVA"), txtValorIVA);
    linha(3, "Label2_3", QStringLiteral("Valor de Incidência para Cálculo dos Pontos"), txtValorIncidencia);
    QLabel *totalPontos = rotulo(pagCalculos, "Label2_4", QStringLiteral("Total de Pontos Calculados"));
    QFont negrito = font();
    negrito.setBold(true);
    totalPontos->setFont(negrito);
    totais->addWidget(totalPontos, 4, 0, Qt::AlignRight);
    totais->addWidget(txtPontos, 4, 1);
    totais->addWidget(lblLimite, 5, 0, 1, 2);
    // Row 6 is empty and takes the spare height, which keeps the totals together at the top.
    totais->setRowStretch(6, 1);
    auto *produtos = new QVBoxLayout(pagProdutos);
    produtos->addWidget(lvwProdutos);
    tabPagina->addTab(pagCalculos, QStringLiteral("Cálculos"));
    tabPagina->addTab(pagProdutos, QStringLiteral("Produtos (Facturação de Clientes)"));

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(cmdProcessar);
    botoes->addWidget(cmdProcessarComCredito);
    botoes->addStretch();
    botoes->addWidget(cmdCancelar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(cabecalho);
    tudo->addWidget(tabPagina, 1);
    tudo->addLayout(botoes);

    // The disabled totals cannot take the focus, so the order begins at the points box.
    const QList<QWidget *> ordem{txtPontos, lvwProdutos, cmdProcessar, cmdProcessarComCredito, cmdCancelar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    const QSize tamanho = sizeHint();
    // The size is fixed at no less than 8760 by 4455 twips and grows if the layouts need more
    // room.
    setFixedSize(qMax(tamanho.width(), forms::twipsToPixels(8760)), qMax(tamanho.height(), forms::twipsToPixels(4455)));
}

void frmPontosCalculos::ligaEventos()
{
    forms::onGotFocus(txtPontos, [this] { gEDiv().Sel(txtPontos); });
    forms::onLostFocus(txtPontos, [this] { txtPontos_LostFocus(); });
    // Any change to a total, also one made by mostraCalculo, is reformatted at once. The points
    // box is left out and is tidied when it loses the focus.
    for (QLineEdit *t : {txtValorIliquido, txtValorDesconto, txtValorIVA, txtValorIncidencia})
        connect(t, &QLineEdit::textChanged, this, [this, t] { formataValor(t); });
    forms::onClick(cmdProcessar, [this] { cmdProcessar_Click(); });
    forms::onClick(cmdProcessarComCredito, [this] { cmdProcessarComCredito_Click(); });
    forms::onClick(cmdCancelar, [this] { cmdCancelar_Click(); });
}

// Both returns give an empty Variant, so callers learn nothing from the value; the effect is the
// entry in the points history.
Variant frmPontosCalculos::CalcularPontos(const QString &strCliente, const QString &strNumCartao,
                                          const QString &strTipoDOC, const QString &strNumeroDOC,
                                          const QString &strDataDoc)
{
    // Events run by doEvents or by the modal loop may destroy the form, and QPointer then turns
    // null.
    QPointer<frmPontosCalculos> form = &forms::global<frmPontosCalculos>();
    // Recorded, cancelled or failed, the form goes: the next call starts
    // from a fresh one.
    const auto descarrega = qScopeGuard([&form] {
        if (form && form->isFormLoaded())
            form->unload();
    });
    // Comes first because the calculation takes the customer and the document from these boxes.
    form->preencheCabecalho(strCliente, strNumCartao, strTipoDOC, strNumeroDOC, strDataDoc);
    form->blnMostraParaConfirmar = false;
    forms::doEvents();
    form->Calculos_Click();
    forms::doEvents();
    // If the form went away while events were handled, the call ends here and records nothing.
    if (!form)
        return {};
    // The restaurant program never asks for confirmation.
    if (emRestaurante())
        form->blnMostraParaConfirmar = false;
    // Needs the incidence value and the direction of the movement, so it follows the calculation.
    form->mostraAviso();
    // When confirmation is asked for, this method records nothing itself after the window closes.
    if (form->blnMostraParaConfirmar) {
        form->showForm(forms::ShowMode::Modal);
    } else {
        forms::doEvents();
        // Without a window, an entry needs a card number and an amount other than zero; a negative
        // amount counts as well.
        if (!form->lblNumCartao->text().trimmed().isEmpty() && form->montante(form->txtPontos) != Currency())
            form->regista();
    }
    forms::doEvents();
    return {};
}

void frmPontosCalculos::preencheCabecalho(const QString &strCliente, const QString &strNumCartao,
                                          const QString &strTipoDOC, const QString &strNumeroDOC,
                                          const QString &strDataDoc)
{
    ado::Connection empresa = gConnEmpresa();
    lblClienteCodigo->setText(strCliente);
    lblClienteDescricao->setText(
        LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), strCliente,
                      {}, empresa));
    lblNumCartao->setText(strNumCartao);
    txtTipoDoc->setText(strTipoDOC);
    txtNumeroDoc->setText(strNumeroDOC);
    txtDataDoc->setText(strDataDoc);
    // Comes after the customer and card boxes are set, since saldoCartao reads them. A blank
    // customer shows "0 Pontos" without asking for a balance.
    lblSaldoPontos->setText(
        (strCliente.trimmed().isEmpty() ? QStringLiteral("0") : saldoCartao().toString()) + QStringLiteral(" Pontos"));
}

void frmPontosCalculos::Calculos_Click()
{
    const forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
    // The list is emptied before the calculation, because mostraCalculo appends rows and a second
    // run would otherwise repeat them.
    lvwProdutos->clearItems();
    QFont f = lvwProdutos->font();
    f.setBold(false);
    lvwProdutos->setFont(f);
    lvwProdutos->repaint();
    // Read once and passed in, so the whole calculation works with a single time.
    const QString hora = horaPontos();
    blnMostraParaConfirmar = false;
    CalculoPontos r;
    {
        // One document's reads: a setting read for every line is read once.
        const ado::ReadCacheScope leituras;
        r = calculaPontosDocumento(lblClienteCodigo->text(), txtTipoDoc->text(), txtNumeroDoc->text(), pData(), hora);
        // Shown before the refusal is tested, so whatever a refused calculation did produce is on
        // the form behind the message.
        mostraCalculo(r);
    }
    if (!r.recusa.isEmpty()) {
        // The hourglass object is still alive here, so the normal pointer is set by hand before
        // the user has to answer. The read cache has already ended with its block and does not
        // stay open during the message.
        forms::setMousePointer(forms::MousePointer::Default);
        forms::msgBox(r.recusa, forms::vbCritical);
    }
}

void frmPontosCalculos::mostraCalculo(const CalculoPontos &r)
{
    blnMostraParaConfirmar = r.mostraParaConfirmar;
    // An empty direction leaves the labels, the credit button and strAfectaMovimento as they were.
    if (!r.afecta.isEmpty()) {
        strAfectaMovimento = r.afecta;
        lblSituacaoMovimento->setText(r.situacao);
        cmdProcessarComCredito->setEnabled(r.creditoPermitido);
        lblAfectaPontos->setText(r.afecta);
    }
    // The flag is optional: without a value the products tab keeps its state, with one it is
    // enabled or disabled accordingly.
    if (r.paginaProdutos)
        tabPagina->setTabEnabled(tabPagina->indexOf(pagProdutos), *r.paginaProdutos);
    Pontos &pontos = gPontos();
    // For a spending the sign is written after the number, so 12 points show as "12-".
    const QString menos = r.afecta == QLatin1String("-") ? QStringLiteral("-") : QString();
    const long casas = parametrosGerais().gCasasDecimais;
    const long casasQuant = parametrosGerais().gCasasDecimaisQuant;
    // A null amount is shown as zero, because it has no currency value to convert.
    const auto numero = [](const Variant &v, long decimais) {
        return gEDiv().FDNum(v.isNull() ? Currency() : v.toCurrency(), qint32(decimais)).trimmed();
    };
    for (const LinhaCalculoPontos &l : r.linhas) {
        // linhasProdutos reads subitems 1, 3 and 8 back for the history, so product, points and
        // incidence must keep these positions.
        const int i = lvwProdutos->addItem(l.numRegisto);
        lvwProdutos->setSubItem(i, 1, l.produto);
        lvwProdutos->setSubItem(i, 2, l.descricao);
        lvwProdutos->setSubItem(i, 3, pontos.ArredondaTotalPontos_cur(l.pontos).toString() + menos);
        lvwProdutos->setSubItem(i, 4, numero(l.quantidade, casasQuant));
        lvwProdutos->setSubItem(i, 5, numero(l.valorIliq, casas));
        lvwProdutos->setSubItem(i, 6, numero(l.totalDesconto, casas));
        lvwProdutos->setSubItem(i, 7, numero(l.valorIva, casas));
        lvwProdutos->setSubItem(i, 8, numero(Variant(l.incidencia), casas));
    }
    // Without totals the boxes keep what they had, and the rows above are still listed.
    if (!r.comTotais)
        return;
    // Setting new text fires textChanged, so formataValor puts these four plain numbers into their
    // display form.
    txtValorIliquido->setText(r.iliquido.toString());
    txtValorDesconto->setText(r.desconto.toString());
    txtValorIVA->setText(r.iva.toString());
    txtValorIncidencia->setText(r.incidencia.toString());
    txtPontos->setText(pontos.ArredondaTotalPontos_cur(r.pontos).toString() + menos);
}

// The minimum for earning only informs: the history writer applies it.
void frmPontosCalculos::mostraAviso()
{
    // A zero value gives no warning, nor does a spending. The limit is tested on the size of the
    // amount, so -50 is checked as 50, and it is looked up just when the first two tests pass.
    const Currency v = montante(txtValorIncidencia);
    const bool abaixo = v != Currency() && strAfectaMovimento != QLatin1String("-")
                        && !gPontos().LIMITE_Minimo_Para_Gerar_pontos_bln(lblClienteCodigo->text(),
                                                                           v < Currency() ? -v : v);
    // Writes an empty text when there is nothing to warn about, which removes an earlier warning.
    lblLimite->setText(abaixo ? QStringLiteral("Não Atingiu o Valor do Limite Mínimo para atribuição de Pontos")
                              : QString());
}

void frmPontosCalculos::formataValor(QLineEdit *caixa)
{
    // Its own new text changes the box again.
    if (m_aFormatar)
        return;
    // Without the flag, the setText below would fire textChanged and enter this method again. The
    // guard clears it even if formatting throws; left set, it would stop further formatting in the
    // four boxes that share it.
    m_aFormatar = true;
    const auto fim = qScopeGuard([this] { m_aFormatar = false; });
    Variant texto(caixa->text());
    caixa->setText(rules::Formata_Texto_Valor(texto, parametrosGerais().gCasasDecimais, true));
}

// Works in stages, each reading the text left by the one before: sign to the front, format without
// decimals, round by the points rule, format again, then settle the sign.
void frmPontosCalculos::txtPontos_LostFocus()
{
    const auto reescreve = [this](const QString &texto) {
        Variant v(texto);
        txtPontos->setText(rules::Formata_Texto_Valor(v, 0, true));
        forms::doEvents();
    };
    // The sign moves first, so that a spending shown as "12-" is formatted as "-12".
    reescreve(fpc::sinalAFrente(txtPontos->text()));
    txtPontos->setText(gPontos().ArredondaTotalPontos_cur(montante(txtPontos)).toString());
    forms::doEvents();
    reescreve(txtPontos->text());
    const Currency pontos = montante(txtPontos);
    // Outside an earning movement a positive entry is turned negative: with direction "-", typing
    // 12 gives -12, while "12-" is already negative by now and stays. In an earning movement the
    // sign is left as typed.
    if (strAfectaMovimento != QLatin1String("+") && pontos > Currency())
        reescreve((-pontos).toString());
}

QString frmPontosCalculos::pData() const
{
    // The calculation and the history writer both take the date from here, so they work with the
    // same form of it.
    return gEDiv().PData(txtDataDoc->text());
}

Currency frmPontosCalculos::montante(const QLineEdit *caixa) const
{
    // The comma separates thousands and the point the decimals, as in the amounts shown here:
    // "1,234.50" is read as 1234.50.
    return TextoParaValor(caixa->text(), QStringLiteral(","), QStringLiteral("."));
}

Currency frmPontosCalculos::saldoCartao() const
{
    // Asks for the balance of this card of this customer, both taken from the header boxes, which
    // must be filled before the call.
    return gPontos().SaldoPontos_Cliente(QStringLiteral("C"), lblClienteCodigo->text(), lblNumCartao->text(), {}, {},
                                         {});
}

LinhasProdutosPontos frmPontosCalculos::linhasProdutos() const
{
    LinhasProdutosPontos out;
    // Rows count from 1. The values are the displayed texts, so the points are the rounded ones
    // and those of a spending keep the minus at the end.
    for (int i = 1; i <= lvwProdutos->itemCount(); ++i)
        out << LinhaProdutoPontos{lvwProdutos->subItem(i, 1), lvwProdutos->subItem(i, 3), lvwProdutos->subItem(i, 8)};
    return out;
}

// What the boxes hold now is what is recorded; the writer says why it
// refuses.
void frmPontosCalculos::regista()
{
    // Taken from the boxes and not from the calculation result, so points changed by the user are
    // the ones recorded.
    Currency pontos = montante(txtPontos), incidencia = montante(txtValorIncidencia);
    QString afecta = lblAfectaPontos->text();
    // Kept in a local because the writer receives its address, which must stay valid during the
    // call.
    const LinhasProdutosPontos linhas = linhasProdutos();
    (void)gPontos().LancaHistoricoPontos(lblClienteCodigo->text(), lblNumCartao->text(), txtTipoDoc->text(),
                                         txtNumeroDoc->text(), pData(), 0, pontos, afecta, incidencia, &linhas, {}, {});
}

void frmPontosCalculos::onLoad()
{
    semErros([&] { setIcon(QGuiApplication::windowIcon()); });
    semErros([&] { forms::centreOnScreen(*this); });
    // Guarded apart from the icon and the centring, so a failure in those does not leave the
    // product list without columns.
    semErros([&] { gRavo().Cria_lvwLISTA(*lvwProdutos, QString::fromUtf8(ColunasProdutos)); });
}

void frmPontosCalculos::onDeactivate()
{
    // The main window's background goes behind every other window.
    semErros([] {
        // find gives null when that window is not registered, and then there is nothing to move.
        if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
            imagem->setZOrder(1);
    });
}

void frmPontosCalculos::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    // Passes an empty tag when no control is active, so the null pointer is not used.
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

} // namespace wd::loyalty
