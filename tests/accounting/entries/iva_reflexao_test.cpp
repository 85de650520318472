// The VAT split of a branch at four decimals: included through floating
// point brought to money, fuel rates keeping the non-deductible VAT on the
// branch, excluded on top rounded to two decimals.

#include "accounting/entries/iva_reflexao.h"

#include "accounting/reflexao_fixture.h"

namespace wd::test {
namespace iva_reflexao_test {

using accounting::divideIvaReflexao;
using accounting::TaxaIvaRamo;

TEST(IvaReflexao, TheSplitOfABranchsValueAtFourDecimals)
{
    parametrosReflexao();
    struct Caso {
        const char *nome;
        const char *valor;
        const char *taxa;
        bool incluido, combustivel;
        const char *valImposto;
        const char *ramo, *iva;
    };
    // Computed apart with Python (the double quotient's exact value brought
    // to four decimals, halves to even; decimal arithmetic for the rest).
    const Caso casos[] = {
        {"incluído 123 a 23", "123", "23", true, false, "0", "100", "23"},
        {"incluído 100 a 23", "100", "23", true, false, "0", "81.3008", "18.6992"},
        {"incluído 12.50 a 5", "12.5", "5", true, false, "0", "11.9048", "0.5952"},
        {"combustível 50 % dedutível", "123", "23", true, true, "50", "111.5", "11.5"},
        {"combustível 0 % dedutível", "123", "23", true, true, "0", "123", "0"},
        {"excluído 100 a 23", "100", "23", false, false, "0", "100", "23"},
        {"excluído 12.50 a 5: 0.625 para 0.63", "12.5", "5", false, false, "0", "12.5", "0.63"},
        {"excluído negativo: -0.625 para -0.63", "-12.5", "5", false, false, "0", "-12.5", "-0.63"},
        {"excluído em combustível: o IVA todo", "100", "23", false, true, "50", "100", "23"},
        {"taxa 0", "100", "0", true, false, "0", "100", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        TaxaIvaRamo t;
        t.taxa = dinheiro(c.taxa);
        t.incluido = c.incluido;
        t.combustivel = c.combustivel;
        t.valImposto = dinheiro(c.valImposto);
        const accounting::DivisaoIva d = divideIvaReflexao(dinheiro(c.valor), t);
        EXPECT_EQ(d.valor, dinheiro(c.ramo));
        EXPECT_EQ(d.iva, dinheiro(c.iva));
    }
}

} // namespace iva_reflexao_test
} // namespace wd::test
