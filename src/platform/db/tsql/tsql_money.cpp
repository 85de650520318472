#include "platform/db/tsql/tsql_money.h"

#include "platform/runtime/int128.h"

#include <cmath>
#include <limits>

namespace wd::db::tsql::money {

namespace {

constexpr qint64 Scale = 10000;

std::optional<qint64> inRange(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return qint64(v);
}

} // namespace

std::optional<qint64> fromDouble(double value)
{
    const double scaled = value * double(Scale);
    const double nudged = scaled + (scaled >= 0 ? 1e-9 : -1e-9) * std::max(1.0, std::fabs(scaled) * 1e-6);
    const double rounded = std::round(nudged);
    // 2^63 is exactly representable; everything at or beyond it is out of range.
    if (!std::isfinite(rounded) || rounded >= 9223372036854775808.0 || rounded < -9223372036854775808.0)
        return std::nullopt;
    return qint64(rounded);
}

std::optional<qint64> fromInteger(qint64 units)
{
    return inRange(__int128(units) * Scale);
}

std::optional<qint64> apply(Op op, qint64 a, qint64 b)
{
    const __int128 x = a, y = b;
    switch (op) {
    case Op::Add:
        return inRange(x + y);
    case Op::Subtract:
        return inRange(x - y);
    case Op::Multiply:
        // No rule of the server's is fixed for a tie here: the program's
        // Currency product decides (halves to even), so a sum formed in SQL
        // equals the same sum formed by the program.
        return inRange(wd::i128::divHalfEven(x * y, Scale));
    case Op::Divide:
        return inRange(x * Scale / y); // C++ division cuts toward zero
    case Op::Modulo:
        return inRange(x % y);
    }
    return std::nullopt;
}

std::optional<qint64> average(__int128 sum, qint64 count)
{
    return inRange(sum / count);
}

double toDouble(__int128 scaled)
{
    // Exact below 2^53: one correctly rounded division gives the nearest double.
    constexpr __int128 exactLimit = __int128(1) << 53;
    if (scaled < exactLimit && scaled > -exactLimit)
        return double(qint64(scaled)) / double(Scale);
    return double(qint64(scaled / Scale)) + double(qint64(scaled % Scale)) / double(Scale);
}

} // namespace wd::db::tsql::money
