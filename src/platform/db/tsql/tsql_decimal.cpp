#include "platform/db/tsql/tsql_decimal.h"

#include "platform/runtime/int128.h"

#include <QRegularExpression>

#include <algorithm>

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
    Outcome out = exact(op, normalized(a), normalized(b), result.scale);
    if (out.kind == Kind::Done && i128::abs(out.mantissa) >= i128::pow10(result.precision))
        out.kind = Kind::Overflow;
    return out;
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
