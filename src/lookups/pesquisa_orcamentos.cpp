#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_orcamentos {

// A price table's products, read with or without Distinct.
DefinicaoPesquisa precos(const char *tabela, bool distinto, const char *mensagem)
{
    DefinicaoPesquisa d = tabelaDeCodigos(QString::fromLatin1(tabela), QStringLiteral(" "), zerar(15),
                                          QString::fromUtf8(mensagem));
    d.colunasLista = QStringLiteral("Código,1650/Descrição,6550/");
    if (distinto) {
        d.selectGrelha.replace(0, 6, QStringLiteral("Select Distinct"));
        d.validacao.replace(0, 6, QStringLiteral("Select Distinct"));
    }
    return d;
}

DefinicaoPesquisa orcamentos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("OrcOrcamentos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("OrcamentoNumero");
    d.colunaDescricao = d.campoBarra = QStringLiteral("OrcamentoDescricao");
    d.colunasLista = QStringLiteral("Nº Orçamento,1200/Nº Série,1000/Descrição do Orçamento,3000/Descrição do Cliente,3000/");
    d.selectGrelha = QStringLiteral("Select OrcamentoNumero,OrcamentoSerie,OrcamentoDescricao,ClienteDescricao from "
                                    "OrcOrcamentos With (NoLock) ");
    d.validacao = QStringLiteral("Select OrcamentoNumero,OrcamentoDescricao from OrcOrcamentos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"OrcamentoNumero", "Nº Orçamento"},
                               {"OrcamentoSerie", "Nº Série"},
                               {"OrcamentoDescricao", "Descrição do Orçamento"},
                               {"ClienteDescricao", "Descrição do Cliente"}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Orçamento Inexistente ou não pode ser utilizado nesta opção!");
    d.elementoDescricao = 3;
    return d;
}

DefinicaoPesquisa autos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("OrcOrcamentosAutos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Auto");
    d.colunaDescricao = d.campoBarra = QStringLiteral("AutoDescricao");
    d.colunasLista = QStringLiteral("Auto,2200/Descrição,6000/");
    d.selectGrelha = QStringLiteral("Select Distinct Auto,AutoDescricao from OrcOrcamentosAutos With (NoLock) ");
    d.validacao = QStringLiteral("Select Distinct Auto,AutoDescricao from OrcOrcamentosAutos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Auto", "Auto"}, {"AutoDescricao", "Descrição"}});
    d.preparacao = zerar(4);
    d.mensagem = QStringLiteral("Auto Inexistente ou não pertence a este Orçamento");
    return d;
}

} // namespace pesquisa_orcamentos

WD_MEMBRO_DEFINIDO(ORC_ProdutosSimples,
                   pesquisa_orcamentos::precos("ORCTabPrecosSimples", false, "Produto de Preço Simples Inexistente"))
WD_MEMBRO_DEFINIDO(ORC_ProdutosCompostos,
                   pesquisa_orcamentos::precos("OrcTabPrecosCompostos", true, "Produto de Preço Composto Inexistente"))
WD_MEMBRO_DEFINIDO(ORC_ProdutosConjunto,
                   pesquisa_orcamentos::precos("OrcTabPrecosConjuntos", true, "Produto de Preço Conjunto Inexistente"))
WD_MEMBRO_DEFINIDO(ORC_Autos, pesquisa_orcamentos::autos())

void PesquisaTabelas::ORC_Orcamentos(QWidget *TXTtext, QWidget *lblLabel, QWidget *TXTtextSERIE,
                                     MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                     const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_orcamentos::orcamentos();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    // The series only from the grid (a cancel leaves element 2 empty).
    chamada.alvos.aposGrelha = [TXTtextSERIE](const QList<Variant> &arr) {
        mudaTexto(TXTtextSERIE, arr.size() > 2 ? arr[2].toStringOrEmpty() : QString());
    };
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
