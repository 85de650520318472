#include "lookups/ligacao_contabilidade.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

namespace wd::lookups {

namespace pesquisa_krv {

DefinicaoPesquisa tabela(const char *nome, PreparacaoCodigo preparacao, const char *mensagem)
{
    return tabelaQualificada(QString::fromLatin1(nome), std::move(preparacao), QString::fromUtf8(mensagem));
}

DefinicaoPesquisa terras()
{
    DefinicaoPesquisa d = tabela("KRV_TabTerras", zerar(5), "Terra Inexistente (KRV)");
    d.campos = camposPesquisa({{"KRV_TabTerras.Codigo", "Código"}, {"KRV_TabTerras.Descricao", "Descrição"}});
    return d;
}

// The contract's year is listed and searchable, and copied nowhere.
DefinicaoPesquisa contratos()
{
    DefinicaoPesquisa d = tabela("KRV_Contratos", zerar(10), "Contrato Inexistente (KRV)");
    d.colunasLista = QStringLiteral("Código,1200/Descrição,6000/Ano,1000,C/");
    d.selectGrelha = QStringLiteral("Select {distinct} KRV_Contratos.Codigo,KRV_Contratos.Descricao,KRV_Contratos.Ano "
                                    "from KRV_Contratos With (NoLock) {join}");
    d.campos = camposPesquisa({{"Codigo", "Código"}, {"Descricao", "Descrição"}, {"Ano", "Ano"}});
    return d;
}

void executa(const DefinicaoPesquisa &d, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
             QString &strSQL_Adicional, const QString &strDefault_Label, const QString &strInnerJoin,
             const QString &strDistinct, bool contabilidade)
{
    ChamadaPesquisa chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    chamada.strInnerJoin = strInnerJoin;
    chamada.strDistinct = strDistinct;
    if (contabilidade)
        chamada.ligacaoPropria = ligacaoContabilidade(false, true);
    executaPesquisa(d, chamada);
}

} // namespace pesquisa_krv

#define WD_KRV(membro, contabilidade, definicao)                                                                   \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label,                   \
                                 const QString &strInnerJoin, const QString &strDistinct)                          \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        pesquisa_krv::executa(d, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label,           \
                              strInnerJoin, strDistinct, contabilidade);                                           \
    }

WD_KRV(KRV_FamiliasMeios, false, pesquisa_krv::tabela("KRV_TabFamiliasMeios", comoEscrito(), "Família de Meio Inexistente (KRV)"))
WD_KRV(KRV_Departamentos, true, pesquisa_krv::tabela("KRV_TabDepartamentos", comoEscrito(), "Departamento Inexistente (KRV)"))
WD_KRV(KRV_Programas, true, pesquisa_krv::tabela("KRV_TabProgramas", comoEscrito(), "Programa Inexistente (KRV)"))
WD_KRV(KRV_Meios, false, pesquisa_krv::tabela("KRV_TabMeios", comoEscrito(), "Meio Inexistente (KRV)"))
WD_KRV(KRV_Zonas, false, pesquisa_krv::tabela("KRV_TabZonas", zerar(5), "Zona Inexistente (KRV)"))
WD_KRV(KRV_Freguesias, false, pesquisa_krv::tabela("KRV_TabFreguesias", zerar(5), "Freguesia Inexistente (KRV)"))
WD_KRV(KRV_Concelhos, false, pesquisa_krv::tabela("KRV_TabConcelhos", zerar(5), "Concelho Inexistente (KRV)"))
WD_KRV(KRV_TiposColheitas, false, pesquisa_krv::tabela("KRV_TabTiposColheitas", zerar(5), "Tipo de Colheita Inexistente (KRV)"))
WD_KRV(KRV_TiposSementeiras, false,
       pesquisa_krv::tabela("KRV_TabTiposSementeiras", zerar(5), "Tipo de Sementeira Inexistente (KRV)"))
WD_KRV(KRV_Encarregados, false, pesquisa_krv::tabela("KRV_TabEncarregados", zerar(5), "Encarregado Inexistente (KRV)"))
WD_KRV(KRV_Terras, false, pesquisa_krv::terras())
WD_KRV(KRV_TiposContratos, false, pesquisa_krv::tabela("KRV_TabTiposContratos", zerar(5), "Tipo de Contrato Inexistente (KRV)"))
WD_KRV(KRV_Contratos, false, pesquisa_krv::contratos())

#undef WD_KRV

} // namespace wd::lookups
