#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_encomendas_unidades {

// The order table is the call's: customers' or suppliers' orders. The grid
// opens on the entity's description when the caller asks for it.
DefinicaoPesquisa encomendas()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("{tabela}");
    d.colunaCodigo = QStringLiteral("Numenc");
    d.colunaCondicao = QStringLiteral("Numenc");
    d.campoCodigo = QStringLiteral("NumEnc");
    d.campoDefeito = QStringLiteral("Descricao");
    d.colunasLista = QStringLiteral("Nº Encomenda,1200/Descrição da Entidade,6200/Sit.,800,C/");
    d.selectGrelha = QStringLiteral("Select Numenc,Descricao,Situacao from {tabela} With (NoLock) ");
    d.validacao = QStringLiteral("Select Numenc,Descricao from {tabela} Where NumRegisto>0 ");
    d.campos = camposPesquisa(
        {{"Numenc", "Nº Encomenda"}, {"Descricao", "Descrição da Entidade"}, {"Situacao", "Situação"}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Encomenda Inexistente");
    return d;
}

QString tabelaDeEncomendas(const QString &strCliFor)
{
    const QString tipo = strCliFor.toUpper();
    if (tipo == QLatin1String("C"))
        return QStringLiteral("CliMovEnc");
    if (tipo == QLatin1String("F"))
        return QStringLiteral("ForMovEnc");
    return {};
}

} // namespace pesquisa_encomendas_unidades

void PesquisaTabelas::Encomendas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label,
                                 const QString &strCliFor)
{
    static const DefinicaoPesquisa d = pesquisa_encomendas_unidades::encomendas();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    // Another kind chooses no table: the queries then cannot run.
    chamada.tabela = pesquisa_encomendas_unidades::tabelaDeEncomendas(strCliFor);
    executaPesquisa(d, chamada);
}

void PesquisaTabelas::Unidades(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                               SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("TabUnidades"), QStringLiteral(" "),
                                                       comoEscrito(false, true), QStringLiteral("Unidade Inexistente"));
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

WD_MEMBRO_DEFINIDO_COM_FONTE(OutUnidades, tabelaDeCodigos(QStringLiteral("OutUnidades"), QStringLiteral(" "),
                                                          comoEscrito(true, true),
                                                          QStringLiteral("Outra Unidade Inexistente")))

} // namespace wd::lookups
