#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_crm {

// A CRM code table: one blank before "With" and "Where".
DefinicaoPesquisa tabela(const char *nome, int largura, const char *mensagem)
{
    return tabelaDeCodigos(QString::fromLatin1(nome), QStringLiteral(" "), zerar(largura), QString::fromUtf8(mensagem));
}

// The entities' grid also lists and searches their classification and
// whether they are internal or external.
DefinicaoPesquisa entidades()
{
    DefinicaoPesquisa d = tabela("CRMTabEntidades", 20, "Entidade Inexistente");
    d.colunasLista = QStringLiteral("Código,2000/Descrição,4200/Classificação,1000/Interno-Externo,1000/");
    d.selectGrelha = QStringLiteral("Select Codigo,Descricao,Classificacao,InternoExterno from CRMTabEntidades With (NoLock) ");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Classificacao", "Classificação"},
                               {"InternoExterno", "Interno-Externo"}});
    return d;
}

DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d = tabela("CRMHistoricoCtrlFinanceiro", 10, "Processo Inexistente");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("ProcessoNumero");
    d.colunaDescricao = d.campoBarra = QStringLiteral("ProcessoDescricao");
    d.colunasLista = QStringLiteral("Processo,1200/Descrição,7000/");
    d.selectGrelha = QStringLiteral("Select ProcessoNumero,ProcessoDescricao from CRMHistoricoCtrlFinanceiro With (NoLock) ");
    d.validacao = QStringLiteral("Select ProcessoNumero,ProcessoDescricao from CRMHistoricoCtrlFinanceiro Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ProcessoNumero", "Processo"}, {"ProcessoDescricao", "Descrição"}});
    return d;
}

} // namespace pesquisa_crm

WD_MEMBRO_DEFINIDO(CRMAssuntos, pesquisa_crm::tabela("CRMTabAssuntos", 3, "Assunto Inexistente"))
WD_MEMBRO_DEFINIDO(CRMNiveisImportancia, pesquisa_crm::tabela("CRMTabNiveisImportancia", 3, "Nível de Importância Inexistente"))
WD_MEMBRO_DEFINIDO(CRMSituacoes, pesquisa_crm::tabela("CRMTabSituacoes", 3, "Situação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMNiveisUrgencia, pesquisa_crm::tabela("CRMTabNiveisUrgencia", 3, "Nível de Urgência Inexistente"))
WD_MEMBRO_DEFINIDO(CRMLocalizacoes, pesquisa_crm::tabela("CRMTabLocGeo", 3, "Localização Geográfica Inexistente"))
WD_MEMBRO_DEFINIDO(CRMZonas, pesquisa_crm::tabela("CRMTabZonas", 3, "Zona Inexistente"))
WD_MEMBRO_DEFINIDO(CRMOportunidadeNegocio, pesquisa_crm::tabela("CRMTabOportunidadeNeg", 3, "Opotunidade de Negócio Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabGrandesAgrup, pesquisa_crm::tabela("CRMTabGrandesAgrup", 3, "Grande Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabMediosAgrup, pesquisa_crm::tabela("CRMTabMediosAgrup", 3, "Médio Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabPequenosAgrup, pesquisa_crm::tabela("CRMTabPequenosAgrup", 3, "Pequeno Agrupamento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMCargos, pesquisa_crm::tabela("CRMTabCargos", 3, "Cargo Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabRelaEntEmp, pesquisa_crm::tabela("CRMTabRelaEntEmp", 3, "Relação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabClassifica, pesquisa_crm::tabela("CRMTabClassifica", 3, "Nível de Classificação Inexistente"))
WD_MEMBRO_DEFINIDO(CRMTabAccoesComerciais, pesquisa_crm::tabela("CRMTabAccoesComerciais", 3, "Acção Comercial Inexistente"))
WD_MEMBRO_DEFINIDO(CRMConfDocs, pesquisa_crm::tabela("CRMConfDoc", 5, "Documento Inexistente"))
WD_MEMBRO_DEFINIDO(CRMEntidade, pesquisa_crm::entidades())
WD_MEMBRO_DEFINIDO(CRMProcessosCtrlFinanceiro, pesquisa_crm::processos())

} // namespace wd::lookups
