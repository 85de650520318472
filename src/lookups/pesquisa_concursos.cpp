#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_concursos {

DefinicaoPesquisa linhasDocumentos()
{
    DefinicaoPesquisa d = tabelaZerada("CONTabDocumentosLinhas", 4, "Linha de Documento Inexistente");
    d.selectGrelha = QStringLiteral("Select Distinct Codigo,Descricao from CONTabDocumentosLinhas With (NoLock) ");
    d.validacao = QStringLiteral("Select Distinct Codigo,Descricao from CONTabDocumentosLinhas Where NumRegisto>0 ");
    return d;
}

DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("CONMovProcessos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("ProcessoNumero");
    d.colunaDescricao = d.campoBarra = QStringLiteral("ProcessoDescricao");
    d.colunasLista = QStringLiteral("Nº do Processo,2000/Nome do Processo,3600/Cliente,2600/");
    d.selectGrelha = QStringLiteral("Select ProcessoNumero,ProcessoDescricao,ClienteDescricaoOficial from "
                                    "CONMovProcessos With (NoLock) ");
    d.validacao = QStringLiteral("Select ProcessoNumero,ProcessoDescricao,ClienteDescricaoOficial from "
                                 "CONMovProcessos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProcessoNumero", "Nº do Processo"},
                               {"ProcessoDescricao", "Nome do Processo"},
                               {"ClienteDescricaoOficial", "Descrição do Cliente"}});
    d.preparacao = zerar(15);
    d.mensagem = QStringLiteral("Processo Inexistente");
    return d;
}

} // namespace pesquisa_concursos

WD_MEMBRO_DEFINIDO(CON_TabLinhasDocumentos, pesquisa_concursos::linhasDocumentos())
WD_MEMBRO_DEFINIDO(CON_TabSituacoes, tabelaZerada("CONTabSituacoes", 2, "Situação Inexistente"))
WD_MEMBRO_DEFINIDO(CON_TabModelosPrint, tabelaZerada("ConTabModelosImp", 4, "Modelo Inexistente"))
WD_MEMBRO_DEFINIDO(CON_TabFases, tabelaZerada("CONTabFases", 3, "Fase Inexistente"))
WD_MEMBRO_DEFINIDO(CON_TabConcorrencia, tabelaZerada("CONTabConcorre", 5, "Concorrente Inexistente"))
WD_MEMBRO_DEFINIDO(CON_TabClassificaProcessos, tabelaZerada("CONTabClassificaProc", 2, "Classificação Inexistente"))
WD_MEMBRO_DEFINIDO(CON_TabOportunidades, tabelaZerada("CONTabOportunidades", 3, "Oportunidade Inexistente"))
WD_MEMBRO_DEFINIDO(CON_Processos, pesquisa_concursos::processos())
WD_MEMBRO_DEFINIDO(CON_TabAgrupamentos, tabelaZerada("CONTabAgrupamentos", 3, "Agrupamento Inexistente"))

} // namespace wd::lookups
