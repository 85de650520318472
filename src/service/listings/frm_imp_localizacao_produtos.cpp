/*
 * Lists the product and pole pairs that still have stock on a reference date, optionally under a
 * heading for each pole. podeImprimir checks the date and copies it and the grouping choice into
 * m_dataRef and m_quebraPolo, which the query, the header and the rows then share. consulta only
 * finds candidate pairs among the movements; imprimeLinha asks for the stock of each one and skips
 * those without any. m_ultimoPolo remembers which pole was last given a heading.
 */
#include "service/listings/frm_imp_localizacao_produtos.h"

#include "core/ediv/ediv.h"
#include "core/errors/error_reporter.h"
#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/control_events.h"
#include "platform/forms/units.h"
#include "printing/device/c_printer.h"
#include "rules/ravo/ravo.h"
#include "service/rental/movimentos.h"
#include "ui/controls/edatas.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace wd::service {

namespace frm_imp_localizacao_produtos {
namespace {

QString nomePolo(const QString &polo)
{
    return LeCampoTabela(QStringLiteral("TabPolos"), QStringLiteral("Descricao"), QStringLiteral("Codigo"), polo,
                         QString(), gConnEmpresa());
}

QString texto(ado::Recordset &rs, const char *campo) { return rs(QString::fromLatin1(campo)).Value().toStringOrEmpty(); }

} // namespace
} // namespace frm_imp_localizacao_produtos

FrmImpLocalizacaoProdutos::FrmImpLocalizacaoProdutos()
    : FrmListagemServico(QString::fromLatin1(FormName), Caption, {})
{
    const QString um = QStringLiteral("1");
    optOrderCodigo = new QRadioButton(QStringLiteral("Produtos ordernados por código"), this);
    optOrderCodigo->setObjectName(QStringLiteral("optOrderCodigo"));
    optOrderDescricao = new QRadioButton(QStringLiteral("Produtos ordernados por Descrição"), this);
    optOrderDescricao->setObjectName(QStringLiteral("optOrderDescricao"));
    // The two buttons share a parent, so Qt keeps them exclusive. Checking one at the start means
    // consulta has a definite order from the outset.
    optOrderCodigo->setChecked(true);
    QLabel *rotuloPolo = rotulo("Label7", QStringLiteral("Pólo por defeito"));
    txtPolo = caixa("txtPolo", 5);
    cmdPolo = botaoPesquisa("cmdPolo");
    lblPolo = descricao("lblPolo", QString());
    QLabel *rotuloData = rotulo("Label1", QStringLiteral("Data de Referência"));
    edatDataRef = new ui::EDatas(this);
    edatDataRef->setObjectName(QStringLiteral("edatDataRef"));
    chkQuebraPolo = new QCheckBox(QStringLiteral("Quebra por Pólo"), this);
    chkQuebraPolo->setObjectName(QStringLiteral("chkQuebraPolo"));
    // The list type is spelled out because the widgets are of different classes and a plain braced
    // list could not be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{optOrderCodigo, optOrderDescricao, edatDataRef, chkQuebraPolo})
        forms::setTag(w, um);

    forms::setGeometryTwips(*optOrderCodigo, 240, 120, 4215, 285);
    forms::setGeometryTwips(*optOrderDescricao, 240, 420, 4215, 285);
    forms::setGeometryTwips(*rotuloPolo, 120, 885, 1695, 255);
    forms::setGeometryTwips(*txtPolo, 1920, 855, 855, 285);
    forms::setGeometryTwips(*cmdPolo, 2790, 855, 255, 285);
    forms::setGeometryTwips(*lblPolo, 3120, 855, 4215, 285);
    forms::setGeometryTwips(*rotuloData, 120, 1260, 1695, 255);
    forms::setGeometryTwips(*edatDataRef, 1920, 1215, 1695, 315);
    forms::setGeometryTwips(*chkQuebraPolo, 1920, 1620, 2295, 285);
    colocaBotoes(2040, 7455);
    // The order of this list is the tab order; the pole's search button is left out of it.
    const QList<QWidget *> ordem{optOrderCodigo, optOrderDescricao, txtPolo,    edatDataRef,
                                 chkQuebraPolo,  cmdImprimir,       cmdFechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));

    // Leaving the box resolves the typed code without the grid, while the button asks for the
    // grid.
    forms::onLostFocus(txtPolo, [this] { pesquisaPolo(false); });
    forms::onClick(cmdPolo, [this] { pesquisaPolo(true); });
}

void FrmImpLocalizacaoProdutos::onLoad()
{
    FrmListagemServico::onLoad();
    passo([&] {
        // All three parts are passed empty, so the day is not preset.
        QString dia, mes, ano;
        edatDataRef->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
}

void FrmImpLocalizacaoProdutos::pesquisaPolo(bool comGrelha)
{
    try {
        lookups::gPesquisaTabelas().Polos_Domvar(txtPolo, lblPolo, comGrelha, QString(), QString());
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Pólo"));
    }
}

// Refuses to print without a reference date and puts the focus on its box. Otherwise it fixes the
// run's settings, and it must do so before condicao and consulta, which read m_dataRef and
// m_quebraPolo rather than the controls.
bool FrmImpLocalizacaoProdutos::podeImprimir()
{
    if (edatDataRef->Conteudo().trimmed().isEmpty()) {
        edatDataRef->SetFocus();
        return false;
    }
    m_quebraPolo = chkQuebraPolo->isChecked();
    m_dataRef = gEDiv().PData(edatDataRef->Conteudo());
    return true;
}

// Filters the movements up to and including the reference date. There is no lower limit because
// stock on that date depends on earlier movements too. A blank pole means all poles.
QString FrmImpLocalizacaoProdutos::condicao() const
{
    QString c = QStringLiteral(" and MovAluguerProdutos.Data<=") + db::sqlQuote(m_dataRef);
    if (!txtPolo->text().trimmed().isEmpty())
        c += QStringLiteral(" and MovAluguerProdutos.Polo=") + db::sqlQuote(txtPolo->text());
    return c;
}

QString FrmImpLocalizacaoProdutos::consulta()
{
    // When grouping, the pole must be the first sort key, since imprimeLinha prints a heading each
    // time it changes; with the product first, the same pole would get many headings.
    const bool porCodigo = optOrderCodigo->isChecked();
    QString ordem;
    if (m_quebraPolo)
        ordem = porCodigo ? QStringLiteral("MovAluguerProdutos.Polo,MovAluguerProdutos.Produto")
                          : QStringLiteral("MovAluguerProdutos.Polo,MProdutoDescricao");
    else
        ordem = porCodigo ? QStringLiteral("MovAluguerProdutos.Produto,MovAluguerProdutos.Polo")
                          : QStringLiteral("MProdutoDescricao,MovAluguerProdutos.Polo");
    // Distinct leaves one row per product and pole however many movements they have, so no
    // movement column such as the date may be added. SQL Server also requires the sort columns of
    // such a query to be in the select list, as they are in all four orders. The outer join keeps
    // products that have no record in Produtos, with an empty description.
    return QStringLiteral("Select Distinct MovAluguerProdutos.Produto,MProdutoDescricao=IsNull(Produtos.Descricao,''),"
                          "MProdutoDescricaoBorvan=IsNull(Produtos.DescricaoBorvan,''),MovAluguerProdutos.Polo "
                          "from MovAluguerProdutos With (NoLock) "
                          "Left Outer Join Produtos on Produtos.Codigo=MovAluguerProdutos.Produto "
                          "Where MovAluguerProdutos.NumRegisto>0 ")
           + condicao() + QStringLiteral(" Order by ") + ordem;
}

// Counts under the same condicao, before any stock is checked. A count above zero can therefore
// still end in a listing without rows, if imprimeLinha skips them all.
long FrmImpLocalizacaoProdutos::contaRegistos()
{
    QString campo = QStringLiteral("produto");
    return gRavo().ContaRegistos_lng(QStringLiteral("MovAluguerProdutos"), campo, condicao(), nullptr, QString(), true);
}

int FrmImpLocalizacaoProdutos::ImprimeCabecalhoPagina()
{
    printing::cPrinter &p = dispositivo();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 14.0, true, false, false); });
    passo([&] { p.L(gNomeEmpresa(), 10, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 10.0, true); });
    passo([&] { p.L(caption() + QStringLiteral(" em ") + edatDataRef->Conteudo(), 16, 10); });
    passo([&] { p.pLine(26, 10, 26, 190, 1); });
    // The two layouts match the two branches at the end of imprimeLinha. With grouping, the
    // product moves from 10 to 20 to leave room for the pole at 10.
    const struct {
        const char *texto;
        double x;
    } comQuebra[] = {{"Pólo", 10}, {"Produto", 20}, {"Descrição", 45}},
      semQuebra[] = {{"Produto", 10}, {"Descrição", 35}, {"Pólo", 135}, {"Descrição", 145}};
    if (m_quebraPolo) {
        for (const auto &t : comQuebra)
            passo([&] { p.L(QString::fromUtf8(t.texto), 31, t.x); });
    } else {
        for (const auto &t : semQuebra)
            passo([&] { p.L(QString::fromUtf8(t.texto), 31, t.x); });
    }
    passo([&] { p.pLine(31, 10, 31, 190, 1); });
    return 36;
}

// Forgets the previous run's pole. Otherwise a run starting with the pole the last one ended on
// would print no heading for it.
void FrmImpLocalizacaoProdutos::iniciaCorrida(ado::Recordset &rs)
{
    Q_UNUSED(rs)
    m_ultimoPolo.clear();
}

void FrmImpLocalizacaoProdutos::imprimeLinha(ado::Recordset &rs, int &y)
{
    using namespace frm_imp_localizacao_produtos;
    printing::cPrinter &p = dispositivo();
    const QString produto = texto(rs, "Produto");
    const QString polo = texto(rs, "Polo");
    // Only what stands at the pole on the reference date, pending movements included.
    if (Aluguer::StockAluguerProduto(produto, m_dataRef, QString(), polo) <= Currency())
        return;
    // The test comes after the stock check, so a pole whose products are all out of stock gets no
    // heading.
    if (m_quebraPolo && polo != m_ultimoPolo) {
        // The extra space goes between groups only; before the first heading m_ultimoPolo is still
        // empty.
        if (!m_ultimoPolo.trimmed().isEmpty())
            y += 1;
        passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, true); });
        passo([&] { p.L(polo, y, 10); });
        passo([&] { p.L(nomePolo(polo), y, 20); });
        passo([&] { p.pLine(y, 10, y, 190, 1); });
        y += 4;
        // The heading is bold, so the regular font has to be restored for the product rows that
        // follow.
        passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, false); });
        m_ultimoPolo = polo;
    }
    // Stays empty if the field has no text, and the row then takes a single line.
    QString borvan;
    passo([&] { borvan = texto(rs, "MProdutoDescricaoBorvan"); });
    if (m_quebraPolo) {
        passo([&] { p.L(produto, y, 20, 25.0); });
        passo([&] { p.L(rs(QStringLiteral("MProdutoDescricao")).Value(), y, 45); });
        passo([&] { p.L(borvan, y + 4, 45); });
    } else {
        // The widths fill the columns exactly: 10 + 25 = 35, 35 + 100 = 135 and 145 + 45 = 190,
        // the right end of the header rule.
        passo([&] { p.L(produto, y, 10, 25.0); });
        passo([&] { p.L(rs(QStringLiteral("MProdutoDescricao")).Value(), y, 35, 100.0); });
        passo([&] { p.L(borvan, y + 4, 35, 100.0); });
        passo([&] { p.L(polo, y, 135); });
        passo([&] { p.L(nomePolo(polo), y, 145, 45.0); });
    }
    // The second description sits 4 below the first. From y = 40 it is printed at 44 and the next
    // row starts at 48; without it the next row starts at 44.
    y += borvan.trimmed().isEmpty() ? 4 : 8;
}

} // namespace wd::service
