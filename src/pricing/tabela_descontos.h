#pragma once

#include "platform/runtime/currency.h"

#include <QString>

namespace wd::pricing {

// Tabled discounts: when the user's discount rule is exactly "T" and both the
// customer and the product carry a discount code, the three discounts become
// the triple of the code whose cascade takes less off (the product's on a
// tie); a code without a TabDescontosTabelados row counts as no discount.
// Otherwise the discounts are left as they are. Reads run on a connection
// of its own; errors go to the caller.
void GET_DescontosTabelados(const QString &strCliente, const QString &strProduto, Currency &curDesconto1,
                            Currency &curDesconto2, Currency &curDesconto3);

// Tier discounts: zero first; for a customer ("C") the first tier of the
// customer's class, the product's discount code and the movement type whose
// price band holds the price; for a supplier ("F") the triple of the
// product's discount code. Reads run on gConnEmpresa; errors go to the caller.
void GET_DescontosPatamares(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                            Currency curPreco, const QString &strTipoMov, Currency &curDesconto1,
                            Currency &curDesconto2, Currency &curDesconto3);

// Gives the business rules these discounts; start-up calls it once.
void instalaTabelaDescontos();

} // namespace wd::pricing
