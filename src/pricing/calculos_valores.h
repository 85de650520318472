#pragma once

#include "platform/runtime/currency.h"

#include <QString>

namespace wd::pricing {

// The money steps of a document line and total as separate calls: cascading
// discounts, the VAT of an incidence and the rounding of goods, discount, VAT
// and grand total by the customer's ("C...") or supplier's ("F...", either
// letter case) settings. No state; reads go to gConnEmpresa. Nothing is
// caught: a failed read, an entity kind other than C or F, a Null setting
// and an amount beyond the money range raise.
class Calculos_Valores {
public:
    // d1 = I × p1 / 100, d2 = (I − d1) × p2 / 100, d3 = (I − d1 − d2) × p3 / 100,
    // each product in double made money; their sum.
    Currency Calcula_Valor_Desconto(Currency curIncidencia, Currency curDesc1, Currency curDesc2,
                                    Currency curDesc3) const;
    // I × rate / 100; the rate of a VAT code that TabIva holds replaces curTaxa
    // (written back), else curTaxa is used as it came.
    Currency Calcula_Valor_IVA(Currency curIncidencia, const QString &strCodigoIVA, Currency &curTaxa) const;

    // The value by the entity's decimals and mode of the level; 0 (not the
    // value) for an entity the table does not hold.
    Currency Arredonda_Linha_Iliquido(const QString &strCliFor, const QString &strTerceiro,
                                      Currency curValorIliquido) const;
    Currency Arredonda_Total_Iliquido(const QString &strCliFor, const QString &strTerceiro,
                                      Currency curValorIliquido) const;
    Currency Arredonda_Linha_Desconto(const QString &strCliFor, const QString &strTerceiro,
                                      Currency curValorDesconto) const;
    Currency Arredonda_Total_Desconto(const QString &strCliFor, const QString &strTerceiro,
                                      Currency curValorDesconto) const;
    Currency Arredonda_Linha_IVA(const QString &strCliFor, const QString &strTerceiro, Currency curValorIVA) const;
    Currency Arredonda_Total_IVA(const QString &strCliFor, const QString &strTerceiro, Currency curValorIVA) const;
    Currency Arredonda_Total_GERAL(const QString &strCliFor, const QString &strTerceiro, Currency curValorTotal) const;
};

} // namespace wd::pricing
