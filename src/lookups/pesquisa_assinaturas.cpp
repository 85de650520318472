#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_assinaturas {

// A contract: its number filled to 10, the grid with its situation and dates.
DefinicaoPesquisa contrato(const char *nome, int larguraDescricao, const char *mensagem)
{
    const QString t = QString::fromLatin1(nome);
    DefinicaoPesquisa d;
    d.tabela = t;
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("NumContrato");
    d.colunasLista = QStringLiteral("Nº Contrato,1200/Descrição,") + QString::number(larguraDescricao)
                     + QStringLiteral("/Situação,800,C/Dt Inicial,1000,C,Data/Dt Final,1000,C,Data/");
    d.selectGrelha = QStringLiteral("Select NumContrato,Descricao,Situacao,DataInicial,DataFinal from ") + t
                     + QStringLiteral("  With (NoLock) ");
    d.validacao = QStringLiteral("Select NumContrato,Descricao from ") + t + QStringLiteral("  Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"NumContrato", "Nº Contrato"}, {"Descricao", "Descrição"}, {"Situacao", ""},
                               {"DataInicial", ""}, {"DataFinal", ""}});
    d.preparacao = zerar(10);
    d.mensagem = QString::fromUtf8(mensagem);
    return d;
}

DefinicaoPesquisa produtosPublicidade()
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("SelkitTabProdutosPub"), QStringLiteral(" "), comoEscrito(),
                                          QStringLiteral("Produto Inexistente (Publicidade)"));
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("ProdutoPub");
    d.selectGrelha = QStringLiteral("Select ProdutoPub,Descricao from SelkitTabProdutosPub With (NoLock) ");
    d.validacao = QStringLiteral("Select ProdutoPub,Descricao from SelkitTabProdutosPub Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProdutoPub", "Código"}, {"Descricao", "Descrição"}});
    return d;
}

// The joins follow the table and its lock hint in both queries; the row is
// read back by the bare names.
DefinicaoPesquisa produtosAssinaturas()
{
    const QString fixo = QStringLiteral("Select SelkitTabProdutosAss.ProdutoAss,SelkitTabProdutosAss.Descricao "
                                        "from SelkitTabProdutosAss With (NoLock) ");
    DefinicaoPesquisa d = tabelaDeCodigos(
        QStringLiteral("SelkitTabProdutosAss"), QStringLiteral(" "), comoEscrito(),
        QStringLiteral("Produto Inexistente ou não pode ser movimentado nesta opção (Assinaturas)"));
    d.colunaCodigo = QStringLiteral("ProdutoAss");
    d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("SelkitTabProdutosAss.ProdutoAss");
    d.selectGrelha = fixo + QStringLiteral("{join}");
    d.validacao = fixo + QStringLiteral("{join} Where SelkitTabProdutosAss.NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProdutoAss", "Código"}, {"Descricao", "Descrição"}});
    return d;
}

} // namespace pesquisa_assinaturas

WD_MEMBRO_DEFINIDO(ResponsaveisSELKIT, tabelaZerada("SelkitTabResponsaveis", 3, "Responsável Inexistente"))
WD_MEMBRO_DEFINIDO(CoresSELKIT, tabelaZerada("SelkitTabCores", 3, "Cor Inexistente"))
WD_MEMBRO_DEFINIDO(ModulosSELKIT, tabelaZerada("SelkitTabModulos", 3, "Módulo Inexistente"))
WD_MEMBRO_DEFINIDO(ColunasSELKIT, tabelaZerada("SelkitTabColunas", 3, "Coluna Inexistente"))
WD_MEMBRO_DEFINIDO(PaginasSELKIT, tabelaZerada("SelkitTabPaginas", 3, "Página  Inexistente"))
WD_MEMBRO_DEFINIDO(EdicoesSELKIT, tabelaZerada("SelkitTabEdicoes", 5, "Edição Inexistente"))
WD_MEMBRO_DEFINIDO(ProdutosPublicidade, pesquisa_assinaturas::produtosPublicidade())

void PesquisaTabelas::ProdutosAssinaturas(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                          SqlAdicional strSQL_Adicional, const QString &strDefault_Label,
                                          const QString &strInnerJoin)
{
    static const DefinicaoPesquisa d = pesquisa_assinaturas::produtosAssinaturas();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    executaPesquisa(d, chamada);
}

WD_MEMBRO_DEFINIDO(ContratosPublicidade, pesquisa_assinaturas::contrato("SelkitPublicidade", 5000, "Contrato de Publicidade Inexistente"))
WD_MEMBRO_DEFINIDO(ContratosAssinaturas,
                   pesquisa_assinaturas::contrato("SelkitAssinaturas", 4200,
                            "Contrato de Assinaturas Inexistente ou não pode ser movimentado nesta opção"))
WD_MEMBRO_DEFINIDO(TiposContratos_Assinaturas,
                   tabelaZerada("SelkitTabTiposContratosAss", 3, "Tipo de Contratos de Assinatura Inexistente"))
WD_MEMBRO_DEFINIDO(TiposContratos_Publicidade,
                   tabelaZerada("SelkitTabTiposContratosPub", 3, "Tipo de Contrato de Publicidade Inexistente"))
WD_MEMBRO_DEFINIDO(TiposReclamacoes_Assinaturas,
                   tabelaZerada("SelkitTabTiposReclamacoes", 3, "Tipo de Reclamação de Assinatura Inexistente"))

} // namespace wd::lookups
