/*
 * Implements 128-bit powers, rounding division and decimal text using only integer arithmetic. The
 * rounding and text code takes magnitudes through abs, as UInt, so the most negative Int needs no
 * special case.
 */
#include "platform/runtime/int128.h"

namespace wd::i128 {

UInt pow10(int n)
{
    UInt r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

UInt abs(Int v)
{
    // Subtracting as UInt wraps by definition; negating the lowest Int would overflow.
    return v < 0 ? UInt(0) - UInt(v) : UInt(v);
}

Int divHalfEven(Int n, Int d)
{
    Int q = n / d;
    Int r = n % d;
    if (r == 0)
        return q;
    const UInt twiceR = abs(r) * 2;
    const UInt absD = abs(d);
    const bool negative = (n < 0) != (d < 0);
    // 7 / 2 has q 3 and a tie, and 3 is odd, so it becomes 4; 5 / 2 stays at 2.
    if (twiceR > absD || (twiceR == absD && (q % 2) != 0))
        q += negative ? -1 : 1;
    return q;
}

Int divHalfAway(Int n, Int d)
{
    Int q = n / d;
    Int r = n % d;
    if (r != 0 && abs(r) * 2 >= abs(d))
        q += ((n < 0) != (d < 0)) ? -1 : 1;
    return q;
}

QString toString(Int v)
{
    UInt u = abs(v);
    char buf[48];
    int pos = sizeof(buf);
    buf[--pos] = '\0';
    do {
        buf[--pos] = char('0' + int(u % 10));
        u /= 10;
    } while (u != 0);
    if (v < 0)
        buf[--pos] = '-';
    return QString::fromLatin1(buf + pos);
}

QString toDecimalText(Int v, int scale, TrailingZeros zeros)
{
    QString digits = toString(v);
    if (v < 0)
        digits.remove(0, 1);
    if (scale > 0) {
        // Pads so that a digit stands before the point: 5 at scale 2 becomes "005", then "0.05".
        if (digits.size() <= scale)
            digits = QString(scale - digits.size() + 1, QLatin1Char('0')) + digits;
        digits.insert(digits.size() - scale, QLatin1Char('.'));
        while (zeros == DropTrailingZeros && digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        if (digits.endsWith(QLatin1Char('.')))
            digits.chop(1);
    }
    if (v < 0)
        digits.prepend(QLatin1Char('-'));
    return digits;
}

} // namespace wd::i128
