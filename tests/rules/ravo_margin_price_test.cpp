#include "pricing_rules_fixture.h"

#include "platform/forms/constants.h"
#include "platform/runtime/rt_error.h"

namespace ravo_margin_price_test {

using wd::Currency;
using wd::forms::vbOK;
using wd::test::money;

class RavoPrecoMargem : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        exec("update Clientes set Grupo='G1' where Codigo='C1'");
        exec("update Produtos set Medic_AplicaMC=1,Medic_AplicaMCF=0,IvaTaxaCompra=6,PrecoVendaArmPVP=20,"
             "PrecoVendaArmPVPMax=25,MedicComparticipado=0 where Codigo='P1'");
    }
    void tier(const char *modo, const char *valores, const char *metodo = "")
    {
        exec(QStringLiteral("insert into TabMargensEntidade (CliFor,Grupo,LimiteMinimo,LimiteMaximo,Escalao,Modo,"
                            "ModoPVF_MetodoEnquadramento,ModoPVA_INFxPVPsIVA,Arm_Perc,Arm_Valor,Farm_Perc,Farm_Valor,"
                            "Farm_Fee,Farm_INF,Port1041) values ('C','G1',0,15,'E1','%1','%2',%3)")
                 .arg(QString::fromLatin1(modo), QString::fromLatin1(metodo), QString::fromLatin1(valores)));
    }
    Currency preco(const char *cliFor, const char *origem, bool comIva = true, const char *produto = "P1")
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return wd::gRavo().MC_Preco_cur(cliFor, "C1", produto, Currency(), money(origem), false, av, ap, fv, fp, ff, fi,
                                        port, vm, base, escalao, pvp, comIva, conn);
    }
    Currency av, ap, fv, fp, ff, fi, port, vm, base, pvp;
    QString escalao = "antes";
};

TEST_F(RavoPrecoMargem, NoMarginsOrNoTier)
{
    tier("PVA", "0,10,0,5,0,0,0,2");
    EXPECT_EQ(preco("C", "0"), Currency()); // source price 0
    EXPECT_EQ(base, Currency());
    EXPECT_EQ(escalao, "");
    EXPECT_EQ(preco("F", "10"), Currency()); // Medic_AplicaMCF 0
    EXPECT_EQ(preco("C", "16"), Currency()); // above every tier
    EXPECT_EQ(base, money("16"));
    EXPECT_EQ(pvp, Currency());
}

TEST_F(RavoPrecoMargem, TheTiersValuesComeBack)
{
    tier("PVA", "0,10,1,5,0.5,0.25,0,2");
    // k 1.06; fixed (1 + 0.5 + 0.25) x 1.06 = 1.855 -> 1.86; 10 x 1.219 + 1.86.
    EXPECT_EQ(preco("C", "10"), money("14.05"));
    EXPECT_EQ(ap, money("10"));
    EXPECT_EQ(av, money("1"));
    EXPECT_EQ(escalao, "E1");
    EXPECT_EQ(pvp, money("20"));
    EXPECT_EQ(port, Currency()); // not reimbursed
    EXPECT_EQ(base, money("10"));
    EXPECT_EQ(preco("C", "15"), money("20.15")); // the upper end is in the tier
    EXPECT_EQ(preco("C", "10", false), money("13.25"));
}

TEST_F(RavoPrecoMargem, PvaMarginOverTheRetailPrice)
{
    tier("PVA", "1,10,0,5,0,0,10,0");
    // 10 x 0.10 + 0 + 0.10 x (20 / 1.06) = 1 + 1.8868 = 2.89.
    preco("C", "10");
    EXPECT_EQ(vm, money("2.89"));
}

TEST_F(RavoPrecoMargem, PvfPlacement)
{
    tier("PVF", "0,10,0,5,0,0,0,0");
    prompts().expectMessage(QString::fromUtf8("Não definiu o Preço para enquadramento nos Escalões!"), vbOK);
    EXPECT_EQ(preco("C", "10"), money("10"));
    EXPECT_EQ(escalao, "antes");
    exec("update TabMargensEntidade set ModoPVF_MetodoEnquadramento='PVPMax'"); // 25 is in no tier
    EXPECT_EQ(preco("C", "10"), Currency());
    exec("update TabMargensEntidade set ModoPVF_MetodoEnquadramento='PVP',LimiteMaximo=30");
    EXPECT_EQ(preco("C", "10"), money("12.19"));
    EXPECT_EQ(vm, Currency());
}

TEST_F(RavoPrecoMargem, ErrorsReachTheCaller)
{
    tier("PVA", "0,10,0,5,0,0,100,0");
    try {
        preco("C", "10");
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::DivisionByZero);
    }
    exec("update TabMargensEntidade set Farm_INF=0,Farm_Fee=NULL");
    try {
        preco("C", "10");
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::InvalidUseOfNull);
    }
}

} // namespace ravo_margin_price_test
