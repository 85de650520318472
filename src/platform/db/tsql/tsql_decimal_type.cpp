#include "platform/db/tsql/tsql_decimal_type.h"

#include <algorithm>

namespace wd::db::tsql::decimal {

namespace {

struct FixedOperand {
    const char *name;
    Type type;
};

// The exact types below decimal in the server's precedence, as decimals.
constexpr FixedOperand fixedOperands[] = {
    {"bigint", {19, 0}}, {"int", {10, 0}},      {"smallint", {5, 0}},     {"tinyint", {3, 0}},
    {"bit", {1, 0}},     {"money", {19, 4}},    {"smallmoney", {10, 4}},
};

int integral(Type t)
{
    return t.precision - t.scale;
}

// The uncapped precision and scale of each operator.
struct Formula {
    Op op;
    int (*precision)(Type a, Type b);
    int (*scale)(Type a, Type b);
};

int divisionScale(Type a, Type b)
{
    return std::max(MinCappedScale, a.scale + b.precision + 1);
}

constexpr Formula formulas[] = {
    {Op::Add, [](Type a, Type b) { return std::max(a.scale, b.scale) + std::max(integral(a), integral(b)) + 1; },
     [](Type a, Type b) { return std::max(a.scale, b.scale); }},
    {Op::Subtract, [](Type a, Type b) { return std::max(a.scale, b.scale) + std::max(integral(a), integral(b)) + 1; },
     [](Type a, Type b) { return std::max(a.scale, b.scale); }},
    {Op::Multiply, [](Type a, Type b) { return a.precision + b.precision + 1; },
     [](Type a, Type b) { return a.scale + b.scale; }},
    {Op::Divide, [](Type a, Type b) { return integral(a) + b.scale + divisionScale(a, b); }, divisionScale},
    {Op::Modulo, [](Type a, Type b) { return std::min(integral(a), integral(b)) + std::max(a.scale, b.scale); },
     [](Type a, Type b) { return std::max(a.scale, b.scale); }},
};

} // namespace

std::optional<Type> operandType(const SqlType &type)
{
    if (type.kind() == ValueKind::Numeric)
        return Type{type.precision, type.scale};
    for (const FixedOperand &f : fixedOperands)
        if (type.name == QLatin1String(f.name))
            return f.type;
    return std::nullopt;
}

Type literalType(QStringView text)
{
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? text : text.left(point);
    const int places = point < 0 ? 0 : int(text.size() - point - 1);
    int digits = 0;
    bool leading = true;
    for (QChar c : whole) {
        if (!c.isDigit())
            continue;
        if (leading && c == QLatin1Char('0'))
            continue;
        leading = false;
        ++digits;
    }
    const int scale = std::min(places, MaxPrecision);
    return Type{std::clamp(digits + places, std::max(scale, 1), MaxPrecision), scale};
}

Type capped(int precision, int scale)
{
    if (precision <= MaxPrecision)
        return Type{precision, scale};
    const int integralDigits = precision - scale;
    return Type{MaxPrecision, std::max(MaxPrecision - integralDigits, std::min(scale, MinCappedScale))};
}

Type resultType(Op op, Type a, Type b)
{
    for (const Formula &f : formulas)
        if (f.op == op)
            return capped(f.precision(a, b), f.scale(a, b));
    return a;
}

Type commonType(Type a, Type b)
{
    const int scale = std::max(a.scale, b.scale);
    return capped(scale + std::max(integral(a), integral(b)), scale);
}

SqlType sqlType(Type t)
{
    return SqlType::fromName(QStringLiteral("numeric"), t.precision, t.scale);
}

} // namespace wd::db::tsql::decimal
