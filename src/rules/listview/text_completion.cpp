#include "rules/listview/text_completion.h"

#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/date.h"
#include "platform/runtime/decimal.h"
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"
#include "ui/controls/control_clock.h"

#include <QLineEdit>

namespace wd::rules {

namespace text_completion {

constexpr double kLargest = 999999999.0;

// The number a text holds when written with the regional marks; nullopt
// when it is no number.
std::optional<Decimal> numberOf(const QString &text)
{
    const RegionalSettings &regional = RegionalSettings::current();
    QString plain;
    for (QChar c : text.trimmed()) {
        if (c == regional.thousandsSeparator())
            continue;
        plain += c == regional.decimalSeparator() ? QLatin1Char('.') : c;
    }
    if (plain.isEmpty())
        return std::nullopt;
    return Decimal::parse(plain);
}

QString formatted(const Decimal &number, long decimals, bool grouped)
{
    const QString fraction = decimals >= 1 && decimals <= 10 ? QString(int(decimals), QLatin1Char('0')) : QString();
    const QString mask = (grouped ? QStringLiteral("###,###,###,###0.") : QStringLiteral("############0.")) + fraction;
    QString text = rt::format(Variant(number), mask);
    if (decimals == 0 && text.endsWith(RegionalSettings::current().decimalSeparator()))
        text.chop(1);
    return text;
}

} // namespace text_completion

QString Formata_Texto_Valor(Variant &VarTexto, long decimals, bool grouped)
{
    using namespace text_completion;
    const QString text = VarTexto.isEmpty() || VarTexto.isNull() ? QString() : VarTexto.toString();
    std::optional<Decimal> number = numberOf(text);
    // Both the leading number and the whole grouped amount are checked, so
    // that "2,000,000,000" is refused as "2000000000" is.
    const bool tooLarge = rt::val(text) > kLargest || (number && Variant(*number).toDouble() > kLargest);
    if (tooLarge) {
        forms::msgBox(QStringLiteral("Excedeu o valor máximo!"), forms::vbExclamation,
                      QStringLiteral("CONTROLO DE VALORES"));
        number.reset();
    }
    if (!number) {
        VarTexto = Variant(0);
        number = Decimal::fromInt(0);
    }
    return formatted(*number, decimals, grouped);
}

QString Formata_Texto_Valor(QLineEdit &box, long decimals, bool grouped)
{
    Variant value(box.text());
    const QString text = Formata_Texto_Valor(value, decimals, grouped);
    if (value.type() != Variant::Type::String)
        box.setText(QStringLiteral("0"));
    return text;
}

QString Formata_Texto_Data(QLineEdit &box)
{
    const QDate today = ui::controlsToday();
    QString typed = box.text();
    if (typed == QLatin1String("--"))
        typed = rt::format(Date::fromDate(today), QStringLiteral("dd-mm-yyyy"));
    QString day, month, year;
    switch (typed.size()) {
    case 1: day = QLatin1Char('0') + typed; break;
    case 2: day = typed; break;
    case 4: day = typed.left(2); month = typed.mid(2, 2); break;
    case 6:
        day = typed.left(2);
        month = typed.mid(2, 2);
        year = QString::number(today.year()).left(2) + typed.mid(4, 2);
        break;
    case 8: day = typed.left(2); month = typed.mid(2, 2); year = typed.mid(4, 4); break;
    case 10: day = typed.left(2); month = typed.mid(3, 2); year = typed.mid(6, 4); break;
    default: break;
    }
    if (typed.trimmed().isEmpty())
        return {};
    const QChar separator = QLatin1Char('-');
    std::optional<Date> date;
    // A length the table does not know gives no date, not today's.
    if (!day.isEmpty()) {
        if (day.trimmed().isEmpty())
            day = QString::number(today.day()).rightJustified(2, QLatin1Char('0'));
        if (month.trimmed().isEmpty())
            month = QString::number(today.month()).rightJustified(2, QLatin1Char('0'));
        if (year.trimmed().isEmpty())
            year = QString::number(today.year());
        date = rt::parseRegionalDate(year + separator + month + separator + day);
        // The reader takes "2026-3-" forms too: keep only real day, month and year digits.
        if (date && (date->date().day() != day.toInt() || date->date().month() != month.toInt()))
            date.reset();
    }
    if (!date) {
        box.clear();
        forms::msgBox(QStringLiteral("Data Inválida!"), forms::vbCritical);
        box.setFocus(Qt::OtherFocusReason);
        return {};
    }
    return date->toDmy();
}

} // namespace wd::rules
