#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::pricing {

// The financial discount of a customer document being closed, over its lines
// of this user selected for the closing (SelecFecha 1). The first source with
// any row decides for every customer: the tiers by customer and product
// classes (a line counts once per tier it matches), else the table by customer
// and product, else the customer's own DescontoFinanceiroPERC on curBase,
// which then also goes into curPercentagem (0 otherwise). The discount is
// rounded by the customer's document-discount setting (level 8, the company's
// decimals at most). A connection not set is opened into Conn (once more when
// the first attempt fails) and left open for the caller. A database error
// raises, so that the closing rolls back instead of writing a partial discount.
void Aplica_Descontos_Financeiros(const QString &strCliente, const QString &strTipo, const QString &strNumero,
                                  const QString &strAno, Currency &curPercentagem, Currency &curDescontoFinanceiro,
                                  Currency curBase, ado::Connection &Conn);

} // namespace wd::pricing
