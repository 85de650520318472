#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_calculo_factura {

// A distinct pair of key and description; two blanks after the table.
DefinicaoPesquisa tabela(const char *nome, const char *codigo, const char *descricao, const char *selecao,
                         const char *lista, QList<QStringList> campos, int largura, const char *mensagem)
{
    DefinicaoPesquisa d;
    d.tabela = QString::fromLatin1(nome);
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QString::fromLatin1(codigo);
    d.colunaDescricao = d.campoBarra = QString::fromLatin1(descricao);
    const QString inicio = QStringLiteral("Select distinct ") + QString::fromLatin1(selecao) + QStringLiteral(" from ")
                           + d.tabela;
    d.selectGrelha = inicio + QStringLiteral("  With (NoLock) ");
    d.validacao = inicio + QStringLiteral("  Where NumRegisto>0 ");
    d.colunasLista = QString::fromUtf8(lista);
    d.campos = std::move(campos);
    d.preparacao = zerar(largura);
    d.mensagem = QString::fromUtf8(mensagem);
    return d;
}

DefinicaoPesquisa descontos()
{
    DefinicaoPesquisa d = tabela("CalculoDescontos", "Processo", "Descricao",
                                 "Processo,Descricao=Tipo + ' / ' + Numero + ' / ' + Data", "Processo,1200/Documento,7000/",
                                 {}, 10, "Processo Inexistente");
    // The description is built by the query: the grid shows the alias and
    // searches the expression.
    d.campos = {{},
                {QStringLiteral("Processo"), QStringLiteral("Processo")},
                {QStringLiteral("Tipo + ' / ' + Numero + ' / ' + Data"), QStringLiteral("Documento"),
                 QStringLiteral("Descricao")}};
    d.campoBarra = QStringLiteral("Processo");
    return d;
}

} // namespace pesquisa_calculo_factura

WD_MEMBRO_DEFINIDO(CalculoFactura,
                   pesquisa_calculo_factura::tabela("CalculoFac", "NumCalc", "ObsCalc", "NumCalc,ObsCalc",
                                                    "Nº Cálculo,1200/Descrição,7000/",
                                                    camposPesquisa({{"NumCalc", "Nº Cálculo"}, {"ObsCalc", "Descrição"}}),
                                                    8, "Cálculo Inexistente"))
WD_MEMBRO_DEFINIDO(CalculoFacturaProdutos,
                   pesquisa_calculo_factura::tabela(
                       "CalculoFaturaProduto", "ProcessoNumero", "ProcessoDescricao",
                       "ProcessoNumero,ProcessoDescricao", "Nº Processo,1200/Descrição do processo,7000/",
                       camposPesquisa({{"ProcessoNumero", "Nº Processo"}, {"ProcessoDescricao", "Descrição do processo"}}),
                       8, "Processo Inexistente"))
WD_MEMBRO_DEFINIDO(CalculoFactura_Descontos, pesquisa_calculo_factura::descontos())

} // namespace wd::lookups
