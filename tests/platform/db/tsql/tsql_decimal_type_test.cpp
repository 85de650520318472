// The precision and scale of exact-number expressions, each answer worked out
// by hand from the server's published rules: + and -: max(s1,s2) +
// max(p1-s1,p2-s2) + 1 with scale max(s1,s2); *: p1+p2+1, s1+s2; /:
// p1-s1+s2 + max(6, s1+p2+1) with that scale; %: min(p1-s1,p2-s2) +
// max(s1,s2); past 38 digits the scale gives way to the integral part, down to
// six places (or the scale itself when smaller).

#include "platform/db/tsql/tsql_decimal_type.h"

#include <gtest/gtest.h>

namespace {

namespace decimal = wd::db::tsql::decimal;
using decimal::Op;
using decimal::Type;
using wd::db::tsql::SqlType;

std::string decimalText(Type t)
{
    return "(" + std::to_string(t.precision) + "," + std::to_string(t.scale) + ")";
}

TEST(TsqlDecimalType, OperandsTakenAsDecimals)
{
    struct Case {
        SqlType type;
        std::optional<Type> decimal;
    };
    const Case cases[] = {
        {SqlType::fromName(QStringLiteral("int")), Type{10, 0}},
        {SqlType::fromName(QStringLiteral("bigint")), Type{19, 0}},
        {SqlType::fromName(QStringLiteral("smallint")), Type{5, 0}},
        {SqlType::fromName(QStringLiteral("tinyint")), Type{3, 0}},
        {SqlType::fromName(QStringLiteral("bit")), Type{1, 0}},
        {SqlType::fromName(QStringLiteral("money")), Type{19, 4}},
        {SqlType::fromName(QStringLiteral("smallmoney")), Type{10, 4}},
        {SqlType::fromName(QStringLiteral("decimal"), 7, 3), Type{7, 3}},
        {SqlType::fromName(QStringLiteral("numeric")), Type{18, 0}},
        {SqlType::fromName(QStringLiteral("float")), std::nullopt},
        {SqlType::fromName(QStringLiteral("varchar"), 10), std::nullopt},
        {SqlType::fromName(QStringLiteral("datetime")), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type.displayName().toStdString());
        EXPECT_EQ(decimal::operandType(c.type), c.decimal);
    }
}

TEST(TsqlDecimalType, LiteralsHaveTheirDigitsAndPlaces)
{
    struct Case {
        const char *literal;
        Type type;
    };
    const Case cases[] = {
        {"1.50", {3, 2}},   {".5", {1, 1}},      {"0.5", {1, 1}},   {"0.05", {2, 2}},
        {"100.", {3, 0}},   {"0.000", {3, 3}},   {"123.456", {6, 3}}, {"007.10", {3, 2}},
        {"12345678901234567890.123456789012345678", {38, 18}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.literal);
        EXPECT_EQ(decimalText(decimal::literalType(QString::fromLatin1(c.literal))), decimalText(c.type));
    }
}

TEST(TsqlDecimalType, OperatorsGiveThePublishedPrecisionAndScale)
{
    struct Case {
        Type a;
        Op op;
        Type b;
        Type result;
        const char *why;
    };
    const Case cases[] = {
        {{3, 2}, Op::Add, {3, 2}, {4, 2}, "a carry digit"},
        {{5, 2}, Op::Add, {10, 0}, {13, 2}, "with an int"},
        {{38, 10}, Op::Add, {38, 10}, {38, 9}, "39 digits: a place gives way"},
        {{38, 0}, Op::Add, {38, 0}, {38, 0}, "no place to give"},
        {{38, 7}, Op::Add, {10, 0}, {38, 6}, "integral 32: six places kept"},
        {{19, 4}, Op::Subtract, {5, 2}, {20, 4}, "money less a decimal"},
        {{3, 2}, Op::Multiply, {3, 2}, {7, 4}, "the scales add up"},
        {{19, 4}, Op::Multiply, {2, 1}, {22, 5}, "money times a decimal"},
        {{18, 3}, Op::Multiply, {19, 4}, {38, 7}, "exactly 38"},
        {{38, 10}, Op::Multiply, {38, 10}, {38, 6}, "integral 57: six places"},
        {{20, 10}, Op::Multiply, {20, 10}, {38, 17}, "integral 21 keeps its digits"},
        {{38, 4}, Op::Multiply, {10, 0}, {38, 4}, "a scale under six stays"},
        {{2, 1}, Op::Divide, {10, 0}, {13, 12}, "2.0 / 3"},
        {{10, 0}, Op::Divide, {2, 1}, {17, 6}, "2 / 3.0: at least six places"},
        {{38, 10}, Op::Divide, {38, 10}, {38, 6}, "87 digits capped"},
        {{19, 4}, Op::Divide, {5, 2}, {27, 10}, "money over a decimal"},
        {{18, 0}, Op::Divide, {18, 0}, {37, 19}, "whole numbers"},
        {{38, 10}, Op::Divide, {10, 0}, {38, 10}, "integral 28 leaves ten places"},
        {{5, 2}, Op::Modulo, {10, 0}, {5, 2}, "the smaller integral part"},
        {{7, 3}, Op::Modulo, {4, 1}, {6, 3}, "the larger scale"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(decimalText(c.a) + " op " + decimalText(c.b) + ": " + c.why);
        EXPECT_EQ(decimalText(decimal::resultType(c.op, c.a, c.b)), decimalText(c.result));
    }
}

TEST(TsqlDecimalType, ChoicesHoldEveryArgument)
{
    struct Case {
        Type a;
        Type b;
        Type result;
    };
    const Case cases[] = {
        {{5, 2}, {10, 0}, {12, 2}},
        {{3, 2}, {3, 2}, {3, 2}},
        {{10, 0}, {2, 1}, {11, 1}},
        {{38, 30}, {38, 0}, {38, 6}},
        {{19, 4}, {38, 2}, {38, 4}}, // integral 36: the scale under six stays
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(decimalText(c.a) + " or " + decimalText(c.b));
        EXPECT_EQ(decimalText(decimal::commonType(c.a, c.b)), decimalText(c.result));
        EXPECT_EQ(decimalText(decimal::commonType(c.b, c.a)), decimalText(c.result));
    }
}

TEST(TsqlDecimalType, CappingKeepsTheIntegralPart)
{
    struct Case {
        int precision, scale;
        Type result;
    };
    const Case cases[] = {
        {38, 38, {38, 38}}, {39, 10, {38, 9}}, {40, 2, {38, 2}}, {44, 12, {38, 6}}, {70, 8, {38, 6}}, {45, 20, {38, 13}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.precision) + "," + std::to_string(c.scale));
        EXPECT_EQ(decimalText(decimal::capped(c.precision, c.scale)), decimalText(c.result));
    }
}

} // namespace
