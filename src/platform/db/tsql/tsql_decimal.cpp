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

} // namespace wd::db::tsql::decimal
