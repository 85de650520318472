#include "ui/controls/amount_text.h"

#include "core/session/amounts.h"

#include <algorithm>

#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"

namespace wd::ui {

namespace amount_text {
// 10^n for n in 0..4.
qint64 power10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}
} // namespace amount_text

QString FormataValorCampo(Currency amount, int alignment, int decimals, const QString &decimalMark,
                          const QString &thousandsMark)
{
    const int shown = decimals > 0 ? decimals : 0;
    const Currency rounded = wd::ArredondaValor(amount, std::max(0, shown), 1);
    const bool negative = rounded.scaled() < 0;
    const quint64 magnitude = negative ? quint64(0) - quint64(rounded.scaled()) : quint64(rounded.scaled());
    const quint64 units = magnitude / Currency::Scale;
    QString fraction = QString::number(magnitude % Currency::Scale).rightJustified(4, QLatin1Char('0'));
    fraction = shown <= 4 ? fraction.left(shown) : fraction + QString(shown - 4, QLatin1Char('0'));

    const QString digits = QString::number(units);
    const QChar group = thousandsMark.isEmpty() ? QLatin1Char(' ') : thousandsMark.at(0);
    const QChar point = decimalMark.isEmpty() ? QLatin1Char(' ') : decimalMark.at(0);
    QString text;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += group;
        text += digits.at(i);
    }
    text += point;
    text += fraction;
    if (negative)
        text.prepend(QLatin1Char('-'));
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
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && number.isEmpty()) {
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
    if (!digits)
        return Currency();
    if (number.endsWith(QLatin1Char('.')))
        number.chop(1);
    try {
        return Currency::parse(number);
    } catch (const RtError &) {
        return std::nullopt;
    }
}

} // namespace wd::ui
