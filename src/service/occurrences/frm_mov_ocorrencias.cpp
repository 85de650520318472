/*
 * Lists the occurrences of a period, filtered by customer and registration date, and lets the user
 * open, delete or print from the selected row. A search turns the filter boxes into conditions and
 * hands them to the load, which adds the rows and lets window messages run between slices. Two
 * flags shared by search and load keep a second load from starting inside the first and turn the
 * request into a repeat. Since those messages can also close the form, both recheck it through
 * guarded pointers before touching it again. Failures of the load and of the row actions go to
 * Erros under the action's name.
 */
#include "service/occurrences/frm_mov_ocorrencias.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/logs/log_geral.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/field.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "service/controlos_formulario.h"
#include "service/guide/frm_mov_ocorrencias_guia_transp.h"
#include "service/tables/edit_forms.h"
#include "ui/controls/edatas.h"
#include "ui/controls/form_font.h"
#include "ui/dialogs/msg_box.h"

#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace wd::service {

namespace frm_mov_ocorrencias {
namespace {

// Handed to both customer lookups; the label beside the box starts with the same word, matching an
// empty box that filters no customer.
const QString kTodos = QStringLiteral("Todos");

// While rows are added, window messages run once per slice, not per row.
qint64 fatiaMs = 40;

// Each step that fails is passed over and the next one runs.
template <class F> void semFalhas(F &&passo)
{
    // Only exceptions derived from std::exception are passed over; anything else still leaves the
    // step.
    try {
        passo();
    } catch (const std::exception &) {
    }
}

// The joins are inner, so an occurrence whose pole, customer or occurrence code has no row in its
// table is not listed. The closing condition supplies the "where" that the search's " and ..."
// conditions are appended to. NoLock reads without waiting for writers, so a row not yet committed
// can show.
const QString kSelect = QStringLiteral(
    "Select MovOcorrencias.*, TabPolos.Descricao as MPoloDescricao, Clientes.Descricao as MClienteDescricao, "
    "TabOcorrencias.Descricao as MOcorrenciaDescricao from MovOcorrencias With (NoLock) "
    "inner join TabPolos on TabPolos.Codigo=MovOcorrencias.Polo "
    "inner join Clientes on Clientes.Codigo=MovOcorrencias.Cliente "
    "inner join TabOcorrencias on TabOcorrencias.Codigo=MovOcorrencias.Ocorrencia "
    "where MovOcorrencias.NumRegisto>0");
// Goes after the search's conditions, so it must stay apart from kSelect. Ascending order puts the
// latest registration last, which is the row the load selects at the end.
const QString kOrdem = QStringLiteral(" order by MovOcorrencias.DataRegisto, MovOcorrencias.HoraRegisto");

// The list's cells: the query's column, the list's field tag, and whether the
// stored "yyyy-mm-dd" is shown as "dd-mm-yyyy".
struct Celula {
    // The three joined descriptions come under aliases that begin with M, so there the query's
    // name and the list's tag differ: MPoloDescricao fills the column tagged PoloDescricao.
    const char *coluna;
    const char *campo;
    bool data;
};
// NumRegisto, Cliente and Polo have zero width in Colunas but are filled all the same, because
// opening and deleting read them back from the list. A row dropped here would leave those actions
// with empty text.
constexpr std::array<Celula, 15> kCelulas{{
    {"NumRegisto", "NumRegisto", false},
    {"NumProcesso", "NumProcesso", false},
    {"DataRegisto", "DataRegisto", true},
    {"HoraRegisto", "HoraRegisto", false},
    {"DataConclusao", "DataConclusao", true},
    {"HoraConclusao", "HoraConclusao", false},
    {"Cliente", "Cliente", false},
    {"MClienteDescricao", "ClienteDescricao", false},
    {"Polo", "Polo", false},
    {"MPoloDescricao", "PoloDescricao", false},
    {"MOcorrenciaDescricao", "OcorrenciaDescricao", false},
    {"Observacao", "Observacao", false},
    {"NumProcessoReclamado", "NumProcessoReclamado", false},
    {"Utilizador", "Utilizador", false},
    {"DataSys", "DataSys", false},
}};

// The 1-based column tagged with the field (without regard to case), 0 when none.
int colunaDoCampo(const forms::ListView &lista, const QString &campo)
{
    // Case has to be ignored: Colunas tags the pole's code "polo" while kCelulas asks for "Polo".
    for (int c = 1; c <= lista.columnHeaderCount(); ++c)
        if (lista.columnTag(c).compare(campo, Qt::CaseInsensitive) == 0)
            return c;
    return 0;
}

// The columns of fixed-length texts (dates, hours, numbers) widened to what
// their header and such a text need in the list's font; the others keep the
// widths of the specification.
void alargaColunasFixas(forms::ListView &lista)
{
    static const struct {
        const char *campo;
        const char *amostra;
    } amostras[] = {{"DataRegisto", "00-00-0000"},   {"HoraRegisto", "00:00"},
                    {"DataConclusao", "00-00-0000"}, {"HoraConclusao", "00:00"},
                    {"NumProcesso", "0000000000"},   {"NumProcessoReclamado", "0000000000"},
                    {"Utilizador", "00"},            {"DataSys", "00-00-0000 00:00:00"}};
    const QFontMetrics celula(lista.font());
    const QFontMetrics cabecalho(lista.horizontalHeader()->font());
    const int margem = 16;
    for (const auto &a : amostras) {
        const int c = colunaDoCampo(lista, QString::fromLatin1(a.campo));
        // A zero width is how the specification hides a column, so widening it would bring it into
        // view; 0 for the column means the list has none with that tag.
        if (c == 0 || lista.columnWidthTwips(c) == 0)
            continue;
        // In pixels, the wider of the sample in the cell font and the heading in the header font,
        // plus the margin: a sample of 60 and a heading of 75 need 75 + 16 = 91.
        const int precisa = std::max(celula.horizontalAdvance(QString::fromLatin1(a.amostra)),
                                     cabecalho.horizontalAdvance(lista.columnText(c)))
                            + margem;
        // The list keeps its widths in twips, so the need is converted before the comparison.
        // Columns are only ever widened here, never narrowed.
        const int twips = forms::pixelsToTwips(precisa);
        if (twips > lista.columnWidthTwips(c))
            lista.setColumnWidthTwips(c, twips);
    }
}

// Brings a form to the front of the frame and gives it the focus.
void daFocoAoFormulario(forms::Form &form)
{
    form.setZOrder(0);
    // Inside the frame the form's parent is its MDI sub-window, and it is the area that must
    // activate that one; a form with no such parent is a window of its own and is activated
    // directly.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form.parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        form.activateWindow();
    }
    forms::doEvents();
}

} // namespace
} // namespace frm_mov_ocorrencias

namespace fmo = frm_mov_ocorrencias;

FrmMovOcorrencias::FrmMovOcorrencias() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Histórico de Ocorrências"));
    setFixedDialogStyle();
    setMdiChild(true);
    setKeyPreview(true);
    // The controls come first: the member pointers have no value until they are built, and wiring
    // the events uses them.
    constroiControlos();
    ligaEventos();
}

// These names must stay equal to the ones constroiControlos gives the buttons. The "..." button of
// the customer is not among them.
QStringList FrmMovOcorrencias::botoes()
{
    return {QStringLiteral("cmdPesquisar"),  QStringLiteral("cmdAdicionar"),     QStringLiteral("cmdAlterar"),
            QStringLiteral("cmdVer"),        QStringLiteral("cmdReclamacao"),    QStringLiteral("cmdDocTransporte"),
            QStringLiteral("cmdEliminar"),   QStringLiteral("cmdFechar")};
}

void FrmMovOcorrencias::constroiControlos()
{
    m_lvwTabela = new forms::ListView(this);
    nomeia(m_lvwTabela, "lvwTabela");
    m_lblTituloCliente = rotulo(this, "Label1_3", QStringLiteral("&Cliente"));
    m_txtCliente = caixaTexto(this, "txtCliente", 10);
    m_lblTituloCliente->setBuddy(m_txtCliente);
    m_cmdCliente = reticencias(this, "cmdCliente");
    // A click on it leaves the focus in the customer box, so the box's own lookup on losing the
    // focus does not run ahead of the button's.
    m_cmdCliente->setFocusPolicy(Qt::NoFocus);
    m_lblCliente = etiquetaNome(this, "lblCliente");
    m_lblCliente->setText(QStringLiteral("Todos"));
    m_lblTituloDatas = rotulo(this, "Label1_0", QStringLiteral("Data Inicial/Final"));
    m_lblTituloDatas->setToolTip(QStringLiteral("Controlo pela data de registo"));
    m_edatDataInicial = new ui::EDatas(this);
    nomeia(m_edatDataInicial, "edatDataInicial");
    m_edatDataFinal = new ui::EDatas(this);
    nomeia(m_edatDataFinal, "edatDataFinal");
    m_cmdPesquisar = botao(this, "cmdPesquisar", QStringLiteral("&Pesquisar"));
    m_line1 = new QFrame(this);
    nomeia(m_line1, "Line1", false);
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setFrameShadow(QFrame::Sunken);
    m_cmdAdicionar = botao(this, "cmdAdicionar", QStringLiteral("&Adicionar"));
    m_cmdAlterar = botao(this, "cmdAlterar", QStringLiteral("A&lterar"));
    m_cmdVer = botao(this, "cmdVer", QStringLiteral("&Ver"));
    m_cmdReclamacao = botao(this, "cmdReclamacao", QString::fromUtf8("&Reclamação"));
    m_cmdDocTransporte = botao(this, "cmdDocTransporte", QStringLiteral("&Doc. Transporte"));
    m_cmdEliminar = botao(this, "cmdEliminar", QStringLiteral("&Eliminar"));
    m_cmdFechar = botao(this, "cmdFechar", QStringLiteral("&Fechar"));
    // Runs after the last control is created, otherwise the later ones would miss the font. Only
    // direct children are set; what lies inside them inherits it from its parent.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        w->setFont(ui::letraMsSansSerif());

    forms::setGeometryTwips(*m_lvwTabela, 120, 120, 11415, 5295);
    forms::setGeometryTwips(*m_lblTituloCliente, 120, 5565, 1500, 255);
    forms::setGeometryTwips(*m_txtCliente, 1680, 5520, 1335, 315);
    forms::setGeometryTwips(*m_cmdCliente, 3045, 5520, 345, 315);
    forms::setGeometryTwips(*m_lblCliente, 3420, 5520, 4680, 315);
    forms::setGeometryTwips(*m_lblTituloDatas, 120, 5985, 1500, 255);
    forms::setGeometryTwips(*m_edatDataInicial, 1680, 5940, 1530, 315);
    forms::setGeometryTwips(*m_edatDataFinal, 3270, 5940, 1530, 315);
    forms::setGeometryTwips(*m_cmdPesquisar, 4920, 5910, 1455, 375);
    forms::setGeometryTwips(*m_line1, 120, 6420, 11415, 60);
    // setTabOrder links one pair at a time, so the pairs must be given from first to last. The
    // "..." button is left out because it takes no focus.
    QWidget *ordem[] = {m_lvwTabela,    m_txtCliente,    m_edatDataInicial,  m_edatDataFinal,
                        m_cmdPesquisar, m_cmdAdicionar,  m_cmdAlterar,       m_cmdVer,
                        m_cmdReclamacao, m_cmdDocTransporte, m_cmdEliminar, m_cmdFechar};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // Each button is 1455 wide and the step is 1560, which leaves a gap of 105: the buttons start
    // at 120, 1680, 3240 and so on.
    int x = 120;
    for (QPushButton *b : {m_cmdAdicionar, m_cmdAlterar, m_cmdVer, m_cmdReclamacao, m_cmdDocTransporte, m_cmdEliminar,
                           m_cmdFechar}) {
        forms::setGeometryTwips(*b, x, 6570, 1455, 375);
        x += 1560;
    }
    // The loop left this last button at 120 + 6 * 1560 = 9480; it moves to 10080 so that its right
    // edge meets that of the list, 120 + 11415 = 11535.
    forms::setGeometryTwips(*m_cmdFechar, 11535 - 1455, 6570, 1455, 375);
    setSizeTwips(11775, 7125);
}

void FrmMovOcorrencias::ligaEventos()
{
    forms::onClick(m_cmdPesquisar, [this] { cmdPesquisar_Click(); });
    // The first text only names the action in an error report, the second is the mode handed to
    // the entry form, and the flag says whether a row of the list is needed. Adding is the one
    // action here that works on an empty list.
    forms::onClick(m_cmdAdicionar, [this] { abreEntrada(QStringLiteral("Adicionar"), QStringLiteral("N"), false); });
    forms::onClick(m_cmdAlterar, [this] { abreEntrada(QStringLiteral("Alterar"), QStringLiteral("A"), true); });
    forms::onClick(m_cmdVer, [this] { abreEntrada(QStringLiteral("Ver"), QStringLiteral("V"), true); });
    forms::onClick(m_cmdReclamacao,
                   [this] { abreEntrada(QString::fromUtf8("Reclamação"), QStringLiteral("R"), true); });
    forms::onClick(m_cmdDocTransporte, [this] { cmdDocTransporte_Click(); });
    forms::onClick(m_cmdEliminar, [this] { cmdEliminar_Click(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
    // The same lookup as when the box loses the focus, differing only in the third argument, so a
    // change to the other arguments belongs in both places.
    forms::onClick(m_cmdCliente, [this] {
        lookups::gPesquisaTabelas().Clientes(m_txtCliente, m_lblCliente, true, QString(), fmo::kTodos, 8, QString(),
                                             QString());
    });
    forms::onGotFocus(m_txtCliente, [this] { gEDiv().Sel(m_txtCliente); });
    forms::onLostFocus(m_txtCliente, [this] {
        lookups::gPesquisaTabelas().Clientes(m_txtCliente, m_lblCliente, false, QString(), fmo::kTodos, 8, QString(),
                                             QString());
    });
    connect(m_lvwTabela, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*m_lvwTabela, coluna, false); });
    // A second way into Alterar, so it follows that button's enabled state: with the button
    // disabled the double click does nothing.
    connect(m_lvwTabela, &forms::ListView::dblClick, this, [this] {
        if (forms::enabledOf(m_cmdAlterar))
            abreEntrada(QStringLiteral("Alterar"), QStringLiteral("A"), true);
    });
}

// Each step stands alone so that one failing does not stop the others, but their order matters.
// The columns must exist before they are widened and before the search, which finds them by tag,
// and the start date must be in place because the search reads it as a filter.
void FrmMovOcorrencias::onLoad()
{
    fmo::semFalhas([this] { setIcon(QGuiApplication::windowIcon()); });
    fmo::semFalhas([this] { move(0, 0); });
    fmo::semFalhas([this] { gRavo().Cria_lvwLISTA(*m_lvwTabela, QString::fromUtf8(Colunas)); });
    fmo::semFalhas([this] { fmo::alargaColunasFixas(*m_lvwTabela); });
    fmo::semFalhas([this] {
        QString dia, mes, ano;
        // The returned text becomes the start of the period; the three strings are not read
        // afterwards. The final date is not set here, so while its box is empty the period has no
        // upper bound.
        m_edatDataInicial->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
    forms::doEvents();
    cmdPesquisar_Click();
}

void FrmMovOcorrencias::onActivate()
{
    // While the entry form is open the list hands it the focus. Queued: the
    // frame is still activating this form.
    QTimer::singleShot(0, this, [this] {
        // The call was queued, so the form may have been unloaded in between; if it was destroyed,
        // the timer's context object already cancels the call.
        if (!isFormLoaded())
            return;
        QString entrada = QString::fromLatin1(FormEntrada);
        if (gRavo().IsLoaded(entrada)) {
            if (forms::Form *f = forms::FormRegistry::instance().find(QString::fromLatin1(FormEntrada)))
                fmo::semFalhas([f] { fmo::daFocoAoFormulario(*f); });
            return;
        }
        focoNaLista();
    });
}

// The key goes by reference, so ControlEnter can change it for the caller. It also gets the tag of
// the active control, or an empty text when no control is active.
void FrmMovOcorrencias::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmMovOcorrencias::focoNaLista()
{
    fmo::semFalhas([this] { m_lvwTabela->setFocus(Qt::OtherFocusReason); });
}

// Each filled box adds one condition and an empty one adds none, so with all three empty the
// result is empty and the whole history is listed. Both date limits are inclusive: the same day in
// both boxes lists that day. The dates pass through PData before they are compared with the stored
// column.
QString FrmMovOcorrencias::condicaoPesquisa() const
{
    QString condicao;
    if (!m_txtCliente->text().trimmed().isEmpty())
        condicao += QStringLiteral(" and MovOcorrencias.Cliente=") + db::sqlQuote(m_txtCliente->text());
    if (!m_edatDataInicial->Conteudo().trimmed().isEmpty())
        condicao += QStringLiteral(" and MovOcorrencias.DataRegisto>=")
                    + db::sqlQuote(gEDiv().PData(m_edatDataInicial->Conteudo()));
    if (!m_edatDataFinal->Conteudo().trimmed().isEmpty())
        condicao += QStringLiteral(" and MovOcorrencias.DataRegisto<=")
                    + db::sqlQuote(gEDiv().PData(m_edatDataFinal->Conteudo()));
    return condicao;
}

void FrmMovOcorrencias::cmdPesquisar_Click()
{
    // A load lets window messages run: a search pressed meanwhile (by the
    // user, or by the entry form after a save) runs once this one ends.
    if (m_carregando) {
        // Several requests during one load set the same flag, so they lead to a single further
        // load, not one each.
        m_repetePesquisa = true;
        return;
    }
    // Closed while its rows were added, the form may be gone on return.
    QPointer<FrmMovOcorrencias> eu = this;
    do {
        // Cleared before the load, not after it, or a request made while the rows were being added
        // would be lost. The conditions are built anew in each round, so the repeat uses the
        // filter as it stands then.
        m_repetePesquisa = false;
        CarregarRegisto(condicaoPesquisa());
        // Must come before the loop's condition, which reads a member of the form.
        if (!eu)
            return;
    } while (m_repetePesquisa);
    // These messages can close the form too, hence the second look at the pointer before the focus
    // is set.
    forms::doEvents();
    if (eu)
        focoNaLista();
}

void FrmMovOcorrencias::CarregarRegisto(const QString &strSQLAdicional)
{
    // A direct call during a load is dropped, not kept for later; only cmdPesquisar_Click asks for
    // a repeat.
    if (m_carregando)
        return;
    m_carregando = true;
    // Lowers the flag on every way out, be it the end, the early return or an exception; left
    // raised, it would block all later searches. The guarded pointer keeps it from writing to a
    // form destroyed meanwhile.
    struct Fim {
        QPointer<FrmMovOcorrencias> form;
        ~Fim()
        {
            if (form)
                form->m_carregando = false;
        }
    } fim{this};
    QPointer<forms::ListView> lista = m_lvwTabela;
    fmo::semFalhas([&] { lista->clearItems(); });
    // A click on a heading may have left the list sorted. Unsorted, the rows keep the query's
    // order and the index from addItem goes on naming the row being filled.
    fmo::semFalhas([&] { lista->setSorted(false); });
    try {
        ado::Recordset rs;
        // The load goes through the rows once and changes none, so a forward-only, read-only
        // cursor is enough.
        rs.Open(fmo::kSelect + strSQLAdicional + fmo::kOrdem, gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
        // Fields and columns found once for the whole load.
        struct Destino {
            // Taken once and read again after each MoveNext, when it gives the value of the row
            // then current.
            ado::Field campo;
            int coluna;
            bool data;
            // The last date read and how it shows: rows in the order of
            // registration repeat their dates.
            QString lida = {};
            QString mostrada = {};
        };
        std::vector<Destino> destinos;
        const ado::Fields campos = rs.Fields();
        for (const fmo::Celula &c : fmo::kCelulas) {
            // A field with no column in the list is left out here, so its value is never read.
            const int coluna = fmo::colunaDoCampo(*lista, QString::fromLatin1(c.campo));
            if (coluna > 0)
                destinos.push_back({campos.Item(QString::fromLatin1(c.coluna)), coluna, c.data});
        }
        QElapsedTimer fatia;
        fatia.start();
        for (; !rs.Eof(); rs.MoveNext()) {
            const int linha = lista->addItem();
            for (Destino &d : destinos) {
                const QString valor = d.campo.Value().toStringOrEmpty();
                // Ten rows running with "2024-03-05" call GData once. An empty date at the start
                // equals the empty initial value, so it shows as empty without a call.
                if (d.data && valor != d.lida) {
                    d.mostrada = gEDiv().GData(valor);
                    d.lida = valor;
                }
                lista->setCellText(linha, d.coluna, d.data ? d.mostrada : valor);
            }
            // Measured after the row is filled, so that no half-filled row is painted. At 2 ms a
            // row, a slice of 40 ms lets messages run about every 20 rows.
            if (fatia.elapsed() >= fmo::fatiaMs) {
                // The latest row in view, then the user's clicks and the paint.
                lista->setSelectedItem(linha);
                lista->ensureVisible(linha);
                forms::doEvents();
                // Any of these can have changed during the messages: the form destroyed, the list
                // gone, or the form unloaded but still in memory. Going on would add rows to a
                // dead list.
                if (!fim.form || !lista || !isFormLoaded())
                    return;
                // Restarted after the messages, so the time they took does not count against the
                // next slice.
                fatia.restart();
            }
        }
        rs.Close();
    } catch (const std::exception &e) {
        // The rows read so far stay; the failure is said, not passed over as an empty period.
        Erros(e, caption(), QStringLiteral("Pesquisar"));
    }
    // Also reached after a failure, when it selects the last of the rows read so far.
    if (lista && lista->itemCount() > 0)
        fmo::semFalhas([&] {
            lista->setSelectedItem(lista->itemCount());
            lista->ensureVisible(lista->itemCount());
        });
}

// Shared by all loads of this form; one in progress takes the new value at its next row. With 0
// the messages run after every row, as the elapsed time is never below it.
void FrmMovOcorrencias::defineFatiaCarregamento(qint64 ms)
{
    fmo::fatiaMs = ms;
}

void FrmMovOcorrencias::abreEntrada(const QString &strAccao, const QString &strModo, bool comRegisto)
{
    try {
        qint32 numRegisto = 0;
        if (comRegisto) {
            // An empty list ends the action without a message.
            if (m_lvwTabela->itemCount() == 0)
                return;
            bool ok = false;
            numRegisto = gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("NumRegisto")).trimmed().toInt(&ok);
            // Empty or non-numeric text is reported as a type mismatch. Otherwise the entry form
            // would be opened with 0, the number that Adicionar passes for a new occurrence.
            if (!ok)
                throw RtError::standard(13);
        }
        abreFormularioEdicaoOuFalha(QString::fromLatin1(FormEntrada), numRegisto, strModo);
    } catch (const std::exception &e) {
        Erros(e, caption(), strAccao);
    }
}

void FrmMovOcorrencias::cmdDocTransporte_Click()
{
    try {
        if (m_lvwTabela->itemCount() == 0)
            return;
        // This form is opened by the process number, as text, while the entry form is opened by
        // the record number.
        FrmMovOcorrenciasGuiaTransp::Abrir(gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("NumProcesso")));
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Doc. Transporte"));
    }
}

void FrmMovOcorrencias::cmdEliminar_Click()
{
    try {
        eliminaOcorrencia();
    } catch (const std::exception &e) {
        // The reporter rolls back the deletion's transaction (gEmTransaccao).
        Erros(e, caption(), QStringLiteral("Eliminar"));
    }
}

void FrmMovOcorrencias::eliminaOcorrencia()
{
    if (m_lvwTabela->itemCount() == 0)
        return;
    // Read before the question is put, so the deletion and the log entry use the values the row
    // had when the user was asked.
    const QString numProcesso = gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("NumProcesso"));
    const QString polo = gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("Polo"));
    const QString cliente = gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("Cliente"));
    const int linha = m_lvwTabela->selectedItem();
    // Only the answer 1 deletes. After any other, the code below still selects the row again and
    // gives the list the focus.
    if (frmMsgBox::Mensagem_int(QStringLiteral("Confirma a Eliminação do Registo Seleccionado?"), 2,
                                QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        == 1) {
        // Without a number the row alone goes: an empty number would match
        // every ledger row that has none.
        QString condicao;
        if (numProcesso.trimmed().isEmpty()) {
            bool ok = false;
            const qint64 numRegisto =
                gRavo().lvw_GetValue(*m_lvwTabela, 0, QStringLiteral("NumRegisto")).trimmed().toLongLong(&ok);
            // Thrown before the transaction begins, so nothing has been written by then.
            if (!ok)
                throw RtError::standard(13);
            condicao = QStringLiteral(" where NumRegisto=") + db::sqlNumber(numRegisto);
        } else {
            // Process number 1234 gives " where NumProcesso='1234'". The same text serves the
            // three deletes below, so the column it names must exist in all three tables.
            condicao = QStringLiteral(" where NumProcesso=") + db::sqlQuote(numProcesso);
        }
        ado::Connection &conn = gConnEmpresa();
        {
            // The deletes and the log entry stand or fall together: an exception before the commit
            // undoes them all.
            TransaccaoEmpresa transaccao(conn);
            conn.Execute(QStringLiteral("Delete from MovOcorrencias") + condicao, nullptr, ado::adExecuteNoRecords);
            // Without a process number the condition names a single record of MovOcorrencias,
            // which does not apply to the other two tables.
            if (!numProcesso.trimmed().isEmpty()) {
                conn.Execute(QStringLiteral("Delete from MovOcorrenciasGTR") + condicao, nullptr,
                             ado::adExecuteNoRecords);
                conn.Execute(QStringLiteral("Delete from MovAluguerProdutos") + condicao, nullptr,
                             ado::adExecuteNoRecords);
            }
            QString utilizador = gUtilizador();
            bool forcar = false;
            // Given the same connection, so the log entry belongs to the transaction. For process
            // 1234 at pole 3 the text reads "Nº 1234 Pólo: 3".
            RegistaLogGeral(QStringLiteral("TB"), QStringLiteral("E"), QString(), QString(), QString(), QString(),
                            cliente, QStringLiteral("Nº ") + numProcesso + QStringLiteral(" Pólo: ") + polo, caption(),
                            Currency(), utilizador, conn, forcar);
            transaccao.commit();
        }
        forms::doEvents();
        // Only after the commit: when the deletion fails the exception skips this line and the row
        // stays in the list, as it does in the table.
        m_lvwTabela->removeItem(linha);
    }
    forms::doEvents();
    // The row that followed the deleted one (the new last one when it was the last).
    if (m_lvwTabela->itemCount() > 0)
        gRavo().lvw_SelectLinha(*m_lvwTabela, qMin(linha, m_lvwTabela->itemCount()));
    forms::doEvents();
    focoNaLista();
}

} // namespace wd::service
