#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_servico {

// A service table of five-character codes.
DefinicaoPesquisa tabela(const char *nome, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(5), QString::fromUtf8(mensagem));
}

// Contracts are numbered in NumContrato, ten characters wide.
DefinicaoPesquisa contratos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("TabContratos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("NumContrato");
    d.colunasLista = QStringLiteral("Nº Contrato,1200/Descrição,7000/");
    d.selectGrelha = QStringLiteral("Select NumContrato,Descricao from TabContratos With (NoLock) ");
    d.validacao = QStringLiteral("Select NumContrato,Descricao from TabContratos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"NumContrato", "Nº Contrato"}, {"Descricao", "Descrição"}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Contrato Inexistente ou não se aplica a esta situação");
    return d;
}

} // namespace pesquisa_servico

WD_MEMBRO_DEFINIDO(Tecnicos_Domvar, pesquisa_servico::tabela("TabTecnicos", "Técnico Inexistente"))
WD_MEMBRO_DEFINIDO(Polos_Domvar, pesquisa_servico::tabela("TabPolos", "Pólo Inexistente ou não se aplica a esta situação!"))
WD_MEMBRO_DEFINIDO(Contratos_Domvar, pesquisa_servico::contratos())
WD_MEMBRO_DEFINIDO(Ocorrencia_Domvar,
           pesquisa_servico::tabela("TabOcorrencias", "Ocorrência Inexistente ou não se aplica a esta situação"))
WD_MEMBRO_DEFINIDO(Intervencao_Domvar,
           pesquisa_servico::tabela("TabIntervencoes", "Intervenção Inexistente ou não se aplica a esta situação"))

} // namespace wd::lookups
