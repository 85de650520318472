/*
 * Splits a branch's amount into the part it keeps and the part for its VAT row.
 */
#include "accounting/entries/iva_reflexao.h"

#include "accounting/templates/valores_reflexao.h"

namespace wd::accounting {

DivisaoIva divideIvaReflexao(Currency valor, const TaxaIvaRamo &taxa)
{
    if (!taxa.incluido)
        return {valor, arredondaIvaReflexao(percentagemReflexao(valor, taxa.taxa))};
    const Currency base = Currency::fromDouble(valor.toDouble() / (1.0 + taxa.taxa.toDouble() / 100.0));
    // Taken as the remainder, so both parts always add up to valor.
    const Currency iva = valor - base;
    if (!taxa.combustivel)
        return {base, iva};
    // 123 at 23% included, half deductible: VAT row 11.50, branch 111.50.
    const Currency dedutivel = percentagemReflexao(iva, taxa.valImposto);
    return {base + (iva - dedutivel), dedutivel};
}

} // namespace wd::accounting
