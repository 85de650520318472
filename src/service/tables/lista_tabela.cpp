/*
 * Shows one service table in a list and lets the user add, alter, view, reload and delete its
 * rows; the SQL, columns, delete guard and edit form come from m_instancia. onLoad creates the
 * columns and then fills them through cmdRefresh_Click, which calls CarregarRegisto without a
 * code, while a call with a code fetches just the matching rows. The three opening buttons share
 * abreEdicao, which passes the NumRegisto held as the row's main text. Deletion needs that number
 * and also the code in subitem 1, so both must stay in those places.
 */
#include "service/tables/lista_tabela.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/errors/passo.h"
#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"
#include "ui/controls/form_font.h"
#include "ui/dialogs/msg_box.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

namespace wd::service {

namespace lista_tabela {
namespace {

// Brings a form to the front of the frame (or of the desktop) and gives it the focus.
void daFocoAoFormulario(forms::Form &form)
{
    form.setZOrder(0);
    // As an MDI child the form sits inside a subwindow, and it is that subwindow the area
    // activates; a form outside one is activated as a window of its own.
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form.parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        form.activateWindow();
    }
    forms::doEvents();
    // The remembered control may be missing or lie outside this form. The first control in tab
    // order then takes the focus, or the form itself when it has none.
    QWidget *controlo = form.activeControl();
    if (!controlo || !form.isAncestorOf(controlo))
        controlo = forms::controlsInTabOrder(&form).value(0, &form);
    controlo->setFocus(Qt::OtherFocusReason);
}

} // namespace
} // namespace lista_tabela

using namespace lista_tabela;

FrmListaTabela::FrmListaTabela(const QString &formName, const InstanciaLista &instancia)
    : Form(formName), m_instancia(instancia)
{
    setCaption(QString::fromUtf8(m_instancia.caption));
    setFixedDialogStyle();
    setMdiChild(true);
    setKeyPreview(true);
    m_lvwTabela = new forms::ListView(this);
    m_lvwTabela->setObjectName(QStringLiteral("lvwTabela"));
    m_line1 = new QFrame(this);
    m_line1->setObjectName(QStringLiteral("Line1"));
    m_line1->setFrameShape(QFrame::HLine);
    m_line1->setFrameShadow(QFrame::Sunken);
    auto botao = [this](const char *nome, const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromLatin1(nome));
        return b;
    };
    m_cmdAdicionar = botao("cmdAdicionar", "&Adicionar");
    m_cmdAlterar = botao("cmdAlterar", "A&lterar");
    m_cmdVer = botao("cmdVer", "&Ver");
    m_cmdRefresh = botao("cmdRefresh", "&Refresh");
    m_cmdEliminar = botao("cmdEliminar", "&Eliminar");
    m_cmdFechar = botao("cmdFechar", "&Fechar");

    forms::setGeometryTwips(*m_lvwTabela, 120, 120, 9255, 5655);
    forms::setGeometryTwips(*m_line1, 120, 5850, 9240, 60);
    // Chains the tab order from the list through the buttons while placing them. With a step of
    // 1560 the sixth starts at 120 + 5 * 1560 = 7920 and ends at 9375, level with the right edge
    // of the list (120 + 9255).
    QWidget *anterior = m_lvwTabela;
    int x = 120;
    for (QPushButton *b : {m_cmdAdicionar, m_cmdAlterar, m_cmdVer, m_cmdRefresh, m_cmdEliminar, m_cmdFechar}) {
        forms::setGeometryTwips(*b, x, 6000, 1455, 375);
        setTabOrder(anterior, b);
        anterior = b;
        x += 1560;
    }
    // Runs after all the controls exist, so none misses its font or tag. Only direct children are
    // taken, which leaves out widgets inside the list view; onKeyPress later hands the tag to
    // ControlEnter.
    for (QWidget *w : findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        w->setFont(ui::letraMsSansSerif());
        forms::setTag(w, QStringLiteral("1"));
    }
    setSizeTwips(m_instancia.largura, m_instancia.altura);

    forms::onClick(m_cmdAdicionar, [this] { cmdAdicionar_Click(); });
    forms::onClick(m_cmdAlterar, [this] { cmdAlterar_Click(); });
    forms::onClick(m_cmdVer, [this] { cmdVer_Click(); });
    forms::onClick(m_cmdRefresh, [this] { cmdRefresh_Click(); });
    forms::onClick(m_cmdEliminar, [this] { cmdEliminar_Click(); });
    forms::onClick(m_cmdFechar, [this] { unload(); });
    connect(m_lvwTabela, &forms::ListView::columnClick, this,
            [this](int coluna) { gRavo().OrdenaLista(*m_lvwTabela, coluna, false); });
    connect(m_lvwTabela, &forms::ListView::dblClick, this, [this] {
        // A double click bypasses the button, so its enabled state is tested here; otherwise
        // altering would stay possible with the button disabled.
        if (forms::enabledOf(m_cmdAlterar))
            cmdAlterar_Click();
    });
}

QStringList FrmListaTabela::botoes()
{
    return {QStringLiteral("cmdAdicionar"), QStringLiteral("cmdAlterar"), QStringLiteral("cmdVer"),
            QStringLiteral("cmdRefresh"),   QStringLiteral("cmdEliminar"), QStringLiteral("cmdFechar")};
}

void FrmListaTabela::onLoad()
{
    passo([this] { setIcon(QGuiApplication::windowIcon()); });
    passo([this] { move(0, 0); });
    // The columns have to exist before cmdRefresh_Click below writes subitems into them.
    passo([this] { gRavo().Cria_lvwLISTA(*m_lvwTabela, QString::fromUtf8(m_instancia.colunas)); });
    forms::doEvents();
    cmdRefresh_Click();
}

void FrmListaTabela::onActivate()
{
    // While its edit form is open the list hands the focus on to it. Queued:
    // the frame is still activating this form.
    QTimer::singleShot(0, this, [this] {
        // The form may have been unloaded between the queuing and this call.
        if (!isFormLoaded())
            return;
        if (forms::Form *edicao = forms::FormRegistry::instance().find(QString::fromLatin1(m_instancia.formEdicao))) {
            passo([edicao] { daFocoAoFormulario(*edicao); });
            return;
        }
        focoNaLista();
    });
}

void FrmListaTabela::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void FrmListaTabela::focoNaLista()
{
    passo([this] { m_lvwTabela->setFocus(Qt::OtherFocusReason); });
}

void FrmListaTabela::CarregarRegisto(QString &strNovoCodigo, QString &strAccao, QString &strSQL_Adicional)
{
    // With "A" the fetched values go over the selected row; otherwise each fetched row is
    // appended.
    const bool rescreve = strAccao == QLatin1String("A");
    int linha = 0;
    if (!strNovoCodigo.trimmed().isEmpty()) {
        // For code 00012 and column Codigo this adds " and Codigo=" with the quoted value, so
        // sqlFixo must already hold a where clause. The caller's own string grows, and passing it
        // again would add a second condition.
        strSQL_Adicional += QStringLiteral(" and ") + QString::fromLatin1(m_instancia.campoCodigo) + QLatin1Char('=')
                            + db::sqlQuote(strNovoCodigo);
        // Used only when rewriting; an added row replaces it with the index from addItem.
        linha = m_lvwTabela->selectedItem();
    } else {
        passo([this] { m_lvwTabela->clearItems(); });
    }
    ado::Recordset rs;
    passo([&] {
        rs.Open(QString::fromUtf8(m_instancia.sqlFixo) + strSQL_Adicional + QString::fromUtf8(m_instancia.ordem),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    });
    passo([&] {
        // State is tested first, so a recordset that did not open gives no rows and Eof is not
        // asked of it.
        for (; rs.State() == ado::adStateOpen && !rs.Eof(); rs.MoveNext()) {
            if (!rescreve)
                linha = m_lvwTabela->addItem(rs(QStringLiteral("NumRegisto")).Value().toStringOrEmpty());
            // Field i goes to subitem i + 1, so campos must begin with the code: eliminaRegisto
            // reads it from subitem 1.
            for (int i = 0; i < m_instancia.campos.size(); ++i)
                m_lvwTabela->setSubItem(linha, i + 1, rs(m_instancia.campos.at(i)).Value().toStringOrEmpty());
        }
    });
    passo([&] { rs.Close(); });
    // After adding or reloading, the last row is selected, which for a single new record is that
    // record. A rewrite leaves the selection alone.
    if (!rescreve && m_lvwTabela->itemCount() > 0)
        passo([this] { m_lvwTabela->setSelectedItem(m_lvwTabela->itemCount()); });
}

void FrmListaTabela::cmdRefresh_Click()
{
    // Named variables because CarregarRegisto takes non-const references; being empty, they ask
    // for a full reload.
    QString codigo, accao, condicao;
    CarregarRegisto(codigo, accao, condicao);
    forms::doEvents();
    focoNaLista();
}

void FrmListaTabela::abreEdicao(const QString &strAccao, const QString &strModo, bool comRegisto)
{
    try {
        // Stays 0 when adding, which AbrirRegisto takes as no record.
        qint32 numRegisto = 0;
        if (comRegisto) {
            if (m_lvwTabela->itemCount() == 0)
                return;
            bool ok = false;
            // Text that is not a whole number raises error 13 rather than opening the form on
            // record 0.
            numRegisto = m_lvwTabela->text(m_lvwTabela->selectedItem()).toInt(&ok);
            if (!ok)
                throw RtError::standard(13);
        }
        abreFormularioEdicaoOuFalha(QString::fromLatin1(m_instancia.formEdicao), numRegisto, strModo);
    } catch (const std::exception &e) {
        Erros(e, caption(), strAccao);
    }
}

void FrmListaTabela::cmdAdicionar_Click() { abreEdicao(QStringLiteral("Adicionar"), QStringLiteral("N"), false); }
void FrmListaTabela::cmdAlterar_Click() { abreEdicao(QStringLiteral("Alterar"), QStringLiteral("A"), true); }
void FrmListaTabela::cmdVer_Click() { abreEdicao(QStringLiteral("Ver"), QStringLiteral("V"), true); }

void FrmListaTabela::cmdEliminar_Click()
{
    try {
        eliminaRegisto();
    } catch (const std::exception &e) {
        // The reporter rolls back the deletion's transaction (gEmTransaccao).
        Erros(e, caption(), QStringLiteral("Eliminar"));
    }
}

void FrmListaTabela::eliminaRegisto()
{
    if (m_lvwTabela->itemCount() == 0)
        return;
    // Row and code are read once, before the guard and the question, and serve all the steps that
    // follow.
    const int linha = m_lvwTabela->selectedItem();
    const QString codigo = m_lvwTabela->subItem(linha, 1);
    // A refusal by the guard ends the deletion before the user is asked to confirm.
    if (!m_instancia.guarda(codigo)) {
        focoNaLista();
        return;
    }
    if (frmMsgBox::Mensagem_int(QStringLiteral("Confirma a Eliminação do Registo Seleccionado?"), 2,
                                QStringLiteral("&Sim"), QStringLiteral("&Não"), false)
        == 1) {
        bool ok = false;
        const qint64 numRegisto = m_lvwTabela->text(linha).toLongLong(&ok);
        if (!ok)
            throw RtError::standard(13);
        ado::Connection &conn = gConnEmpresa();
        {
            // The main row and its related rows are deleted in one transaction. When a statement
            // throws, neither the commit nor the removal from the list is reached, so the row
            // stays visible.
            TransaccaoEmpresa transaccao(conn);
            conn.Execute(QStringLiteral("Delete from ") + QString::fromLatin1(m_instancia.tabela)
                             + QStringLiteral(" where NumRegisto=") + db::sqlNumber(numRegisto),
                         nullptr, ado::adExecuteNoRecords);
            // Related tables are matched by the code, not by NumRegisto, which is why the code was
            // kept from the list.
            for (const InstanciaLista::Relacionado &r : m_instancia.relacionados)
                conn.Execute(QStringLiteral("Delete from ") + QString::fromLatin1(r.tabela) + QStringLiteral(" where ")
                                 + QString::fromLatin1(r.campo) + QLatin1Char('=') + db::sqlQuote(codigo),
                             nullptr, ado::adExecuteNoRecords);
            transaccao.commit();
        }
        forms::doEvents();
        // Done only after the commit. With five rows, deleting row 3 selects the new row 3, and
        // deleting row 5 selects qMin(5, 4) = 4; deleting the only row selects nothing.
        m_lvwTabela->removeItem(linha);
        // The row that followed the deleted one (the new last one when it was the last).
        if (m_lvwTabela->itemCount() > 0)
            m_lvwTabela->setSelectedItem(qMin(linha, m_lvwTabela->itemCount()));
    }
    forms::doEvents();
    forms::doEvents();
    focoNaLista();
}

} // namespace wd::service
