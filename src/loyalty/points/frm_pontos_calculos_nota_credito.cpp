/*
 * Lets the operator turn a customer's points into a credit note, in a modal window filled from the
 * document the points came from. CarregarNovoValor is the way in: it fills the form through
 * preenche, shows it and unloads it on every way out. The constructor creates the controls, lays
 * them out and then connects their events. While the window is open, leaving a box runs that box's
 * handler through trata, which turns exceptions into error reports. The movement type is kept in
 * the settings between uses, read in preenche and written when the form unloads.
 */
#include "loyalty/points/frm_pontos_calculos_nota_credito.h"

#include "loyalty/points/janela_pontos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "loyalty/points/pontos.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/settings/settings_store.h"
#include "pricing/consultas.h"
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
#include <QVBoxLayout>

namespace wd::loyalty {

// The order matters: disposicao and ligaEventos use the control pointers that constroiControlos
// sets.
frmPontosCalculosNotaCredito::frmPontosCalculosNotaCredito() : Form(QString::fromLatin1(FormName))
{
    preparaJanelaPontos(*this, Caption);
    constroiControlos();
    disposicao();
    ligaEventos();
}

void frmPontosCalculosNotaCredito::constroiControlos()
{
    // The tag "1" marks a control that takes part in moving on with Enter; onKeyPress hands the
    // tag of the active control to ControlEnter.
    auto nomeia = [](QWidget *w, const char *nome, bool navega) {
        w->setObjectName(QString::fromLatin1(nome));
        if (navega)
            forms::setTag(w, QStringLiteral("1"));
    };
    auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        nomeia(l, nome, false);
        // Plain text keeps Qt from guessing the format and treating a text that looks like markup
        // as rich text.
        l->setTextFormat(Qt::PlainText);
        return l;
    };
    auto caixa = [&](const char *nome, int maximo, bool navega = true) {
        auto *t = new QLineEdit(this);
        nomeia(t, nome, navega);
        t->setMaxLength(maximo);
        return t;
    };
    // Amount boxes hold up to 20 characters, right-aligned, and start with a text that already
    // reads as a number.
    auto montante = [&](const char *nome, const QString &inicial) {
        QLineEdit *t = caixa(nome, 20);
        t->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        t->setText(inicial);
        return t;
    };

    lblClienteCodigo = painelAfundado(this, "lblClienteCodigo");
    lblClienteDescricao = painelAfundado(this, "lblClienteDescricao");
    lblNumCartao = painelAfundado(this, "lblNumCartao");
    lblSaldoPontos = rotulo("lblSaldoPontos", QStringLiteral("0 Pontos"));
    QFont negrito = font();
    negrito.setBold(true);
    lblSaldoPontos->setFont(negrito);
    lblSaldoPontos->setStyleSheet(QStringLiteral("color: #0000ff;"));
    lblSaldoPontos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblData = rotulo("Label1_5", QStringLiteral("Data Lançamento"));
    txtData = caixa("txtData", 10, false);
    // The entry date is not for the operator to change: the box is disabled here and hidden below,
    // and preenche fills it.
    txtData->setEnabled(false);
    txtVendedor = caixa("txtVendedor", 10);
    cmdVendedor = botaoJanela(this, "cmdVendedor", QStringLiteral("..."), false);
    lblVendedor = painelAfundado(this, "lblVendedor");
    txtTipo = caixa("txtTipo", 3);
    cmdTipo = botaoJanela(this, "cmdTipo", QStringLiteral("..."), false);
    lblTipo = painelAfundado(this, "lblTipo");
    txtTotalDocumento = montante("txtTotalDocumento", QStringLiteral("0.00"));
    txtDesconto = montante("txtDesconto", QStringLiteral("0.00"));
    txtValor = montante("txtValor", QStringLiteral("0.00"));
    txtPontos = montante("txtPontos", QStringLiteral("0"));
    txtTipoDoc = caixa("txtTipoDoc", 3, false);
    txtNumeroDoc = caixa("txtNumeroDoc", 8, false);
    txtDataDoc = caixa("txtDataDoc", 10, false);
    cmdGravar = botaoJanela(this, "cmdGravar", QStringLiteral("&Gravar"), true);
    cmdFechar = botaoJanela(this, "cmdFechar", QStringLiteral("&Fechar"), true);
    // The search buttons are for the mouse: Enter in a box moves on.
    for (QPushButton *b : {cmdVendedor, cmdTipo})
        b->setFocusPolicy(Qt::NoFocus);
    // Hidden controls still hold their text, so these boxes carry the entry date and the type,
    // number and date of the origin document while the form lives. The casts give the mixed labels
    // and boxes one common pointer type, which the list needs.
    for (QWidget *w : {static_cast<QWidget *>(lblData), static_cast<QWidget *>(txtData),
                       static_cast<QWidget *>(txtTipoDoc), static_cast<QWidget *>(txtNumeroDoc),
                       static_cast<QWidget *>(txtDataDoc)})
        w->hide();
}

void frmPontosCalculosNotaCredito::disposicao()
{
    auto rotulo = [this](const char *nome, const QString &texto, bool negrito = false) {
        auto *l = new QLabel(texto, this);
        l->setObjectName(QString::fromLatin1(nome));
        if (negrito) {
            QFont f = font();
            f.setBold(true);
            l->setFont(f);
        }
        return l;
    };
    // Widths are measured from the form's font instead of fixed in pixels, so the boxes still fit
    // their contents when the font changes. The extra 16 pixels leave room for the frame and inner
    // margins of a box.
    const QFontMetrics medida(font());
    const int margemCaixa = 16;
    txtVendedor->setFixedWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + margemCaixa);
    txtTipo->setFixedWidth(medida.horizontalAdvance(QStringLiteral("WWWW")) + margemCaixa);
    for (QLineEdit *t : {txtTotalDocumento, txtDesconto, txtValor, txtPontos})
        t->setFixedWidth(medida.horizontalAdvance(QStringLiteral("999,999,999.00")) + margemCaixa);
    for (QPushButton *b : {cmdVendedor, cmdTipo})
        b->setFixedWidth(medida.horizontalAdvance(QStringLiteral("...")) + 24);
    for (QLabel *l : {lblVendedor, lblTipo, lblClienteDescricao})
        l->setMinimumWidth(medida.horizontalAdvance(QLatin1Char('W')) * 22);
    lblClienteCodigo->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWW")) + margemCaixa);
    lblNumCartao->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("WWWWWWWWWWWWWWW")) + margemCaixa);
    for (QPushButton *b : {cmdGravar, cmdFechar})
        b->setMinimumWidth(qMax(b->sizeHint().width(), 100));

    auto *grelha = new QGridLayout;
    int linha = 0;
    // Adds one grid row with the title in column 0 and the fields side by side in column 1. With
    // estica the last field takes the spare width; without it a stretch after the fields keeps
    // them at their own width on the left. The list must not be empty, since its last element is
    // read.
    auto poeLinha = [&](QLabel *titulo, std::initializer_list<QWidget *> campos, bool estica = true) {
        auto *h = new QHBoxLayout;
        for (QWidget *w : campos)
            h->addWidget(w, w == campos.end()[-1] && estica ? 1 : 0);
        if (!estica)
            h->addStretch();
        grelha->addWidget(titulo, linha, 0);
        // The row number goes up only here, after the title has used it, so title and fields share
        // a row.
        grelha->addLayout(h, linha++, 1);
    };
    poeLinha(rotulo("Label1_0", QStringLiteral("Cliente")), {lblClienteCodigo, lblClienteDescricao});
    poeLinha(rotulo("Label1_1", QStringLiteral("Cartão")), {lblNumCartao, lblSaldoPontos});
    poeLinha(lblData, {txtData}, false);
    poeLinha(rotulo("Label1_2", QStringLiteral("Vendedor")), {txtVendedor, cmdVendedor, lblVendedor});
    poeLinha(rotulo("Label1_3", QStringLiteral("Tipo Movimento")), {txtTipo, cmdTipo, lblTipo});
    poeLinha(rotulo("Label1_4", QStringLiteral("Total Documento")), {txtTotalDocumento}, false);
    poeLinha(rotulo("Label1_6", QStringLiteral("Desconto %")), {txtDesconto}, false);
    poeLinha(rotulo("Label1_7", QStringLiteral("Valor a Descontar"), true), {txtValor}, false);
    poeLinha(rotulo("Label1_8", QStringLiteral("Pontos a Descontar"), true), {txtPontos}, false);

    auto *linhaSeparadora = new QFrame(this);
    linhaSeparadora->setObjectName(QStringLiteral("Line1"));
    linhaSeparadora->setFrameShape(QFrame::HLine);
    linhaSeparadora->setFrameShadow(QFrame::Sunken);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(cmdGravar);
    botoes->addWidget(cmdFechar);

    auto *tudo = new QVBoxLayout(this);
    tudo->addLayout(grelha);
    tudo->addWidget(linhaSeparadora);
    tudo->addLayout(botoes);

    // Tab follows the order of entry and then the two buttons; the search buttons are left out.
    // Each step links a neighbouring pair, so eight controls need seven calls.
    const QList<QWidget *> ordem{txtVendedor, txtTipo,   txtTotalDocumento, txtDesconto,
                                 txtValor,    txtPontos, cmdGravar,         cmdFechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // This must come last, because the size hint is complete only when all the rows are in the
    // layout. From here on the window cannot be resized.
    setFixedSize(sizeHint());
}

void frmPontosCalculosNotaCredito::ligaEventos()
{
    for (QLineEdit *t : {txtVendedor, txtTipo, txtTotalDocumento, txtDesconto, txtValor, txtPontos})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    // Each of these handlers runs inside trata under its own name, which then appears in the error
    // report.
    forms::onLostFocus(txtTipo, [this] { trata(QStringLiteral("txtTipo_LostFocus"), [this] { txtTipo_LostFocus(); }); });
    forms::onLostFocus(txtVendedor,
                       [this] { trata(QStringLiteral("txtVendedor_LostFocus"), [this] { txtVendedor_LostFocus(); }); });
    forms::onLostFocus(txtPontos,
                       [this] { trata(QStringLiteral("txtPontos_LostFocus"), [this] { txtPontos_LostFocus(); }); });
    forms::onLostFocus(txtValor, [this] { trata(QStringLiteral("txtValor_LostFocus"), [this] { txtValor_LostFocus(); }); });
    forms::onLostFocus(txtDesconto,
                       [this] { trata(QStringLiteral("txtDesconto_LostFocus"), [this] { txtDesconto_LostFocus(); }); });
    forms::onLostFocus(txtTotalDocumento, [this] {
        trata(QStringLiteral("txtTotalDocumento_LostFocus"), [this] { txtTotalDocumento_LostFocus(); });
    });
    forms::onClick(cmdTipo, [this] { trata(QStringLiteral("cmdTipo_Click"), [this] { pesquisaTipo(true); }); });
    forms::onClick(cmdVendedor, [this] {
        trata(QStringLiteral("cmdVendedor_Click"),
              [this] { lookups::gPesquisaTabelas().Vendedores(txtVendedor, lblVendedor, true, QString(), {}, false); });
    });
    forms::onClick(cmdFechar, [this] { cmdFechar_Click(); });
    forms::onClick(cmdGravar, [this] { cmdGravar_Click(); });
}

// Runs one event's work and reports a std::exception under the form's caption and the given action
// name. The exception stops here, so the window stays open and usable after a failed handler.
void frmPontosCalculosNotaCredito::trata(const QString &accao, const std::function<void()> &trabalho)
{
    try {
        trabalho();
    } catch (const std::exception &e) {
        Erros(e, caption(), accao);
    }
}

// Shows the form for one origin document and returns an empty Variant once it is closed. The
// fourth parameter is unnamed and has no effect; the date used is strPDataOrigem. An exception
// from preenche reaches the caller after the guard has unloaded the form.
Variant frmPontosCalculosNotaCredito::CarregarNovoValor(const QString &strCliente, const QString &strDescricaoCli,
                                                        const QString &strNumCartao, const QString &,
                                                        Currency curTotalDoc, const QString &strTipoOrigem,
                                                        const QString &strNumOrigem, const QString &strPDataOrigem)
{
    // QPointer turns null if the form is destroyed, so the guard and the check before showing
    // never touch a deleted object.
    QPointer<frmPontosCalculosNotaCredito> form = &forms::global<frmPontosCalculosNotaCredito>();
    // Saved, closed or failed in its filling, the form goes.
    const auto descarrega = qScopeGuard([&form] {
        if (form && form->isFormLoaded())
            form->unload();
    });
    form->preenche(strCliente, strDescricaoCli, strNumCartao, curTotalDoc, strTipoOrigem, strNumOrigem,
                   strPDataOrigem);
    if (form)
        form->showForm(forms::ShowMode::Modal);
    return {};
}

// Fills every box before the window is shown. It runs outside trata, so an exception in here, also
// one from the lost-focus handlers it calls, goes up to CarregarNovoValor and the window is not
// shown.
void frmPontosCalculosNotaCredito::preenche(const QString &strCliente, const QString &strDescricaoCli,
                                            const QString &strNumCartao, Currency curTotalDoc,
                                            const QString &strTipoOrigem, const QString &strNumOrigem,
                                            const QString &strPDataOrigem)
{
    const long casas = parametrosGerais().gCasasDecimais;
    txtValor->setEnabled(true);
    Variant zero(Currency{});
    txtValor->setText(rules::Formata_Texto_Valor(zero, casas, true));
    lblClienteCodigo->setText(strCliente);
    lblClienteDescricao->setText(strDescricaoCli);
    lblNumCartao->setText(strNumCartao);
    txtTipoDoc->setText(strTipoOrigem);
    txtNumeroDoc->setText(strNumOrigem);
    txtDataDoc->setText(strPDataOrigem);

    // The origin document's salesperson, else the customer's.
    const std::optional<pricing::consultas::Linha> origem = pricing::consultas::primeira(
        gConnEmpresa(),
        QStringLiteral("Select Vendedor from MovCliente With (NoLock) where Tipo=? and Numero=? and Data=?"),
        {strTipoOrigem, strNumOrigem, strPDataOrigem});
    // No matching document gives an empty text, and a blank one counts as empty too; both lead to
    // the lookup in Clientes by customer code.
    QString vendedor = origem ? origem->at(0).toStringOrEmpty() : QString();
    if (vendedor.trimmed().isEmpty()) {
        ado::Connection empresa = gConnEmpresa();
        vendedor = LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("Vendedor"), QStringLiteral("Codigo"),
                                 strCliente, {}, empresa);
    }
    txtVendedor->setText(vendedor);
    // Setting the text from code moves no focus, so the handler is called directly to treat the
    // value as if it had been typed.
    txtVendedor_LostFocus();

    // The date of the origin document is preferred; only a blank one falls back to the default
    // date.
    if (!strPDataOrigem.trimmed().isEmpty()) {
        txtData->setText(gEDiv().GData(strPDataOrigem));
    } else {
        QString dia, mes, ano;
        txtData->setText(gRavo().Data_Defeito_edat(dia, mes, ano));
    }

    // Starts with the type that onQueryUnload stored under the same form name and key, then runs
    // its handler by hand as for the salesperson.
    txtTipo->setText(settings::getSetting(appName(), QString::fromLatin1(FormName), ChaveTipo));
    txtTipo_LostFocus();

    // The balance is asked for by customer code, not by card number. A balance of 120 shows as
    // "120 Pontos"; a blank code skips the query and shows "0 Pontos".
    const QString codigo = lblClienteCodigo->text();
    lblSaldoPontos->setText(
        (codigo.trimmed().isEmpty()
             ? QStringLiteral("0")
             : gPontos().SaldoPontos_Cliente(QStringLiteral("C"), codigo, {}, {}, {}, {}).toString())
        + QStringLiteral(" Pontos"));
    // Only a total above zero is written; otherwise the box keeps its text. The total's lost-focus
    // handler is not called here, so txtValor stays at the zero set above.
    if (curTotalDoc > Currency()) {
        Variant total(curTotalDoc);
        txtTotalDocumento->setText(rules::Formata_Texto_Valor(total, casas, true));
    }
}

void frmPontosCalculosNotaCredito::onLoad()
{
    semErros([&] { setIcon(QGuiApplication::windowIcon()); });
    semErros([&] { forms::centreOnScreen(*this); });
}

void frmPontosCalculosNotaCredito::onDeactivate()
{
    // The main window's background goes behind every other window.
    semErros([] {
        // Nothing is done when no form of that name is registered.
        if (forms::Form *imagem = forms::FormRegistry::instance().find(QStringLiteral("frmImagemNova")))
            imagem->setZOrder(1);
    });
}

void frmPontosCalculosNotaCredito::onKeyPress(int &keyAscii)
{
    // With no active control an empty tag is passed, which avoids reading the tag of a null
    // pointer.
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Stores the movement type for the next use, whether or not anything was saved in the form. The
// first parameter is left unnamed, so this handler never holds back the unloading.
void frmPontosCalculosNotaCredito::onQueryUnload(bool &, forms::UnloadMode)
{
    semErros(
        [&] { settings::saveSetting(appName(), QString::fromLatin1(FormName), ChaveTipo, txtTipo->text()); });
}

} // namespace wd::loyalty
