#include "core/session/session_state.h"
#include "lookups/janelas_registos.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "lookups/produtos_comum.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "rules/ravo/ravo.h"

#include <QLineEdit>

namespace wd::lookups {

namespace pesquisa_produtos {

// The join and the distinct word go in both queries, so the columns are
// qualified.
DefinicaoPesquisa produtos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Produtos");
    d.colunaCondicao = QStringLiteral("Produtos.Codigo");
    d.campoBarra = QStringLiteral("Produtos.Descricao");
    d.campoCodigo = QStringLiteral("Produtos.Codigo");
    d.campoDefeito = QStringLiteral("Produtos.Codigo");
    d.colunasLista = QStringLiteral("Código,1800/Descrição,3600/Sit.,800,C/Descrição Extra,2000/");
    d.selectGrelha = QStringLiteral("Select {distinct} Produtos.Codigo,Produtos.Descricao,Produtos.Situacao,"
                                    "Produtos.DescricaoBorvan from Produtos With (NoLock) {join}");
    d.validacao = QStringLiteral("Select {distinct} Produtos.Codigo,Produtos.Descricao from Produtos With (NoLock) "
                                 "{join} Where Produtos.NumRegisto>0 ");
    d.campos = camposPesquisa({{"Produtos.Codigo", "Código"},
                               {"Produtos.Descricao", "Descrição"},
                               {"Produtos.Situacao", "Situação"},
                               {"Produtos.DescricaoBorvan", "Descrição Extra (B.N.)"}});
    d.caption = QStringLiteral("Fichas de Produtos");
    d.mensagem = QStringLiteral("Produto Inexistente ou não pode ser movimentado nesta Opção");
    d.tabelaSituacao = QStringLiteral("Produtos");
    d.preparacao = regrasProduto();
    return d;
}

// Products with links in Composicao.
DefinicaoPesquisa produtosLigacoes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Composicao");
    d.colunaCodigo = QStringLiteral("Produto");
    d.colunaCondicao = QStringLiteral("Composicao.Produto");
    d.campoBarra = QStringLiteral("Produtos.Descricao");
    d.campoCodigo = QStringLiteral("Composicao.Produto");
    d.campoDefeito = QStringLiteral("Composicao.Produto");
    d.colunasLista = QStringLiteral("Produto,2000/Descrição,6200/");
    d.selectGrelha = QStringLiteral("Select Distinct Composicao.Produto,Produtos.Descricao from Composicao With "
                                    "(NoLock) Inner Join Produtos on Produtos.Codigo=Composicao.Produto ");
    d.validacao = QStringLiteral("Select Distinct Composicao.Produto,Produtos.Descricao from Composicao With (NoLock) "
                                 "Inner Join produtos on produtos.Codigo=Composicao.Produto Where "
                                 "Composicao.NumRegisto>0 ");
    d.campos = camposPesquisa({{"Composicao.Produto", "Produto"}, {"Produtos.Descricao", "Descrição"}});
    d.preparacao = pelaRegra(&Ravo::Zerar_Produto_str);
    d.mensagem = QStringLiteral("Produto Inexistente (Ligações)");
    return d;
}

// The first row of ProdutosEquivalentes where the product is the base or an
// equivalent: the column asked, or nothing (no row, or a failed read).
std::optional<Variant> equivalencia(const QString &coluna, const QString &produto)
{
    const QString q = db::sqlQuote(produto);
    ado::Recordset rs;
    try {
        rs.Open(QStringLiteral("Select top 1 ") + coluna
                    + QStringLiteral(" from ProdutosEquivalentes With (NoLock) where (ProdutoBase=") + q
                    + QStringLiteral(" or ProdutoEquivalente=") + q + QLatin1Char(')'),
                gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    } catch (const RtError &) {
        return std::nullopt;
    }
    if (rs.Eof())
        return std::nullopt;
    const std::optional<Variant> v = valorDaLinha(&rs, coluna);
    rs.Close();
    return v.value_or(Variant::null());
}

bool abreEquivalencias(QWidget *TXTtext)
{
    const QString inicial = textoDe(TXTtext);
    if (!inicial.startsWith(QLatin1Char('|')))
        return false;
    const QString busca = inicial.mid(1);
    mudaTexto(TXTtext, QString());
    mudaTexto(TXTtext, Equivalencias_Produtos(busca, QString()));
    forms::doEvents();
    if (TXTtext)
        TXTtext->setFocus();
    return true;
}

} // namespace pesquisa_produtos

void PesquisaTabelas::Produtos(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                               SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                               const QString &strInnerJoin, const QString &strDistinct)
{
    using namespace pesquisa_produtos;
    static const DefinicaoPesquisa d = produtos();
    // "|" (before any trim): the equivalents window searches the rest by
    // description; nothing else is touched.
    if (abreEquivalencias(TXTtext))
        return;
    bool &mostra = *Mostra_Browse;
    ChamadaPesquisa chamada(TXTtext, lblLabel, mostra, *strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    MotorPesquisa motor(d, chamada);
    motor.apara();
    motor.modo();
    if (motor.entradaDirecta()) {
        motor.preparaCodigo();
        motor.acrescentaCondicaoCodigo();
    }
    motor.campoPorDefeito();
    if (mostra)
        motor.grelha();
    else
        motor.valida();

    const QString codigo = motor.texto();
    if (codigo.trimmed().isEmpty()) {
        motor.etiquetaPorDefeito();
    } else if (mostra) {
        // The label keeps what the grid gave, also when the window changes the code.
        Produtos_Equivalentes(TXTtext);
        if (auto *box = qobject_cast<QLineEdit *>(TXTtext))
            box->setSelection(0, int(box->text().size()));
    } else if (TXTtext && TXTtext->isEnabled()) {
        const auto interactividade = equivalencia(QStringLiteral("Interactividade"), codigo);
        if (interactividade && !interactividade->isNull() && interactividade->toLong() == 0)
            forms::msgBox(QStringLiteral("Produto com Produtos Equivalentes."), forms::vbInformation,
                          QStringLiteral("I N F O R M A Ç Ã O"));
    }
}

void PesquisaTabelas::Produtos_Equivalentes(QWidget *TXTProduto_Codigo)
{
    const QString produto = textoDe(TXTProduto_Codigo);
    if (produto.trimmed().isEmpty())
        return;
    if (!pesquisa_produtos::equivalencia(QStringLiteral("ProdutoBase"), produto))
        return;
    QString janela = QStringLiteral("frmProdutosEquivalentes");
    if (gRavo().IsLoaded(janela))
        return;
    const QString escolhido = Equivalencias_Produtos(QString(), produto);
    forms::doEvents();
    if (!escolhido.trimmed().isEmpty()) {
        mudaTexto(TXTProduto_Codigo, escolhido);
        if (TXTProduto_Codigo)
            TXTProduto_Codigo->setFocus();
    }
}

void PesquisaTabelas::ProdutosLigacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                       SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                                       const QString &, const QString &)
{
    static const DefinicaoPesquisa d = pesquisa_produtos::produtosLigacoes();
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

} // namespace wd::lookups
