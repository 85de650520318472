#include "pricing_rules_fixture.h"

#include "platform/runtime/rt_error.h"

namespace ravo_vat_rounding_test {

using wd::Currency;
using wd::test::money;

class RavoIva : public wd::test::PricingRulesTest {};

TEST_F(RavoIva, InherentVatOnlyForCodesThatHaveIt)
{
    wd::ado::Connection fechada;
    EXPECT_EQ(ravo().IVA_IntraComunitario_cur("06", money("100"), "C", "C1", fechada), Currency());
    // The closed connection became the company's.
    EXPECT_TRUE(fechada == wd::gConnEmpresa());
    EXPECT_EQ(ravo().IVA_IntraComunitario_cur("ZZ", money("100"), "C", "C1"), Currency());
    EXPECT_EQ(ravo().IVA_IntraComunitario_cur("23", money("100"), "c", "C1"), money("23"));
    EXPECT_EQ(ravo().IVA_IntraComunitario_cur("23", money("100.01"), "F", "F1"), money("23"));
    // A missing entity cuts to units.
    EXPECT_EQ(ravo().IVA_IntraComunitario_cur("23", money("100.55"), "C", "NOPE"), money("23"));
}

TEST_F(RavoIva, VatOfAnAmountAndItsNetValue)
{
    wd::ado::Connection conn;
    Currency valor = money("100");
    EXPECT_EQ(ravo().IVA_Calcular_IVA_cur("23", valor, conn), money("23"));
    EXPECT_EQ(valor, money("100"));
    valor = money("12.34");
    // Not rounded further: 12.34 x 23 / 100.
    EXPECT_EQ(ravo().IVA_Calcular_IVA_cur("23", valor, conn), money("2.8382"));
    valor = money("50");
    EXPECT_EQ(ravo().IVA_Calcular_IVA_cur("ZZ", valor, conn), Currency());
    EXPECT_EQ(valor, money("50"));
}

TEST_F(RavoIva, PriceWithoutVat)
{
    wd::ado::Connection conn;
    int casas = -1;
    EXPECT_EQ(ravo().Preco_Sem_IVA_cur("IN", money("12.30"), "", conn, casas), money("10"));
    EXPECT_EQ(casas, 2);
    casas = 4;
    EXPECT_EQ(ravo().Preco_Sem_IVA_cur("IN", money("10"), "", conn, casas), money("8.1301"));
    // A medicine that keeps its purchase VAT follows the code.
    EXPECT_EQ(ravo().Preco_Sem_IVA_cur("23", money("10.60"), "PN"), money("10.60"));
    EXPECT_EQ(ravo().Preco_Sem_IVA_cur("ZZ", money("10.60"), "PM"), money("10"));
}

TEST_F(RavoIva, SurchargeOnlyAboveZero)
{
    EXPECT_EQ(ravo().TaxaAgravamento_cur("C1", money("9.994")), money("9.99"));
    exec("update Clientes set TaxaAgravamento=-5 where Codigo='C1'");
    EXPECT_EQ(ravo().TaxaAgravamento_cur("C1", money("9.994")), money("9.99"));
    EXPECT_EQ(ravo().TaxaAgravamento_cur("NOPE", money("9.994")), money("9.99"));
    EXPECT_EQ(ravo().TaxaAgravamento_cur("C2", money("100")), money("110"));
}

TEST_F(RavoIva, VatCodeEquivalences)
{
    exec("insert into ArmazensIVAS (Armazem,TabIva,TabIvaEquivalencia) values ('001','23','06'),('002','23',NULL)");
    exec("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values ('C1','23','00'),('C3','23',NULL)");
    wd::ado::Connection conn;
    EXPECT_EQ(ravo().ClientesTabIva_str("C1", "23", "001", conn), "00");
    EXPECT_EQ(ravo().ClientesTabIva_str("C2", "23", "001", conn), "06");
    EXPECT_EQ(ravo().ClientesTabIva_str("C2", "23", " ", conn), "");
    EXPECT_EQ(ravo().ClientesTabIva_str("C1", "23", "", conn), "00");
    // A Null equivalence keeps the answer so far.
    EXPECT_EQ(ravo().ClientesTabIva_str("C3", "23", "001", conn), "06");
    EXPECT_EQ(ravo().ClientesTabIva_str("C2", "23", "002", conn), "");
    EXPECT_EQ(ravo().ClientesTabIva_str("C'1", "2'3", "0'1", conn), "");
}

class RavoArredonda : public wd::test::PricingRulesTest {};

TEST_F(RavoArredonda, ByTheEntitysLevel)
{
    struct Caso {
        const char *cliFor, *entidade, *valor;
        int nivel;
        const char *esperado;
    } casos[] = {
        {"C", "C3", "10.129", 4, "10.12"}, // mode 2 truncates
        {"C", "C1", "10.125", 4, "10.13"},
        {"c", "C3", "10.129", 4, "10.12"},
        {"C", "C3", "1.23456", 3, "1.23"},  // 4 decimals capped at the company's 2
        {"F", "F1", "10.15", 1, "10.2"},
        {"X", "C1", "12.99", 1, "12"},
        {"C", "C1", "12.99", 11, "12"},
        {"C", "C1", "12.99", 0, "12"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(ravo().Arredonda_Valores_cur(c.cliFor, c.entidade, money(c.valor), c.nivel).toString(),
                  QString::fromLatin1(c.esperado))
            << c.cliFor << c.entidade << c.valor << c.nivel;
    exec("update Clientes set decmerlin=2, arremerlin=3 where Codigo='C3'");
    EXPECT_EQ(ravo().Arredonda_Valores_cur("C", "C3", money("10.121"), 4), money("10.13"));
    exec("update Clientes set arremerlin=4 where Codigo='C3'");
    EXPECT_EQ(ravo().Arredonda_Valores_cur("C", "C3", money("10.121"), 4), money("10.121"));
}

TEST_F(RavoArredonda, ZeroTouchesNothingAndTheCapComesBack)
{
    wd::ado::Connection conn;
    int casas = -1;
    EXPECT_EQ(ravo().Arredonda_Valores_cur("C", "NOPE", Currency(), 1, conn, casas), Currency());
    EXPECT_EQ(casas, -1);
    EXPECT_FALSE(conn == wd::gConnEmpresa());
    EXPECT_EQ(ravo().Arredonda_Valores_cur("C", "C1", money("1.005"), 1, conn, casas), money("1.01"));
    EXPECT_EQ(casas, 2);
    EXPECT_TRUE(conn == wd::gConnEmpresa());
    casas = 0;
    EXPECT_EQ(ravo().Arredonda_Valores_cur("C", "C3", money("2.5"), 1, conn, casas), money("3"));
}

TEST_F(RavoArredonda, AnUnreadableSettingRaisesNamingTheTable)
{
    // A Clientes without the rounding columns.
    exec("drop table Clientes");
    exec("create table Clientes (NumRegisto int, Codigo varchar(10), Descricao varchar(50))");
    try {
        ravo().Arredonda_Valores_cur("C", "C1", money("1.234"), 6);
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_TRUE(e.description().startsWith(QString::fromUtf8("Não foi possível ler a tabela Clientes"))) << e.what();
    }
    const auto erros = rows("select MensagemErro from Erros");
    ASSERT_EQ(erros.size(), 1);
    EXPECT_TRUE(erros[0][0].contains("Clientes"));
}

TEST_F(RavoArredonda, LineTotals)
{
    // 3 x 10.00 less 10 %, 23 %: 27.00 + 6.21.
    EXPECT_EQ(ravo().Linha_Calcular_cur("C", "C1", money("3"), money("10"), money("10"), Currency(), Currency(), "23"),
              money("33.21"));
    // The goods of a VAT-inclusive code hold the VAT already.
    EXPECT_EQ(ravo().Linha_Calcular_cur("C", "C1", money("1"), money("12.30"), Currency(), Currency(), Currency(), "IN"),
              money("12.30"));
    EXPECT_EQ(ravo().Linha_Calcular_cur("C", "C1", money("2"), money("5"), Currency(), Currency(), Currency(), "ZZ"),
              money("10"));
}

TEST_F(RavoArredonda, DiscountValueAsPercentage)
{
    EXPECT_EQ(ravo().DescontoVALOR_to_PERC(money("2"), money("3"), money("10"), money("30")), money("20"));
    EXPECT_EQ(ravo().DescontoVALOR_to_PERC(money("2"), Currency(), money("10"), money("30")), Currency());
    EXPECT_EQ(ravo().DescontoVALOR_to_PERC(money("2"), money("3"), Currency(), money("30")), Currency());
    EXPECT_EQ(ravo().DescontoVALOR_to_PERC(money("1"), money("3"), money("10"), money("30")), money("10"));
}

TEST_F(RavoArredonda, CascadeEdges)
{
    EXPECT_EQ(ravo().Desconto_Calcular_cur(money("100"), Currency(), Currency(), Currency()), Currency());
    // The base is the amount at the company's decimals; the result at lngArrCasaDec.
    EXPECT_EQ(ravo().Desconto_Calcular_cur(money("10.005"), money("10"), Currency(), Currency()), money("1.001"));
    EXPECT_EQ(ravo().Desconto_Calcular_cur(money("10.005"), money("10"), Currency(), Currency(), 2), money("1"));
}

TEST_F(RavoArredonda, PromptPaymentDiscount)
{
    exec("insert into TabTipoMov (Codigo,AfectaCli,AfectaFor) values ('FAC','D+','NA'),('NCR','D-','NA'),"
         "('FAL','d+','NA'),('FFO','NA','C+')");
    wd::ado::Connection conn = wd::gConnEmpresa();
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("C", "C1", money("100"), "FAC", conn), money("2.5"));
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("c", "C1", money("100"), "FAC", conn), money("2.5"));
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("C", "C1", Currency(), "FAC", conn), Currency());
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("C", "C1", money("100"), "NCR", conn), Currency());
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("C", "C1", money("100"), "FAL", conn), Currency());
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("F", "F1", money("100"), "FFO", conn), money("3"));
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("X", "F1", money("100"), "FFO", conn), Currency());
    // An empty connection gets one of its own, left open for the caller.
    wd::ado::Connection propria;
    EXPECT_EQ(ravo().DescontoPP_Percentagem_cur("C", "C1", money("100"), "FAC", propria), money("2.5"));
    EXPECT_EQ(propria.State(), wd::ado::adStateOpen);
    EXPECT_FALSE(propria == wd::gConnEmpresa());
    ravo().Fecha_Conneccao(propria);
}

} // namespace ravo_vat_rounding_test
