#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_tabelas_partilhadas {

DefinicaoPesquisa tabela(const char *nome, PreparacaoCodigo preparacao, const char *mensagem,
                         const char *espaco = " ")
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QString::fromLatin1(espaco), std::move(preparacao),
                           QString::fromUtf8(mensagem));
}

// The reasons are described by their Mencao and listed with their Norma.
DefinicaoPesquisa motivosIseIva()
{
    DefinicaoPesquisa d = tabela("TabMotivosIseIva", maiusculas(), "Motivo de Isenção do IVA Inexistente!");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Mencao");
    d.colunasLista = QStringLiteral("Código,1200/Menção,5000/Norma,4900/");
    d.selectGrelha = QStringLiteral("Select Codigo,Mencao,Norma from TabMotivosIseIva With (NoLock) ");
    d.validacao = QStringLiteral("Select Codigo,Mencao from TabMotivosIseIva Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Mencao", "Menção"}, {"Norma", "Norma"}});
    d.caption = QStringLiteral("Tabela de Motivos de Isenção do IVA");
    return d;
}

// The three discounts of each code are listed, not read.
DefinicaoPesquisa descontosTabelados()
{
    DefinicaoPesquisa d = tabela("TabDescontosTabelados", zerar(4), "Tabela de Descontos Inexistente");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,4600/Desc.1,800,D/Desc.2,800,D/Desc.3,800,D/");
    d.selectGrelha =
        QStringLiteral("Select Codigo,Descricao,Desconto1,Desconto2,Desconto3 from TabDescontosTabelados With (NoLock) ");
    d.campos = camposPesquisa({{"Codigo", "Código"},
                               {"Descricao", "Descrição"},
                               {"Desconto1", "Desc.1"},
                               {"Desconto2", "Desc.2"},
                               {"Desconto3", "Desc.3"}});
    return d;
}

// The table the caller names stands in every query.
DefinicaoPesquisa tabelaGeral(int largura)
{
    DefinicaoPesquisa d = tabelaDeCodigos(QStringLiteral("{tabela}"), QStringLiteral(" "),
                                          largura > 0 ? zerar(largura) : comoEscrito(), QStringLiteral("Registo Inexistente"));
    return d;
}

} // namespace pesquisa_tabelas_partilhadas

using pesquisa_tabelas_partilhadas::tabela;

WD_MEMBRO_DEFINIDO(Rotas, tabela("TabRotas", zerar(3), "Rota Inexistente"))
WD_MEMBRO_DEFINIDO(MotivosIseIva, pesquisa_tabelas_partilhadas::motivosIseIva())
WD_MEMBRO_DEFINIDO(Transportadores, tabela("TabTransportadores", zerar(5), "Transportador Inexistente"))
WD_MEMBRO_DEFINIDO(ClassificaProdutos, tabela("TabClassProdutos", comoEscrito(false, true), "Classificação Inexistente"))
WD_MEMBRO_DEFINIDO(Caixas, tabela("Caixas", zerar(2), "Caixa Inexistente"))
WD_MEMBRO_DEFINIDO(Impressoras_Taloes, tabela("ImpTaloes", zerar(2), "Impressora de Talões Inexistente"))
WD_MEMBRO_DEFINIDO(Display, tabela("TabDisplay", zerar(2), "Display Inexistente (Mostrador)"))
WD_MEMBRO_DEFINIDO(Delegados, tabela("Delegados", zerar(4), "Delegado Inexistente"))
WD_MEMBRO_DEFINIDO(ClassificaFornecedores,
              tabela("TabClassificaFornecedores", zerar(3), "Classificação de Fornecedor Inexistente", "  "))
WD_MEMBRO_DEFINIDO(Roturas_STK, tabela("TabRoturas", zerar(4), "Rotura Inexistente"))
WD_MEMBRO_DEFINIDO(Motivos, tabela("TabMotivos", zerar(4), "Motivo Inexistente"))
WD_MEMBRO_DEFINIDO(DescontosTabelados, pesquisa_tabelas_partilhadas::descontosTabelados())

WD_MEMBRO_DEFINIDO_COM_FONTE(Embalagens, tabela("TabEmbalagens", zerar(2), "Tipo de Embalagem Clientes Inexistente"))

void PesquisaTabelas::TabelaGeral(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,
                                  SqlAdicional strSQL_Adicional, const QString &strDefault_Label, int intZerosZerar,
                                  const QString &strTabelaBase)
{
    const DefinicaoPesquisa d = pesquisa_tabelas_partilhadas::tabelaGeral(intZerosZerar);
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.tabela = strTabelaBase;
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
