#include "pricing/calculos.h"

#include "core/parameters/parametros_gerais.h"
#include "platform/runtime/rt_error.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace converte_valor_cambio_test {

using wd::Currency;

Currency money(const char *text) { return *Currency::parse(QString::fromLatin1(text)); }

// A company whose default currency is "PTE", with the euro "EUR" at 3 and "USD" at 2.
class Cambio : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        wd::parametrosGerais().gCambioDefeito = QStringLiteral("PTE");
        wd::parametrosGerais().gCambioEuro = QStringLiteral("EUR");
        exec(QStringLiteral("insert into ParamGeral (FormulaCalcCambioB) values (0)"));
        exec(QStringLiteral("insert into Cambios (Codigo,Valor) values ('EUR',3),('USD',2)"));
    }
    void TearDown() override
    {
        wd::parametrosGerais() = wd::ParametrosGerais();
        CompanySessionTest::TearDown();
    }
    static void modo(const char *valor)
    {
        exec(QStringLiteral("update ParamGeral set FormulaCalcCambioB=%1").arg(QString::fromLatin1(valor)));
    }
    static Currency converte(const char *valor, const char *codigo, const char *direccao, QString *depois = nullptr)
    {
        QString c = QString::fromLatin1(codigo);
        const Currency r = wd::pricing::Converte_Valor_Cambio(money(valor), c, QString::fromLatin1(direccao));
        if (depois)
            *depois = c;
        return r;
    }
    static QString erro(const char *valor, const char *codigo, const char *direccao)
    {
        try {
            converte(valor, codigo, direccao);
        } catch (const wd::RtError &e) {
            return e.description();
        }
        return QStringLiteral("no error");
    }
};

TEST_F(Cambio, TheEightCasesInBothModes)
{
    const struct {
        const char *modo, *direccao, *codigo, *resultado;
    } casos[] = {
        // mode 0: units of the currency per euro
        {"0", "-", "EUR", "3.3333"},
        {"0", "-", "eur", "3.3333"},  // the euro in any case out of the default currency
        {"0", "-", "USD", "6.6666"},  // 10 / 3 = 3.3333, × 2
        {"0", "+", "EUR", "30"},
        {"0", "+", "eur", "9.9999"},  // back into it only exactly: 10 / 3 × 3 as any other code
        {"0", "+", "USD", "15"},      // 10 / 2 × 3
        {"0", "-", "GBP", "3.3333"},  // no row: rate 1
        {"0", "+", "GBP", "30"},
        // any other mode: euros per unit
        {"1", "-", "EUR", "30"},
        {"1", "-", "USD", "15"},      // 10 × 3 / 2
        {"1", "+", "EUR", "3.3333"},
        {"1", "+", "USD", "6.6667"},  // 10 × 2 / 3
        {"1", "+", "eur", "10"},
        {"-1", "-", "USD", "15"},
        {"NULL", "-", "USD", "6.6666"}, // an empty mode is 0
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.modo) + c.direccao + c.codigo);
        modo(c.modo);
        EXPECT_EQ(converte("10", c.codigo, c.direccao), money(c.resultado));
    }
}

TEST_F(Cambio, TheEuroAmountIsHeldAtFourDecimals)
{
    const Currency ida = converte("10", "USD", "-");
    EXPECT_EQ(ida, money("6.6666"));
    QString codigo = QStringLiteral("USD");
    EXPECT_EQ(wd::pricing::Converte_Valor_Cambio(ida, codigo, QStringLiteral("+")), money("9.9999"));
    // A rate is money: four decimals.
    exec(QStringLiteral("update Cambios set Valor=1.95583 where Codigo='USD'"));
    EXPECT_EQ(converte("10", "USD", "-"), money("6.5193")); // 3.3333 × 1.9558
}

TEST_F(Cambio, TheDefaultCurrencyAndOtherDirections)
{
    QString depois;
    EXPECT_EQ(converte("10", "  ", "-", &depois), money("10"));
    EXPECT_EQ(depois, QStringLiteral("PTE"));
    EXPECT_EQ(converte("10", "", "+", &depois), money("10"));
    EXPECT_EQ(depois, QStringLiteral("PTE"));
    EXPECT_EQ(converte("10", "pte", "x"), money("10"));
    EXPECT_EQ(converte("10", "USD", "x"), Currency());
    EXPECT_EQ(converte("10", "USD", ""), Currency());
    // The default currency reads nothing, even without the tables.
    exec(QStringLiteral("drop table Cambios"));
    exec(QStringLiteral("drop table ParamGeral"));
    EXPECT_EQ(converte("10", "PTE", "-"), money("10"));
}

TEST_F(Cambio, ACompanyInEuros)
{
    wd::parametrosGerais().gCambioDefeito = QStringLiteral("EUR");
    exec(QStringLiteral("delete from Cambios where Codigo='EUR'"));
    EXPECT_EQ(converte("10", "USD", "-"), money("20"));
    EXPECT_EQ(converte("10", "USD", "+"), money("5"));
    EXPECT_EQ(converte("10", "EUR", "+"), money("10"));
}

TEST_F(Cambio, TheSettingIsReadOnEveryCall)
{
    EXPECT_EQ(converte("10", "USD", "-"), money("6.6666"));
    modo("1");
    EXPECT_EQ(converte("10", "USD", "-"), money("15"));
    exec(QStringLiteral("update Cambios set Valor=4 where Codigo='USD'"));
    EXPECT_EQ(converte("10", "USD", "-"), money("7.5"));
    exec(QStringLiteral("delete from ParamGeral"));
    EXPECT_EQ(converte("10", "USD", "-"), money("13.3332"));
}

TEST_F(Cambio, AMissingRateOrTableIsNeverASilentZero)
{
    exec(QStringLiteral("update Cambios set Valor=0 where Codigo='USD'"));
    for (const char *direccao : {"-", "+"})
        for (const char *m : {"0", "1"}) {
            SCOPED_TRACE(std::string(direccao) + m);
            modo(m);
            EXPECT_TRUE(erro("10", "USD", direccao).contains(QStringLiteral("USD")));
        }
    exec(QStringLiteral("update Cambios set Valor=NULL where Codigo='USD'"));
    EXPECT_TRUE(erro("10", "USD", "-").contains(QStringLiteral("USD")));
    // A rate below a ten-thousandth is no rate as money.
    exec(QStringLiteral("update Cambios set Valor=0.00004 where Codigo='EUR'"));
    EXPECT_TRUE(erro("10", "EUR", "-").contains(QStringLiteral("EUR")));
    exec(QStringLiteral("drop table Cambios"));
    EXPECT_TRUE(erro("10", "USD", "-").contains(QStringLiteral("Cambios")));
    exec(QStringLiteral("drop table ParamGeral"));
    EXPECT_TRUE(erro("10", "USD", "x").contains(QStringLiteral("ParamGeral")));
}

TEST_F(Cambio, AnOverflowRaises)
{
    const QString texto = erro("900000000000000", "EUR", "+");
    EXPECT_TRUE(texto.contains(QStringLiteral("EUR"))) << texto.toStdString();
    modo("1");
    EXPECT_TRUE(erro("900000000000000", "USD", "+").contains(QStringLiteral("USD")));
    try {
        converte("900000000000000", "EUR", "-");
        ADD_FAILURE() << "no error";
    } catch (const wd::RtError &e) {
        EXPECT_EQ(e.number(), wd::rterr::Overflow);
    }
}

} // namespace converte_valor_cambio_test
