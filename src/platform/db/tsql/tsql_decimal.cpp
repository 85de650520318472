#include "platform/db/tsql/tsql_decimal.h"

#include "platform/runtime/int128.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdint>

namespace wd::db::tsql::decimal {

namespace {

__int128 limit(int digits)
{
    return __int128(wd::i128::pow10(digits));
}

} // namespace

bool isNarrow(int precision)
{
    return precision <= NarrowPrecision;
}

std::optional<__int128> scaledFromText(QStringView text, int scale, bool *overflow)
{
    if (overflow)
        *overflow = false;
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    // The digits up to the scale's place, and whether what is cut is half or more.
    __int128 scaled = 0;
    int decimals = -1; // -1 before the point
    bool any = false, roundUp = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('.') && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        any = true;
        if (decimals >= scale) {
            roundUp = roundUp || (decimals == scale && c >= QLatin1Char('5'));
            ++decimals;
            continue;
        }
        if (decimals >= 0)
            ++decimals;
        scaled = scaled * 10 + (c.unicode() - '0');
        if (scaled >= limit(MaxPrecision)) {
            if (overflow)
                *overflow = true;
            return std::nullopt;
        }
    }
    if (!any)
        return std::nullopt;
    for (int d = std::max(decimals, 0); d < scale; ++d) {
        scaled *= 10;
        if (scaled >= limit(MaxPrecision)) {
            if (overflow)
                *overflow = true;
            return std::nullopt;
        }
    }
    if (roundUp && ++scaled >= limit(MaxPrecision)) {
        if (overflow)
            *overflow = true;
        return std::nullopt;
    }
    return negative ? -scaled : scaled;
}

std::optional<__int128> rescaled(__int128 scaled, int fromScale, int toScale)
{
    if (toScale < fromScale)
        return wd::i128::divHalfAway(scaled, limit(fromScale - toScale));
    const __int128 factor = limit(toScale - fromScale);
    const __int128 bound = limit(MaxPrecision) / factor;
    if (scaled >= bound || scaled <= -bound)
        return std::nullopt;
    return scaled * factor;
}

bool fits(__int128 scaled, int precision)
{
    return scaled < limit(precision) && scaled > -limit(precision);
}

// The key is the count plus 10^38, below 2 * 10^38: beyond a signed 128-bit
// integer's range, within an unsigned one's.
QString wideKey(__int128 scaled)
{
    using UInt = wd::i128::UInt;
    UInt key = UInt(scaled) + wd::i128::pow10(MaxPrecision); // wraps back for a negative count
    char digits[WideKeyLength];
    for (int i = WideKeyLength - 1; i >= 0; --i) {
        digits[i] = char('0' + int(key % 10));
        key /= 10;
    }
    return QString::fromLatin1(digits, WideKeyLength);
}

std::optional<__int128> fromWideKey(QStringView key)
{
    if (key.size() != WideKeyLength)
        return std::nullopt;
    wd::i128::UInt v = 0;
    for (const QChar c : key) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + unsigned(c.unicode() - '0');
    }
    const wd::i128::UInt offset = wd::i128::pow10(MaxPrecision);
    if (v >= 2 * offset)
        return std::nullopt;
    return v >= offset ? __int128(v - offset) : -__int128(offset - v);
}

QString sqliteType(int precision, int scale)
{
    if (isNarrow(precision))
        return scale == 0 ? QStringLiteral("INTEGER") : QStringLiteral("DECINT(%1,%2)").arg(precision).arg(scale);
    return QStringLiteral("TEXTDEC(%1,%2)").arg(precision).arg(scale);
}

bool fromSqliteType(const QString &declared, int &precision, int &scale)
{
    static const QRegularExpression form(QStringLiteral("^(DECINT|TEXTDEC)\\((\\d+),(\\d+)\\)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(declared.trimmed());
    if (!m.hasMatch())
        return false;
    precision = m.captured(2).toInt();
    scale = m.captured(3).toInt();
    return true;
}


// Arithmetic.


namespace {

using Kind = Outcome::Kind;

// The same value with its trailing decimal zeros left out: fewer digits to carry.
Value normalized(Value v)
{
    while (v.scale > 0 && v.mantissa % 10 == 0) {
        v.mantissa /= 10;
        --v.scale;
    }
    return v;
}

bool times(__int128 a, __int128 b, __int128 &out)
{
    return !__builtin_mul_overflow(a, b, &out);
}

// v * 10^n, n >= 0; false when it does not fit.
bool timesPow10(__int128 v, int n, __int128 &out)
{
    if (v == 0) {
        out = 0;
        return true;
    }
    return n <= MaxPrecision && times(v, __int128(i128::pow10(n)), out);
}

// A mantissa of scale `from` made one of scale `to`: rounded half away from zero.
Outcome atScale(__int128 m, int from, int to)
{
    Outcome out;
    if (to >= from) {
        if (!timesPow10(m, to - from, out.mantissa))
            out.kind = Kind::TooWide;
        return out;
    }
    if (from - to > MaxPrecision) {
        out.mantissa = 0;
        return out;
    }
    out.mantissa = i128::divHalfAway(m, __int128(i128::pow10(from - to)));
    return out;
}

// Both mantissas at the larger scale; false when one does not fit.
bool aligned(Value &a, Value &b)
{
    const int scale = std::max(a.scale, b.scale);
    if (!timesPow10(a.mantissa, scale - a.scale, a.mantissa) || !timesPow10(b.mantissa, scale - b.scale, b.mantissa))
        return false;
    a.scale = b.scale = scale;
    return true;
}

// Past 128 bits: magnitudes of up to 256 bits, for the steps whose operands
// fit but whose intermediate (an aligned sum, a product, a scaled dividend)
// does not. Each operand is below 10^38, below 2^127.
struct Wide {
    i128::UInt hi = 0, lo = 0;
};

constexpr i128::UInt low64 = ~std::uint64_t(0);

Wide product(i128::UInt a, i128::UInt b)
{
    const i128::UInt a0 = a & low64, a1 = a >> 64, b0 = b & low64, b1 = b >> 64;
    const i128::UInt p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
    const i128::UInt mid = (p00 >> 64) + (p01 & low64) + (p10 & low64);
    return {p11 + (p01 >> 64) + (p10 >> 64) + (mid >> 64), (p00 & low64) | (mid << 64)};
}

// x * m; false past 256 bits.
bool timesWide(Wide x, i128::UInt m, Wide &out)
{
    const Wide low = product(x.lo, m);
    const Wide high = product(x.hi, m);
    if (high.hi != 0 || __builtin_add_overflow(high.lo, low.hi, &out.hi))
        return false;
    out.lo = low.lo;
    return true;
}

// x * 10^n, n >= 0; false past 256 bits.
bool timesPow10Wide(Wide x, int n, Wide &out)
{
    out = x;
    for (; n > 0; n -= MaxPrecision)
        if (!timesWide(out, i128::pow10(std::min(n, MaxPrecision)), out))
            return false;
    return true;
}

Wide plus(Wide a, Wide b)
{
    Wide out;
    const bool carry = __builtin_add_overflow(a.lo, b.lo, &out.lo);
    out.hi = a.hi + b.hi + (carry ? 1 : 0);
    return out;
}

bool below(Wide a, Wide b)
{
    return a.hi < b.hi || (a.hi == b.hi && a.lo < b.lo);
}

Wide minus(Wide a, Wide b) // a >= b
{
    Wide out;
    const bool borrow = __builtin_sub_overflow(a.lo, b.lo, &out.lo);
    out.hi = a.hi - b.hi - (borrow ? 1 : 0);
    return out;
}

// n / d and its remainder, d below 2^127 (so that the running remainder,
// below d, doubles within 128 bits).
Wide dividedBy(Wide n, i128::UInt d, i128::UInt &remainder)
{
    Wide q;
    i128::UInt r = 0;
    for (int bit = 255; bit >= 0; --bit) {
        const i128::UInt word = bit >= 128 ? n.hi : n.lo;
        r = (r << 1) | ((word >> (bit & 127)) & 1);
        if (r >= d) {
            r -= d;
            (bit >= 128 ? q.hi : q.lo) |= i128::UInt(1) << (bit & 127);
        }
    }
    remainder = r;
    return q;
}

// A magnitude of `from` places at `to` places (to <= from), rounded half
// away from zero; with its sign. TooWide: the result is past 128 bits (so
// past every precision: the caller's check makes it an overflow).
Outcome signedAtScale(Wide magnitude, bool negative, int from, int to)
{
    Wide q = magnitude;
    i128::UInt r = 0;
    int left = from - to;
    bool up = false;
    // Divided in steps of at most 10^38; only the last step's remainder
    // decides the half (an earlier one only adds below it, see below).
    while (left > 0) {
        const int step = std::min(left, MaxPrecision);
        const i128::UInt d = i128::pow10(step);
        q = dividedBy(q, d, r);
        left -= step;
        if (left == 0)
            up = r * 2 >= d; // an earlier step's remainder is below one unit of this step
    }
    if (up)
        q = plus(q, Wide{0, 1});
    if (q.hi != 0 || q.lo >= i128::pow10(MaxPrecision))
        return {Kind::Overflow, 0};
    const __int128 m = __int128(q.lo);
    return {Kind::Done, negative ? -m : m};
}

Outcome wideExact(Op op, Value a, Value b, int scale)
{
    const bool aNegative = a.mantissa < 0, bNegative = b.mantissa < 0;
    const Wide x{0, i128::abs(a.mantissa)}, y{0, i128::abs(b.mantissa)};
    switch (op) {
    case Op::Add:
    case Op::Subtract: {
        const int common = std::max(a.scale, b.scale);
        if (scale > common)
            return {Kind::TooWide, 0}; // a sum has no more places than its operands
        Wide xa, ya;
        if (!timesPow10Wide(x, common - a.scale, xa) || !timesPow10Wide(y, common - b.scale, ya))
            return {Kind::Overflow, 0};
        const bool yNegative = op == Op::Subtract ? !bNegative : bNegative;
        if (aNegative == yNegative)
            return signedAtScale(plus(xa, ya), aNegative, common, scale);
        const bool xLarger = !below(xa, ya);
        return signedAtScale(xLarger ? minus(xa, ya) : minus(ya, xa), xLarger ? aNegative : yNegative, common,
                             scale);
    }
    case Op::Multiply: {
        const int places = a.scale + b.scale;
        if (places < scale)
            return {Kind::Overflow, 0}; // only a product past 128 bits comes here: past 38 digits too
        return signedAtScale(product(x.lo, y.lo), aNegative != bNegative, places, scale);
    }
    case Op::Divide: {
        // Here shift >= 0 (see exact()): a.m * 10^shift / b.m, cut toward zero.
        Wide n;
        if (!timesPow10Wide(x, scale - a.scale + b.scale, n))
            return {Kind::Overflow, 0};
        i128::UInt r = 0;
        const Wide q = dividedBy(n, y.lo, r);
        if (q.hi != 0 || q.lo >= i128::pow10(MaxPrecision))
            return {Kind::Overflow, 0};
        const __int128 m = __int128(q.lo);
        return {Kind::Done, aNegative != bNegative ? -m : m};
    }
    case Op::Modulo: {
        // Aligned at the larger scale only one side grows, the other stays
        // below 10^38: the remainder (of the dividend's sign) is below both.
        const int common = std::max(a.scale, b.scale);
        if (b.mantissa == 0)
            return {Kind::DivideByZero, 0};
        Wide xa, ya;
        if (!timesPow10Wide(x, common - a.scale, xa) || !timesPow10Wide(y, common - b.scale, ya))
            return {Kind::Overflow, 0};
        Wide remainder = xa;
        if (!below(xa, ya)) {
            if (ya.hi != 0 || ya.lo >= i128::UInt(1) << 127)
                return {Kind::TooWide, 0};
            dividedBy(xa, ya.lo, remainder.lo);
            remainder.hi = 0;
        }
        if (scale <= common)
            return signedAtScale(remainder, aNegative, common, scale);
        // More places than the operands (trailing zeros left out of them): exact.
        Wide places;
        if (!timesPow10Wide(remainder, scale - common, places) || places.hi != 0 || places.lo >= i128::pow10(MaxPrecision))
            return {Kind::Overflow, 0};
        const __int128 m = __int128(places.lo);
        return {Kind::Done, aNegative ? -m : m};
    }
    }
    return {Kind::TooWide, 0};
}

Outcome exact(Op op, Value a, Value b, int scale)
{
    Outcome out;
    __int128 m = 0;
    switch (op) {
    case Op::Add:
    case Op::Subtract:
        if (!aligned(a, b) || (op == Op::Add ? __builtin_add_overflow(a.mantissa, b.mantissa, &m)
                                             : __builtin_sub_overflow(a.mantissa, b.mantissa, &m)))
            return {Kind::TooWide, 0};
        return atScale(m, a.scale, scale);
    case Op::Multiply:
        if (!times(a.mantissa, b.mantissa, m))
            return {Kind::TooWide, 0};
        return atScale(m, a.scale + b.scale, scale);
    case Op::Divide: {
        if (b.mantissa == 0)
            return {Kind::DivideByZero, 0};
        // a / b * 10^scale = a.m * 10^(scale - a.s + b.s) / b.m, cut toward zero.
        const int shift = scale - a.scale + b.scale;
        if (shift >= 0) {
            if (!timesPow10(a.mantissa, shift, m))
                return {Kind::TooWide, 0};
            out.mantissa = m / b.mantissa;
        } else {
            if (!timesPow10(b.mantissa, -shift, m))
                return {Kind::Done, 0}; // the divisor is beyond every digit of the dividend
            out.mantissa = a.mantissa / m;
        }
        return out;
    }
    case Op::Modulo:
        if (b.mantissa == 0)
            return {Kind::DivideByZero, 0};
        if (!aligned(a, b))
            return {Kind::TooWide, 0};
        return atScale(a.mantissa % b.mantissa, a.scale, scale);
    }
    return {Kind::TooWide, 0};
}

} // namespace

Outcome apply(Op op, Value a, Value b, Type result)
{
    a = normalized(a);
    b = normalized(b);
    Outcome out = exact(op, a, b, result.scale);
    if (out.kind == Kind::TooWide)
        out = wideExact(op, a, b, result.scale);
    if (out.kind == Kind::Done && i128::abs(out.mantissa) >= i128::pow10(result.precision))
        out.kind = Kind::Overflow;
    return out;
}

std::optional<__int128> roundedAt(__int128 scaled, int scale, int places, bool cut)
{
    if (places >= scale)
        return scaled;
    if (scale - places > MaxPrecision)
        return __int128(0); // every digit is below the place rounded at
    const __int128 unit = limit(scale - places);
    __int128 q = scaled / unit;
    const __int128 r = scaled % unit;
    if (!cut && i128::abs(r) * 2 >= i128::UInt(unit))
        q += scaled < 0 ? -1 : 1;
    __int128 out = 0;
    if (!times(q, unit, out) || !fits(out, MaxPrecision))
        return std::nullopt;
    return out;
}

__int128 floorOf(__int128 scaled, int scale, bool up)
{
    if (scale <= 0)
        return scaled;
    if (scale > MaxPrecision)
        return scaled > 0 ? (up ? 1 : 0) : scaled < 0 ? (up ? 0 : -1) : 0;
    const __int128 unit = limit(scale);
    __int128 q = scaled / unit;
    const __int128 r = scaled % unit;
    if (r > 0 && up)
        ++q;
    else if (r < 0 && !up)
        --q;
    return q;
}

std::optional<Value> parse(QStringView text)
{
    Value v;
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    int digits = 0;
    bool point = false;
    bool any = false;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('.') && !point) {
            point = true;
            continue;
        }
        if (c.unicode() < '0' || c.unicode() > '9')
            return std::nullopt;
        any = true;
        if (digits > 0 || c != QLatin1Char('0'))
            ++digits;
        if (digits > MaxPrecision)
            return std::nullopt;
        v.mantissa = v.mantissa * 10 + (c.unicode() - '0');
        if (point)
            ++v.scale;
    }
    if (!any || v.scale > MaxPrecision)
        return std::nullopt;
    if (negative)
        v.mantissa = -v.mantissa;
    return v;
}

} // namespace wd::db::tsql::decimal
