/*
 * Builds and runs the modal window that offers an occurrence's products for a transport document
 * and lists the documents already made from it. Abrir creates the form with its process number,
 * loads it, shows it and unloads it afterwards. Loading fills the date before the type, because
 * checking the type also asks for the next document number of that type and date. The customer
 * read while the products are loaded is kept in the form and used later by the posting and the
 * printing. The type and the no-value choice are stored per user on closing and restored on the
 * next opening.
 */
#include "service/guide/frm_mov_ocorrencias_guia_transp.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/format.h"
#include "rules/listview/text_completion.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace wd::service {

namespace frm_mov_ocorrencias_guia_transp {
namespace {

const QString kTituloSituacao = QString::fromUtf8("O Registo Não pode ser Movimentado!");

// The leading number of a text as plain decimal text ("12abc" gives "12",
// letters alone "0").
QString valorInicial(const QString &texto)
{
    const double v = rt::val(texto);
    // Below 9.0e15 a double holds whole numbers exactly and the value fits qint64, so 123 prints
    // as "123" without an exponent. Fractions, larger values and non-finite ones take the general
    // format below, where 12.5 gives "12.5".
    if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 9.0e15)
        return QString::number(static_cast<qint64>(v));
    return QString::number(v, 'g', 15);
}

} // namespace
} // namespace frm_mov_ocorrencias_guia_transp

namespace fgt = frm_mov_ocorrencias_guia_transp;

// One instance at a time: a form still registered under this name is unloaded before the new one
// is adopted. The call returns once the modal display has ended.
void FrmMovOcorrenciasGuiaTransp::Abrir(const QString &strNumProcesso_)
{
    if (forms::Form *aberto = forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))
        aberto->unload();
    // The process number is the form's before its opening runs.
    auto novo = std::make_unique<FrmMovOcorrenciasGuiaTransp>(strNumProcesso_);
    // The registry takes ownership on adopt, so the form is followed through a QPointer, which
    // turns null if loading or showing destroys it. That is why it is tested again before each
    // later use.
    QPointer<FrmMovOcorrenciasGuiaTransp> form = novo.get();
    forms::FormRegistry::instance().adopt(std::move(novo));
    form->load();
    if (form)
        form->showForm(forms::ShowMode::Modal);
    // Hiding the form ends the modal display without unloading it, as happens after a successful
    // posting, so the unload is done here.
    if (form && form->isFormLoaded())
        form->unload();
}

// The order matters: the font is set before the controls are built, because their widths are
// measured with it, and the controls exist before events are tied to them.
FrmMovOcorrenciasGuiaTransp::FrmMovOcorrenciasGuiaTransp(const QString &strNumProcesso_)
    : Form(QString::fromLatin1(FormName)), m_strNumProcessoForm(strNumProcesso_)
{
    setCaption(Caption);
    setFixedDialogStyle();
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    constroiControlos();
    ligaEventos();
}

// Creates the controls, sizes them from the form's font, lays them out in a five-row grid and
// fixes the window to the resulting size.
void FrmMovOcorrenciasGuiaTransp::constroiControlos()
{
    const QString um = QStringLiteral("1");
    auto nomeia = [&](QWidget *w, const char *nome, bool navega) {
        w->setObjectName(QString::fromLatin1(nome));
        // The tag "1" marks a control for Enter navigation; onKeyPress hands the active control's
        // tag to ControlEnter. Labels and cmdTipo go without it.
        if (navega)
            forms::setTag(w, um);
    };
    auto rotulo = [&](const char *nome, const QString &texto) {
        auto *l = new QLabel(texto, this);
        nomeia(l, nome, false);
        return l;
    };
    auto caixa = [&](const char *nome, int maximo) {
        auto *t = new QLineEdit(this);
        nomeia(t, nome, true);
        t->setMaxLength(maximo);
        return t;
    };
    auto botao = [&](const char *nome, const QString &texto, bool navega) {
        auto *b = new QPushButton(texto, this);
        nomeia(b, nome, navega);
        // With autoDefault on, Qt could let Enter in a dialog press this button instead of moving
        // on to the next field.
        b->setAutoDefault(false);
        return b;
    };
    auto lista = [&](const char *nome) {
        auto *l = new forms::ListView(this);
        nomeia(l, nome, true);
        return l;
    };

    Label3 = rotulo("Label3", QStringLiteral("Tipo de Movimento"));
    txtTipo = caixa("txtTipo", 5);
    // Reached by the mouse: Enter in the type box goes on to the date.
    cmdTipo = botao("cmdTipo", QStringLiteral("..."), false);
    cmdTipo->setFocusPolicy(Qt::NoFocus);
    lblTipo = rotulo("lblTipo", QString());
    lblTipo->setFrameShape(QFrame::Panel);
    lblTipo->setFrameShadow(QFrame::Sunken);
    // Plain text keeps a description holding markup characters from being rendered as rich text.
    lblTipo->setTextFormat(Qt::PlainText);
    Label9_3 = rotulo("Label9_3", QStringLiteral("Data / Número"));
    txtData = caixa("txtData", 10);
    txtData->setAlignment(Qt::AlignCenter);
    Label9_0 = rotulo("Label9_0", QStringLiteral("/"));
    txtNumero = caixa("txtNumero", 8);
    txtNumero->setAlignment(Qt::AlignCenter);
    chkSemValor = new QCheckBox(QStringLiteral("Gerar documento sem valor"), this);
    nomeia(chkSemValor, "chkSemValor", true);
    // Starting state; onLoad replaces it with the user's stored choice, which also defaults to
    // checked.
    chkSemValor->setChecked(true);
    Label1_0 = rotulo("Label1_0", QStringLiteral("Produtos Movimentados no Processo"));
    lvwProdutos = lista("lvwProdutos");
    Label1_1 = rotulo("Label1_1", QStringLiteral("Documentos Processados"));
    lvwDocumentos = lista("lvwDocumentos");
    auto *line1 = new QFrame(this);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Sunken);
    cmdProcessarImprimir = botao("cmdProcessarImprimir", QStringLiteral("&Processar e Imprimir"), true);
    cmdFechar = botao("cmdFechar", QStringLiteral("&Fechar"), true);
    cmdImprimir = botao("cmdImprimir", QStringLiteral("&Imprimir"), true);

    const QFontMetrics medida(font());
    const int margemCaixa = 16;
    txtTipo->setFixedWidth(medida.horizontalAdvance(QStringLiteral("WWWWW")) + margemCaixa);
    txtData->setFixedWidth(medida.horizontalAdvance(QStringLiteral("00-00-0000")) + margemCaixa);
    txtNumero->setFixedWidth(medida.horizontalAdvance(QStringLiteral("00000000")) + margemCaixa);
    cmdTipo->setFixedWidth(medida.horizontalAdvance(QStringLiteral("...")) + 24);
    lblTipo->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("W")) * 24);
    // Each list as wide as its columns' widths (twips at 15 a pixel),
    // the height of eight rows.
    lvwProdutos->setMinimumSize((2000 + 4850) / 15 + 24, 200);
    // Likewise for ColunasDocumentos: 3600 / 15 = 240, plus 24 gives 264 pixels.
    lvwDocumentos->setMinimumSize((1000 + 650 + 900 + 1050) / 15 + 24, 200);
    for (QPushButton *b : {cmdProcessarImprimir, cmdFechar, cmdImprimir})
        b->setMinimumWidth(qMax(b->sizeHint().width(), 100));

    auto *grelha = new QGridLayout(this);
    auto *tipo = new QHBoxLayout;
    tipo->addWidget(txtTipo);
    tipo->addWidget(cmdTipo);
    tipo->addWidget(lblTipo, 1);
    grelha->addWidget(Label3, 0, 0);
    grelha->addLayout(tipo, 0, 1);
    auto *dataNumero = new QHBoxLayout;
    dataNumero->addWidget(txtData);
    dataNumero->addWidget(Label9_0);
    dataNumero->addWidget(txtNumero);
    dataNumero->addSpacing(24);
    dataNumero->addWidget(chkSemValor);
    dataNumero->addStretch();
    grelha->addWidget(Label9_3, 1, 0);
    grelha->addLayout(dataNumero, 1, 1);

    auto *listas = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(Label1_0);
    esquerda->addWidget(lvwProdutos, 1);
    auto *direita = new QVBoxLayout;
    direita->addWidget(Label1_1);
    direita->addWidget(lvwDocumentos, 1);
    // The 2:1 stretch is repeated for the button row below, which keeps the buttons aligned under
    // their lists.
    listas->addLayout(esquerda, 2);
    listas->addLayout(direita, 1);
    grelha->addLayout(listas, 2, 0, 1, 2);
    grelha->addWidget(line1, 3, 0, 1, 2);

    // "&Processar e Imprimir" and "&Fechar" under the products, "&Imprimir"
    // under the documents.
    auto *botoes = new QHBoxLayout;
    auto *botoesProdutos = new QHBoxLayout;
    botoesProdutos->addWidget(cmdProcessarImprimir);
    botoesProdutos->addWidget(cmdFechar);
    botoesProdutos->addStretch();
    auto *botoesDocumentos = new QHBoxLayout;
    botoesDocumentos->addWidget(cmdImprimir);
    botoesDocumentos->addStretch();
    botoes->addLayout(botoesProdutos, 2);
    botoes->addLayout(botoesDocumentos, 1);
    grelha->addLayout(botoes, 4, 0, 1, 2);

    const QList<QWidget *> ordem{txtTipo,     txtData,       txtNumero,           chkSemValor, lvwProdutos,
                                 lvwDocumentos, cmdProcessarImprimir, cmdFechar, cmdImprimir};
    // Qt sets the tab order pair by pair, so the nine controls are chained by eight calls, each
    // starting where the previous one ended.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // Has to come last: the size hint counts once every control and layout is in place.
    setFixedSize(sizeHint());
}

// Ties the controls to their handlers. Errors from the type and date steps are caught here and
// reported under the field's name; the two printing handlers catch and report their own.
void FrmMovOcorrenciasGuiaTransp::ligaEventos()
{
    for (QLineEdit *t : {txtTipo, txtData, txtNumero})
        forms::onGotFocus(t, [t] { gEDiv().Sel(t); });
    forms::onLostFocus(txtTipo, [this] {
        try {
            verificaTipo();
        } catch (const std::exception &e) {
            Erros(e, caption(), QStringLiteral("Tipo de Movimento"));
        }
    });
    forms::onClick(cmdTipo, [this] {
        try {
            pesquisaTipo();
        } catch (const std::exception &e) {
            Erros(e, caption(), QStringLiteral("Tipo de Movimento"));
        }
    });
    forms::onLostFocus(txtData, [this] {
        try {
            txtData_LostFocus();
        } catch (const std::exception &e) {
            Erros(e, caption(), QStringLiteral("Data"));
        }
    });
    forms::onLostFocus(txtNumero, [this] { txtNumero_LostFocus(); });
    forms::onClick(cmdFechar, [this] { unload(); });
    forms::onClick(cmdProcessarImprimir, [this] { cmdProcessarImprimir_Click(); });
    forms::onClick(cmdImprimir, [this] { cmdImprimir_Click(); });
}

// The steps depend on their order: columns before rows, and the date before verificaTipo, which
// needs it to propose a number. Each step goes through its own passo call.
void FrmMovOcorrenciasGuiaTransp::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
    // The column keys defined here, such as Codigo and Descricao, are the names later used to put
    // and get cell values.
    passo([&] { gRavo().Cria_lvwLISTA(*lvwProdutos, QString::fromUtf8(ColunasProdutos)); });
    passo([&] { lvwProdutos->setCheckboxes(true); });
    passo([&] { gRavo().Cria_lvwLISTA(*lvwDocumentos, QString::fromUtf8(ColunasDocumentos)); });
    passo([&] {
        // Needed as arguments of the call; the form uses just the returned date text.
        QString dia, mes, ano;
        txtData->setText(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
    passo([&] {
        // The type stored at the user's last closing; with none stored the box starts empty.
        txtTipo->setText(gRavo()
                             .UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                         QStringLiteral("Tipo"), QString())
                             .toStringOrEmpty());
    });
    // The restored type is checked like a typed one, since the user's rights or the type's state
    // may have changed since it was stored.
    passo([&] { verificaTipo(); });
    passo([&] {
        const Variant guardado = gRavo().UtilConfig_Div_Retorna_var(
            gUtilizador(), QString::fromLatin1(FormName), QStringLiteral("chkSemValor"), Variant::fromInteger(1));
        // Stored as 0 or 1; anything other than 0 checks the box.
        chkSemValor->setChecked(guardado.toInteger() != 0);
    });
    passo([&] { CarregaProdutos(); });
}

// Without an active control an empty tag is passed.
void FrmMovOcorrenciasGuiaTransp::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

// Stores the type and the check box for this user under the form's name, with the same keys onLoad
// reads. The cancel flag is left untouched, so nothing here holds up the closing.
void FrmMovOcorrenciasGuiaTransp::onQueryUnload(bool &cancel, forms::UnloadMode mode)
{
    Q_UNUSED(cancel)
    Q_UNUSED(mode)
    const QString form = QString::fromLatin1(FormName);
    passo([&] { gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), form, QStringLiteral("Tipo"), txtTipo->text()); });
    passo([&] {
        gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), form, QStringLiteral("chkSemValor"),
                                          Variant::fromInteger(chkSemValor->isChecked() ? 1 : 0));
    });
}

// Reads the customer and the customer's pole from the occurrence first, because the product query
// leaves out what moved at that pole. Ends by filling the documents list.
void FrmMovOcorrenciasGuiaTransp::CarregaProdutos()
{
    lvwProdutos->clearItems();
    lvwDocumentos->clearItems();
    const QString processo = db::sqlQuote(m_strNumProcessoForm);
    QString poloCliente;
    {
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select Cliente,Polo from MovOcorrencias With (NoLock) Where MovOcorrencias.NumProcesso=")
            + processo);
        // Without a row for the process the customer keeps its earlier value and the pole stays
        // empty, so the next query then filters on Polo<>''.
        if (!rs.Eof()) {
            m_strClienteForm = rs(QStringLiteral("Cliente")).Value().toStringOrEmpty();
            poloCliente = rs(QStringLiteral("Polo")).Value().toStringOrEmpty();
        }
        rs.Close();
    }
    {
        // What the occurrence took out of a pole other than the customer's:
        // the technician's half of an installation.
        ado::Recordset rs = gConnEmpresa().Execute(
            QStringLiteral("Select Distinct produto,MProdutoDescricao=produtos.Descricao from MovAluguerProdutos With "
                           "(NoLock) Inner Join Produtos on Produtos.Codigo=MovAluguerProdutos.produto Where "
                           "MovAluguerProdutos.NumProcesso=")
            + processo + QStringLiteral(" and MovAluguerProdutos.Polo<>") + db::sqlQuote(poloCliente)
            + QStringLiteral(" and MovAluguerProdutos.Movimento='S+' Order by MProdutoDescricao "));
        // Distinct in the query gives a product moved several times a single row, so one check
        // covers it once. The code stored in that row is what the posting reads back.
        for (; !rs.Eof(); rs.MoveNext()) {
            const long linha = gRavo().lvw_AddLinha(*lvwProdutos);
            gRavo().lvw_PutValue(*lvwProdutos, linha, QStringLiteral("Codigo"),
                                 rs(QStringLiteral("produto")).Value().toStringOrEmpty());
            gRavo().lvw_PutValue(*lvwProdutos, linha, QStringLiteral("Descricao"),
                                 rs(QStringLiteral("MProdutoDescricao")).Value().toStringOrEmpty());
        }
        rs.Close();
    }
    carregaDocumentos();
}

// Lists the documents linked to the process in MovOcorrenciasGTR, in the order of NumRegisto. Also
// called on its own after a posting, which leaves the products and their checks as they are.
void FrmMovOcorrenciasGuiaTransp::carregaDocumentos()
{
    lvwDocumentos->clearItems();
    ado::Recordset rs = gConnEmpresa().Execute(
        QStringLiteral("Select * from MovOcorrenciasGTR With (NoLock) Where MovOcorrenciasGTR.NumProcesso=")
        + db::sqlQuote(m_strNumProcessoForm) + QStringLiteral(" Order by MovOcorrenciasGTR.NumRegisto "));
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString tipo = rs(QStringLiteral("Tipo")).Value().toStringOrEmpty();
        const QString numero = rs(QStringLiteral("Numero")).Value().toStringOrEmpty();
        const QString data = rs(QStringLiteral("Data")).Value().toStringOrEmpty();
        const long linha = gRavo().lvw_AddLinha(*lvwDocumentos);
        // The list shows the date as GData formats it, while the query below uses the value as it
        // was read. Printing from the list converts the shown text back with PData.
        gRavo().lvw_PutValue(*lvwDocumentos, linha, QStringLiteral("Data"), gEDiv().GData(data));
        gRavo().lvw_PutValue(*lvwDocumentos, linha, QStringLiteral("Tipo"), tipo);
        gRavo().lvw_PutValue(*lvwDocumentos, linha, QStringLiteral("Numero"), numero);
        // The AT code is held in the document's header in MovCliente, so it is looked up once per
        // row by type, number and date.
        const QString codigoAT =
            gRavo()
                .Select_Retorna_Campo_var(
                    QStringLiteral("Select MAtDocCodeID=IsNull(AtDocCodeID,'') from MovCliente With (NoLock) where "
                                   "Tipo=")
                        + db::sqlQuote(tipo) + QStringLiteral(" and Numero=") + db::sqlQuote(numero)
                        + QStringLiteral(" and Data=") + db::sqlQuote(data),
                    QStringLiteral("MAtDocCodeID"), gConnEmpresa())
                .toStringOrEmpty();
        gRavo().lvw_PutValue(*lvwDocumentos, linha, QStringLiteral("AtDocCodeID"), codigoAT);
    }
    rs.Close();
    // The columns' twips cut a date or a number in our letter.
    lvwDocumentos->growColumnsToContents();
}

// Resolves the typed type into its description, proposes the number for it and then validates it.
// A type that fails validation is wiped together with its description.
void FrmMovOcorrenciasGuiaTransp::verificaTipo()
{
    lookups::gPesquisaTabelas().TipoMov(txtTipo, lblTipo, nullptr, false, CondicaoTipos, QString(), true);
    // The next number depends on the type, so the date step is run again to refresh it.
    txtData_LostFocus();
    // Whether the number can be typed over depends on the type. This may leave the box disabled,
    // which focoSePossivel allows for.
    txtNumero->setEnabled(gRavo().PodeAlterarNumero(gConnEmpresa(), txtTipo->text()));
    if (tipoValido())
        return;
    txtTipo->clear();
    lblTipo->clear();
}

// Differs from the lookup in verificaTipo by the true in fourth place, and does not validate: that
// happens when the type box loses the focus and again when the posting starts.
void FrmMovOcorrenciasGuiaTransp::pesquisaTipo()
{
    lookups::gPesquisaTabelas().TipoMov(txtTipo, lblTipo, nullptr, true, CondicaoTipos, QString(), true);
}

// Three checks in a row, the first failure ending them: the user against the type, the type
// itself, and its Situacao in TabTipoMov. Used both on leaving the type box and at the start of a
// posting.
bool FrmMovOcorrenciasGuiaTransp::tipoValido()
{
    const QString tipo = txtTipo->text();
    if (!gRavo().TipoMov_Utilizador_bln(tipo, gUtilizador(), true))
        return false;
    QString ano;
    if (!gRavo().ValidaTipoMov(gConnEmpresa(), tipo, ano, true))
        return false;
    QString campo = QStringLiteral("Situacao");
    return gRavo().Situacao_bln(QStringLiteral("TabTipoMov"), campo,
                                QStringLiteral(" and Codigo=") + db::sqlQuote(tipo), true, fgt::kTituloSituacao);
}

// Puts the date into its standard form and fetches the next number for the current type and that
// date. A number typed earlier is replaced when this runs.
void FrmMovOcorrenciasGuiaTransp::txtData_LostFocus()
{
    txtData->setText(rules::Formata_Texto_Data(*txtData));
    // No date means no number can be asked for; the number box keeps what it has.
    if (txtData->text().trimmed().isEmpty())
        return;
    txtNumero->setText(gRavo().ProximoNumTabTipoMov(txtTipo->text(), gEDiv().PData(txtData->text()), gConnEmpresa()));
}

// Reduces the text to its leading number before it is formatted to the 8 places the box holds, so
// "12abc" goes on as "12". An empty box stays empty instead of turning into a zero.
void FrmMovOcorrenciasGuiaTransp::txtNumero_LostFocus()
{
    if (txtNumero->text().trimmed().isEmpty())
        return;
    txtNumero->setText(fgt::valorInicial(txtNumero->text()));
    txtNumero->setText(gEDiv().Zerar(txtNumero->text(), 8, QString(), true));
}

// Qt gives no focus to a disabled widget, and the number box can be disabled for some types; the
// call then does nothing.
void FrmMovOcorrenciasGuiaTransp::focoSePossivel(QWidget *controlo)
{
    if (controlo->isEnabled())
        controlo->setFocus(Qt::OtherFocusReason);
}

} // namespace wd::service
