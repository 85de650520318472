// The withholding of a supplier document, read on a connection of its own.

#include "impostos_fixture.h"

namespace impostos_irs_test {

using wd::Currency;
using wd::test::dinheiro;
using wd::test::ImpostosTest;

class ImpostosIRS : public ImpostosTest {
protected:
    void SetUp() override
    {
        ImpostosTest::SetUp();
        exec(QStringLiteral("insert into Fornece (Codigo,FornecedorIRS,TaxaIRS_Integra) values "
                            "('F25',1,25),('F115',1,11.5),('FSEM',0,25),('FZERO',1,0),('FNEG',1,-5),('FNULO',NULL,25),"
                            "('FTERCO',1,33.3333)"));
    }
};

TEST_F(ImpostosIRS, TheSuppliersRateOnTheIncidence)
{
    struct Caso {
        const char *fornecedor, *incidencia, *esperado;
    };
    const Caso casos[] = {
        {"F25", "1000", "250"},   {"F115", "200", "23"},    {"FSEM", "1000", "0"},  {"FZERO", "1000", "0"},
        {"FNEG", "1000", "0"},    {"FNULO", "1000", "0"},   {"NINGUEM", "1000", "0"},
        // Worked in double, held at four decimals, not rounded further.
        {"FTERCO", "10.01", "3.3367"}, {"F25", "-40", "-10"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.fornecedor);
        EXPECT_EQ(impostos().CalculaImposto_IRS_Integracao(QStringLiteral("F"), QLatin1String(c.fornecedor),
                                                           dinheiro(c.incidencia)),
                  dinheiro(c.esperado));
    }
}

TEST_F(ImpostosIRS, AConnectionThatDoesNotOpenGivesZeroSilently)
{
    // The session's connections open with an authentication kind; none fails.
    wd::gTipoAutenticacao().clear();
    EXPECT_EQ(impostos().CalculaImposto_IRS_Integracao(QStringLiteral("F"), QStringLiteral("F25"),
                                                       dinheiro("1000")),
              Currency());
}

} // namespace impostos_irs_test
