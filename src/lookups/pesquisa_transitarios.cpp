#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_transitarios {

// An item table of the freight forwarders, with its own blanks: the grid's
// base table " <table> " and two blanks each side of it in the queries.
DefinicaoPesquisa itens(const char *nome, const char *colunaCodigo)
{
    const QString t = QString::fromLatin1(nome);
    const QString codigo = QString::fromLatin1(colunaCodigo);
    DefinicaoPesquisa d;
    d.tabela = QLatin1Char(' ') + t + QLatin1Char(' ');
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = codigo;
    d.colunasLista = listaCodigoDescricao();
    const QString abertura = QStringLiteral("Select ") + codigo + QStringLiteral(",Descricao from  ") + t;
    d.selectGrelha = abertura + QStringLiteral("  With (NoLock) ");
    d.validacao = abertura + QStringLiteral("  Where NumRegisto>0 ");
    d.campos = QList<QStringList>{{}, {codigo, QStringLiteral("Código")}, {QStringLiteral("Descricao"), QStringLiteral("Descrição")}};
    d.preparacao = zerar(5);
    d.mensagem = QStringLiteral("Item Inexistente");
    return d;
}

} // namespace pesquisa_transitarios

WD_MEMBRO_DEFINIDO(Expedidores_Transitarios, tabelaZerada("TransitExpedidores", 5, "Expedidor Inexistente"))
WD_MEMBRO_DEFINIDO(Navios_Transitarios, tabelaZerada("TransitNavios", 5, "Navio Inexistente"))
WD_MEMBRO_DEFINIDO(Navios_AgenciaMaritima, tabelaZerada("BorvanNavios", 5, "Navio Inexistente"))

void PesquisaTabelas::Items_Norma_Transit(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                          SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa tabItem = pesquisa_transitarios::itens("TabItem", "Codigo");
    static const DefinicaoPesquisa cliItem = pesquisa_transitarios::itens("CliItem", "Item");
    // Chosen once, on the condition as the caller passed it.
    const DefinicaoPesquisa &d = strSQL_Adicional->trimmed().isEmpty() ? tabItem : cliItem;
    executaPesquisa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
}

WD_MEMBRO_DEFINIDO(Procedencias_Transitarios, tabelaZerada("TransitProcedencias", 5, "Procedência Inexistente"))
WD_MEMBRO_DEFINIDO(Transitarios, tabelaZerada("TransitTransitarios", 5, "Transitário Inexistente"))
WD_MEMBRO_DEFINIDO(Items_Borvan, tabelaZerada("BorvanItems", 3, "Item Inexistente"))
WD_MEMBRO_DEFINIDO(TransitTabRotas, tabelaZerada("TransitTabRotas", 5, "Rota Inexistente"))

} // namespace wd::lookups
