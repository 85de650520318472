#include "rules/listview/sort_forms.h"

#include "core/session/amounts.h"

#include "platform/runtime/date.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "platform/runtime/rt_error.h"

namespace wd::rules {

QString AcertaDecimais(QString &strValor)
{
    QChar separator;
    int decimals = 0;
    for (int i = 0; i < strValor.size(); ++i) {
        const QChar c = strValor.at(i);
        if (c.isDigit())
            continue;
        if (i == 0 && (c == QLatin1Char('-') || c == QLatin1Char('+')))
            continue;
        separator = c;
        decimals = static_cast<int>(strValor.size()) - i - 1;
    }
    if (separator.isNull() || separator == QLatin1Char(' ')) {
        separator = RegionalSettings::current().decimalSeparator();
        decimals = 0;
        strValor += separator;
    }
    if (decimals < 6)
        strValor += QString(6 - decimals, QLatin1Char('0'));
    return strValor;
}

std::optional<QString> sortableDate(const QString &cell)
{
    if (cell.trimmed().isEmpty())
        return std::nullopt;
    const auto date = rt::parseRegionalDate(cell);
    if (!date)
        return std::nullopt;
    return date->toYmd();
}

QString sortableAmount(const QString &cell)
{
    const Currency amount = wd::TextoParaValor(cell, QStringLiteral(","), QStringLiteral("."));
    const bool negative = amount < Currency();
    QString magnitude = (negative ? -amount : amount).toString();
    magnitude.replace(QLatin1Char('.'), RegionalSettings::current().decimalSeparator());
    AcertaDecimais(magnitude);
    if (!negative)
        return magnitude.rightJustified(20, QLatin1Char('0'));
    QString complement = magnitude.rightJustified(19, QLatin1Char('0'));
    for (QChar &c : complement)
        if (c.isDigit())
            c = QChar('9' - (c.unicode() - '0'));
    return QLatin1Char('-') + complement;
}

} // namespace wd::rules
