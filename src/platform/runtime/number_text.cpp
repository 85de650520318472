/*
 * Converts text, integers and doubles to signed decimal digits with a power of ten, and converts
 * those to doubles or scaled 128-bit integers. Rounding looks at the decimal digits, so no binary
 * error enters at that step. Results pass through normalized, and the rounding code depends on it:
 * with no trailing zeros, any digit after a dropped 5 means more than one half. What parse accepts
 * is set by its Syntax, which regionalSyntax builds from the current settings on every call.
 */
#include "platform/runtime/number_text.h"

#include "platform/runtime/regional.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace wd::numtext {

namespace {

bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\r')
        || c == QLatin1Char('\n') || c == QChar(0xA0);
}

int digitValue(QChar c, int radix)
{
    int v = -1;
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        v = u - '0';
    else if (u >= 'a' && u <= 'f')
        v = u - 'a' + 10;
    else if (u >= 'A' && u <= 'F')
        v = u - 'A' + 10;
    return v < radix ? v : -1;
}

} // namespace

// Moves trailing zeros into the exponent, so "0120" with exponent 0 becomes "12" with exponent 1.
// Zero ends as empty digits with exponent 0 and no sign, so there is no negative zero. The
// decimals field is left alone; callers that need it set it themselves.
Digits normalized(Digits d)
{
    size_t lead = 0;
    while (lead < d.digits.size() && d.digits[lead] == '0')
        ++lead;
    d.digits.erase(0, lead);
    while (!d.digits.empty() && d.digits.back() == '0') {
        d.digits.pop_back();
        ++d.exponent;
    }
    if (d.digits.empty()) {
        d.exponent = 0;
        d.negative = false;
    }
    return d;
}

Syntax regionalSyntax()
{
    const RegionalSettings &r = RegionalSettings::current();
    Syntax s;
    s.decimal = r.decimalSeparator();
    // If both separators are the same character it can only mean the decimal one, so grouping is
    // switched off.
    s.thousands = r.thousandsSeparator() == s.decimal ? QChar() : r.thousandsSeparator();
    s.exponent = true;
    s.hexOctal = true;
    s.signsAndParens = true;
    return s;
}

std::optional<qint64> radixValue(QStringView digits, int radix)
{
    if (digits.isEmpty())
        return std::nullopt;
    quint64 v = 0;
    for (QChar c : digits) {
        const int d = digitValue(c, radix);
        if (d < 0)
            return std::nullopt;
        if (v == 0 && d == 0)
            continue;
        v = v * quint64(radix) + quint64(d);
        // Checked after every digit, so v is at most 32 bits wide before the next multiplication
        // and cannot overflow 64 bits.
        if (v > 0xFFFFFFFFull)
            return std::nullopt;
    }
    // The width follows the value, not the number of digits typed: FFFF and 0000FFFF both give -1,
    // 10000 gives 65536, and FFFFFFFF gives -1 again through the 32-bit branch.
    if (v <= 0xFFFF)
        return qint64(qint16(quint16(v)));
    return qint64(qint32(quint32(v)));
}

std::optional<Digits> parse(QStringView text, const Syntax &syntax)
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text[i]))
        ++i;
    while (end > i && isBlank(text[end - 1]))
        --end;
    if (i == end)
        return std::nullopt;

    Digits d;
    // "(5)" is -5, as an accountant writes it.
    const bool parens = syntax.signsAndParens && end - i >= 3 && text[i] == QLatin1Char('(')
        && text[end - 1] == QLatin1Char(')');
    if (parens) {
        ++i;
        --end;
        while (i < end && isBlank(text[i]))
            ++i;
        while (end > i && isBlank(text[end - 1]))
            --end;
    }
    bool leadingSign = false;
    // text[i] is readable here because the blank check above left at least one character when
    // there are no parentheses. Inside parentheses no sign is read, so "(-5)" finds no digit and
    // is rejected.
    if (!parens && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        d.negative = text[i] == QLatin1Char('-');
        leadingSign = true;
        ++i;
        while (i < end && isBlank(text[i]))
            ++i;
    }
    // "5-": a sign after the number, with blanks between allowed.
    if (syntax.signsAndParens && !parens && !leadingSign && end - i >= 2
        && (text[end - 1] == QLatin1Char('+') || text[end - 1] == QLatin1Char('-'))) {
        d.negative = text[end - 1] == QLatin1Char('-');
        --end;
        while (end > i && isBlank(text[end - 1]))
            --end;
    }
    if (syntax.hexOctal && i + 1 < end && text[i] == QLatin1Char('&')) {
        const QChar kind = text[i + 1].toUpper();
        const int radix = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
        if (radix == 0)
            return std::nullopt;
        const auto v = radixValue(text.mid(i + 2, end - i - 2), radix);
        if (!v)
            return std::nullopt;
        // The value may already be negative (&HFFFF is -1), so an outer minus or parentheses flip
        // its sign instead of setting it: "-&HFFFF" gives 1. Zero is left without a sign.
        const bool neg = d.negative != parens;
        d = fromInt(*v);
        if (neg && !d.isZero())
            d.negative = !d.negative;
        return d;
    }

    std::string digits;
    int decimals = 0;
    bool anyDigit = false;
    bool inFraction = false;
    // Group sizes are not checked: with "," as thousands separator "1,2,3" reads as 123. Both ".5"
    // and "5." pass with "." as decimal. A second decimal separator, or grouping after the first,
    // stops the loop and leaves text that is rejected below.
    for (; i < end; ++i) {
        const QChar c = text[i];
        if (c.unicode() >= '0' && c.unicode() <= '9') {
            digits.push_back(char(c.unicode()));
            anyDigit = true;
            if (inFraction)
                ++decimals;
        } else if (!inFraction && c == syntax.decimal) {
            inFraction = true;
        } else if (!inFraction && !syntax.thousands.isNull() && c == syntax.thousands && anyDigit
                   && i + 1 < end && text[i + 1].isDigit()) {
            // grouping between digits of the whole part
        } else {
            break;
        }
    }
    if (!anyDigit)
        return std::nullopt;
    int exponent = 0;
    if (i < end && syntax.exponent) {
        const QChar e = text[i].toUpper();
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            ++i;
            bool negExp = false;
            if (i < end && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
                negExp = text[i] == QLatin1Char('-');
                ++i;
            }
            // An exponent letter or sign with nothing after it, as in "1E" or "1E+", is not a
            // number.
            if (i == end)
                return std::nullopt;
            // Growth stops at six digits (at most 999999), which keeps the int from overflowing,
            // while the remaining digits are still consumed.
            for (; i < end && text[i].unicode() >= '0' && text[i].unicode() <= '9'; ++i) {
                if (exponent < 100000)
                    exponent = exponent * 10 + (text[i].unicode() - '0');
            }
            if (negExp)
                exponent = -exponent;
        }
    }
    // Anything unread makes the whole text fail; "12abc" is not 12.
    if (i != end)
        return std::nullopt;
    d.digits = std::move(digits);
    // "1.50E3" has digits "150", two decimals and exponent 3, so this gives 1, and normalized
    // makes it "15" with exponent 2.
    d.exponent = exponent - decimals;
    if (parens)
        d.negative = true;
    d = normalized(std::move(d));
    // Set after normalized, from the count as written: "1.10" keeps 2 although its digits are now
    // "11". A positive exponent uses decimals up, never below 0.
    d.decimals = std::max(0, decimals - exponent);
    return d;
}

Digits fromInt(i128::Int value)
{
    return fromScaled(value, 0);
}

// -1250 at scale 2 gives digits "125" with exponent -1, and decimals 2. Zero writes no character
// at all, which is already the empty form that isZero expects. The largest magnitude, 2^127, has
// 39 digits and fits the buffer.
Digits fromScaled(i128::Int mantissa, int scale)
{
    Digits d;
    d.negative = mantissa < 0;
    i128::UInt u = i128::abs(mantissa);
    // Written from the right into a buffer; 64-bit division once the value fits.
    char text[40];
    char *p = text + sizeof text;
    while (u > i128::UInt(std::numeric_limits<quint64>::max())) {
        *--p = char('0' + int(u % 10));
        u /= 10;
    }
    for (quint64 small = quint64(u); small != 0; small /= 10)
        *--p = char('0' + int(small % 10));
    d.digits.assign(p, text + sizeof text);
    d.exponent = -scale;
    d = normalized(std::move(d));
    d.decimals = scale;
    return d;
}

Digits fromDouble(double value, int significant)
{
    Digits d;
    // Infinities and NaN come back as zero, so a caller that must tell them apart has to test the
    // double first.
    if (!std::isfinite(value) || value == 0)
        return d;
    char buf[64];
    // d.dddde+XX with the significant digits asked for
    auto res = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::scientific,
                             significant - 1);
    std::string s(buf, res.ptr);
    size_t pos = 0;
    if (s[pos] == '-') {
        d.negative = true;
        ++pos;
    }
    const size_t ePos = s.find('e');
    for (size_t k = pos; k < ePos; ++k) {
        if (s[k] != '.')
            d.digits.push_back(s[k]);
    }
    const int exp10 = std::stoi(s.substr(ePos + 1));
    // 0.1 at 15 digits prints as 1.00000000000000e-01; taking 14 from -1 gives -15 for the whole
    // digit string, which normalized reduces to "1" with exponent -1.
    d.exponent = exp10 - int(d.digits.size() - 1);
    return normalized(std::move(d));
}

double toDouble(const Digits &d)
{
    if (d.isZero())
        return 0.0;
    std::string s = d.digits + 'e' + std::to_string(d.exponent);
    double v = 0;
    auto res = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars reports both ends with the same code, so the place of the leading digit decides:
    // "1" with exponent 400 gives 401 and overflows, with exponent -400 gives -399 and becomes 0.
    if (res.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: overflow or zero.
        v = (int(d.digits.size()) + d.exponent > 0) ? HUGE_VAL : 0.0;
    }
    return d.negative ? -v : v;
}

// Rounds 1.245 at scale 2 by taking the first three digits, 124, and comparing the dropped "5"
// with one half: the tie stays at 124 for half to even and goes to 125 otherwise. On failure out
// is 0.
bool toScaled(const Digits &d, int scale, bool halfEven, i128::UInt limit, i128::Int &out)
{
    out = 0;
    if (d.isZero())
        return true;
    const int shift = d.exponent + scale;
    const int len = int(d.digits.size());
    i128::UInt v = 0;
    if (shift >= 0) {
        // At most 38 digits are built, and 10^38 is below 2^127, so v fits an Int with either
        // sign, whatever limit the caller passes.
        if (len + shift > 38)
            return false;
        for (char c : d.digits)
            v = v * 10 + i128::UInt(c - '0');
        v *= i128::pow10(shift);
    } else {
        const int keep = len + shift; // digits left of the rounding point
        if (keep > 38)
            return false;
        for (int k = 0; k < keep; ++k)
            v = v * 10 + i128::UInt(d.digits[size_t(k)] - '0');
        // The dropped part compared with one half.
        int cmp = 0; // -1 below a half, 0 exactly a half, 1 above
        // The value is below a tenth of a unit, and there is no digit at position keep to look at.
        if (keep < 0) {
            cmp = -1;
        } else {
            const char first = d.digits[size_t(keep)];
            if (first < '5')
                cmp = -1;
            else if (first > '5')
                cmp = 1;
            else
                cmp = (keep + 1 < len) ? 1 : 0; // normalized: no trailing zeros
        }
        const bool up = cmp > 0 || (cmp == 0 && (!halfEven || (v % 2) == 1));
        if (up)
            v += 1;
    }
    if (v > limit)
        return false;
    out = d.negative ? -i128::Int(v) : i128::Int(v);
    return true;
}

// A value that already has few enough places is returned as it is, with its decimals field; a
// rounded one is a new Digits whose decimals field is 0.
Digits rounded(const Digits &d, int decimals, bool halfEven)
{
    if (d.isZero() || d.exponent >= -decimals)
        return d;
    const int len = int(d.digits.size());
    const int keep = len + d.exponent + decimals;
    Digits r;
    r.negative = d.negative;
    r.exponent = -decimals;
    // Everything lies below the first dropped place, so the result is zero, and normalized clears
    // the sign.
    if (keep < 0)
        return normalized(std::move(r));
    std::string kept = d.digits.substr(0, size_t(keep));
    const char first = d.digits[size_t(keep)];
    const bool above = first > '5' || (first == '5' && keep + 1 < len);
    const bool half = first == '5' && keep + 1 == len;
    const bool lastOdd = !kept.empty() && ((kept.back() - '0') % 2) == 1;
    // 9.96 to one place keeps "99"; the carry turns it into "00" and a 1 goes in front, giving
    // "100" with exponent -1, which is 10. When nothing was kept, as for 0.6 to no places, the
    // same insertion yields "1".
    if (above || (half && (!halfEven || lastOdd))) {
        int k = int(kept.size()) - 1;
        while (k >= 0 && kept[size_t(k)] == '9') {
            kept[size_t(k)] = '0';
            --k;
        }
        if (k < 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[size_t(k)];
    }
    r.digits = std::move(kept);
    return normalized(std::move(r));
}

} // namespace wd::numtext
