#include "pricing/calculos_valores.h"

#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

#include <functional>

namespace calculos_valores_test {

using wd::Currency;
using wd::pricing::Calculos_Valores;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

class CalculosValores : public wd::test::CompanySessionTest {
protected:
    Calculos_Valores calculos;
};

TEST_F(CalculosValores, CascadingDiscounts)
{
    const struct {
        const char *incidencia, *d1, *d2, *d3, *desconto;
    } casos[] = {
        {"100", "10", "10", "10", "27.1"}, // 10 + 9 + 8.1
        {"100", "0", "0", "0", "0"},
        {"100", "0", "50", "0", "50"},
        {"33.33", "33.33", "0", "0", "11.1089"}, // 11.108889
        {"-100", "10", "0", "0", "-10"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.incidencia);
        EXPECT_EQ(calculos.Calcula_Valor_Desconto(money(c.incidencia), money(c.d1), money(c.d2), money(c.d3)),
                  money(c.desconto));
    }
}

TEST_F(CalculosValores, TheVatOfAnIncidence)
{
    exec(QStringLiteral("insert into TabIva (Codigo,Taxa) values ('13',13),('06',NULL)"));
    Currency taxa = money("23");
    EXPECT_EQ(calculos.Calcula_Valor_IVA(money("100"), QStringLiteral("  "), taxa), money("23"));
    EXPECT_EQ(taxa, money("23"));
    EXPECT_EQ(calculos.Calcula_Valor_IVA(money("100"), QStringLiteral("13"), taxa), money("13"));
    EXPECT_EQ(taxa, money("13"));
    taxa = money("6");
    EXPECT_EQ(calculos.Calcula_Valor_IVA(money("10.05"), QStringLiteral("99"), taxa), money("0.603"));
    EXPECT_EQ(taxa, money("6"));
    EXPECT_THROW(calculos.Calcula_Valor_IVA(money("100"), QStringLiteral("06"), taxa), wd::RtError);
    try {
        calculos.Calcula_Valor_IVA(money("900000000000000"), {}, taxa = money("200"));
        ADD_FAILURE() << "no overflow";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::Overflow);
    }
}

TEST_F(CalculosValores, RoundingByTheEntitysSettings)
{
    // Customer C1 keeps 2 decimals at every level with a different mode per level; supplier F1 0 decimals.
    exec(QStringLiteral("insert into Clientes (Codigo,decmerlin,arremerlin,decmergeral,arremergeral,decdesclin,"
                        "arredesclin,decdescgeral,arredescgeral,decivalin,arreivalin,decivageral,arreivageral,"
                        "dectotalgeral,arretotalgeral) values ('C1',2,1,2,2,2,3,2,4,3,1,1,1,2,1),"
                        "('C2',NULL,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    exec(QStringLiteral("insert into Fornece (Codigo,decmerlin,arremerlin,dectotalgeral,arretotalgeral) values "
                        "('F1',0,1,0,2)"));
    using Metodo = Currency (Calculos_Valores::*)(const QString &, const QString &, Currency) const;
    const struct {
        const char *nome;
        Metodo metodo;
        const char *cliFor, *terceiro, *valor, *resultado;
    } casos[] = {
        {"line goods, halves away", &Calculos_Valores::Arredonda_Linha_Iliquido, "C", "C1", "1.005", "1.01"},
        {"total goods, cut", &Calculos_Valores::Arredonda_Total_Iliquido, "C", "C1", "1.009", "1"},
        {"line discount, away from zero", &Calculos_Valores::Arredonda_Linha_Desconto, "C", "C1", "1.001", "1.01"},
        {"total discount, unchanged", &Calculos_Valores::Arredonda_Total_Desconto, "C", "C1", "1.0049", "1.0049"},
        {"line VAT, three decimals", &Calculos_Valores::Arredonda_Linha_IVA, "C", "C1", "1.0005", "1.001"},
        {"total VAT, one decimal", &Calculos_Valores::Arredonda_Total_IVA, "C", "C1", "1.05", "1.1"},
        {"grand total, halves away", &Calculos_Valores::Arredonda_Total_GERAL, "C", "C1", "2.345", "2.35"},
        {"a lower-case c", &Calculos_Valores::Arredonda_Total_GERAL, "c", "C1", "2.345", "2.35"},
        {"a kind written out", &Calculos_Valores::Arredonda_Total_GERAL, "Cliente", "C1", "2.345", "2.35"},
        {"a supplier", &Calculos_Valores::Arredonda_Linha_Iliquido, "f", "F1", "2.5", "3"},
        {"a supplier's total, cut", &Calculos_Valores::Arredonda_Total_GERAL, "F", "F1", "2.9", "2"},
        {"an entity the table does not hold: 0", &Calculos_Valores::Arredonda_Total_GERAL, "C", "F1", "2.345", "0"},
        {"nor a code as SQL", &Calculos_Valores::Arredonda_Total_GERAL, "C", "C1' or '1'='1", "2.345", "0"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(std::invoke(c.metodo, calculos, QString::fromLatin1(c.cliFor), QString::fromLatin1(c.terceiro),
                              money(c.valor)),
                  money(c.resultado));
    }
    // Another kind names no table; a setting left empty is no setting: both raise.
    EXPECT_THROW(calculos.Arredonda_Total_GERAL(QStringLiteral("X"), QStringLiteral("C1"), money("1")), wd::RtError);
    EXPECT_THROW(calculos.Arredonda_Total_GERAL(QString(), QStringLiteral("C1"), money("1")), wd::RtError);
    EXPECT_THROW(calculos.Arredonda_Linha_Iliquido(QStringLiteral("C"), QStringLiteral("C2"), money("1")), wd::RtError);
    EXPECT_EQ(calculos.Arredonda_Total_Iliquido(QStringLiteral("C"), QStringLiteral("C2"), money("1.005")),
              money("1.01"));
}

} // namespace calculos_valores_test
