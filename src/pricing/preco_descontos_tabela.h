#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::pricing {

// The row of TabDescontos that holds for the customer, the product and the
// warehouse (its code + ";" found in the row's list) at the date (any text
// EDiv.PData reads) and hour (blank: now), for the movement type when one is
// given (found anywhere in the row's list, or a row without types): of the
// rows whose period and time window hold, and whose minimum stock the
// product has in the warehouse, the one with the shortest period (the later
// start among equal ones); a row without period only when none holds, or
// first of all when ParamGeral.TabDescontosMandaDataVazia is "1".
// strFlag: "S" when the row granted something, else "N", followed by the
// row's validity "dd-mm/dd-mm-yyyy" ("/" without period). strModo: the row's
// "P" (price), "D" (discounts) or "T" (both), else empty; strNumeroPreco the
// product's sale price number the price came from. An output the row does
// not grant keeps the caller's value. A connection not set becomes
// gConnEmpresa in the caller's variable; one that is closed ends the call at
// once (the flag as the caller set it). Nothing is shown or raised.
void Calcula_Preco_Descontos_Tabela(const QString &strCliente, const QString &strProduto,
                                    const QString &strArmazem, const QString &strData, QString &strFlag,
                                    Currency &curPreco, Currency &curDesconto1, Currency &curDesconto2,
                                    Currency &curDesconto3, QString &strModo, QString &strNumeroPreco,
                                    const QString &strTipoMov, const QString &strHora, ado::Connection &Conn,
                                    qint16 &intDescontoValor);

// The candidates read per customer, product and warehouse (a 16-bit count).
inline constexpr int MaximoCandidatosTabDescontos = 32767;

} // namespace wd::pricing
