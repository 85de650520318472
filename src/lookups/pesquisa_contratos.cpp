#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/db/ado/recordset.h"

namespace wd::lookups {

namespace pesquisa_contratos {

// A table of the contracts module listed with distinct rows.
DefinicaoPesquisa distinta(const char *nome, const char *mensagem)
{
    const QString t = QString::fromLatin1(nome);
    DefinicaoPesquisa d = tabelaDeCodigos(t, QStringLiteral(" "), zerar(4), QString::fromUtf8(mensagem));
    d.selectGrelha = QStringLiteral("Select Distinct Codigo,Descricao from ") + t + QStringLiteral(" With (NoLock) ");
    d.validacao = QStringLiteral("Select Distinct Codigo,Descricao from ") + t + QStringLiteral(" Where NumRegisto>0 ");
    return d;
}

// The processes: the subject stands for the description; with no prefix
// the grid searches and orders by process and revision.
DefinicaoPesquisa processos()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("PRVMovContratos");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = QStringLiteral("Processo");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Assunto");
    d.campoDefeito = QStringLiteral("Processo,Revisao");
    d.elementoDescricao = 3;
    d.colunasLista = QStringLiteral("Processo,1200/Revisão,1000/Assunto,6000/");
    d.selectGrelha = QStringLiteral("Select Processo,Revisao,Assunto from PRVMovContratos With (NoLock) ");
    d.validacao = QStringLiteral("Select Processo,Revisao,Assunto from PRVMovContratos Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Processo", "Processo"}, {"Revisao", "Revisão"}, {"Assunto", "Assunto"}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Orçamento Inexistente");
    return d;
}

} // namespace pesquisa_contratos

void PesquisaTabelas::PRV_MovContratos(QWidget *txtProcesso, QWidget *txtRevisao, Variant &varAssunto,
                                       MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                       const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_contratos::processos();
    ChamadaPesquisa chamada(txtProcesso, nullptr, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.etiquetaValor = &varAssunto;
    chamada.alvos.aposGrelha = [txtRevisao](const QList<Variant> &arr) {
        mudaTexto(txtRevisao, arr.value(2).toStringOrEmpty());
    };
    chamada.alvos.aposValidacao = [txtRevisao](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Encontrado) {
            if (const std::optional<Variant> revisao = valorDaLinha(linha, QStringLiteral("Revisao")))
                mudaTexto(txtRevisao, revisao->toStringOrEmpty());
        } else if (fim != FimValidacao::Falhou) {
            mudaTexto(txtRevisao, QString()); // emptied with the process
        }
    };
    executaPesquisa(d, chamada);
}

WD_MEMBRO_DEFINIDO(PRV_Clausulas, pesquisa_contratos::distinta("PRVTabClausulas", "Cláusula Inexistente"))

void PesquisaTabelas::PRV_ModelosPRINT(QWidget *TXTtext, Variant &lblLabel, MostraBrowse Mostra_Browse,
                                       SqlAdicional strSQL_Adicional, const QString &strDefault_Label)
{
    static const DefinicaoPesquisa d = pesquisa_contratos::distinta("PRVTabModelosPrint", "Modelo Inexistente");
    ChamadaPesquisa chamada(TXTtext, nullptr, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.etiquetaValor = &lblLabel;
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
