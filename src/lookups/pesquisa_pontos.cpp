#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_pontos {

// Cards are read joined to their type: a card of an unknown type does not
// exist here. The number is looked up as typed.
DefinicaoPesquisa pontosClientes()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("PontosCartoes");
    d.colunaCodigo = d.colunaCondicao = QStringLiteral("NumCartao");
    d.campoBarra = QStringLiteral("PontosTiposCartoes.Descricao");
    d.campoCodigo = d.campoDefeito = QStringLiteral("PontosCartoes.NumCartao");
    d.colunasLista = QStringLiteral("Nº Cartão,1200/Tipo,600/Descrição do Tipo de Cartão,4400/"
                                    "Dt.Inicial (Validade),1000,C,Data/Dt.Final (Validade),1000,C,Data/");
    d.selectGrelha = QStringLiteral(
        "Select NumCartao,TipoCartao,PontosTiposCartoes.Descricao,DataValidadeInicial,DataValidadeFinal from "
        "PontosCartoes  With (NoLock) inner join PontosTiposCartoes on PontosTiposCartoes.Codigo=PontosCartoes.TipoCartao ");
    d.validacao = QStringLiteral("Select NumCartao,Descricao from PontosCartoes inner join PontosTiposCartoes on "
                                 "PontosTiposCartoes.Codigo=PontosCartoes.TipoCartao Where PontosCartoes.NumRegisto>0 ");
    d.campos = camposPesquisa({{"PontosCartoes.NumCartao", "Nº Cartão"},
                               {"PontosCartoes.TipoCartao", "Tipo"},
                               {"PontosTiposCartoes.Descricao", "Descrição do Tipo de Cartão"},
                               {"PontosCartoes.DataValidadeInicial", ""},
                               {"PontosCartoes.DataValidadeFinal", ""}});
    d.preparacao = comoEscrito();
    d.mensagem = QStringLiteral("Cartão Inexistente para este Cliente");
    d.elementoDescricao = 3;
    return d;
}

} // namespace pesquisa_pontos

void PesquisaTabelas::TiposCartoes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                   SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("PontosTiposCartoes"), QStringLiteral(" "), zerar(3),
                                                       QStringLiteral("Tipo de Cartão Inexistente (Pontos)"));
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

void PesquisaTabelas::PontosClientes(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                     SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_pontos::pontosClientes();
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

} // namespace wd::lookups
