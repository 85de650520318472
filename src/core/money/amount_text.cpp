/*
 * Rounds currency amounts, held as whole ten-thousandths, and writes them with a fixed comma and
 * point.
 */
#include "core/money/amount_text.h"

namespace wd::money {

namespace amount_text {
namespace {

constexpr qint64 kPowers[] = {1, 10, 100, 1000, 10000};

} // namespace
} // namespace amount_text

Currency roundHalfAway(Currency amount, int decimals)
{
    const int d = qBound(0, decimals, 4);
    // For 2 decimals the unit is 100: 1.2350 is 12350, or 123 units with 50 left, and the half
    // goes up to 124, giving 1.24. The sign is put back afterwards, so -1.2350 gives -1.24.
    const qint64 unit = amount_text::kPowers[4 - d];
    const qint64 scaled = amount.scaled();
    // Magnitudes are at most 2^63 / 10^4 units, so the arithmetic stays in range.
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    quint64 units = magnitude / quint64(unit);
    if ((magnitude % quint64(unit)) * 2 >= quint64(unit))
        ++units;
    const quint64 rounded = units * quint64(unit);
    const qint64 value = scaled < 0 ? -qint64(rounded) : qint64(rounded);
    return Currency::fromScaled(value);
}

QString maskText(Currency amount, int decimals, bool grouped, bool pointWithoutDecimals)
{
    const int d = qBound(0, decimals, 6);
    const Currency rounded = roundHalfAway(amount, qMin(d, 4));
    const qint64 scaled = rounded.scaled();
    const quint64 magnitude = scaled < 0 ? quint64(0) - quint64(scaled) : quint64(scaled);
    const QString whole = QString::number(magnitude / 10000);
    // Padding keeps leading zeros: 1.05 leaves 500, which must read "0500".
    QString fraction = QString::number(magnitude % 10000).rightJustified(4, u'0');
    fraction = d <= 4 ? fraction.left(d) : fraction + QString(d - 4, u'0');

    QString text;
    // The sign comes from the rounded amount, so -0.004 at two decimals gives "0.00".
    if (scaled < 0)
        text += u'-';
    if (grouped) {
        // The first group takes the odd digits: "1234567" starts with "1" and becomes "1,234,567".
        const qsizetype first = whole.size() % 3 == 0 ? 3 : whole.size() % 3;
        text += whole.left(first);
        for (qsizetype i = first; i < whole.size(); i += 3)
            text += u',' + whole.mid(i, 3);
    } else {
        text += whole;
    }
    if (d > 0 || pointWithoutDecimals)
        text += u'.';
    text += fraction;
    return text;
}

} // namespace wd::money
