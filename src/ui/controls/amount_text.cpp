/*
 * Writes amounts into fixed 30-character fields with the caller's marks, and reads typed numbers
 * back, either as a double or as an exact amount. The two directions are independent and keep no
 * state. The reader expects "." as the decimal mark, whatever marks the writer was given.
 */
#include "ui/controls/amount_text.h"

#include "core/money/amount_text.h"

#include <algorithm>

#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"

namespace wd::ui {

QString FormataValorCampo(Currency amount, int alignment, int decimals, const QString &decimalMark,
                          const QString &thousandsMark)
{
    const int shown = decimals > 0 ? decimals : 0;
    // The mask writes up to six decimals; more are zeros anyway.
    QString text = wd::money::maskText(amount, std::min(shown, 6), true, true);
    if (shown > 6)
        text += QString(shown - 6, QLatin1Char('0'));
    const QChar group = thousandsMark.isEmpty() ? QLatin1Char(' ') : thousandsMark.at(0);
    const QChar point = decimalMark.isEmpty() ? QLatin1Char(' ') : decimalMark.at(0);
    // One pass, so marks may be swapped: "1,234.50" becomes "1.234,50". Replacing one mark after
    // the other would turn both into the same character.
    for (QChar &c : text) {
        if (c == QLatin1Char(','))
            c = group;
        else if (c == QLatin1Char('.'))
            c = point;
    }
    if (text.size() > 30)
        return text.left(30);
    return alignment == 2 ? text.rightJustified(30, QLatin1Char(' ')) : text.leftJustified(30, QLatin1Char(' '));
}

double plainNumber(const QString &text)
{
    return rt::val(text);
}

std::optional<Currency> plainAmount(const QString &text)
{
    QString number;
    bool digits = false, point = false;
    for (QChar c : text) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        // A sign counts only before anything else is kept, so "12-3" stops at 12.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty()) {
            // isDigit also accepts the digits of other scripts, hence the ASCII limit.
            number += c;
        } else if (c.isDigit() && c.unicode() < 128) {
            number += c;
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // A lone sign or point, like an empty text, is zero and not a failure.
    if (!digits)
        return Currency();
    // "12." is handed to the parser as "12".
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    try {
        return Currency::parse(number);
    } catch (const RtError &) {
        return std::nullopt;
    }
}

} // namespace wd::ui
