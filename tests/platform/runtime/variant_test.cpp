#include "platform/runtime/variant.h"

#include "rt_test_util.h"

#include <functional>

namespace wd {
namespace variant_test {
namespace {

using test::rtErrorOf;

class VariantTest : public test::RegionalTest {};

Currency money(const char *text)
{
    return *Currency::parse(QString::fromLatin1(text));
}

TEST_F(VariantTest, KeepsTheRunTimesTypeNumbers)
{
    struct Case { Variant v; int varType; };
    const Case cases[] = {
        {Variant(), 0}, {Variant::null(), 1}, {Variant::fromInteger(5), 2}, {Variant(5), 3},
        {Variant::fromSingle(1.5f), 4}, {Variant(1.5), 5}, {Variant(money("1.5")), 6},
        {Variant(Date()), 7}, {Variant("x"), 8}, {Variant(true), 11},
        {Variant(Decimal::fromInt(1)), 14}, {Variant::fromByte(7), 17},
        {Variant(QByteArray("ab")), 8209}, {Variant(qint64(5)), 3},
        {Variant(qint64(5000000000)), 14}, {Variant(5L), 3},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.varType(), c.varType);
}

TEST_F(VariantTest, WritesValuesAsText)
{
    struct Case { Variant v; const char *text; };
    const Case cases[] = {
        {Variant(), ""},
        {Variant(12.5), "12.5"},
        {Variant(-0.0), "0"},
        {Variant(1.0 / 3), "0.333333333333333"},
        {Variant(1e16), "1E+16"},
        {Variant(123456789012345.0), "123456789012345"},
        {Variant(12.0), "12"},
        {Variant(-999999999999999.0), "-999999999999999"},
        {Variant(1e15), "1E+15"},
        {Variant(-1e15), "-1E+15"},
        {Variant::fromSingle(9999999.0f), "9999999"},
        {Variant::fromSingle(1e7f), "1E+07"},
        {Variant::fromSingle(-250.0f), "-250"},
        {Variant(0.00001), "1E-05"},
        {Variant(0.0001), "0.0001"},
        {Variant::fromSingle(0.1f), "0.1"},
        {Variant(money("1234.5")), "1234.5"},
        {Variant(money("-0.0001")), "-0.0001"},
        {Variant(*Decimal::parse(QStringLiteral("2.50"))), "2.5"},
        {Variant(-42), "-42"},
        {Variant::fromByte(255), "255"},
        {Variant(true), "True"},
        {Variant(false), "False"},
        {Variant(Date::fromDate(QDate(2026, 3, 5))), "05-03-2026"},
        {Variant(Date::fromDate(QDate(2026, 3, 5), QTime(8, 30))), "05-03-2026 08:30:00"},
        {Variant(Date::fromSerial(0.75)), "18:00:00"},
        {Variant("texto"), "texto"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toString(), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(VariantTest, WritesNumbersWithTheRegionalDecimalSeparator)
{
    RegionalSettings::current().setDecimalSeparator(QLatin1Char(','));
    RegionalSettings::current().setThousandsSeparator(QLatin1Char('.'));
    RegionalSettings::current().setDateSeparator(QLatin1Char('/'));
    EXPECT_EQ(Variant(12.5).toString(), QStringLiteral("12,5"));
    EXPECT_EQ(Variant(money("0.25")).toString(), QStringLiteral("0,25"));
    EXPECT_EQ(Variant(Date::fromDate(QDate(2026, 3, 5))).toString(), QStringLiteral("05/03/2026"));
    // and reads them back the same way
    EXPECT_DOUBLE_EQ(Variant("1.234,5").toDouble(), 1234.5);
    EXPECT_EQ(Variant("12,5").toCurrency(), money("12.5"));
}

TEST_F(VariantTest, ReadsTextsAsNumbers)
{
    struct Case { const char *text; double value; };
    const Case cases[] = {
        {"12.5", 12.5}, {" -3 ", -3}, {"+4", 4}, {"1,234.5", 1234.5}, {"38,5", 385},
        {"1e3", 1000}, {"2.5E-1", 0.25}, {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15},
        {".5", 0.5}, {"5.", 5}, {"5-", -5}, {"5 +", 5}, {"(5)", -5}, {"( 1,234.5 )", -1234.5},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(Variant(c.text).toDouble(), c.value) << c.text;
    for (const char *bad : {"", " ", "abc", "12a", "1.2.3", ",5", "e3", "1e", "- ", "&H", "&HG", "-5-",
                            "(-5)", "(5", "()", "5--"}) {
        EXPECT_EQ(rtErrorOf([bad] { Variant(bad).toDouble(); }), rterr::TypeMismatch) << bad;
        EXPECT_FALSE(Variant(bad).isNumeric()) << bad;
    }
    EXPECT_EQ(rtErrorOf([] { Variant("1e999").toDouble(); }), rterr::Overflow);
}

TEST_F(VariantTest, WholeNumbersHalveToEvenAndOverflow)
{
    struct Case { Variant v; qint32 result; };
    const Case cases[] = {
        {Variant(2.5), 2}, {Variant(3.5), 4}, {Variant(-2.5), -2}, {Variant(-3.5), -4},
        {Variant(2.4999), 2}, {Variant("2.5"), 2}, {Variant("3.5"), 4}, {Variant(money("0.5")), 0},
        {Variant(money("1.5")), 2}, {Variant(*Decimal::parse(QStringLiteral("-1.5"))), -2},
        {Variant(true), -1}, {Variant(), 0}, {Variant(2147483647.49), 2147483647},
        {Variant(-2147483648.5), -2147483648}, {Variant("&H1F"), 31},
        {Variant(Date::fromSerial(1.5)), 2},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toLong(), c.result) << c.v.toString().toStdString();

    for (const Variant &v : {Variant(2147483647.5), Variant(-2147483649.0), Variant("3000000000"),
                             Variant(money("2147483648"))})
        EXPECT_EQ(rtErrorOf([&v] { v.toLong(); }), rterr::Overflow) << v.toString().toStdString();

    EXPECT_EQ(Variant(32766.5).toInteger(), 32766);
    EXPECT_EQ(Variant(-32768.5).toInteger(), -32768);
    EXPECT_EQ(rtErrorOf([] { Variant(32767.5).toInteger(); }), rterr::Overflow);
    EXPECT_EQ(rtErrorOf([] { Variant("40000").toInteger(); }), rterr::Overflow);

    // Whole numbers held as such, at the edges of the 16-bit range and past them.
    const struct {
        Variant v;
        qint16 result;
    } wholes[] = {
        {Variant::fromInteger(-32768), -32768}, {Variant::fromLong(32767), 32767},
        {Variant::fromLong(-32768), -32768},    {Variant::fromByte(255), 255},
        {Variant(true), -1},
    };
    for (const auto &c : wholes)
        EXPECT_EQ(c.v.toInteger(), c.result) << c.v.toString().toStdString();
    for (const qint32 n : {32768, -32769})
        EXPECT_EQ(rtErrorOf([n] { Variant::fromLong(n).toInteger(); }), rterr::Overflow) << n;
}

TEST_F(VariantTest, NullRaisesInvalidUseOfNullAndTextsTypeMismatch)
{
    const Variant null = Variant::null();
    const Variant text("abc");
    const std::function<void(const Variant &)> conversions[] = {
        [](const Variant &v) { v.toString(); },   [](const Variant &v) { v.toDouble(); },
        [](const Variant &v) { v.toLong(); },     [](const Variant &v) { v.toInteger(); },
        [](const Variant &v) { v.toBool(); },     [](const Variant &v) { v.toCurrency(); },
        [](const Variant &v) { v.toDecimal(); },  [](const Variant &v) { v.toDate(); },
    };
    for (size_t i = 0; i < std::size(conversions); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rtErrorOf([&] { conversions[i](null); }), rterr::InvalidUseOfNull);
        if (i > 0) { // every conversion but the one to text
            EXPECT_EQ(rtErrorOf([&] { conversions[i](text); }), rterr::TypeMismatch);
        }
    }
    EXPECT_EQ(null.toStringOrEmpty(), QString());
    EXPECT_EQ(Variant().toStringOrEmpty(), QString());
    EXPECT_EQ(Variant(5).toStringOrEmpty(), QStringLiteral("5"));
    EXPECT_EQ(rtErrorOf([] { Variant(QByteArray("ab")).toDouble(); }), rterr::TypeMismatch);
}

TEST_F(VariantTest, ConvertsToBoolean)
{
    struct Case { Variant v; bool result; };
    const Case cases[] = {
        {Variant("True"), true}, {Variant("false"), false}, {Variant("0"), false},
        {Variant("-1"), true}, {Variant(" 2.5 "), true}, {Variant(0.0), false}, {Variant(0.1), true},
        {Variant(money("0")), false}, {Variant(), false}, {Variant(7), true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.toBool(), c.result) << c.v.toString().toStdString();
}

TEST_F(VariantTest, ConvertsToMoneyExactly)
{
    EXPECT_EQ(Variant("0.1").toCurrency().scaled(), 1000);
    EXPECT_EQ(Variant("1.00005").toCurrency().scaled(), 10000);  // half to even
    EXPECT_EQ(Variant("1.00015").toCurrency().scaled(), 10002);
    EXPECT_EQ(Variant(0.1).toCurrency().scaled(), 1000);
    EXPECT_EQ(Variant(7).toCurrency().scaled(), 70000);
    EXPECT_EQ(Variant(true).toCurrency().scaled(), -10000);
    EXPECT_EQ(Variant(*Decimal::parse(QStringLiteral("2.00015"))).toCurrency().scaled(), 20002);
    EXPECT_EQ(rtErrorOf([] { Variant("922337203685478").toCurrency(); }), rterr::Overflow);
    EXPECT_EQ(Variant("1.10").toDecimal().toString(), QStringLiteral("1.1"));
    EXPECT_EQ(Variant(money("2.5")).toDecimal(), *Decimal::parse(QStringLiteral("2.5")));
    EXPECT_EQ(Variant(12).toDecimal().toString(), QStringLiteral("12"));
}

TEST_F(VariantTest, ConvertsToDates)
{
    EXPECT_EQ(Variant("05-03-2026").toDate().date(), QDate(2026, 3, 5));
    EXPECT_EQ(Variant("5-3-26").toDate().date(), QDate(2026, 3, 5));
    EXPECT_EQ(Variant("2026-03-05 10:30:00").toDate().time(), QTime(10, 30));
    EXPECT_EQ(Variant(46086.5).toDate(), Date::fromDate(QDate(2026, 3, 5), QTime(12, 0)));
    EXPECT_EQ(Variant(money("2")).toDate().date(), QDate(1900, 1, 1));
    EXPECT_EQ(Variant().toDate(), Date());
    EXPECT_EQ(rtErrorOf([] { Variant("32-13-2026").toDate(); }), rterr::TypeMismatch);
    EXPECT_DOUBLE_EQ(Variant(Date::fromSerial(-1.25)).toDouble(), -1.25);
}

TEST_F(VariantTest, IsNumericAsTheRunTime)
{
    struct Case { Variant v; bool numeric; };
    const Case cases[] = {
        {Variant(), true}, {Variant::null(), false}, {Variant(1.5), true}, {Variant(true), true},
        {Variant(money("1")), true}, {Variant(Date()), false}, {Variant("1,000.5"), true},
        {Variant(" 12 "), true}, {Variant("&H10"), true}, {Variant("1e5"), true},
        {Variant(""), false}, {Variant("-"), false}, {Variant("12-03"), false},
        {Variant(QByteArray("1")), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.v.isNumeric(), c.numeric) << c.v.varType() << ' ' << c.v.toStringOrEmpty().toStdString();
}

TEST_F(VariantTest, EqualityNeedsTheSameTypeAndValue)
{
    EXPECT_EQ(Variant(5), Variant(5));
    EXPECT_NE(Variant(5), Variant::fromInteger(5));
    EXPECT_NE(Variant(5), Variant(5.0));
    EXPECT_EQ(Variant::null(), Variant::null());
    EXPECT_NE(Variant::null(), Variant());
    EXPECT_EQ(Variant("a"), Variant(QStringLiteral("a")));
    EXPECT_NE(Variant("a"), Variant("A"));
    EXPECT_EQ(Variant(*Decimal::parse(QStringLiteral("1.10"))), Variant(*Decimal::parse(QStringLiteral("1.1"))));
}

TEST_F(VariantTest, BytesAndTextsShareTwoBytesPerCharacter)
{
    const QByteArray bytes("A\0B\0", 4);
    EXPECT_EQ(Variant(bytes).toString(), QStringLiteral("AB"));
    EXPECT_EQ(Variant("AB").toBytes(), bytes);
    EXPECT_EQ(Variant().toBytes(), QByteArray());
    EXPECT_EQ(rtErrorOf([] { Variant(5).toBytes(); }), rterr::TypeMismatch);
}

} // namespace
} // namespace variant_test
} // namespace wd
