#include "pricing/descontos_financeiros.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace descontos_financeiros_test {

using wd::Currency;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class DescontosFinanceiros : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::parametrosGerais().gCasasDecimais = 2;
        exec(QStringLiteral("insert into Clientes (Codigo,Grupo,Familia,SubFamilia,DescontoFinanceiroPERC,"
                            "decdescgeral,arredescgeral) values ('C1','G1','F1','S1',2,2,1),('C2',NULL,NULL,NULL,0,2,1)"));
        exec(QStringLiteral("insert into Produtos (Codigo,Grupo,Familia,SubFamilia) values ('P1','GP','FP','SP'),"
                            "('P2','GQ','FQ','SQ')"));
        // The document's lines of user 01 selected for the closing: P1 net 100, P2 net 40;
        // then lines that do not count.
        exec(QStringLiteral(
            "insert into MovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Utilizador,SelecFecha,Codigo,ValorIliq,"
            "TotalDesconto) values "
            "('FAC','00000001','2024','C','C1','01',1,'P1',100,0),"
            "('FAC','00000001','2024','C','C1','01',1,'P2',50,10),"
            "('FAC','00000001','2024','C','C1','01',0,'P1',1000,0),"
            "('FAC','00000001','2024','C','C1','01',NULL,'P1',1000,0),"
            "('FAC','00000001','2024','C','C1','02',1,'P1',1000,0),"
            "('FAC','00000001','2024','F','C1','01',1,'P1',1000,0),"
            "('FAC','00000002','2024','C','C1','01',1,'P1',1000,0),"
            "('FAC','00000001','2024','C','C1','01',1,'P9',1000,0)"));
    }
    void TearDown() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }
    struct Resultado {
        Currency percentagem, desconto;
    };
    static Resultado aplica(const char *cliente = "C1", const char *base = "1000")
    {
        Resultado r{money("77"), money("77")};
        wd::ado::Connection conn = wd::gConnEmpresa();
        wd::pricing::Aplica_Descontos_Financeiros(QString::fromLatin1(cliente), QStringLiteral("FAC"),
                                                  QStringLiteral("00000001"), QStringLiteral("2024"), r.percentagem,
                                                  r.desconto, money(base), conn);
        return r;
    }
};

TEST_F(DescontosFinanceiros, TheCustomersOwnPercentageOnTheBase)
{
    const struct {
        const char *percentagem, *base, *desconto;
    } casos[] = {
        {"2", "1000", "20"},
        {"1.2345", "1000", "12.35"}, // 12.345, rounded by the customer's level 8: two decimals, halves away from zero
        {"0", "1000", "0"},
        {"-1", "1000", "0"},
        {"2", "0", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.percentagem);
        exec(QStringLiteral("update Clientes set DescontoFinanceiroPERC=%1 where Codigo='C1'")
                 .arg(QString::fromLatin1(c.percentagem)));
        const Resultado r = aplica("C1", c.base);
        EXPECT_EQ(r.desconto, money(c.desconto));
        EXPECT_EQ(r.percentagem, money(c.percentagem));
    }
    // A customer missing from Clientes: nothing.
    const Resultado r = aplica("C9");
    EXPECT_EQ(r.desconto, Currency());
    EXPECT_EQ(r.percentagem, Currency());
}

TEST_F(DescontosFinanceiros, TheTiersByClassesCountEachMatch)
{
    const struct {
        const char *nome;
        const char *tiers; // rows of TabDescontosFinanceirosPatamares
        const char *desconto;
    } casos[] = {
        {"none matches: no discount, whatever the other sources", "('GX','','','','','',5)", "0"},
        {"2 % and 3 % on P1", "('G1','','','GP','','',2),('','F1','','','FP','',3)", "5"},
        {"and 1 % on any line", "('G1','','','GP','','',2),('','F1','','','FP','',3),('','','','','','',1)", "6.4"},
        {"a product class", "(NULL,NULL,NULL,'GQ',NULL,NULL,10)", "4"},
        {"every class must match", "('G1','F1','S1','GP','FP','SX',10)", "0"},
        {"percentages of 0 or less, or Null, add nothing", "('','','','','','',0),('','','','','','',-5),"
                                                            "('','','','','','',NULL)", "0"},
    };
    exec(QStringLiteral("insert into TabDescontosFinanceiros (Cliente,Produto,DescontoFinanceiro) values ('C1','P1',50)"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(QStringLiteral("delete from TabDescontosFinanceirosPatamares"));
        exec(QStringLiteral("insert into TabDescontosFinanceirosPatamares (GrupoCli,FamiliaCli,SubFamiliaCli,GrupoPro,"
                            "FamiliaPro,SubFamiliaPro,DescontoFinanceiro) values ")
             + QString::fromLatin1(c.tiers));
        const Resultado r = aplica();
        EXPECT_EQ(r.desconto, money(c.desconto));
        EXPECT_EQ(r.percentagem, Currency());
    }
    // A customer without classes matches only the tiers open to any customer.
    exec(QStringLiteral("delete from TabDescontosFinanceirosPatamares"));
    exec(QStringLiteral("insert into TabDescontosFinanceirosPatamares (GrupoCli,FamiliaCli,SubFamiliaCli,GrupoPro,"
                        "FamiliaPro,SubFamiliaPro,DescontoFinanceiro) values ('G1','','','','','',5),"
                        "('','','','','','',1)"));
    exec(QStringLiteral("update MovProduto set Terceiro='C2'"));
    EXPECT_EQ(aplica("C2").desconto, money("1.4"));
}

TEST_F(DescontosFinanceiros, TheTableByCustomerAndProduct)
{
    exec(QStringLiteral("insert into TabDescontosFinanceiros (Cliente,Produto,DescontoFinanceiro) values "
                        "('C1','P1',10),('C2','P2',50),('C1','P9',50)"));
    // P1: 10 % of 100; P2 has no row; the missing product's line has one.
    const Resultado r = aplica();
    EXPECT_EQ(r.desconto, money("510"));
    EXPECT_EQ(r.percentagem, Currency());
    exec(QStringLiteral("update TabDescontosFinanceiros set DescontoFinanceiro=3.333 where Produto='P1'"));
    exec(QStringLiteral("delete from TabDescontosFinanceiros where Produto='P9'"));
    // 3.333 % of 100 is 3.333, rounded to 3.33.
    EXPECT_EQ(aplica().desconto, money("3.33"));
}

TEST_F(DescontosFinanceiros, TheConnectionIsOpenedAndLeftForTheCaller)
{
    Currency percentagem, desconto;
    wd::ado::Connection conn;
    wd::pricing::Aplica_Descontos_Financeiros(QStringLiteral("C1"), QStringLiteral("FAC"), QStringLiteral("00000001"),
                                              QStringLiteral("2024"), percentagem, desconto, money("500"), conn);
    EXPECT_EQ(desconto, money("10"));
    EXPECT_EQ(conn.State(), wd::ado::adStateOpen);
    EXPECT_FALSE(conn == wd::gConnEmpresa());
    conn.Close();
}

TEST_F(DescontosFinanceiros, ADatabaseErrorRaises)
{
    exec(QStringLiteral("insert into TabDescontosFinanceirosPatamares (GrupoCli,DescontoFinanceiro) values ('',2)"));
    exec(QStringLiteral("drop table Produtos"));
    try {
        aplica();
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().contains(QStringLiteral("TabDescontosFinanceirosPatamares"))) << e.what();
    }
}

} // namespace descontos_financeiros_test
