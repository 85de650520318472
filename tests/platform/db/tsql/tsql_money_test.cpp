// Money in expressions as the server computes it. The answers follow the
// server's type rules: of two operands the type of higher precedence wins
// (float > real > numeric > money > bigint > int > bit), the other is converted
// to it first (an int becomes money; money with a numeric becomes a numeric,
// the money taken as numeric(19,4), of the operator's precision and scale);
// money times money is rounded at four decimals to the nearest,
// halves to even (the program's Currency product: no rule of the server's is
// fixed for the tie); money divided is cut at four decimals (toward zero); Avg is Sum over
// the count, divided as money is.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;

struct MoneyCase {
    const char *expression;
    const char *value;
    wd::db::AdoType type;
};

class TsqlMoney : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Contas (N int, Valor money, Qtd int, Taxa numeric(9,5), Fator float)"));
        run(QStringLiteral("insert into Contas values (1, 10.1, 3, 0.33335, 0.5), (2, 20.2, 1, 1.5, 0.25), "
                           "(3, 5, 2, 0.00004, 2)"));
    }

    // Runs "select " + each case's text; its one value and that column's type.
    void check(const MoneyCase *cases, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            const MoneyCase &c = cases[i];
            const QString text = QStringLiteral("select ") + QString::fromLatin1(c.expression);
            SCOPED_TRACE(text.toStdString());
            try {
                std::vector<wd::db::BoundParameter> none;
                wd::db::StatementResult r = session->execute(text, none);
                ASSERT_EQ(r.resultSets.size(), 1u);
                std::vector<wd::Variant> row;
                ASSERT_TRUE(r.resultSets.front()->fetch(row));
                EXPECT_EQ(render(row.front()), QString::fromLatin1(c.value));
                EXPECT_EQ(r.resultSets.front()->columns().front().type, c.type);
            } catch (const wd::db::DbError &e) {
                ADD_FAILURE() << "raised " << e.what();
            }
        }
    }
};

using wd::db::AdoType;

TEST_F(TsqlMoney, ArithmeticOfLiteralsAsTheServerDoesIt)
{
    const MoneyCase cases[] = {
        // money with int: the int becomes money
        {"Convert(money,1)/3*3", "0.9999", AdoType::Currency},
        {"Convert(money,10)/3", "3.3333", AdoType::Currency},
        {"Convert(money,-1)/3", "-0.3333", AdoType::Currency},
        {"Convert(money,100)/339*10000", "2949", AdoType::Currency},
        {"Convert(money,1.5)+1", "2.5", AdoType::Currency},
        {"2*Convert(money,1.3333)", "2.6666", AdoType::Currency},
        {"7/Convert(money,2)", "3.5", AdoType::Currency},
        {"Convert(money,10)%3", "1", AdoType::Currency},
        {"Convert(money,1)/3+Convert(money,1)/3+Convert(money,1)/3", "0.9999", AdoType::Currency},
        // money with money
        {"Convert(money,2.5)*Convert(money,1.3333)", "3.3332", AdoType::Currency},
        {"Convert(money,-2.5)*Convert(money,1.3333)", "-3.3332", AdoType::Currency},
        {"Convert(money,2.5)*Convert(money,1.3331)", "3.3328", AdoType::Currency},
        {"Convert(money,0.0125)*Convert(money,0.5)", "0.0062", AdoType::Currency},
        {"Convert(money,0.0375)*Convert(money,0.5)", "0.0188", AdoType::Currency},
        {"Convert(money,18.4172)*Convert(money,1.1562)", "21.294", AdoType::Currency},
        {"Convert(money,1)/Convert(money,18.4172)", "0.0542", AdoType::Currency},
        {"Convert(money,0.1)+Convert(money,0.2)", "0.3", AdoType::Currency},
        {"Convert(money,0.3)-Convert(money,0.1)", "0.2", AdoType::Currency},
        // money with numeric: a numeric, no digit lost (numeric(21,5), (25,9), (25,9), (23,7))
        {"Convert(money,1)-0.00005", "0.99995", AdoType::Numeric},
        {"Convert(money,10)*0.33335", "3.3335", AdoType::Numeric},
        {"Convert(money,10)*0.00004", "0.0004", AdoType::Numeric},
        {"Convert(money,1)/1.5", "0.6666666", AdoType::Numeric},
        // money with float: money becomes float
        {"Convert(money,10)*Convert(float,0.33335)", "3.3335", AdoType::Double},
        {"Convert(money,1)/Convert(float,3)", "0.333333333333333", AdoType::Double},
        // Round keeps money
        {"Round(Convert(money,2.345),2)", "2.35", AdoType::Currency},
        {"Round(Convert(money,-2.345),2)", "-2.35", AdoType::Currency},
        {"Round(Convert(money,2.345),2,1)", "2.34", AdoType::Currency},
        {"Round(Convert(money,1)/3,2)", "0.33", AdoType::Currency},
        {"Round(Convert(money,1234.5678),-2)", "1200", AdoType::Currency},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlMoney, ComparisonsWithNumbersAreExact)
{
    const MoneyCase cases[] = {
        {"case when Convert(money,10)/3 = 3.3333 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,0.1)+Convert(money,0.2) = 0.3 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,1)/3*3 < 1 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,1)/3*3 = 0.9999 then 1 else 0 end", "1", AdoType::Integer},
        // a decimal of more places than money's: the money is made that decimal
        {"case when Convert(money,3.3333) = 3.33333 then 1 else 0 end", "0", AdoType::Integer},
        {"case when Convert(money,3.3333) = 3.33330 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,3.3333) < 3.33331 then 1 else 0 end", "1", AdoType::Integer},
        {"case when 3.33329 < Convert(money,3.3333) then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,922337203685477.5807) > 922337203685477.58069 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,3.3333) between 3.33331 and 4 then 1 else 0 end", "0", AdoType::Integer},
        {"case when Convert(money,3.3333) between 3.33329 and 3.33331 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,3.3333) not between 3 and 3.33329 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,10)/3 in (3.3333, 3.34) then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,10)/3 between 3.3333 and 3.3333 then 1 else 0 end", "1", AdoType::Integer},
        {"case when Convert(money,0.1) = Convert(float,0.1) then 1 else 0 end", "1", AdoType::Integer},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlMoney, ColumnsSumsAndAverages)
{
    const MoneyCase cases[] = {
        {"Sum(Valor) from Contas", "35.3", AdoType::Currency},
        {"Avg(Valor) from Contas", "11.7666", AdoType::Currency},
        {"Avg(distinct Valor) from Contas", "11.7666", AdoType::Currency},
        {"Sum(Valor)/Count(*) from Contas", "11.7666", AdoType::Currency},
        {"Sum(Valor*Qtd) from Contas", "60.5", AdoType::Currency},
        {"Avg(Valor*Qtd) from Contas", "20.1666", AdoType::Currency},
        {"Sum(Valor/3) from Contas", "11.7665", AdoType::Currency},
        {"Sum(Valor*Taxa) from Contas", "33.667035", AdoType::Numeric},
        {"Sum(Valor*Fator) from Contas", "20.1", AdoType::Double},
        {"Round(Sum(Valor)/3,2) from Contas", "11.77", AdoType::Currency},
        {"count(*) from Contas where Valor/3 = 3.3666 and N=1", "1", AdoType::Integer},
        {"count(*) from Contas where Valor*Taxa = 3.366835", "1", AdoType::Integer},
        {"count(*) from (select S=Sum(Valor) from Contas) T where S = 35.3", "1", AdoType::Integer},
        {"count(*) from Contas having Sum(Valor+Valor) = 70.6", "3", AdoType::Integer},
    };
    check(cases, std::size(cases));
}

TEST_F(TsqlMoney, OverflowAndDivisionByZero)
{
    EXPECT_EQ(errorOf(QStringLiteral("select Convert(money,922337203685477)*10")).nativeError, 8115);
    EXPECT_EQ(errorOf(QStringLiteral("select Convert(money,922337203685477)+Convert(money,922337203685477)")).nativeError,
              8115);
    EXPECT_EQ(errorOf(QStringLiteral("select Convert(money,1)/0")).nativeError, 8134);
    EXPECT_EQ(errorOf(QStringLiteral("select Convert(money,1)%Convert(money,0)")).nativeError, 8134);
    const auto e = errorOf(QStringLiteral("select Convert(money,922337203685477)*10"));
    EXPECT_EQ(e.description, QStringLiteral("Arithmetic overflow error converting expression to data type money."));
}

} // namespace
