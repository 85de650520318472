#include "core/schema/vista_emails.h"
#include "core/session/session_state.h"
#include "lookups/lookup_engine.h"
#include "lookups/pesquisa_tabelas.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/run_time.h"
#include "platform/runtime/rt_error.h"
#include "ui/search/wpesquisa_nova.h"

namespace wd::lookups {

namespace pesquisa_observacoes_mails {

// A browse whose element 2 fills the box; failures are passed over.
void grelhaParaCaixa(QWidget *caixa, const QString &campo, const QString &colunas, const QString &tabela,
                     const QString &select, const QString &condicao, const QList<QStringList> &campos)
{
    QList<Variant> &arr = gPesquisaTabelas().arrRetornoPesquisa;
    try {
        forms::global<ui::WPesquisaNOVA>().Pesquisa(QString(), campo, colunas, tabela, select, condicao,
                                                    QStringLiteral(" Order by ") + campo, campos, arr);
    } catch (const RtError &) {
    }
    mudaTexto(caixa, arr.value(2).toStringOrEmpty());
    forms::doEvents();
    if (caixa)
        caixa->setFocus();
}

} // namespace pesquisa_observacoes_mails

void PesquisaTabelas::Observacoes_str(QWidget *ObservaText, bool)
{
    static const QList<QStringList> campos = camposPesquisa({{"Codigo", "Código"}, {"Observa", "Descrição"}});
    pesquisa_observacoes_mails::grelhaParaCaixa(ObservaText, QStringLiteral("Codigo"), listaCodigoDescricao(),
                                                QStringLiteral("HistoricoOBS"),
                                                QStringLiteral("Select Codigo,Observa from HistoricoOBS With (NoLock) "),
                                                QString(), campos);
}

void PesquisaTabelas::Mails(QWidget *TXTtext, SqlAdicional strSQL_Adicional)
{
    static const QList<QStringList> campos = camposPesquisa({{"Entidade", "Entidade"}, {"Email", "Email"}});
    // The view is made when missing; nothing drops it.
    criaVistaEmails(gConnEmpresa());
    pesquisa_observacoes_mails::grelhaParaCaixa(TXTtext, QStringLiteral("Entidade"),
                                                QStringLiteral("Entidade,4150/Mail,4100/"), QStringLiteral("TEMP_Emails"),
                                                QStringLiteral("Select * from TEMP_Emails With (NoLock) "),
                                                *strSQL_Adicional, campos);
}

void PesquisaTabelas::Diversos(PorReferencia<QString> strChavePesquisa, const QString &strCampoPesquisa,
                               const QString &strLVWCampos, const QString &strTabelaBase_, const QString &strSelect_,
                               const QString &strWhereBase_, const QString &strOrder_,
                               const QList<QStringList> &strCampos_, QList<Variant> &varRetorno,
                               const ado::Connection *ConnLigacao_, const QString &strFormCaption)
{
    QString &chave = *strChavePesquisa;
    if (chave.startsWith(QLatin1Char('\\')) || chave.startsWith(QLatin1Char('/')))
        chave = chave.mid(1, 1000);
    // A failure before the grid returns reaches the caller.
    forms::global<ui::WPesquisaNOVA>().Pesquisa(chave, strCampoPesquisa, strLVWCampos, strTabelaBase_, strSelect_,
                                                strWhereBase_, strOrder_, strCampos_, varRetorno, ConnLigacao_,
                                                strFormCaption, false);
}

} // namespace wd::lookups
