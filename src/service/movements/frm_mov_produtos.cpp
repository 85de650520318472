/*
 * Lists product movements filtered by product and dates, and lets the user add, alter, view or
 * delete them. Loading the form prepares the columns and the start date and then runs the search,
 * which turns the filter boxes into SQL conditions and refills the list. The list is the state the
 * actions share: altering, viewing and deleting take the record number from its selected row, not
 * from a separate variable. A saved entry runs the search again, while a deletion only takes its
 * own row out.
 */
#include "service/movements/frm_mov_produtos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/movements/frm_mov_produtos_ins.h"
#include "ui/controls/edatas.h"
#include "ui/controls/form_font.h"
#include "ui/dialogs/msg_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace wd::service {

namespace frm_mov_produtos {
namespace {

// Columns are separated by "/" and their fields by commas: the heading comes first, the width
// second and the column's tag last. Values are written and read by tag, so a renamed tag must
// change in the calls too. Columns of width 0 stay out of sight but still carry data: NumRegisto,
// Polo and Produto are read back from them when a row is deleted.
const QString kColunas = QStringLiteral(
    "Nº Reg.,0,,,NumRegisto/Data,1000,C,,Data/Hora,650,C,,Hora/Número,1100,C,,NumProcesso/"
    "Movimento,650,C,,Movimento/Quantidade,0,D,,Quantidade/Pólo,0,,,Polo/Descrição do Pólo,2000,,,PoloDescricao/"
    "Produto,0,,,Produto/Descrição do Produto,2000,,,ProdutoDescricao/"
    "Descrição Extra do Produto,2000,,,DescricaoBorvan/Observação,2000,,,Observacao/Estado,500,C,,estado/"
    "Utilizador,1000,C,,Utilizador/Data Sistema,2000,,,DataSys/");

// The closing "Where" lets each filter be appended as " and ...", even when there is none. The
// inner joins drop a movement whose pole or product has no record of its own. The joined
// descriptions carry an "M" alias to keep them apart from the columns brought in by
// MovAluguerProdutos.*. NoLock means that rows of a transaction still under way can appear.
const QString kConsulta = QStringLiteral(
    "Select MovAluguerProdutos.*, TabPolos.Descricao as MPoloDescricao, Produtos.Descricao as MProdutoDescricao, "
    "Produtos.DescricaoBorvan as MProdutoDescricaoBorvan "
    "from MovAluguerProdutos With (NoLock) "
    "Inner Join TabPolos With (NoLock) on TabPolos.Codigo=MovAluguerProdutos.Polo "
    "Inner Join Produtos With (NoLock) on Produtos.Codigo=MovAluguerProdutos.Produto "
    "Where MovAluguerProdutos.NumRegisto>0 ");
// Kept apart from the query because the filters go between the two; NumRegisto settles the order
// of movements with the same date and hour.
const QString kOrdem =
    QStringLiteral(" Order By MovAluguerProdutos.Data, MovAluguerProdutos.Hora, MovAluguerProdutos.NumRegisto");

// The columns' widths are for a narrower letter: each column seen grows to
// what its header and cells need, so that no date, hour or kind is cut.
void alargaColunas(forms::ListView &lista)
{
    lista.refresh();
    QHeaderView *cabecalho = lista.horizontalHeader();
    // Both side margins plus 4 pixels: a style margin of 3 gives 2 * 3 + 4 = 10 added to each
    // cell's hint.
    const int folga = 2 * lista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &lista) + 4;
    for (int c = 0; c < cabecalho->count(); ++c) {
        // Columns of width 0 hold codes for the program's use; growing them to their contents
        // would bring them into view.
        if (cabecalho->isSectionHidden(c) || cabecalho->sectionSize(c) == 0)
            continue;
        int precisa = cabecalho->sectionSizeHint(c);
        // The cell's hint leaves out the grid line and the text's own margin.
        for (int r = 0; r < lista.model()->rowCount(); ++r)
            precisa = std::max(precisa, lista.sizeHintForIndex(lista.model()->index(r, c)).width() + folga);
        // Widths only grow here, so a column wider than its contents keeps its width.
        if (precisa > cabecalho->sectionSize(c))
            cabecalho->resizeSection(c, precisa);
    }
}

} // namespace
} // namespace frm_mov_produtos

// The controls must exist before ligaEventos, which connects handlers to the pointers that
// constroiControlos fills in.
FrmMovProdutos::FrmMovProdutos() : Form(QString::fromLatin1(FormName))
{
    setCaption(Caption);
    setFixedDialogStyle();
    setMdiChild(true);
    setKeyPreview(true);
    setFont(ui::letraMsSansSerif());
    constroiControlos();
    ligaEventos();
}

// These names repeat the ones constroiControlos gives the buttons, so a renamed button must be
// changed in both places.
QStringList FrmMovProdutos::botoes()
{
    return {QStringLiteral("cmdPesquisar"), QStringLiteral("cmdAdicionar"), QStringLiteral("cmdAlterar"),
            QStringLiteral("cmdVer"),       QStringLiteral("cmdEliminar"),  QStringLiteral("cmdFechar")};
}

void FrmMovProdutos::constroiControlos()
{
    m_lvwTabela = new forms::ListView(this);
    nomeia(m_lvwTabela, "lvwTabela");
    QLabel *rotuloProduto = rotulo(this, "Label7_1", QStringLiteral("Prod&uto"));
    txtProduto = caixaTexto(this, "txtProduto", 15);
    rotuloProduto->setBuddy(txtProduto);
    cmdProduto = reticencias(this, "cmdProduto");
    lblProduto = etiquetaNome(this, "lblProduto");
    lblProduto->setText(QStringLiteral("Todos"));
    QLabel *rotuloDatas = rotulo(this, "Label1_0", QStringLiteral("Data Inicial/Final"));
    edatDataInicial = new ui::EDatas(this);
    nomeia(edatDataInicial, "edatDataInicial");
    edatDataFinal = new ui::EDatas(this);
    nomeia(edatDataFinal, "edatDataFinal");
    cmdPesquisar = botao(this, "cmdPesquisar", QStringLiteral("&Pesquisar"));
    Line1 = new QFrame(this);
    nomeia(Line1, "Line1", false);
    Line1->setFrameShape(QFrame::HLine);
    Line1->setFrameShadow(QFrame::Sunken);
    cmdAdicionar = botao(this, "cmdAdicionar", QStringLiteral("&Adicionar"));
    cmdAlterar = botao(this, "cmdAlterar", QStringLiteral("A&lterar"));
    cmdVer = botao(this, "cmdVer", QStringLiteral("&Ver"));
    cmdEliminar = botao(this, "cmdEliminar", QStringLiteral("&Eliminar"));
    cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"));

    const QFontMetrics medida = fontMetrics();
    // Fifteen-character codes; the window fits a main window 800 pixels wide.
    txtProduto->setFixedWidth(medida.horizontalAdvance(QString(15, QLatin1Char('0'))) + 12);
    cmdProduto->setFixedWidth(medida.horizontalAdvance(QStringLiteral("...")) + 24);
    lblProduto->setMinimumWidth(medida.horizontalAdvance(QLatin1Char('x')) * 17);
    for (ui::EDatas *d : {edatDataInicial, edatDataFinal})
        d->setMinimumWidth(medida.horizontalAdvance(QStringLiteral("28-Fev-2024")) + 40);
    m_lvwTabela->setMinimumSize(medida.horizontalAdvance(QLatin1Char('x')) * 100, medida.lineSpacing() * 22);

    auto *geral = new QVBoxLayout(this);
    geral->addWidget(m_lvwTabela, 1);
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(rotuloProduto);
    filtro->addWidget(txtProduto);
    filtro->addWidget(cmdProduto);
    filtro->addWidget(lblProduto, 1);
    filtro->addSpacing(6);
    filtro->addWidget(rotuloDatas);
    filtro->addWidget(edatDataInicial);
    filtro->addWidget(edatDataFinal);
    filtro->addWidget(cmdPesquisar);
    geral->addLayout(filtro);
    geral->addWidget(Line1);
    auto *fundo = new QHBoxLayout;
    for (QPushButton *b : {cmdAdicionar, cmdAlterar, cmdVer, cmdEliminar, cmdFechar})
        fundo->addWidget(b);
    fundo->addStretch();
    geral->addLayout(fundo);

    const QList<QWidget *> ordem{m_lvwTabela, txtProduto,   edatDataInicial, edatDataFinal, cmdPesquisar,
                                 cmdAdicionar, cmdAlterar,  cmdVer,          cmdEliminar,   cmdFechar};
    // Links each control to the one before it, so the order of the list above is the order of the
    // Tab key.
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));
    // Without a focus policy, a click on the "..." button leaves the focus in the product box.
    // Otherwise the click would first set off the box's lost-focus lookup and then the button's
    // own.
    cmdProduto->setFocusPolicy(Qt::NoFocus);
    // Has to come last: the size hint is worked out from the layouts and minimum sizes set above.
    setFixedSize(sizeHint());
}

void FrmMovProdutos::ligaEventos()
{
    forms::onGotFocus(txtProduto, [this] { gEDiv().Sel(txtProduto); });
    forms::onLostFocus(txtProduto, [this] { pesquisaProduto(false); });
    forms::onClick(cmdProduto, [this] { pesquisaProduto(true); });
    forms::onClick(cmdPesquisar, [this] { cmdPesquisar_Click(); });
    // The second text is the mode given to the entry window: "N" needs no selected row, "A" and
    // "V" do. The first only names the action in an error report.
    forms::onClick(cmdAdicionar, [this] { abreMovimento(QStringLiteral("Adicionar"), QStringLiteral("N")); });
    forms::onClick(cmdAlterar, [this] { abreMovimento(QStringLiteral("Alterar"), QStringLiteral("A")); });
    forms::onClick(cmdVer, [this] { abreMovimento(QStringLiteral("Ver"), QStringLiteral("V")); });
    forms::onClick(cmdEliminar, [this] { cmdEliminar_Click(); });
    forms::onClick(cmdFechar, [this] { unload(); });
    connect(m_lvwTabela, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*m_lvwTabela, coluna, false); });
    connect(m_lvwTabela, &forms::ListView::dblClick, this, [this] {
        // A user without the right to alter cannot do it by a double click either.
        if (forms::enabledOf(cmdAlterar))
            abreMovimento(QStringLiteral("Alterar"), QStringLiteral("A"));
    });
}

// Leaving the product box passes false and the "..." button passes true. Errors are caught here
// because the callers are event handlers, with nothing above them to report a failed lookup.
void FrmMovProdutos::pesquisaProduto(bool mostra)
{
    try {
        lookups::gPesquisaTabelas().Produtos(txtProduto, lblProduto, mostra, QString(), QStringLiteral("Todos"), 8,
                                             QString(), QString());
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Produto"));
    }
}

// The order matters: the columns must be there before the search writes into them by tag, and the
// start date must be set before the search reads it as a filter.
void FrmMovProdutos::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] { move(0, 0); });
    passo([&] { gRavo().Cria_lvwLISTA(*m_lvwTabela, frm_mov_produtos::kColunas); });
    passo([&] {
        QString dia, mes, ano;
        edatDataInicial->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
    forms::doEvents();
    cmdPesquisar_Click();
}

void FrmMovProdutos::onActivate()
{
    // Queued: the frame is still activating this form.
    QTimer::singleShot(0, this, [this] {
        // The form may have been unloaded between the activation and this queued call.
        if (!isFormLoaded())
            return;
        passo([&] {
            QString entrada = QString::fromLatin1(FrmMovProdutosINS::FormName);
            // An entry window that is already open gets the focus in place of the list, so that
            // activating this form does not leave it behind.
            if (gRavo().IsLoaded(entrada)) {
                forms::Form *f = forms::FormRegistry::instance().find(entrada);
                f->setZOrder(0);
                f->activateWindow();
                forms::doEvents();
                f->setFocus(Qt::OtherFocusReason);
                // Leaves only this step's lambda, which is enough to skip focoNaLista.
                return;
            }
            focoNaLista();
        });
    });
}

void FrmMovProdutos::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmMovProdutos::focoNaLista()
{
    passo([&] { m_lvwTabela->setFocus(Qt::OtherFocusReason); });
}

// Refills the list with the movements that meet strSQLAdicional, which is pasted between the query
// and its ordering. It must therefore be empty or begin with " and ", with its values already
// quoted, as cmdPesquisar_Click builds it. Empty text lists every movement the joins let through.
void FrmMovProdutos::CarregarRegisto(const QString &strSQLAdicional)
{
    forms::ListView &lista = *m_lvwTabela;
    passo([&] { lista.clearItems(); });
    // Rows stay in the query's order while they come, and the list is not
    // redrawn for each. It is not hidden for that: hiding it would hand its
    // focus to the product box, whose lookup would then run in mid-load.
    passo([&] {
        lista.setSorted(false);
        lista.setUpdatesEnabled(false);
    });
    ado::Recordset rs;
    passo([&] {
        rs.Open(frm_mov_produtos::kConsulta + strSQLAdicional + frm_mov_produtos::kOrdem, gConnEmpresa(),
                ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    passo([&] {
        Ravo &ravo = gRavo();
        const int decimais = parametrosGerais().gCasasDecimaisQuant;
        // The state is tested before Eof, so a recordset that is not open ends the loop without
        // being asked for its position.
        for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
            const long linha = ravo.lvw_AddLinha(lista);
            auto texto = [&](const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); };
            // The tag here is the column's, not the query's field name; the two differ for the
            // descriptions, as with PoloDescricao and MPoloDescricao.
            auto poe = [&](const char *tag, const QString &valor) {
                passo([&] { ravo.lvw_PutValue(lista, linha, QString::fromLatin1(tag), valor); });
            };
            poe("NumRegisto", texto("NumRegisto"));
            poe("NumProcesso", texto("NumProcesso"));
            // Shown in the day-first form; cmdPesquisar_Click goes the other way with PData before
            // it compares dates in SQL.
            poe("Data", gEDiv().GData(texto("Data")));
            poe("Hora", texto("Hora"));
            poe("Movimento", texto("Movimento"));
            // Read as Currency, not as text, so that the number of decimals follows the general
            // parameters.
            poe("Quantidade",
                gEDiv().FDNum(rs(QStringLiteral("Quantidade")).Value().toCurrency(), decimais).trimmed());
            poe("Polo", texto("Polo"));
            poe("PoloDescricao", texto("MPoloDescricao"));
            poe("Produto", texto("Produto"));
            poe("ProdutoDescricao", texto("MProdutoDescricao"));
            poe("DescricaoBorvan", texto("MProdutoDescricaoBorvan"));
            poe("Observacao", texto("Observacao"));
            poe("Estado", texto("Estado"));
            poe("Utilizador", texto("Utilizador"));
            poe("DataSys", texto("DataSys"));
        }
    });
    passo([&] { rs.Close(); });
    // Sorting on again re-sorts by the sort column's text: the record number
    // before any header click.
    passo([&] {
        lista.setSorted(true);
        // Pairs with the setUpdatesEnabled(false) above; without it the list would stay unpainted.
        lista.setUpdatesEnabled(true);
    });
    // Measured only now, because the widths depend on the cells just loaded.
    passo([&] { frm_mov_produtos::alargaColunas(lista); });
    passo([&] {
        // Rows count from 1, so the item count is also the number of the last row.
        if (lista.itemCount() > 0)
            gRavo().lvw_SelectLinha(lista, lista.itemCount());
    });
}

// Builds one condition for each filter that is filled in; a blank box adds nothing. With a product
// and a start date but no final date, the text is " and ...Produto=" with the quoted code,
// followed by " and ...Data>=" with the quoted date. Both date limits are inclusive.
void FrmMovProdutos::cmdPesquisar_Click()
{
    QString condicao;
    try {
        if (!txtProduto->text().trimmed().isEmpty())
            condicao += QStringLiteral(" and MovAluguerProdutos.Produto=") + db::sqlQuote(txtProduto->text());
        if (!edatDataInicial->Conteudo().trimmed().isEmpty())
            condicao += QStringLiteral(" and MovAluguerProdutos.Data>=")
                        + db::sqlQuote(gEDiv().PData(edatDataInicial->Conteudo()));
        if (!edatDataFinal->Conteudo().trimmed().isEmpty())
            condicao += QStringLiteral(" and MovAluguerProdutos.Data<=")
                        + db::sqlQuote(gEDiv().PData(edatDataFinal->Conteudo()));
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Pesquisar"));
        // Stops before CarregarRegisto clears the list, so after a filter that cannot be converted
        // the previous rows stay on show.
        return;
    }
    CarregarRegisto(condicao);
    forms::doEvents();
    focoNaLista();
}

// Opens the entry window for a new movement, with record number 0, or for the selected one. In the
// modes other than "N" an empty list ends the call without a message.
void FrmMovProdutos::abreMovimento(const QString &strAccao, const QString &strModo)
{
    try {
        qint32 numRegisto = 0;
        if (strModo != u"N") {
            if (m_lvwTabela->itemCount() == 0)
                return;
            bool ok = false;
            numRegisto = gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("NumRegisto")).toInt(&ok);
            // A failed conversion leaves 0 in numRegisto, the value used for a new movement, so it
            // is raised as an error and the window is not opened.
            if (!ok)
                throw RtError::standard(13);
        }
        const bool gravou = FrmMovProdutosINS::Abrir(numRegisto, strModo);
        // What was viewed is not reloaded.
        if (gravou && strModo != u"V")
            cmdPesquisar_Click();
    } catch (const std::exception &e) {
        Erros(e, caption(), strAccao);
    }
}

void FrmMovProdutos::cmdEliminar_Click()
{
    try {
        eliminaMovimento();
    } catch (const std::exception &e) {
        // The reporter rolls back the deletion's transaction (gEmTransaccao).
        Erros(e, caption(), QStringLiteral("Eliminar"));
    }
}

// Deletes the selected movement once the user confirms, then takes its row out of the list without
// a new search. Errors are left to cmdEliminar_Click. The number, product and pole are read before
// the question, since the deletion and its log entry need them and the row is gone afterwards.
void FrmMovProdutos::eliminaMovimento()
{
    forms::ListView &lista = *m_lvwTabela;
    if (lista.itemCount() == 0)
        return;
    Ravo &ravo = gRavo();
    const int linha = lista.selectedItem();
    bool ok = false;
    const qint64 numRegisto = ravo.lvw_GetValue(lista, 0, QStringLiteral("NumRegisto")).toLongLong(&ok);
    if (!ok)
        throw RtError::standard(13);
    QString produto = ravo.lvw_GetValue(lista, 0, QStringLiteral("Produto"));
    const QString polo = ravo.lvw_GetValue(lista, 0, QStringLiteral("Polo"));
    // Answer 1 is the first button, "&Sim"; with another answer the record and its row stay.
    if (frmMsgBox::Mensagem_int(QStringLiteral("Confirma a Eliminação do Registo Seleccionado?"), 2,
                                QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        == 1) {
        ado::Connection &conn = gConnEmpresa();
        {
            // The deletion and its log entry share one connection and one transaction, so neither
            // is kept without the other. If either throws, commit is not reached and neither is
            // removeItem, so the row stays listed. The inner block ends the transaction object
            // before window events are processed again.
            TransaccaoEmpresa transaccao(conn);
            conn.Execute(QStringLiteral("Delete from MovAluguerProdutos where NumRegisto=") + db::sqlNumber(numRegisto),
                         nullptr, ado::adExecuteNoRecords);
            QString utilizador = gUtilizador();
            bool forcar = false;
            RegistaLogGeral(QStringLiteral("TB"), QStringLiteral("E"), QString(), QString(), QString(), produto,
                            QString(), QStringLiteral("Pólo: ") + polo, caption(), Currency(), utilizador, conn,
                            forcar);
            transaccao.commit();
        }
        forms::doEvents();
        lista.removeItem(linha);
        // The selection stays at the same position, or moves to the new last row: deleting row 2
        // of 5 selects the row that followed it, while deleting row 5 of 5 gives qMin(5, 4) = 4.
        if (lista.itemCount() > 0)
            lista.setSelectedItem(qMin(linha, lista.itemCount()));
    }
    forms::doEvents();
    // Reached after a refusal too, so the selection and the focus return to the list whichever
    // answer was given.
    if (lista.itemCount() > 0)
        ravo.lvw_SelectLinha(lista, 0);
    forms::doEvents();
    focoNaLista();
}

} // namespace wd::service
