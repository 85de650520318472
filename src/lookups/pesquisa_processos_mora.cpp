#include "core/ediv/ediv.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"

#include <QVariant>
#include <QWidget>

namespace wd::lookups {

namespace pesquisa_processos_mora {

// One process may span rows; the distinct code, description and date are read.
DefinicaoPesquisa definicao()
{
    DefinicaoPesquisa d;
    d.tabela = QStringLiteral("ProcessoDocsMora");
    d.colunaCodigo = d.colunaCondicao = d.campoCodigo = d.campoDefeito = QStringLiteral("Processo");
    d.colunaDescricao = d.campoBarra = QStringLiteral("Observa");
    d.colunasLista = QStringLiteral("Processo,1200/Descrição,6000/Dt. Referência,1000,C,Data/");
    d.selectGrelha = QStringLiteral("Select distinct Processo,Observa,DataFinal from ProcessoDocsMora  With (NoLock) ");
    d.validacao = QStringLiteral("Select distinct Processo,Observa,DataFinal from ProcessoDocsMora  Where NumRegisto>0 ");
    d.campos = camposPesquisa({{"Processo", "Processo"}, {"Observa", "Descrição"}, {"DataFinal", ""}});
    d.preparacao = zerar(10);
    d.mensagem = QStringLiteral("Processo de Moras Inexistente");
    return d;
}

// The date control's Conteudo ("dd-mm-yyyy"); a null control takes nothing.
void mudaData(QWidget *data, const QString &texto)
{
    if (data)
        data->setProperty("Conteudo", texto);
}

} // namespace pesquisa_processos_mora

void PesquisaTabelas::ProcessosMora(QWidget *TXTtext, QWidget *lblLabel, QWidget *EdatDAATAA,
                                    MostraBrowse Mostra_Browse, SqlAdicional strSQL_Adicional,
                                    const QString &strDefault_Label)
{
    using pesquisa_processos_mora::mudaData;
    static const DefinicaoPesquisa d = pesquisa_processos_mora::definicao();
    ChamadaPesquisa chamada(TXTtext, lblLabel, *Mostra_Browse, *strSQL_Adicional, strDefault_Label);
    chamada.alvos.aposGrelha = [EdatDAATAA](const QList<Variant> &arr) {
        mudaData(EdatDAATAA, arr.value(3).toStringOrEmpty());
    };
    // A Null date leaves the control as it was; so does a check that could not run.
    chamada.alvos.aposValidacao = [EdatDAATAA](FimValidacao fim, const ado::Recordset *linha) {
        if (fim == FimValidacao::Vazio || fim == FimValidacao::Inexistente)
            mudaData(EdatDAATAA, QString());
        else if (fim == FimValidacao::Encontrado) {
            if (const auto data = valorDaLinha(linha, QStringLiteral("DataFinal")))
                mudaData(EdatDAATAA, gEDiv().GData(data->toStringOrEmpty()));
        }
    };
    executaPesquisa(d, chamada);
}

} // namespace wd::lookups
