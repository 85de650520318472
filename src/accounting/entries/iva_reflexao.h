#pragma once

#include "platform/runtime/currency.h"

namespace wd::accounting {

// The VAT rate of a branch as its VAT code gives it (a code without a rate
// row reads as rate 0, VAT excluded, not fuel).
struct TaxaIvaRamo {
    Currency taxa;        // percent
    bool incluido = false;
    bool combustivel = false;
    Currency valImposto;  // the deductible percentage of a fuel rate's VAT
};

struct DivisaoIva {
    Currency valor; // what stays on the branch
    Currency iva;   // what goes to its VAT row
};

// VAT included: the base in floating point brought to money (halves to
// even), the VAT the rest; a fuel rate keeps the part of the VAT that is not
// deductible on the branch. Four decimals each, nothing rounded further.
// VAT excluded: the VAT on top (rounded by ArredondaValor to the VAT
// decimals, halves away from zero), the branch unchanged, fuel not looked at.
DivisaoIva divideIvaReflexao(Currency valor, const TaxaIvaRamo &taxa);

} // namespace wd::accounting
