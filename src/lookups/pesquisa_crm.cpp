#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_crm {

// The entities' grid also lists and searches their classification and
// whether they are internal or external.
DefinicaoPesquisa entidades()
{
    DefinicaoPesquisa d = tabelaZerada("CRMTabEntidades", 20, "Entidade Inexistente");
    d.colunasLista = QStringLiteral("Código,2000/Descrição,4200/Classificação,1000/Interno-Externo,1000/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Classificacao,InternoExterno from CRMTabEntidades With (NoLock) ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Classificacao", "Classificação"},
                               {"InternoExterno", "Interno-Externo"}});
    return d;
}

DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d = tabelaZerada("CRMHistoricoCtrlFinanceiro", 10, "Processo Inexistente");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("ProcessoNumero");
    d.colunaDescricao = d.campoBarra = QStringLiteral("ProcessoDescricao");
    d.colunasLista = QStringLiteral("Processo,1200/Descrição,7000/");
    d.selectGrelha = QStringLiteral("Select ProcessoNumero,ProcessoDescricao from CRMHistoricoCtrlFinanceiro With (NoLock) ");
    d.validacao = QStringLiteral("Select ProcessoNumero,ProcessoDescricao from CRMHistoricoCtrlFinanceiro Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProcessoNumero", "Processo"}, {"ProcessoDescricao", "Descrição"}});
    return d;
}

} // namespace pesquisa_crm

WD_MEMBRO_DEFINIDO(CRMAssuntos, tabelaZerada("CRMTabAssuntos", 3, "Assunto Inexistente"))
WD_MEMBRO_DEFINIDO(CRMNiveisImportancia, tabelaZerada("CRMTabNiveisImportancia", 3, "Nível de Importância Inexistente"))
WD_MEMBRO_DEFINIDO(CRMSituacoes, tabelaZerada("CRMTabSituacoes", 3, "Situação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMNiveisUrgencia, tabelaZerada("CRMTabNiveisUrgencia", 3, "Nível de Urgência Inexistente"))
WD_MEMBRO_DEFINIDO(CRMLocalizacoes, tabelaZerada("CRMTabLocGeo", 3, "Localização Geográfica Inexistente"))
WD_MEMBRO_DEFINIDO(CRMZonas, tabelaZerada("CRMTabZonas", 3, "Zona Inexistente"))
WD_MEMBRO_DEFINIDO(CRMOportunidadeNegocio, tabelaZerada("CRMTabOportunidadeNeg", 3, "Opotunidade de Negócio Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabGrandesAgrup, tabelaZerada("CRMTabGrandesAgrup", 3, "Grande Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabMediosAgrup, tabelaZerada("CRMTabMediosAgrup", 3, "Médio Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabPequenosAgrup, tabelaZerada("CRMTabPequenosAgrup", 3, "Pequeno Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMCargos, tabelaZerada("CRMTabCargos", 3, "Cargo Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabRelaEntEmp, tabelaZerada("CRMTabRelaEntEmp", 3, "Relação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabClassifica, tabelaZerada("CRMTabClassifica", 3, "Nível de Classificação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabAccoesComerciais, tabelaZerada("CRMTabAccoesComerciais", 3, "Acção Comercial Inexistente"))
WD_MEMBRO_DEFINIDO(CRMConfDocs, tabelaZerada("CRMConfDoc", 5, "Documento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMEntidade, pesquisa_crm::entidades())
WD_MEMBRO_DEFINIDO(CRMProcessosCtrlFinanceiro, pesquisa_crm::processos())

} // namespace wd::lookups
