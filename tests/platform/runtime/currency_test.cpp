#include "platform/runtime/currency.h"

#include "rt_test_util.h"

#include <limits>

namespace wd {
namespace currency_test {
namespace {

constexpr qint64 Max = std::numeric_limits<qint64>::max();
constexpr qint64 Min = std::numeric_limits<qint64>::min();

Currency cur(qint64 scaled)
{
    return Currency::fromScaled(scaled);
}

TEST(Currency, ParsesAndWritesInvariantText)
{
    struct Case { const char *text; qint64 scaled; const char *written; };
    const Case cases[] = {
        {"12.5", 125000, "12.5"},
        {"-0.0001", -1, "-0.0001"},
        {"3", 30000, "3"},
        {"  7.25 ", 72500, "7.25"},
        {"+1.", 10000, "1"},
        {".5", 5000, "0.5"},
        {"0.00005", 0, "0"},       // a half at the fifth decimal goes to the even neighbour
        {"0.00015", 2, "0.0002"},
        {"0.00025", 2, "0.0002"},
        {"0.000251", 3, "0.0003"},
        {"-0.00015", -2, "-0.0002"},
        {"922337203685477.5807", Max, "922337203685477.5807"},
        {"-922337203685477.5808", Min, "-922337203685477.5808"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto v = Currency::parse(QString::fromLatin1(c.text));
        ASSERT_TRUE(v.has_value());
        EXPECT_EQ(v->scaled(), c.scaled);
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.written));
    }
}

TEST(Currency, RefusesTextsThatAreNoAmount)
{
    for (const char *text : {"", " ", "abc", "1,5", "1.2.3", "12a", "-", "1e3", "&H10"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Currency::parse(QString::fromLatin1(text)).has_value());
    }
    EXPECT_EQ(test::rtErrorOf([] { Currency::parse(QStringLiteral("922337203685477.5808")); }),
              rterr::Overflow);
}

TEST(Currency, FromDoubleHalvesToEvenAtTheFourthDecimal)
{
    struct Case { double value; qint64 scaled; };
    const Case cases[] = {
        {1.5, 15000}, {-1.5, -15000}, {2.5, 25000}, {123456.78901, 1234567890}, {0.0, 0},
        // exact halves at the fifth decimal (multiples of 1/32) go to the even neighbour
        {0.03125, 312}, {0.09375, 938}, {-0.03125, -312}, {1.03125, 10312}, {-1.09375, -10938},
        // the double nearest 0.00015 lies below the half, so it rounds down
        {0.00015, 1}, {0.00026, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Currency::fromDouble(c.value).scaled(), c.scaled);
    }
    EXPECT_DOUBLE_EQ(cur(125000).toDouble(), 12.5);
    for (double bad : {1e16, -1e16, std::numeric_limits<double>::infinity(),
                       std::numeric_limits<double>::quiet_NaN()})
        EXPECT_EQ(test::rtErrorOf([bad] { Currency::fromDouble(bad); }), rterr::Overflow);
}

TEST(Currency, ArithmeticIsExactAndRoundsHalvesToEven)
{
    struct Case { qint64 a; char op; qint64 b; qint64 result; };
    const Case cases[] = {
        {15000, '+', 25000, 40000},
        {1, '-', 2, -1},
        {15000, '*', 15000, 22500},      // 1.5 * 1.5 = 2.25
        {1, '*', 5000, 0},               // 0.0001 * 0.5 = 0.00005: to even
        {3, '*', 5000, 2},               // 0.00015 -> 0.0002
        {5, '*', 5000, 2},               // 0.00025 -> 0.0002
        {-3, '*', 5000, -2},
        {100000, '/', 30000, 33333},     // 10 / 3
        {20000, '/', 30000, 6667},       // 2 / 3
        {1, '/', 20000, 0},              // 0.0001 / 2 = 0.00005: to even
        {3, '/', 20000, 2},
        {Max, '-', Max, 0},
        {Min, '+', Max, -1},
        {Max, '*', 10000, Max},          // times 1
        {Min, '/', 10000, Min},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.a << ' ' << c.op << ' ' << c.b);
        Currency r;
        switch (c.op) {
        case '+': r = cur(c.a) + cur(c.b); break;
        case '-': r = cur(c.a) - cur(c.b); break;
        case '*': r = cur(c.a) * cur(c.b); break;
        default: r = cur(c.a) / cur(c.b); break;
        }
        EXPECT_EQ(r.scaled(), c.result);
    }
}

TEST(Currency, LeavingTheRangeOverflowsAndZeroDivides)
{
    using test::rtErrorOf;
    EXPECT_EQ(rtErrorOf([] { return cur(Max) + cur(1); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return cur(Min) - cur(1); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return -cur(Min); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return cur(Max) * cur(20000); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return cur(Max) / cur(5000); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return Currency::fromInt(922337203685478); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { return cur(10000) / Currency(); }), rterr::DivisionByZero);
    Currency a = cur(Max);
    EXPECT_EQ(rtErrorOf([&a] { a += cur(1); }), rterr::Overflow);
    EXPECT_EQ(a.scaled(), Max); // unchanged after the failed addition
    EXPECT_EQ((-cur(Max)).scaled(), -Max);
    EXPECT_EQ(Currency::fromInt(922337203685477).scaled(), 9223372036854770000);
}

TEST(Currency, Compares)
{
    EXPECT_LT(cur(-1), cur(0));
    EXPECT_LT(cur(Min), cur(Max));
    EXPECT_EQ(cur(10000), Currency::fromInt(1));
    EXPECT_GT(Currency::fromInt(2), *Currency::parse(QStringLiteral("1.9999")));
}

} // namespace
} // namespace currency_test
} // namespace wd
