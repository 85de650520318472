#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_leituras {

DefinicaoPesquisa tabela(const char *nome, int largura, const char *mensagem, bool distintoGrelha,
                         bool distintoValidacao)
{
    DefinicaoPesquisa d = tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(largura),
                                          QString::fromUtf8(mensagem));
    if (distintoGrelha)
        d.selectGrelha.replace(0, 6, QStringLiteral("Select Distinct"));
    if (distintoValidacao)
        d.validacao.replace(0, 6, QStringLiteral("Select Distinct"));
    return d;
}

// The caller's join in both queries, its distinct word in the grid only;
// only the record test names the table.
DefinicaoPesquisa agrupamentos()
{
    DefinicaoPesquisa d = tabela("TabAgrupamentos", 5, "Agrupamento Inexistente", false, false);
    d.selectGrelha = QStringLiteral("Select {distinct} Codigo,Descricao from TabAgrupamentos With (NoLock) {join}");
    d.validacao = QStringLiteral("Select Codigo,Descricao from TabAgrupamentos {join} Where TabAgrupamentos.NumRegisto>0 ");
    return d;
}

} // namespace pesquisa_leituras

WD_MEMBRO_DEFINIDO(Tarifarios_Leituras,
                   pesquisa_leituras::tabela("TabTarifarios", 5, "Tarifário Inexistente", true, true))
WD_MEMBRO_DEFINIDO(Cartoes_LAVA, pesquisa_leituras::tabela("LAV_TabCartoes", 3, "Cartão Inexistente", true, false))

void PesquisaTabelas::Agrupamentos_Leituras(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                            SqlAdicional strSQL_Adicional, const QString &strDefault_Label,
                                            const QString &strInnerJoin, const QString &strDistinct)
{
    static const DefinicaoPesquisa d = pesquisa_leituras::agrupamentos();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
