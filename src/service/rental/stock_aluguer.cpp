/*
 * Computes a product's rental stock as the sum of signed quantities in MovAluguerProdutos,
 * optionally up to a moment and for one Polo. Blank filters are left out, so the widest call
 * covers the whole table for that product. NoLock lets the sum include rows that other
 * transactions have not committed yet.
 */
#include "service/rental/movimentos.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd::service::Aluguer {

Currency StockAluguerProduto(const QString &strProduto, const QString &strData, const QString &strHora,
                             const QString &strPolo)
{
    // The tests look at the trimmed arguments; the texts compared are the
    // arguments as given.
    QString sql = QStringLiteral("Select MValor=IsNull(Sum(Quantidade*Sinal),0) from MovAluguerProdutos With (NoLock) "
                                 "Where Produto=")
                  + db::sqlQuote(strProduto) + u' ';
    const bool comData = !strData.trimmed().isEmpty();
    const bool comHora = !strHora.trimmed().isEmpty();
    // Date and hour are joined so that the day decides first: with a limit of 10:00 today,
    // yesterday's 18:00 movement still counts, which two separate conditions would drop. As text
    // this orders correctly just with year-first, fixed-width values.
    if (comData && comHora)
        sql += QStringLiteral(" and Data+hORA<=") + db::sqlQuote(strData + strHora);
    else if (comData)
        sql += QStringLiteral(" and Data<=") + db::sqlQuote(strData);
    else if (comHora)
        sql += QStringLiteral(" and Hora<=") + db::sqlQuote(strHora);
    if (!strPolo.trimmed().isEmpty())
        sql += QStringLiteral(" and Polo=") + db::sqlQuote(strPolo);
    ado::Recordset rs = gConnEmpresa().Execute(sql);
    if (rs.Eof())
        return Currency();
    const Variant valor = rs(QStringLiteral("MValor")).Value();
    return valor.isNull() ? Currency() : valor.toCurrency();
}

} // namespace wd::service::Aluguer
