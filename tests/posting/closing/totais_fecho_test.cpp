// The working set of a closing: slots by first appearance, the fifth code, the
// VAT formula, IRS, the warehouse rule and the roundings.

#include "fecho_cliente_fixture.h"

#include "posting/closing/totais_fecho.h"

namespace wd::test {
namespace {

// Feeds hand-made lines to a TotaisFecho and checks its public values. The calls go in one order:
// adicionaLinha for each line, then terminaEscaloes for the slots, then totaisDocumento for the
// document.
class TotaisFechoTest : public FechoClienteTest {
protected:
    posting::TotaisFecho totais(int formulaIVA = 0, const QString &armazem = {})
    {
        return posting::TotaisFecho(QStringLiteral("C"), QStringLiteral("C1"), QStringLiteral("GTS"),
                                    QStringLiteral("2024"), armazem, formulaIVA, m_conn);
    }
    // Amounts are given as text and turned into Currency by c(), so a case such as 100.004 is not
    // written as a floating-point literal.
    static posting::LinhaTotaisFecho l(const char *codigo, const char *valor, const char *taxa = "23",
                                       const char *desconto = "0", const char *iva = "0", const char *armazem = "001")
    {
        posting::LinhaTotaisFecho r;
        r.IvaTabela = QString::fromLatin1(codigo);
        r.ValorIliq = c(valor);
        r.IvaTaxa = c(taxa);
        r.TotalDesconto = c(desconto);
        r.ValorIva = c(iva);
        r.Armazem = QString::fromLatin1(armazem);
        r.Codigo = QStringLiteral("P001");
        return r;
    }
};

TEST_F(TotaisFechoTest, SlotsKeepTheOrderOfFirstAppearanceAndAFifthCodeStops)
{
    posting::TotaisFecho t = totais();
    // Only four codes are distinct; the second A adds to slot 0, giving 10 + 10 = 20.
    for (const char *codigo : {"A", "B", "A", "C", "D"})
        EXPECT_FALSE(t.adicionaLinha(l(codigo, "10")));
    EXPECT_EQ(t.strTabIva[0], QStringLiteral("A"));
    EXPECT_EQ(t.strTabIva[1], QStringLiteral("B"));
    EXPECT_EQ(t.strTabIva[2], QStringLiteral("C"));
    EXPECT_EQ(t.strTabIva[3], QStringLiteral("D"));
    EXPECT_EQ(t.curValor[0], c("20"));
    posting::LinhaTotaisFecho quinta = l("E", "5");
    quinta.ValorIRS = c("1");
    // True tells the caller that a fifth code came up. The code is still noted in strTabIva[4],
    // but the line's IRS of 1 is not added.
    EXPECT_TRUE(t.adicionaLinha(quinta));
    EXPECT_EQ(t.strTabIva[4], QStringLiteral("E"));
    EXPECT_EQ(t.curValorIRS, Currency()) << "the fifth line's IRS is not taken";
}

TEST_F(TotaisFechoTest, OneCodeWithTwoRatesSharesASlotWithTheFirstRate)
{
    posting::TotaisFecho t = totais();
    t.adicionaLinha(l("N", "10", "23"));
    // The slot is found by code alone, so the rate 13 gives way to 23 and the values add up to 15.
    t.adicionaLinha(l("N", "5", "13"));
    EXPECT_EQ(t.curTaxIva[0], c("23"));
    EXPECT_EQ(t.curValor[0], c("15"));
    EXPECT_TRUE(t.strTabIva[1].isEmpty());
}

TEST_F(TotaisFechoTest, ALineWithoutACodeTakesASlotOfItsOwn)
{
    posting::TotaisFecho t = totais();
    t.adicionaLinha(l("", "7", "0"));
    t.adicionaLinha(l("N", "10"));
    // Lines without a code share the slot the first of them took: 7 + 3 = 10, ahead of N.
    t.adicionaLinha(l("", "3", "0"));
    EXPECT_EQ(t.strTabIva[0], QString());
    EXPECT_EQ(t.curValor[0], c("10"));
    EXPECT_EQ(t.strTabIva[1], QStringLiteral("N"));
    EXPECT_EQ(t.curValor[1], c("10"));
}

TEST_F(TotaisFechoTest, RoundingOfSlotsAndTotalsWithAndWithoutTheVatFormula)
{
    struct Caso {
        int formula;
        const char *ivaLinha;
        const char *ivaEscalao;
        const char *totalIva;
    };
    // With formula 1 the slot's VAT follows from its amounts, (100 - 10) x 23% = 20.7, while the
    // line's 30 goes to the total. With formula 0 the line's 20.704 is used and rounded to 20.7 in
    // both.
    for (const Caso &k : {Caso{1, "30", "20.7", "30"}, Caso{0, "20.704", "20.7", "20.7"}}) {
        posting::TotaisFecho t = totais(k.formula);
        t.adicionaLinha(l("N", "100.004", "23", "10", k.ivaLinha));
        t.terminaEscaloes();
        EXPECT_EQ(t.curValor[0], c("100")) << k.formula;
        EXPECT_EQ(t.curDesconto[0], c("10"));
        EXPECT_EQ(t.curValIva[0], c(k.ivaEscalao)) << k.formula;
        EXPECT_EQ(t.curValor[2], Currency()) << "an empty slot rounds to zero";
        t.totaisDocumento();
        EXPECT_EQ(t.curTotalIva, c(k.totalIva)) << "the total VAT sums the lines' VAT";
        // Gives 100 - 10 + 30 = 120 with the formula and 100 - 10 + 20.7 = 110.7 without it.
        EXPECT_EQ(t.curTotalDoc, c("100") - c("10") + c(k.totalIva));
    }
}

TEST_F(TotaisFechoTest, IrsIsRoundedAndSubtractedOnlyWhenThere)
{
    posting::TotaisFecho t = totais();
    posting::LinhaTotaisFecho a = l("N", "100", "23", "0", "23");
    a.IncidIRS = c("100");
    a.ValorIRS = c("11.505");
    t.adicionaLinha(a);
    t.terminaEscaloes();
    // 11.505 rounds up to 11.51, and 100 + 23 - 11.51 = 111.49.
    EXPECT_EQ(t.curValorIRS, c("11.51"));
    EXPECT_EQ(t.curTotalDoc, c("111.49"));
    t.totaisDocumento();
    // The IRS must not come off a second time when the document totals follow.
    EXPECT_EQ(t.curTotalDoc, c("111.49"));
    EXPECT_EQ(t.curIncidIRS, c("100"));

    posting::TotaisFecho semIrs = totais();
    // The third decimal shows whether terminaEscaloes rounds the document total; without IRS it
    // does not.
    semIrs.adicionaLinha(l("N", "10.005", "23", "0", "0"));
    semIrs.terminaEscaloes();
    EXPECT_EQ(semIrs.curTotalDoc, c("10.005")) << "unrounded before the document totals";
}

TEST_F(TotaisFechoTest, TheWarehouseArgumentWinsElseTheLastLine)
{
    struct Caso {
        const char *argumento;
        const char *esperado;
    };
    for (const Caso &k : {Caso{"002", "002"}, Caso{"", "003"}}) {
        posting::TotaisFecho t = totais(0, QString::fromLatin1(k.argumento));
        // The lines carry 001 and then 003; with an empty argument the later line replaces the
        // earlier one.
        t.adicionaLinha(l("N", "1", "23", "0", "0", "001"));
        t.adicionaLinha(l("N", "1", "23", "0", "0", "003"));
        EXPECT_EQ(t.strArmazemDoc, QString::fromLatin1(k.esperado)) << k.argumento;
    }
}

TEST_F(TotaisFechoTest, TheFinancialDiscountBaseTakesTheRoundedSlotsAndOtherTaxes)
{
    posting::TotaisFecho t = totais();
    t.adicionaLinha(l("N", "100.006", "23", "10.004"));
    t.adicionaLinha(l("I", "50", "0", "0"));
    t.terminaEscaloes();
    t.totaisDocumento();
    // 100.01 - 10 + 50 = 140.01. Unrounded slots would give 140.002, so the case tells the two
    // apart.
    EXPECT_EQ(t.baseDescontoFinanceiro(), c("140.01"));
}

} // namespace
} // namespace wd::test
