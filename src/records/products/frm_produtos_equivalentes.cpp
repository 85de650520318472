/*
 * Lists the products recorded as equivalents of a base product, with their stock, and hands back
 * the code of the one chosen. Equivalencias_Produtos prepares the window, shows it modally and
 * then reads m_cancelado and m_escolhido, which the two choosing methods set before they hide it.
 * The list is filled by CarregaEquivalencias from the code in the base box, either when the user
 * leaves that box or before showing when a confirmed product was passed. The column widths are
 * stored per user when the form unloads and put back when it loads.
 */
#include "records/products/frm_produtos_equivalentes.h"

#include "core/ediv/ediv.h"
#include "core/errors/passo.h"
#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "lookups/lookup_definition.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/forms/units.h"
#include "pricing/calculos.h"
#include "records/records_forms.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/stock_services.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace wd::records {

namespace frm_produtos_equivalentes {

QPushButton *botao(const QString &texto, const char *nome, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromLatin1(nome));
    return b;
}

QLabel *etiqueta(const char *nome, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(nome));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    // Product descriptions are shown here. Plain text keeps one that looks like markup from being
    // rendered as rich text.
    l->setTextFormat(Qt::PlainText);
    return l;
}

QString texto(const ado::Recordset &rs, const char *coluna)
{
    return rs(QString::fromLatin1(coluna)).Value().toStringOrEmpty();
}

QString descricaoDoProduto(const QString &codigo)
{
    ado::Connection conn;
    return LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), codigo,
                         QString(), conn);
}

// The texts are UTF-8 literals with accented letters, so they are decoded as UTF-8 and not as
// Latin-1 like the object names.
void mensagem(const char *texto) { forms::msgBox(QString::fromUtf8(texto), forms::vbCritical, appName()); }

// The key under which one column's width is stored, with n counted from 1: the third column is
// "Lvw_Coluna3". Saving and restoring both use it, so changing it would leave the stored widths
// unread.
QString chaveColuna(int n) { return QStringLiteral("Lvw_Coluna") + QString::number(n); }

} // namespace frm_produtos_equivalentes


frmProdutosEquivalentes::frmProdutosEquivalentes() : Form(QString::fromLatin1(FormName))
{
    setCaption(QStringLiteral("Produtos Equivalentes"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedDialogStyle();
    setKeyPreview(true);

    auto *rotuloBase = new QLabel(QStringLiteral("Produto Base"), this);
    rotuloBase->setObjectName(QStringLiteral("Label4_1"));
    QFont negrito = rotuloBase->font();
    negrito.setBold(true);
    rotuloBase->setFont(negrito);
    m_txtProdutoBase = new QLineEdit(this);
    m_txtProdutoBase->setObjectName(QStringLiteral("txtProdutoBase"));
    m_txtProdutoBase->setToolTip(QStringLiteral("Duplo Click para Seleccionar o Produto Base"));
    m_cmdProdutoBase = frm_produtos_equivalentes::botao(QStringLiteral("..."), "cmdProdutoBase", this);
    m_lblProdutoBase = frm_produtos_equivalentes::etiqueta("lblProdutoBase", this);
    m_lblExistencia = frm_produtos_equivalentes::etiqueta("lblExistencia", this);
    m_lblExistencia->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblExistencia->setToolTip(QStringLiteral("Existência do Produto Base"));
    // Stands until CarregaEquivalencias writes a zero with the configured number of decimals.
    m_lblExistencia->setText(QStringLiteral("0.000"));
    auto *rotuloLista = new QLabel(QStringLiteral("Produto(s) Equivalente(s)"), this);
    rotuloLista->setObjectName(QStringLiteral("Label4_0"));
    m_lvwProdutos = new forms::ListView(this);
    m_lvwProdutos->setObjectName(QStringLiteral("lvwProdutos"));
    m_lvwProdutos->setToolTip(QStringLiteral("Duplo Click para Seleccionar o Produto Equivalente"));
    m_lvwProdutos->setFullRowSelect(true);
    m_cmdSeleccionar_Equivalencia = frm_produtos_equivalentes::botao(QStringLiteral("Seleccionar &Equivalência"), "cmdSeleccionar_Equivalencia", this);
    m_cmdSeleccionar_Base = frm_produtos_equivalentes::botao(QStringLiteral("Seleccionar Produto &Base"), "cmdSeleccionar_Base", this);
    m_cmdFechar = frm_produtos_equivalentes::botao(QStringLiteral("&Fechar"), "cmdFechar", this);
    // These controls pass the tag "1" to ControlEnter through onKeyPress. The "..." button is left
    // out and also comes last in the tab order. The casts give the list a single element type.
    for (QWidget *w : {static_cast<QWidget *>(m_txtProdutoBase), static_cast<QWidget *>(m_lvwProdutos),
                       static_cast<QWidget *>(m_cmdSeleccionar_Equivalencia),
                       static_cast<QWidget *>(m_cmdSeleccionar_Base), static_cast<QWidget *>(m_cmdFechar)})
        forms::setTag(w, QStringLiteral("1"));

    // Positions and sizes are in twips, 1440 to the inch, so 285 twips are 19 pixels at 96 dpi.
    // Neighbours overlap by 15 twips, one such pixel, to share a border: the base box ends at 120
    // + 1575 = 1695 and its button starts at 1680.
    forms::setGeometryTwips(*rotuloBase, 120, 0, 1575, 285);
    forms::setGeometryTwips(*m_txtProdutoBase, 120, 240, 1575, 285);
    forms::setGeometryTwips(*m_cmdProdutoBase, 1680, 240, 255, 285);
    forms::setGeometryTwips(*m_lblProdutoBase, 2040, 240, 5655, 285);
    forms::setGeometryTwips(*m_lblExistencia, 7680, 240, 1095, 285);
    forms::setGeometryTwips(*rotuloLista, 120, 720, 1935, 285);
    forms::setGeometryTwips(*m_lvwProdutos, 120, 960, 8655, 3615);
    forms::setGeometryTwips(*m_cmdSeleccionar_Equivalencia, 120, 4680, 2895, 375);
    forms::setGeometryTwips(*m_cmdSeleccionar_Base, 3000, 4680, 2895, 375);
    forms::setGeometryTwips(*m_cmdFechar, 5880, 4680, 2895, 375);
    // The captions keep their whole text in this font.
    for (QWidget *w : {static_cast<QWidget *>(rotuloBase), static_cast<QWidget *>(rotuloLista)})
        w->resize(std::max(w->width(), w->sizeHint().width()), w->height());
    setSizeTwips(8895, 5205);
    setTabOrder(m_txtProdutoBase, m_lvwProdutos);
    setTabOrder(m_lvwProdutos, m_cmdSeleccionar_Equivalencia);
    setTabOrder(m_cmdSeleccionar_Equivalencia, m_cmdSeleccionar_Base);
    setTabOrder(m_cmdSeleccionar_Base, m_cmdFechar);
    setTabOrder(m_cmdFechar, m_cmdProdutoBase);

    forms::onGotFocus(m_txtProdutoBase, [this] { gEDiv().Sel(m_txtProdutoBase); });
    // Leaving the box is what checks the code and loads the list; typing alone changes neither.
    forms::onLostFocus(m_txtProdutoBase, [this] { saiCodigo(); });
    // QLineEdit has no double-click signal, so the form watches the box's events in eventFilter.
    m_txtProdutoBase->installEventFilter(this);
    forms::onClick(m_cmdProdutoBase, [this] { pesquisaProduto(); });
    forms::onClick(m_cmdSeleccionar_Base, [this] { escolheBase(); });
    forms::onClick(m_cmdSeleccionar_Equivalencia, [this] { escolheEquivalencia(); });
    connect(m_lvwProdutos, &forms::ListView::dblClick, this, [this] { escolheEquivalencia(); });
    forms::onClick(m_cmdFechar, [this] {
        // Set before hiding, because Equivalencias_Produtos reads it as soon as the modal call
        // returns.
        m_cancelado = true;
        hide();
    });
}

// A double click on the base box chooses the base product, as its button does. Returning true
// stops the event there, so the box does not also select the word under the pointer.
bool frmProdutosEquivalentes::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_txtProdutoBase && event->type() == QEvent::MouseButtonDblClick) {
        escolheBase();
        return true;
    }
    return Form::eventFilter(watched, event);
}

void frmProdutosEquivalentes::onLoad()
{
    passo([&] { setIcon(QGuiApplication::windowIcon()); });
    passo([&] {
        forms::centreOnScreen(*this);
    });
    passo([&] {
        // The columns have to exist first: the loop below runs over the header count and would
        // restore nothing without them.
        gRavo().Cria_lvwLISTA(*m_lvwProdutos, QString::fromUtf8(Colunas));
        // Done before the stored widths are applied, so that a stored width wins over the grown
        // one.
        m_lvwProdutos->growColumnsToContents();
    });
    // The widths this user left, column by column (the hidden sort column too).
    for (int n = 1; n <= m_lvwProdutos->columnHeaderCount(); ++n)
        passo([&] {
            const Variant largura = gRavo().UtilConfig_Div_Retorna_var(gUtilizador(), QString::fromLatin1(FormName),
                                                                      frm_produtos_equivalentes::chaveColuna(n));
            const QString textoLargura = largura.toStringOrEmpty().trimmed();
            // An empty value means that no width is stored for this column, which then keeps the
            // width it has.
            if (!textoLargura.isEmpty())
                m_lvwProdutos->setColumnWidthTwips(n, static_cast<int>(largura.toDouble()));
        });
}

// The parameters are unnamed because closing is never refused here. The widths are stored as they
// stand at that moment, including what CarregaEquivalencias added when it grew the columns. Each
// column is its own step, under the same key that onLoad reads.
void frmProdutosEquivalentes::onQueryUnload(bool &, forms::UnloadMode)
{
    for (int n = 1; n <= m_lvwProdutos->columnHeaderCount(); ++n)
        passo([&] {
            gRavo().UtilConfig_Div_Guarda_bln(gUtilizador(), QString::fromLatin1(FormName), frm_produtos_equivalentes::chaveColuna(n),
                                              Variant::fromSingle(static_cast<float>(m_lvwProdutos->columnWidthTwips(n))));
        });
}

void frmProdutosEquivalentes::onKeyPress(int &keyAscii)
{
    QWidget *activo = activeControl();
    gEDiv().ControlEnter(keyAscii, activo ? forms::tag(activo) : QString());
}

void frmProdutosEquivalentes::onDeactivate() { passo([] { mandaImagemParaTras(); }); }

// Returns the stock as text ready for display. The balance starts at zero and is only replaced
// when the read succeeds.
QString frmProdutosEquivalentes::existencia(const QString &strProduto) const
{
    ChavesSaldoProduto chaves;
    chaves.Produto = strProduto;
    // A stock that cannot be read shows as 0 and the list goes on.
    Currency saldo;
    passo([&] {
        ado::Connection conn;
        saldo = saldoProduto(chaves, conn, false, false);
    });
    // The number of decimals comes from the general parameters, so the base label and the list
    // show quantities alike.
    return gEDiv().FDNum(saldo, parametrosGerais().gCasasDecimaisQuant).trimmed();
}

// Makes at most two passes. The first takes the code in the box as a base product; if that gives
// no rows, the code is looked for as an equivalent, the base found replaces it in the box, and the
// second pass lists that base's group. With the pairs A-B and A-C and B typed, the first pass
// finds nothing, the box becomes A, and the second pass lists B and C with B selected.
void frmProdutosEquivalentes::CarregaEquivalencias()
{
    // The list and the stock are reset before the connection is opened, so a failed connection
    // leaves an empty list and not the rows of the previous product.
    passo([&] { m_lvwProdutos->clearItems(); });
    passo([&] { m_lblExistencia->setText(gEDiv().FDNum(Currency(), parametrosGerais().gCasasDecimaisQuant).trimmed()); });
    ado::Connection lado;
    bool aberta = false;
    passo([&] { aberta = gRavo().Abre_Connexao_Local(lado, 120, 60, false, false); });
    if (!aberta)
        return;
    // Kept from before the box can be overwritten with the base, so that the product first asked
    // for can be selected in the second pass.
    const QString realcar = m_txtProdutoBase->text();
    {
        // The hourglass belongs to this block, which ends once both passes are done.
        forms::SavedMousePointer ampulheta(forms::MousePointer::Hourglass);
        for (int passagem = 1; passagem <= 2; ++passagem) {
            passo([&] {
                QString sql = QStringLiteral(
                    "Select ProdutosEquivalentes.Ordem,ProdutosEquivalentes.ProdutoEquivalente,"
                    "Produtos.Descricao as ProdutoEquivalenteDescricao,"
                    "Produtos.DescricaoBorvan as ProdutoEquivalenteDescricaoBorvan,"
                    "Produtos.Situacao as ProdutoEquivalenteSituacao "
                    "from ProdutosEquivalentes With (NoLock) inner join Produtos With (NoLock) "
                    "on Produtos.Codigo=ProdutosEquivalentes.ProdutoEquivalente "
                    "Where ProdutosEquivalentes.ProdutoBase=")
                              + db::sqlQuote(m_txtProdutoBase->text());
                // With a confirmed product only the rows with Interactividade=0 are listed. The
                // member keeps its value while the window is open, so the condition also holds for
                // another base typed later.
                if (!m_produtoConfirmado.trimmed().isEmpty())
                    sql += QStringLiteral(" and Interactividade=0");
                sql += QStringLiteral(" Order by ProdutosEquivalentes.ProdutoBase,ProdutosEquivalentes.Ordem,"
                                      "ProdutosEquivalentes.ProdutoEquivalente");
                ado::Recordset rs;
                rs.Open(sql, lado, ado::adOpenForwardOnly, ado::adLockReadOnly);
                // The base's own stock is read only when it has equivalents; otherwise the label
                // keeps the zero set at the start.
                if (!rs.Eof())
                    m_lblExistencia->setText(existencia(m_txtProdutoBase->text()));
                for (; !rs.Eof(); rs.MoveNext()) {
                    const QString equivalente = frm_produtos_equivalentes::texto(rs, "ProdutoEquivalente");
                    // The row's own text is the order value, and the subitems follow from 1.
                    // Subitem 1 must stay the product code, because escolheEquivalencia returns
                    // it.
                    const int linha = m_lvwProdutos->addItem(frm_produtos_equivalentes::texto(rs, "Ordem"));
                    m_lvwProdutos->setSubItem(linha, 1, equivalente);
                    m_lvwProdutos->setSubItem(linha, 2, frm_produtos_equivalentes::texto(rs, "ProdutoEquivalenteDescricao"));
                    m_lvwProdutos->setSubItem(linha, 3, frm_produtos_equivalentes::texto(rs, "ProdutoEquivalenteDescricaoBorvan"));
                    m_lvwProdutos->setSubItem(linha, 4, frm_produtos_equivalentes::texto(rs, "ProdutoEquivalenteSituacao"));
                    // One stock query per row, each with its own connection object, so a long list
                    // costs as many reads as it has rows.
                    m_lvwProdutos->setSubItem(linha, 5, existencia(equivalente));
                    if (equivalente == realcar)
                        m_lvwProdutos->setSelectedItem(linha);
                }
                rs.Close();
            });
            // Stops when there are rows, after the second pass, or when the box is blank and there
            // is no code to look for in a group.
            if (m_lvwProdutos->itemCount() > 0 || passagem > 1 || m_txtProdutoBase->text().trimmed().isEmpty())
                break;
            // Only an equivalent: the group of the base that sorts first.
            QString base;
            // Only the first record is used, so a product that is an equivalent of several bases
            // always leads to the one whose code sorts first.
            passo([&] {
                const QString codigo = db::sqlQuote(m_txtProdutoBase->text());
                ado::Recordset rs;
                rs.Open(QStringLiteral("Select ProdutoBase from ProdutosEquivalentes With (NoLock) Where ProdutoBase=")
                            + codigo + QStringLiteral(" or ProdutoEquivalente=") + codigo
                            + QStringLiteral(" Order by ProdutoBase"),
                        lado, ado::adOpenForwardOnly, ado::adLockReadOnly);
                if (!rs.Eof())
                    base = frm_produtos_equivalentes::texto(rs, "ProdutoBase");
                rs.Close();
            });
            // The code belongs to no group: the box keeps it and the list stays empty.
            if (base.isEmpty())
                break;
            // From here on the box holds the group's base and not the code that was typed, and
            // escolheBase would return that base.
            m_txtProdutoBase->setText(base);
            passo([&] {
                lookups::gPesquisaTabelas().Produtos(m_txtProdutoBase, m_lblProdutoBase, false, QString(), QString(), 8);
            });
        }
    }
    passo([&] { m_lvwProdutos->growColumnsToContents(); });
    // One connection serves both passes and the search for the base, so it is closed only after
    // the loop.
    passo([&] { gRavo().Fecha_Conneccao(lado); });
}

// Runs each time the base box loses focus: it either opens the search or settles the code, then
// shows the description and reloads the list.
void frmProdutosEquivalentes::saiCodigo()
{
    const QString codigo = m_txtProdutoBase->text();
    if (codigo.startsWith(QLatin1Char('\\')) || codigo.startsWith(QLatin1Char('/'))) {
        pesquisaProduto();
        return;
    }
    if (!codigo.trimmed().isEmpty()) {
        // The code is settled in three steps, each working on the result of the one before: it is
        // padded, passed through Obtem_Codigo_Produto, and read back from Produtos. What ends up
        // in the box is therefore the code as the table holds it.
        m_txtProdutoBase->setText(Ravo::Zerar_Produto_str(m_txtProdutoBase->text()));
        m_txtProdutoBase->setText(pricing::Obtem_Codigo_Produto(m_txtProdutoBase->text(), QString(), false));
        forms::doEvents();
        ado::Connection conn;
        m_txtProdutoBase->setText(LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("Codigo"),
                                                QStringLiteral("Codigo"), m_txtProdutoBase->text(), QString(), conn));
        // An empty result is taken as an unknown product, and the focus goes back to the box for
        // another try.
        if (m_txtProdutoBase->text().isEmpty())
            m_txtProdutoBase->setFocus(Qt::OtherFocusReason);
    }
    m_lblProdutoBase->setText(m_txtProdutoBase->text().isEmpty() ? QString()
                                                                 : frm_produtos_equivalentes::descricaoDoProduto(m_txtProdutoBase->text()));
    forms::doEvents();
    // Also called with an empty box, which clears the rows of the previous product.
    CarregaEquivalencias();
}

void frmProdutosEquivalentes::pesquisaProduto()
{
    QString chave = m_txtProdutoBase->text();
    // A plain code searches by code, as "/" does.
    const bool porDescricao = chave.trimmed().isEmpty() || chave.startsWith(QLatin1Char('\\'));
    const QString campo = porDescricao ? QStringLiteral("Descricao") : QStringLiteral("Codigo");
    // The code is taken from position 1 and the description from position 2; position 0 is not
    // used. The sizes are checked again afterwards, and a missing entry gives an empty text.
    QList<Variant> retorno(3);
    lookups::gPesquisaTabelas().Diversos(
        chave, campo, QStringLiteral("Código,1800/Descrição,3600/Sit.,800,C/Descrição Extra,2000/"),
        QStringLiteral("Produtos"),
        QStringLiteral("Select Produtos.Codigo,Produtos.Descricao,Produtos.Situacao,Produtos.DescricaoBorvan "
                       "from Produtos With (NoLock) "),
        QString(), QStringLiteral(" Order by ") + campo + QLatin1Char(' '), lookups::camposCodigoDescricao(), retorno,
        &gConnEmpresa());
    m_txtProdutoBase->setText(retorno.size() > 1 ? retorno[1].toStringOrEmpty() : QString());
    m_lblProdutoBase->setText(retorno.size() > 2 ? retorno[2].toStringOrEmpty() : QString());
    // The old rows belong to the previous base. The new ones are not loaded here: the focus
    // returns to the box, and leaving it runs saiCodigo, which checks the code and fills the list.
    m_lvwProdutos->clearItems();
    forms::doEvents();
    m_txtProdutoBase->setFocus(Qt::OtherFocusReason);
}

// Returns the base itself, as it stands in the box. With a blank box it warns and leaves the
// window open.
void frmProdutosEquivalentes::escolheBase()
{
    if (m_txtProdutoBase->text().trimmed().isEmpty()) {
        frm_produtos_equivalentes::mensagem("Não definiu o Produto Base!");
        m_txtProdutoBase->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The choice and the flag are set before hiding, since the waiting caller reads both right
    // after.
    m_escolhido = m_txtProdutoBase->text();
    m_cancelado = false;
    hide();
}

// Serves both the button and a double click on the list. Rows are counted from 1, so 0 or less
// means that none is selected.
void frmProdutosEquivalentes::escolheEquivalencia()
{
    const int linha = m_lvwProdutos->selectedItem();
    // Rows but none selected: nothing to hand back either.
    if (m_lvwProdutos->itemCount() == 0 || linha <= 0) {
        frm_produtos_equivalentes::mensagem("Não tem Produtos para seleccionar!");
        m_txtProdutoBase->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_escolhido = m_lvwProdutos->subItem(linha, 1);
    m_cancelado = false;
    hide();
}

// With a confirmed product the list is filled first, and the window appears only if there is
// something to choose. With just strProduto the window opens with a search text in the box. The
// result is the chosen code, or "" when nothing was chosen.
QString frmProdutosEquivalentes::Equivalencias_Produtos(const QString &strProduto, const QString &strProdutoConfirmado_)
{
    auto &janela = forms::global<frmProdutosEquivalentes>();
    // Set before any loading, because CarregaEquivalencias filters by it. An ordinary call passes
    // it blank and so removes the filter of an earlier one.
    janela.m_produtoConfirmado = strProdutoConfirmado_;
    const auto fecha = [] {
        if (auto *aberta = forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))
            aberta->unload();
    };
    if (!strProdutoConfirmado_.trimmed().isEmpty()) {
        janela.m_txtProdutoBase->setText(strProdutoConfirmado_);
        janela.load();
        forms::doEvents();
        janela.CarregaEquivalencias();
        forms::doEvents();
        // A confirmed product without equivalents needs no question: the form is unloaded unseen
        // and "" is returned.
        if (janela.m_lvwProdutos->itemCount() == 0) {
            fecha();
            return {};
        }
        // Read only after the list is loaded, because CarregaEquivalencias may have replaced the
        // confirmed product with the base of its group.
        janela.m_lblProdutoBase->setText(frm_produtos_equivalentes::descricaoDoProduto(janela.m_txtProdutoBase->text()));
        forms::doEvents();
    } else if (!strProduto.trimmed().isEmpty()) {
        janela.m_txtProdutoBase->setText(QLatin1Char('\\') + strProduto);
    }
    // The window starts as cancelled with nothing chosen, so only escolheBase or
    // escolheEquivalencia can produce a result.
    janela.m_cancelado = true;
    janela.m_escolhido.clear();
    janela.m_txtProdutoBase->setFocus(Qt::OtherFocusReason);
    janela.showForm(forms::ShowMode::Modal);
    // The close box unloads the window itself: nothing was chosen then.
    QString resultado;
    if (auto *aberta = dynamic_cast<frmProdutosEquivalentes *>(
            forms::FormRegistry::instance().find(QString::fromLatin1(FormName)))) {
        // The choice is copied out before the unload, while the form that holds it is still there.
        if (!aberta->m_cancelado)
            resultado = aberta->m_escolhido;
        aberta->unload();
    }
    return resultado;
}

} // namespace wd::records
