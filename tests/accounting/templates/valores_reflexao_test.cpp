// The money of the spreading: value × percentage ÷ 100 exact, the quotient
// once to four decimals (halves to even); the side of a branch by its code.

#include "accounting/templates/valores_reflexao.h"

#include "platform/runtime/rt_error.h"
#include "accounting/reflexao_fixture.h"

#include <gtest/gtest.h>

namespace wd::accounting {
namespace valores_reflexao_test {

using wd::test::dinheiro;

TEST(ValoresReflexao, PercentageIsExactAndBroughtToFourDecimalsOnce)
{
    wd::test::parametrosReflexao();
    struct Caso {
        const char *valor, *percentagem, *esperado, *arredondado;
    };
    // Vectors from Python's decimal module (ROUND_HALF_EVEN, then HALF_UP to 2).
    const Caso casos[] = {
        {"100.01", "33.33", "33.3333", "33.33"},
        {"10.01", "50", "5.005", "5.01"},
        {"-10.01", "50", "-5.005", "-5.01"},
        // 0.0001495: one rounding gives 0.0001, the product rounded first 0.0002.
        {"0.0299", "0.5", "0.0001", "0"},
        {"12.5", "5", "0.625", "0.63"},
        {"0.0001", "50", "0", "0"}, // 0.00005 to even
        {"0.0003", "50", "0.0002", "0"}, // 0.00015 to even
        {"922337203685477.5807", "100", "922337203685477.5807", "922337203685477.58"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.valor) + " x " + c.percentagem);
        const Currency p = percentagemReflexao(dinheiro(c.valor), dinheiro(c.percentagem));
        EXPECT_EQ(p, dinheiro(c.esperado));
        EXPECT_EQ(arredondaValorReflexao(p), dinheiro(c.arredondado));
    }
    EXPECT_THROW(percentagemReflexao(dinheiro("922337203685477"), dinheiro("101")), RtError);
}

TEST(ValoresReflexao, TheSideOfABranchByItsCodeAndTheEntrysSide)
{
    struct Caso {
        const char *codigo, *entrada, *lado;
    };
    const Caso casos[] = {
        {"C", "D", "C"}, {"D", "C", "D"}, {"O", "C", "C"}, {"O", "D", "D"}, {"I", "C", "D"}, {"I", "D", "C"},
        {"O", "x", "x"}, // copied as it is
        {"I", "x", ""},  {"X", "C", ""}, {"", "D", ""}, {"c", "D", ""}, {" C", "D", "C"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ladoDoRamo(QString::fromLatin1(c.codigo), QString::fromLatin1(c.entrada)), QString::fromLatin1(c.lado))
            << c.codigo << " / " << c.entrada;
}

TEST(ValoresReflexao, TheLevelOfAnAccountByItsFirstCharacter)
{
    EXPECT_EQ(nivelDaConta(QStringLiteral("9.1.1")), Nivel::Analitica);
    EXPECT_EQ(nivelDaConta(QStringLiteral("01")), Nivel::Orcamental);
    EXPECT_EQ(nivelDaConta(QStringLiteral("62.1")), Nivel::Geral);
    EXPECT_EQ(nivelDaConta(QStringLiteral(".9")), Nivel::Geral);
    EXPECT_EQ(nivelDaConta(QString()), Nivel::Geral);
}

} // namespace valores_reflexao_test
} // namespace wd::accounting
