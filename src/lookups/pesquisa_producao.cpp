#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/sql_quote.h"

namespace wd::lookups {

namespace pesquisa_producao {

// The batch with its finished product: the label shows the product's code,
// the grid also its description; the fixed join keeps out a batch whose
// product is missing.
DefinicaoPesquisa lotes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Lotes");
    d.colunaCodigo = QStringLiteral("Lote");
    d.colunaDescricao = QStringLiteral("Produto");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Lotes.Lote");
    d.campoBarra = QStringLiteral("Produtos.Descricao");
    d.colunasLista = QStringLiteral("Lote,1200/Produto Acabado,2000/Descrição do Produto Acabado,5000/");
    d.selectGrelha = QStringLiteral("Select Lotes.*,Produtos.Descricao from Lotes With (NoLock) Inner Join Produtos on "
                                    "Produtos.Codigo=Lotes.Produto ");
    d.validacao = QStringLiteral("Select Lotes.*,Produtos.Descricao from Lotes Inner Join Produtos on "
                                 "Produtos.Codigo=Lotes.Produto Where Lotes.NumRegisto>0 ");
    d.campos = camposPesquisa({{"Lotes.Lote", "Lote"},
                               {"Lotes.Produto", "Produto Acabado"},
                               {"Produtos.Descricao", "Descrição do Produto Acabado"}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Lote Inexistente (Produção)");
    return d;
}

DefinicaoPesquisa nomenclatura()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("nomenclatura");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("ProdutoAcabado");
    d.colunaDescricao = d.campoBarra = QStringLiteral("DescProdutoAcabado");
    d.colunasLista = QStringLiteral("Produto,1700/Descrição,6500/");
    d.selectGrelha = QStringLiteral("Select distinct ProdutoAcabado,DescProdutoAcabado from nomenclatura With (NoLock) ");
    d.validacao = QStringLiteral("Select distinct ProdutoAcabado,DescProdutoAcabado from nomenclatura Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProdutoAcabado", "Produto"}, {"DescProdutoAcabado", "Descrição"}});
    d.preparacao = regrasProduto();
    d.mensagem = QStringLiteral("Produto Inexistente - Nomenclatura");
    return d;
}

DefinicaoPesquisa nomenclaturaInstantanea()
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("NomenclaturaInstantanea"), QStringLiteral(" "), zerar(5),
                                          QStringLiteral("Nomenclatura Inexistente"));
    d.selectGrelha = QStringLiteral("Select Distinct Codigo,Descricao from NomenclaturaInstantanea With (NoLock) ");
    d.validacao = QStringLiteral("Select Top 1 Codigo,Descricao from NomenclaturaInstantanea Where NumRegisto>0 ");
    return d;
}

DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Prod_Processos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Processo");
    d.colunasLista = QStringLiteral("Nº Processo,1400/Descrição,4850/Dt Início,1000,C,DATA/Dt Prevista,1000,C,DATA/");
    d.selectGrelha = QStringLiteral("Select processo,Descricao,DataInicio,DataPrevista from Prod_Processos With (NoLock) ");
    d.validacao = QStringLiteral("Select Processo,Descricao from Prod_Processos Where NumRegisto>0 ");
    d.campos = {{},
                {QStringLiteral("Processo"), QStringLiteral("Nº Processo")},
                {QStringLiteral("Descricao"), QStringLiteral("Descrição")},
                {QStringLiteral("DataInicio"), QString()},
                {QStringLiteral("DataPrevista"), QString()}};
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Processo Inexistente ou não pode ser aplicado nesta situação");
    return d;
}

// A text that a Like matches only as itself: "%", "_" and "[" in brackets.
QString literalLike(const QString &texto)
{
    QString out;
    out.reserve(texto.size() + 4);
    for (QChar c : texto) {
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('['))
            out += QLatin1Char('[') + QString(c) + QLatin1Char(']');
        else
            out += c;
    }
    return out;
}

// The equipment open to the session's user: no users, or the user's code
// followed by ";" in the first 1000 characters.
QString disponivelParaUtilizador()
{
    return QStringLiteral(" and (Substring( Utilizadores,1,1000)='' or Substring(Utilizadores,1,1000) Like ")
           + db::sqlQuote(QLatin1Char('%') + literalLike(gUtilizador()) + QStringLiteral(";%"))
           + QStringLiteral(") ");
}

DefinicaoPesquisa equipamentos()
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("Prod_Equipamentos"), QStringLiteral(" "), comoEscrito(),
                                          QStringLiteral("Equipamento inexistente ou não pode ser aplicado nesta situação"));
    d.colunasLista = QStringLiteral("Código,1400/Descrição,6850/");
    d.condicaoGrelha = &disponivelParaUtilizador;
    d.validacao = QStringLiteral("Select Codigo,Descricao from Prod_Equipamentos Where NumRegisto>0{condicao}");
    return d;
}

} // namespace pesquisa_producao

WD_MEMBRO_DEFINIDO(Lotes_Producao, pesquisa_producao::lotes())
WD_MEMBRO_DEFINIDO(Nomenclatura_Prod, pesquisa_producao::nomenclatura())
WD_MEMBRO_DEFINIDO(NomenclaturaInstantanea_Prod, pesquisa_producao::nomenclaturaInstantanea())

WD_MEMBRO_DEFINIDO_COM_FONTE(Prod_Processos, pesquisa_producao::processos())

WD_MEMBRO_DEFINIDO_COM_FONTE(Prod_Equipamentos, pesquisa_producao::equipamentos())

} // namespace wd::lookups
