/*
 * Lists the movements of one product or of all, starting a new page whenever the product changes.
 * condicao turns the form's fields into a filter that both consulta and contaRegistos use.
 * iniciaCorrida keeps the recordset's fields in m_campos and the first product in m_produto. For
 * the rows, antesDaQuebra compares the product with m_produto and breaks the page, and
 * imprimeLinha prints the movement. The header reads m_produto, so it must be set before a page
 * begins.
 */
#include "service/listings/frm_imp_extrato_produto.h"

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
#include "ui/controls/edatas.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace wd::service {

namespace frm_imp_extrato_produto {
namespace {

// Positions in m_campos, which iniciaCorrida fills in the order of kCampos. Both lists must change
// together: MCliente is 7 here and "MCliente" is element 7 there; an entry added to only one
// shifts every later column.
enum Campo { Produto, Data, Hora, Movimento, Polo, Estado, Observacao, MCliente, MTecnico, MIntervencao };
const char *const kCampos[] = {"Produto", "Data",       "Hora",     "Movimento", "Polo",
                               "Estado",  "Observacao", "MCliente", "MTecnico",  "MIntervencao"};

// The description of a code in its table; "" when it is not there.
QString descricaoDe(const char *tabela, const QString &codigo)
{
    return LeCampoTabela(QString::fromLatin1(tabela), QStringLiteral("Descricao"), QStringLiteral("Codigo"), codigo,
                         QString(), gConnEmpresa());
}

} // namespace
} // namespace frm_imp_extrato_produto

FrmImpExtratoProduto::FrmImpExtratoProduto() : FrmListagemServico(QString::fromLatin1(FormName), Caption, {})
{
    QLabel *rotuloProduto = rotulo("Label7_1", QStringLiteral("Produto"));
    txtProduto = caixa("txtProduto", 15);
    cmdProduto = botaoPesquisa("cmdProduto");
    lblProduto = descricao("lblProduto", QStringLiteral("Todos"));
    QLabel *rotuloData = rotulo("Label1_0", QStringLiteral("Data"));
    edatDataInicial = new ui::EDatas(this);
    edatDataInicial->setObjectName(QStringLiteral("edatDataInicial"));
    edatDataFinal = new ui::EDatas(this);
    edatDataFinal->setObjectName(QStringLiteral("edatDataFinal"));
    // Both date boxes get the same tag; a date box added later needs it too if it is to be treated
    // like these.
    for (ui::EDatas *d : {edatDataInicial, edatDataFinal})
        forms::setTag(d, QStringLiteral("1"));

    forms::setGeometryTwips(*rotuloProduto, 120, 150, 1215, 255);
    forms::setGeometryTwips(*txtProduto, 1440, 120, 2055, 285);
    forms::setGeometryTwips(*cmdProduto, 3480, 120, 255, 285);
    forms::setGeometryTwips(*lblProduto, 3840, 120, 5055, 285);
    forms::setGeometryTwips(*rotuloData, 120, 525, 1215, 255);
    forms::setGeometryTwips(*edatDataInicial, 1440, 480, 1695, 315);
    forms::setGeometryTwips(*edatDataFinal, 3240, 480, 1695, 315);
    colocaBotoes(960, 9045);
    // The tab chain links each widget to the one before it in this list. The search button is not
    // part of the chain.
    const QList<QWidget *> ordem{txtProduto, edatDataInicial, edatDataFinal, cmdImprimir, cmdFechar};
    for (int i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem.at(i - 1), ordem.at(i));

    // Leaving the box checks what was typed without the grid; the button runs the same search with
    // it.
    forms::onLostFocus(txtProduto, [this] { pesquisaProduto(false); });
    forms::onClick(cmdProduto, [this] { pesquisaProduto(true); });
}

void FrmImpExtratoProduto::onLoad()
{
    FrmListagemServico::onLoad();
    passo([&] {
        // Only the start date gets a default, asked for with the day preset to "01" and month and
        // year left empty. The end date is left alone here, and a blank one sets no upper bound in
        // condicao.
        QString dia = QStringLiteral("01"), mes, ano;
        edatDataInicial->setConteudo(gRavo().Data_Defeito_edat(dia, mes, ano));
    });
}

// Looks up the product and its description. The join to the movements would repeat a product once
// per movement, so one with 12 movements would appear 12 times; the "distinct" argument reduces it
// to one.
void FrmImpExtratoProduto::pesquisaProduto(bool comGrelha)
{
    try {
        // Only products with a ledger movement are offered and accepted.
        lookups::gPesquisaTabelas().Produtos(
            txtProduto, lblProduto, comGrelha, QString(), QStringLiteral("Todos"), 8,
            QStringLiteral(" Inner Join MovAluguerProdutos on MovAluguerProdutos.Produto=Produtos.Codigo "),
            QStringLiteral(" distinct "));
    } catch (const std::exception &e) {
        Erros(e, caption(), QStringLiteral("Produto"));
    }
}

// Each part starts with " and" because it follows an existing Where, and a blank box adds nothing.
// Only MovAluguerProdutos columns may appear here, since contaRegistos applies the same text
// without the join to MovOcorrencias.
QString FrmImpExtratoProduto::condicao() const
{
    QString c;
    if (!txtProduto->text().trimmed().isEmpty())
        c += QStringLiteral(" and MovAluguerProdutos.Produto=") + db::sqlQuote(txtProduto->text());
    // Both date limits are inclusive. The box content goes through PData first so that it is
    // compared in the form the database column uses.
    if (!edatDataInicial->Conteudo().trimmed().isEmpty())
        c += QStringLiteral(" and MovAluguerProdutos.Data>=") + db::sqlQuote(gEDiv().PData(edatDataInicial->Conteudo()));
    if (!edatDataFinal->Conteudo().trimmed().isEmpty())
        c += QStringLiteral(" and MovAluguerProdutos.Data<=") + db::sqlQuote(gEDiv().PData(edatDataFinal->Conteudo()));
    return c;
}

QString FrmImpExtratoProduto::consulta()
{
    // The outer join keeps movements that have no occurrence, and IsNull turns their missing
    // client, technician and intervention into '', which imprimeLinha tests for. Produto must stay
    // the first sort key: antesDaQuebra only notices a change from one row to the next, so
    // unsorted rows would open several pages for one product.
    return QStringLiteral("Select MovAluguerProdutos.*,MCliente=IsNull(MovOcorrencias.Cliente,''),"
                          "MTecnico=IsNull(MovOcorrencias.Tecnico,''),"
                          "MIntervencao=IsNull(MovOcorrencias.Intervencao,'') "
                          "from MovAluguerProdutos With (NoLock) "
                          "Left Outer Join MovOcorrencias With (NoLock) "
                          "on MovOcorrencias.NumProcesso=MovAluguerProdutos.NumProcesso "
                          "Where MovAluguerProdutos.NumRegisto>0 ")
           + condicao()
           + QStringLiteral(" Order by MovAluguerProdutos.Produto,MovAluguerProdutos.Data,MovAluguerProdutos.Hora,"
                            "MovAluguerProdutos.NumRegisto");
}

long FrmImpExtratoProduto::contaRegistos()
{
    QString campo;
    return gRavo().ContaRegistos_lng(QStringLiteral("MovAluguerProdutos"), campo, condicao());
}

// Prints the page header for the product in m_produto and returns the height of the first row. Two
// lookups by that code give the description and the second line below it.
int FrmImpExtratoProduto::ImprimeCabecalhoPagina()
{
    using namespace frm_imp_extrato_produto;
    printing::cPrinter &p = dispositivo();
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 14.0, true, false, false); });
    passo([&] { p.L(gNomeEmpresa(), 10, 10); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 10.0, true); });
    passo([&] {
        p.L(caption() + Ravo::Gerar_Texto_Print_Datas(edatDataInicial->Conteudo(), edatDataFinal->Conteudo()), 16, 10);
    });
    passo([&] {
        p.L(QStringLiteral("Produto: ") + m_produto + QStringLiteral(" - ") + descricaoDe("Produtos", m_produto), 26, 10);
    });
    passo([&] {
        p.L(LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("DescricaoBorvan"), QStringLiteral("Codigo"),
                          m_produto, QString(), gConnEmpresa()),
            30, 10);
    });
    passo([&] { p.pLine(34, 10, 34, 190, 1); });
    passo([&] { p.PFont(QStringLiteral("Times New Roman"), 8.0, true); });
    // The positions are repeated as plain numbers in imprimeLinha, so moving a title means moving
    // its column there as well.
    const struct {
        const char *texto;
        double x;
    } titulos[] = {{"Data", 10},    {"Hora", 25},     {"Mv", 34.5},          {"Cliente", 40},
                   {"Pólo", 80},    {"Técnico", 120}, {"Intervenção", 150}, {"Est.", 182}};
    for (const auto &t : titulos)
        passo([&] { p.L(QString::fromUtf8(t.texto), 39, t.x); });
    passo([&] { p.pLine(39, 10, 39, 190, 1); });
    return 44;
}

void FrmImpExtratoProduto::iniciaCorrida(ado::Recordset &rs)
{
    // Fields from an earlier recordset must go first: new ones would land after index 9, and the
    // Campo positions would still read the old run.
    m_campos.clear();
    for (const char *nome : frm_imp_extrato_produto::kCampos)
        m_campos.push_back(rs(QString::fromLatin1(nome)));
    // The first product's header opens the listing.
    m_produto = m_campos.front().Value().toStringOrEmpty();
}

void FrmImpExtratoProduto::antesDaQuebra(ado::Recordset &rs, int &y)
{
    Q_UNUSED(rs)
    const QString produto = m_campos.at(frm_imp_extrato_produto::Produto).Value().toStringOrEmpty();
    // With rows A, A, B the first two return here and the third opens a page. The first row never
    // breaks, because iniciaCorrida already took its product.
    if (produto == m_produto)
        return;
    // Every product from a new page under its own header.
    m_produto = produto;
    // m_produto is replaced before this call because the new page's header prints it.
    novaPagina(y);
}

// Prints one movement on a single line. The values come from m_campos rather than from rs, so
// iniciaCorrida must have run on this same recordset.
void FrmImpExtratoProduto::imprimeLinha(ado::Recordset &rs, int &y)
{
    Q_UNUSED(rs)
    using namespace frm_imp_extrato_produto;
    printing::cPrinter &p = dispositivo();
    auto valor = [&](Campo c) { return m_campos.at(size_t(c)).Value(); };
    auto texto = [&](Campo c) { return valor(c).toStringOrEmpty(); };
    passo([&] { p.L(gEDiv().GData(texto(Data)), y, 10); });
    passo([&] { p.L(valor(Hora), y, 25); });
    passo([&] { p.L(valor(Movimento), y, 35); });
    passo([&] {
        // A movement entered by hand has no occurrence: its own note instead.
        const QString cliente = texto(MCliente);
        // Blank covers both cases: no occurrence, where the query returns '', and an occurrence
        // without a client. The 38 allowed from position 40 ends at 78, before the pole at 80.
        if (cliente.trimmed().isEmpty())
            p.L(valor(Observacao), y, 40, 38.0);
        else
            p.L(descricaoDe("Clientes", cliente), y, 40, 38.0);
    });
    passo([&] { p.L(descricaoDe("TabPolos", texto(Polo)), y, 80, 40.0); });
    passo([&] {
        const QString tecnico = texto(MTecnico);
        // A blank code is not looked up and the column stays empty; the intervention below follows
        // the same rule.
        if (!tecnico.trimmed().isEmpty())
            p.L(descricaoDe("TabTecnicos", tecnico), y, 120, 30.0);
    });
    passo([&] {
        const QString intervencao = texto(MIntervencao);
        if (!intervencao.trimmed().isEmpty())
            p.L(descricaoDe("TabIntervencoes", intervencao), y, 150, 30.0);
    });
    passo([&] {
        // Only the state "P" is marked; any other leaves the column empty.
        if (texto(Estado) == QLatin1String("P"))
            p.L(QStringLiteral("Pend."), y, 182, 8.0);
    });
    // The line height is added whatever was printed, so a row with empty columns takes the same
    // space.
    y += 4;
}

} // namespace wd::service
