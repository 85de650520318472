#include "lookups/ligacao_contabilidade.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/sql_quote.h"
#include "rules/ravo/ravo.h"

namespace wd::lookups {

ChamadaPesquisa::LigacaoPropria ligacaoContabilidade(bool blnConfig, bool blnSNC)
{
    return {[blnConfig, blnSNC](ado::Connection &conn) {
                ado::Connection parametros;
                return gRavo().Abre_Connexao_Contabilidade(conn, blnConfig, 30, blnSNC, false, parametros);
            },
            true};
}

namespace pesquisa_contabilidade {

DefinicaoPesquisa tabela(const char *nome, PreparacaoCodigo preparacao, const char *mensagem)
{
    return tabelaDeOutraBase(QString::fromLatin1(nome), std::move(preparacao), QString::fromUtf8(mensagem));
}

// Accounts: dots taken off, matched on either code, shown by ContaCP.
DefinicaoPesquisa contas()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("Contas");
    d.colunaCodigo = d.campoCodigo = d.campoDefeito = QStringLiteral("ContaCP");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Titulo");
    d.colunasLista = QStringLiteral("Conta (C.P.),2000/Título,5600/Tipo,800,C/");
    d.selectGrelha = QStringLiteral("Select ContaCP,Titulo,Tipo from Contas With (NoLock) ");
    d.validacao = QStringLiteral("Select ContaCP,Titulo from Contas Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"ContaCP", "Conta (C.P.)"}, {"Titulo", "Título"}, {"Tipo", "Tipo"}});
    d.preparacao = {PreparacaoCodigo::Modo::Regra, 0, &Ravo::TiraPontos, true, false, false};
    d.condicaoCodigo = [](const QString &conta) {
        const QString q = db::sqlQuote(conta);
        return QStringLiteral(" And (ContaCP=") + q + QStringLiteral(" Or ContaSP=") + q + QStringLiteral(") ");
    };
    d.mensagem = QStringLiteral("Conta Inexistente ou não pode ser movimentada!");
    return d;
}

void executa(const DefinicaoPesquisa &d, bool blnConfig, QWidget *TXTtext, QWidget *lblLabel, bool &Mostra_Browse,
             QString &strSQL_Adicional, const QString &strDefault_Label, bool blnSNC, const QString &condicao = {})
{
    ChamadaPesquisa chamada(TXTtext, lblLabel, Mostra_Browse, strSQL_Adicional, strDefault_Label);
    chamada.condicaoEntidade = condicao;
    chamada.ligacaoPropria = ligacaoContabilidade(blnConfig, blnSNC);
    executaPesquisa(d, chamada);
}

} // namespace pesquisa_contabilidade

void PesquisaTabelas::Contas_Contabilidade(bool blnSoContasMov, QWidget *TXTtext, QWidget *lblLabel,
                                           MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                           const QString &strDefault_Label, bool blnSNC)
{
    static const DefinicaoPesquisa d = pesquisa_contabilidade::contas();
    pesquisa_contabilidade::executa(d, false, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label,
                                    blnSNC, blnSoContasMov ? QStringLiteral(" and  tipo='M' ") : QString());
}

#define WD_CONTABILIDADE(membro, config, definicao)                                                                \
    void PesquisaTabelas::membro(QWidget *TXTtext, QWidget *lblLabel, MostraBrowse Mostra_Browse,                  \
                                 SqlAdicional strSQL_Adicional, const QString &strDefault_Label, bool blnSNC)      \
    {                                                                                                              \
        static const DefinicaoPesquisa d = definicao;                                                              \
        pesquisa_contabilidade::executa(d, config, TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional,           \
                                        strDefault_Label, blnSNC);                                                 \
    }

WD_CONTABILIDADE(Diarios_Contabilidade, true, pesquisa_contabilidade::tabela("Diarios", zerar(5), "Diário Inexistente"))
WD_CONTABILIDADE(Codigos_IVA_Contabilidade, false,
                 pesquisa_contabilidade::tabela("CodigosIVA", zerar(4), "Código de IVA Inexistente"))
WD_CONTABILIDADE(CentrosCusto_Contabilidade, false,
                 pesquisa_contabilidade::tabela("CentrosCusto", zerar(3), "Centro de Custo Inexistente"))
WD_CONTABILIDADE(Situacoes_Contabilidade, true,
                 pesquisa_contabilidade::tabela("Situacao", comoEscrito(true, true), "Situação Inexistente"))

#undef WD_CONTABILIDADE

} // namespace wd::lookups
