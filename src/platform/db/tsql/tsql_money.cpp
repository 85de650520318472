#include "platform/db/tsql/tsql_money.h"

#include "platform/db/tsql/tsql_decimal.h"
#include "platform/runtime/int128.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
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

namespace {

// A double's shortest digits that read back as it: what was written.
struct ShortestDigits {
    bool negative = false;
    char digits[32];
    int count = 0;
    int exponent = 0; // digits[0] is the 10^exponent place
};

bool shortestDigits(double value, ShortestDigits &out)
{
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific);
    if (written.ec != std::errc())
        return false;
    const char *p = text;
    out.negative = *p == '-';
    if (out.negative)
        ++p;
    for (; p < written.ptr && *p != 'e'; ++p)
        if (*p != '.' && out.count < int(sizeof out.digits))
            out.digits[out.count++] = *p;
    if (p < written.ptr && *p == 'e')
        ++p;
    const bool negativeExponent = p < written.ptr && *p == '-';
    if (p < written.ptr && (*p == '-' || *p == '+'))
        ++p;
    std::from_chars(p, written.ptr, out.exponent);
    if (negativeExponent)
        out.exponent = -out.exponent;
    return true;
}

// The digits kept up to `decimals` places, rounded half away from zero.
std::optional<__int128> scaledDigits(const ShortestDigits &d, int decimals)
{
    // `kept` digits reach the last place kept.
    const int kept = d.exponent + 1 + decimals;
    if (kept > 38)
        return std::nullopt;
    __int128 scaled = 0;
    for (int i = 0; i < kept; ++i)
        scaled = scaled * 10 + (i < d.count ? d.digits[i] - '0' : 0);
    if (kept >= 0 && kept < d.count && d.digits[kept] >= '5')
        ++scaled;
    return d.negative ? -scaled : scaled;
}

} // namespace

std::optional<__int128> scaledHalfAway(double value, int decimals)
{
    ShortestDigits d;
    if (!std::isfinite(value) || decimals > 38 || decimals < -38 || !shortestDigits(value, d))
        return std::nullopt;
    return scaledDigits(d, decimals);
}

double roundedHalfAway(double value, int decimals)
{
    ShortestDigits d;
    if (!std::isfinite(value) || decimals > 38 || decimals < -38 || !shortestDigits(value, d))
        return value;
    // Written with no more places than kept: the digits read back are the
    // value's own (a zero still comes out as a positive one, as read back).
    if (d.exponent + 1 + decimals >= d.count && d.exponent + 1 + decimals <= 38 && value != 0)
        return value;
    const std::optional<__int128> scaled = scaledDigits(d, decimals);
    if (!scaled)
        return value;
    // The digits with their exponent, read back: one correct rounding.
    const QByteArray text = wd::i128::toString(*scaled).toLatin1() + 'e' + QByteArray::number(-decimals);
    double out = 0;
    std::from_chars(text.constData(), text.constData() + text.size(), out);
    return out;
}

std::optional<qint64> fromDouble(double value)
{
    // Below 10^10 every four-decimal value has a double of its own (a step
    // of at most 2^-19): a double that is exactly the nearest one to n/10^4
    // was written as n/10^4. The general path reads its shortest digits.
    if (value < 1e10 && value > -1e10) {
        const qint64 n = std::llround(value * 10000.0);
        if (double(n) / 10000.0 == value)
            return n;
    }
    const std::optional<__int128> scaled = scaledHalfAway(value, 4);
    if (!scaled)
        return std::nullopt;
    return inRange(*scaled);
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

std::optional<qint64> fromText(QStringView text, bool *overflow)
{
    const std::optional<__int128> scaled = decimal::scaledFromText(text, 4, overflow);
    if (!scaled)
        return std::nullopt;
    const std::optional<qint64> m = inRange(*scaled);
    if (!m && overflow)
        *overflow = true;
    return m;
}

} // namespace wd::db::tsql::money
