/*
 * Completes a partly typed date, taking a missing month or year from the day the caller passes in.
 * The length of the trimmed text and the presence of a dash choose the rule; most rules cut the
 * text into day, month and year, join them with assemble and then pass the result through
 * validated or unvalidated. Longer texts go to generalRule as typed.
 */
#include "ui/controls/date_completion.h"

#include "platform/runtime/date.h"
#include "platform/runtime/format.h"

namespace wd::ui {

namespace date_completion {

// "5" becomes "05", "123" becomes "12" and an empty part "00".
QString twoPlaces(const QString &part)
{
    return part.trimmed().rightJustified(2, QLatin1Char('0')).left(2);
}

// A short year is filled with blanks on the right, "26" to "26  ", and a longer one is cut to four
// characters.
QString yearField(const QString &year)
{
    return year.leftJustified(4, QLatin1Char(' '), true);
}

QString assemble(const QString &day, const QString &month, const QString &year)
{
    return twoPlaces(day) + QLatin1Char('-') + twoPlaces(month) + QLatin1Char('-') + yearField(year);
}

DateCompletion validated(const QString &assembled)
{
    const auto date = rt::parseRegionalDate(assembled);
    if (!date)
        return {DateCompletion::Outcome::Refused, {}, {}};
    // The recogniser is lenient (it reads "12-3--2026"): the value is made
    // from the date it read, so it is always "dd-mm-yyyy".
    return {DateCompletion::Outcome::Completed, dateValueText(date->date()), dateDisplayText(date->date())};
}

// Completed here does not prove that the value is a real date; only the display depends on the
// recogniser.
DateCompletion unvalidated(const QString &assembled)
{
    const auto date = rt::parseRegionalDate(assembled);
    return {DateCompletion::Outcome::Completed, assembled, date ? dateDisplayText(date->date()) : assembled};
}

DateCompletion generalRule(const QString &text, int length)
{
    // Nine characters are refused unread, so "1-02-2026" gets the warning.
    const auto date = length == 9 ? std::nullopt : rt::parseRegionalDate(text);
    if (!date)
        return {DateCompletion::Outcome::RefusedWarning, {}, {}};
    return {DateCompletion::Outcome::Completed, dateValueText(date->date()), dateDisplayText(date->date())};
}

} // namespace date_completion

QString dateDisplayText(const QDate &date)
{
    return rt::format(Date::fromDate(date), QStringLiteral("dd-mmm-yyyy"));
}

QString dateValueText(const QDate &date)
{
    return rt::format(Date::fromDate(date), QStringLiteral("dd-mm-yyyy"));
}

DateCompletion completaData(const QString &boxText, const QDate &today)
{
    using namespace date_completion;
    const QString t = boxText.trimmed();
    const int length = static_cast<int>(t.size());
    const bool dash = t.contains(QLatin1Char('-'));
    // Counted from 1, with 0 for no dash: left(p - 1) is the text before the dash and mid(p)
    // starts just after it.
    const int p = static_cast<int>(t.indexOf(QLatin1Char('-'))) + 1;
    const QString month = QString::number(today.month());
    const QString year = QString::number(today.year());
    const DateCompletion refused{DateCompletion::Outcome::Refused, {}, {}};

    switch (length) {
    case 0:
        return {};
    case 1:
    case 2:
        // "5" on a day in March 2026 gives "05-03-2026".
        return dash ? refused : validated(assemble(t, month, year));
    case 3:
        // Two digits of day and one of month: "123" is 12 March.
        return dash ? refused : validated(assemble(t.left(2), t.mid(2, 1), year));
    case 4:
    case 5:
        // "5-12" has p = 2, so the day is "5" and the month "12".
        if (dash)
            return validated(assemble(t.left(p - 1), t.mid(p, length - p), year));
        // "1203" is 12 March; a fifth digit is ignored.
        return unvalidated(assemble(t.left(2), t.mid(2, 2), year));
    case 6: {
        // The month stops at the fifth character: in "05-12-" p is 3 and two characters are taken,
        // "12". The year is the current one.
        if (dash)
            return validated(assemble(t.left(p - 1), t.mid(p, 5 - p), year));
        const QString assembled = assemble(t.left(2), t.mid(2, 2), t.mid(4, 2));
        const auto date = rt::parseRegionalDate(assembled);
        if (!date)
            return {DateCompletion::Outcome::Completed, assembled, assembled};
        // Day and month stay as typed; only the year comes from the recogniser, which turns the
        // two typed digits into a full year.
        return {DateCompletion::Outcome::Completed,
                twoPlaces(t.left(2)) + QLatin1Char('-') + twoPlaces(t.mid(2, 2)) + QLatin1Char('-') +
                    QString::number(date->date().year()),
                dateDisplayText(date->date())};
    }
    case 7:
        return refused;
    case 8:
        // "12032026" is cut into 12, 03 and 2026, while "12-03-26" goes to the general rule.
        if (!dash)
            return unvalidated(assemble(t.left(2), t.mid(2, 2), t.mid(4, 4)));
        return generalRule(t, length);
    default:
        return generalRule(t, length);
    }
}

} // namespace wd::ui
