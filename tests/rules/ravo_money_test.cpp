// The money of the price and VAT rules in one table: where a rule works in
// double, where in exact money, and how each result is rounded.

#include "pricing_rules_fixture.h"

#include "platform/runtime/rt_error.h"

#include <functional>

namespace ravo_money_test {

using wd::Currency;
using wd::test::money;

class RavoDinheiro : public wd::test::PricingRulesTest {
protected:
    void SetUp() override
    {
        PricingRulesTest::SetUp();
        exec(QStringLiteral("insert into TabMargensEntidade (CliFor,Grupo,LimiteMinimo,LimiteMaximo,Escalao,Modo,"
                            "Arm_Perc,Arm_Valor,Farm_Perc,Farm_Valor,Farm_Fee,Farm_INF,Port1041) values "
                            "('C','G1',0,1000,'E1','PVA',10,0,5,0,0,0,0)"));
        exec(QStringLiteral("update Clientes set Grupo='G1' where Codigo='C1'"));
        exec(QStringLiteral("update Produtos set Medic_AplicaMC=1,IvaTaxaCompra=6,PrecoVendaArmPVP=20 "
                            "where Codigo='P1'"));
    }
};

struct Caso {
    const char *nome;
    std::function<Currency()> calcula;
    const char *esperado;
};

TEST_F(RavoDinheiro, EachRuleRoundsItsOwnWay)
{
    auto &r = ravo();
    const auto S = [](const char *t) { return QString::fromLatin1(t); };
    Currency liquido;
    const auto margem = [&](int qual) {
        Currency av, ap, fv, fp, ff, fi, port, vm, base, pvp;
        QString esc;
        wd::ado::Connection conn = wd::gConnEmpresa();
        const Currency comIva = r.MC_Preco_cur(S("C"), S("C1"), S("P1"), Currency(), money("10"), false, av, ap, fv,
                                               fp, ff, fi, port, vm, base, esc, pvp, true, conn);
        const Currency semIva = r.MC_Preco_cur(S("C"), S("C1"), S("P1"), Currency(), money("10"), false, av, ap, fv,
                                               fp, ff, fi, port, vm, base, esc, pvp, false, conn);
        return qual == 0 ? comIva : qual == 1 ? semIva : vm;
    };
    const Caso casos[] = {
        // 0.124959 to four decimals (0.1250) before the entity's rounding.
        {"inherent 0.5433 at 23%", [&] { return r.IVA_IntraComunitario_cur(S("23"), money("0.5433"), S("C"), S("C1")); }, "0.13"},
        // The double 49.02494... becomes 49.0249: exact division would give 49.03.
        {"inherent 980.499 at 5%", [&] { return r.IVA_IntraComunitario_cur(S("05"), money("980.499"), S("C"), S("C1")); }, "49.02"},
        {"inherent 0.0750 at 23%, 4 decimals", [&] { return r.IVA_IntraComunitario_cur(S("23"), money("0.075"), S("C"), S("C3")); }, "0.0173"},
        {"inherent of kind X cut to units", [&] { return r.IVA_IntraComunitario_cur(S("23"), money("100.55"), S("X"), S("C1")); }, "23"},
        {"inherent CX by the cash settings", [&] { return r.IVA_IntraComunitario_cur(S("23"), money("100.55"), S("CX"), S("")); }, "23.127"},
        {"VAT of 123.00 included", [&] { liquido = money("123"); wd::ado::Connection c; return r.IVA_Calcular_IVA_cur(S("IN"), liquido, c); }, "23"},
        {"... its amount without VAT", [&] { return liquido; }, "100"},
        {"12.30 included without VAT", [&] { return r.Preco_Sem_IVA_cur(S("IN"), money("12.30")); }, "10"},
        {"12.345 excluded rounds", [&] { return r.Preco_Sem_IVA_cur(S("23"), money("12.345")); }, "12.35"},
        {"12.345 of no VAT code stays", [&] { return r.Preco_Sem_IVA_cur(S("ZZ"), money("12.345")); }, "12.345"},
        {"medicine 10.60 at 6%", [&] { return r.Preco_Sem_IVA_cur(S("23"), money("10.60"), S("PM")); }, "10"},
        {"surcharge 10% on 9.99", [&] { return r.TaxaAgravamento_cur(S("C2"), money("9.99")); }, "10.99"},
        {"cascade 100 at 10/10/10", [&] { return r.Desconto_Calcular_cur(money("100"), money("10"), money("10"), money("10")); }, "27.1"},
        {"cascade 0.25 at 12.5% ties to even", [&] { return r.Desconto_Calcular_cur(money("0.25"), money("12.5"), Currency(), Currency()); }, "0.0312"},
        {"cap 2 over 3 decimals mode 3", [&] { return r.Arredonda_Valores_cur(S("C"), S("C3"), money("10.1231"), 1); }, "10.12"},
        {"unknown entity 12.99", [&] { return r.Arredonda_Valores_cur(S("C"), S("ZZ"), money("12.99"), 1); }, "12"},
        {"unknown entity -12.99", [&] { return r.Arredonda_Valores_cur(S("C"), S("ZZ"), money("-12.99"), 1); }, "-12"},
        {"-2.125 mode 1", [&] { return r.Arredonda_Valores_cur(S("C"), S("C1"), money("-2.125"), 1); }, "-2.13"},
        {"3.3333 x 1.2345 exact", [&] { return money("3.3333") * money("1.2345"); }, "4.115"},
        {"... at 2 decimals mode 1", [&] { return r.Arredonda_Valores_cur(S("C"), S("C1"), money("3.3333") * money("1.2345"), 4); }, "4.12"},
        {"0.5 x 0.0125 halves to even", [&] { return money("0.5") * money("0.0125"); }, "0.0062"},
        {"999,999 x 9,999.9999", [&] { return money("999999") * money("9999.9999"); }, "9999989900.0001"},
        {"margin price with VAT", [&] { return margem(0); }, "12.19"},
        {"margin price without VAT", [&] { return margem(1); }, "11.5"},
        {"margin value", [&] { return margem(2); }, "1.5"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(c.calcula().toString(), QString::fromLatin1(c.esperado)) << c.nome;
}

TEST_F(RavoDinheiro, AnOverflowReachesTheCaller)
{
    try {
        ravo().Linha_Calcular_cur(QStringLiteral("C"), QStringLiteral("C1"), money("1000000000"), money("1000000"),
                                  Currency(), Currency(), Currency(), QStringLiteral("23"));
        ADD_FAILURE() << "no overflow";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::Overflow);
    }
}

TEST_F(RavoDinheiro, TheLimitPassesOnlyUpToItself)
{
    qint16 sujeito = 1;
    QString mensagem;
    wd::ado::Connection conn = wd::gConnEmpresa();
    exec(QStringLiteral("insert into TabTipoMov (Codigo,Modulo,TipoMovClassifica) values ('FS1','FC','FS')"));
    const auto controla = [&](const char *total) {
        return ravo().ControlaLimitesFS(conn, QStringLiteral("FS1"), QStringLiteral("C1"), money(total), money("100"),
                                        QStringLiteral("23"), {}, {}, {}, sujeito, false, mensagem);
    };
    EXPECT_TRUE(controla("1000"));
    EXPECT_TRUE(mensagem.isEmpty());
    EXPECT_FALSE(controla("1000.0001"));
    EXPECT_EQ(mensagem, QString::fromUtf8("O Limite máximo para a Emissão de Faturas Simplificadas é de 1,000.00!\r\n"
                                          "Cliente: Ana (C1)"));
}

} // namespace ravo_money_test
