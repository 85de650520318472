#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/sql_quote.h"

namespace wd::lookups {

namespace pesquisa_armazens_lotes {

// The location's and lot's columns are qualified: a join may bring in
// tables with columns of the same names.
DefinicaoPesquisa localizacoes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Localizacao");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Localizacao.Codigo");
    d.campoBarra = QStringLiteral("Localizacao.Descricao");
    d.colunasLista = listaCodigoDescricao();
    d.selectGrelha =
        QStringLiteral("Select {distinct} Localizacao.Codigo,Localizacao.Descricao from Localizacao With (NoLock) {join}");
    d.validacao = QStringLiteral("Select {distinct} Localizacao.Codigo,Localizacao.Descricao from Localizacao {join} "
                                 "Where Localizacao.NumRegisto>0 ");
    // Qualified, so that the grid's key search stays valid under a join.
    d.campos = camposPesquisa({{"Localizacao.Codigo", "Código"}, {"Localizacao.Descricao", "Descrição"}});
    d.preparacao = comoEscrito();
    d.mensagem = QStringLiteral("Localização Inexistente");
    return d;
}

// The grid lists the product first: the lot is elements 2 and 3.
DefinicaoPesquisa lotes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("TabLotes");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("TabLotes.Codigo");
    d.campoBarra = QStringLiteral("TabLotes.Descricao");
    d.colunasLista =
        QStringLiteral("Produto,1650/Código,1200/Descrição,3350/Dt Fabrico,1000,,Data/Dt Validade,1000,,Data/");
    d.selectGrelha = QStringLiteral("Select {distinct} TabLotes.Produto,TabLotes.Codigo,TabLotes.Descricao,"
                                    "TabLotes.DataFabrico,TabLotes.DataValidade from TabLotes With (NoLock) {join}");
    d.validacao = QStringLiteral("Select {distinct} TabLotes.Produto,TabLotes.Codigo,TabLotes.Descricao from TabLotes "
                                 "{join} Where TabLotes.NumRegisto>0 ");
    d.campos = camposPesquisa({{"TabLotes.Produto", "Produto"},
                               {"TabLotes.Codigo", "Código"},
                               {"TabLotes.Descricao", "Descrição"},
                               {"DataFabrico", ""},
                               {"DataValidade", ""}});
    d.preparacao = comoEscrito();
    d.mensagem = QStringLiteral("Lote Inexistente para este Produto");
    d.elementoCodigo = 2;
    d.elementoDescricao = 3;
    return d;
}

} // namespace pesquisa_armazens_lotes

void PesquisaTabelas::Armazens(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                               SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                               Ligacao Connectta)
{
    static const DefinicaoPesquisa d =
        tabelaDeCodigos(QStringLiteral("Armazens"), QStringLiteral("  "), zerar(3), QStringLiteral("Armazém Inexistente"));
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.ligacao = ligacaoOuEmpresa(*Connectta);
    executaPesquisa(d, chamada);
}

void PesquisaTabelas::Localizacoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                   SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int,
                                   const QString &strInnerJoin, const QString &strDistinct)
{
    static const DefinicaoPesquisa d = pesquisa_armazens_lotes::localizacoes();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    executaPesquisa(d, chamada);
}

void PesquisaTabelas::LotesTabela(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                  SqlAdicional strSQL_Adicional, const QString &strDefault_Label,
                                  const QString &strInnerJoin, const QString &strDistinct, const QString &strProduto)
{
    static const DefinicaoPesquisa d = pesquisa_armazens_lotes::lotes();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    // The product as given, untrimmed, in both modes.
    if (!strProduto.trimmed().isEmpty())
        chamada.condicaoEntidade = QStringLiteral(" And TabLotes.Produto=") + db::sqlQuote(strProduto);
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
