#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_reads.h"

#include "core/errors/information_box.h"
#include "core/session/session_state.h"
#include "core/text/vb_text.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "ui/dialogs/msg_box.h"

namespace wd {

namespace ravo_cash_float {

// The float entry in force for the till on the date: the latest dated on
// or before it, the later row of a day.
QList<Variant> entryInForce(const QString &columns, const QString &caixa, const QString &data)
{
    return ravo_reads::firstRow(QStringLiteral("Select Top 1 ") + columns
                                    + QStringLiteral(" from MovFundoManeio With (NoLock) where Caixa=")
                                    + db::sqlQuote(caixa) + QStringLiteral(" and Data<=") + db::sqlQuote(data)
                                    + QStringLiteral(" Order by Data DESC,NumRegisto DESC"),
                                gConnEmpresa());
}

QString missingFloatText(const QString &caixa)
{
    const QString first =
        text::isBlank(caixa)
            ? QString::fromUtf8("Detectou-se que ainda não se encontra definido nenhum montante de fundo de maneio "
                                "para alguns caixas.")
            : QString::fromUtf8("Detectou-se que ainda não se encontra definido nenhum montante de fundo de maneio "
                                "para o caixa ")
                  + caixa + QLatin1Char('.');
    return first + QStringLiteral("\r\n")
           + QString::fromUtf8("Esta definição permite que seja apresentado um valor fixo de fundo de maneio nos "
                               "diários com referência a caixa.")
           + QStringLiteral("\r\n")
           + QString::fromUtf8("Para alterar esta definição ou introduzir o novo montante de fundo de maneio, pode "
                               "utilizar a opção disponível ")
           + QStringLiteral("\r\n")
           + QString::fromUtf8("nos diários de caixa ou na ficha dos caixas, que se encontra disponível no menu "
                               "Caixa do WPravenor.");
}

} // namespace ravo_cash_float

Variant Ravo::FundoManeio_VerificacaoPorCaixa(const QString &strCaixa)
{
    using namespace ravo_cash_float;
    const QString condition =
        text::isBlank(strCaixa) ? QString() : QStringLiteral(" Where Codigo=") + db::sqlQuote(strCaixa);
    const QList<QList<Variant>> caixas = ravo_reads::allRows(
        QStringLiteral("Select Codigo from Caixas With (NoLock) ") + condition + QStringLiteral(" order by Codigo"),
        gConnEmpresa());
    const ado::Connection company = gConnEmpresa();
    const auto lacksFloat = [&](const QString &caixa) {
        QString contador;
        return ContaRegistos_lng(QStringLiteral("MovFundoManeio"), contador,
                                 QStringLiteral(" and Caixa=") + db::sqlQuote(caixa), &company)
               == 0;
    };
    constexpr int notAsked = -1;
    int answer = notAsked;
    for (const QList<Variant> &row : caixas) {
        const QString caixa = row[0].toStringOrEmpty();
        if (answer == notAsked && lacksFloat(caixa)) {
            InformationRequest info;
            info.strMensagem = missingFloatText(strCaixa);
            info.strAlinhamentoTexto_E_C_D = QStringLiteral("E");
            info.strCaptionForm = QStringLiteral("CONTROLO DO FUNDO DE MANEIO");
            showInformation(info);
            answer = frmMsgBox::Mensagem_int(QStringLiteral("Pretende utilizar esta funcionalidade?"), 0,
                                             QStringLiteral("&Sim"), QString::fromUtf8("&Não"), true);
        }
        if (!lacksFloat(caixa))
            continue;
        if (answer == 1 && m_janelaFundoManeio.CriarRegistoPrimeiraVez)
            m_janelaFundoManeio.CriarRegistoPrimeiraVez(caixa);
        else if (answer == 2 && m_janelaFundoManeio.CriarRegistoPrimeiraVez_SemInterface)
            m_janelaFundoManeio.CriarRegistoPrimeiraVez_SemInterface(caixa);
    }
    return {};
}

bool Ravo::FundoManeio_Controlo(const QString &strCaixa, const QString &strPDataRef)
{
    const QList<Variant> row = ravo_cash_float::entryInForce(QStringLiteral("ConsiderarFM"), strCaixa, strPDataRef);
    return !row.isEmpty() && ravo_reads::flagOn(row[0]);
}

Currency Ravo::FundoManeio_Valor(const QString &strCaixa, const QString &strPDataRef)
{
    const QList<Variant> row =
        ravo_cash_float::entryInForce(QStringLiteral("ConsiderarFM,FundoManeio"), strCaixa, strPDataRef);
    if (row.isEmpty() || !ravo_reads::flagOn(row[0]) || row[1].isNull())
        return {};
    return row[1].toCurrency();
}

} // namespace wd
