#include "platform/db/tsql/tsql_integer.h"

#include <limits>

namespace wd::db::tsql::integer {

bool fits(qint64 value, int width)
{
    if (width >= 64)
        return true;
    return value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max();
}

std::optional<qint64> apply(Op op, qint64 a, qint64 b, int width)
{
    qint64 r = 0;
    switch (op) {
    case Op::Add:
        if (__builtin_add_overflow(a, b, &r))
            return std::nullopt;
        break;
    case Op::Subtract:
        if (__builtin_sub_overflow(a, b, &r))
            return std::nullopt;
        break;
    case Op::Multiply:
        if (__builtin_mul_overflow(a, b, &r))
            return std::nullopt;
        break;
    case Op::Divide:
        // The smallest value over -1 is one past the largest.
        if (b == -1)
            return negate(a, width);
        r = a / b;
        break;
    case Op::Modulo:
        r = b == -1 ? 0 : a % b;
        break;
    }
    if (!fits(r, width))
        return std::nullopt;
    return r;
}

std::optional<qint64> negate(qint64 a, int width)
{
    if (a == std::numeric_limits<qint64>::min())
        return std::nullopt;
    return fits(-a, width) ? std::optional<qint64>(-a) : std::nullopt;
}

std::optional<qint64> absolute(qint64 a, int width)
{
    return a < 0 ? negate(a, width) : std::optional<qint64>(a);
}

QString typeName(int width)
{
    return width >= 64 ? QStringLiteral("bigint") : QStringLiteral("int");
}

} // namespace wd::db::tsql::integer
