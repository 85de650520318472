/*
 * Reads a date, a time or both from text, using the regional separator and month names.
 * parseRegionalDate first tries the fixed yyyy-mm-dd form through storedDay, then cuts the text at
 * the time, giving one piece to readTime and the other to readDate. Because storedDay runs first,
 * it may accept only text that readDate would turn into the same day. Text that cannot be read
 * gives nullopt at every stage.
 */
#include "platform/runtime/format.h"
#include "platform/runtime/regional.h"

#include <QRegularExpression>

namespace wd::rt {

namespace regional_date_cpp {
namespace {

// A run of digits or of other characters between separators; readDate chooses the field from
// numeric and from the length of text.
struct Part {
    QString text;
    bool numeric = false;
};

// Only ASCII digits count. A part made of other Unicode digits is not numeric, and readDate then
// looks it up as a month name.
bool allDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s) {
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
    }
    return true;
}

// Two-digit years: 00 to 29 are this century's, 30 to 99 the last one's.
int widenYear(const QString &digits)
{
    // The value counts as well as the length: "29" and "0029" both give 2029, "30" gives 1930, and
    // "150" stays 150.
    const int v = digits.toInt();
    if (digits.size() <= 2 || v < 100)
        return v < 30 ? 2000 + v : 1900 + v;
    return v;
}

// Returns 1 to 12, or 0 when no name matches. The whole word must equal the full or the
// abbreviated name, apart from case.
int monthByName(const QString &word)
{
    const RegionalSettings &r = RegionalSettings::current();
    for (int i = 0; i < 12; ++i) {
        if (word.compare(r.monthNames().value(i), Qt::CaseInsensitive) == 0
            || word.compare(r.monthAbbreviations().value(i), Qt::CaseInsensitive) == 0)
            return i + 1;
    }
    return 0;
}

// "H:m[:s[.fff]] [AM|PM|A|P]"
std::optional<QTime> readTime(const QString &text)
{
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.,](\\d{1,9}))?)?\\s*(AM|PM|A|P)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    int h = m.captured(1).toInt();
    const int min = m.captured(2).toInt();
    const int sec = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // Padding and cutting to three digits reads ".5" as 500 ms and truncates ".1239" to 123 ms.
    const int ms = m.captured(4).isEmpty() ? 0 : QString(m.captured(4) + QStringLiteral("00")).left(3).toInt();
    const QString ampm = m.captured(5).toUpper();
    if (!ampm.isEmpty()) {
        if (h < 1 || h > 12)
            return std::nullopt;
        const bool pm = ampm.startsWith(QLatin1Char('P'));
        // The remainder turns 12 into 0 first, so 12 AM is hour 0 and 12 PM is hour 12.
        h = (h % 12) + (pm ? 12 : 0);
    }
    // The pattern lets through values such as 25:70; the validity check below refuses them.
    const QTime t(h, min, sec, ms);
    if (!t.isValid())
        return std::nullopt;
    return t;
}

std::optional<QDate> readDate(const QString &text)
{
    const QChar regionalSep = RegionalSettings::current().dateSeparator();
    QList<Part> parts;
    QString current;
    // Empty runs are dropped, so neighbouring separators, as in "5, 3", count as one.
    auto flush = [&]() {
        if (!current.isEmpty()) {
            parts.append(Part{current, allDigits(current)});
            current.clear();
        }
    };
    for (QChar c : text) {
        const bool separator = c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('.')
            || c == QLatin1Char(',') || c.isSpace() || c == regionalSep;
        if (separator) {
            flush();
            continue;
        }
        // A change between digits and letters also ends a part ("15Mar2026").
        if (!current.isEmpty() && current.back().isDigit() != c.isDigit())
            flush();
        current.append(c);
    }
    flush();
    // "5 de Março de 2026"
    parts.removeIf([](const Part &p) { return p.text.compare(QLatin1String("de"), Qt::CaseInsensitive) == 0; });
    // The later indexing rests on this: at most one part can be a month name, so there is at least
    // one number with a name and at least two without.
    if (parts.size() < 2 || parts.size() > 3)
        return std::nullopt;

    auto thisYear = [] { return QDate::currentDate().year(); };
    int day = 0, month = 0, year = 0;
    QList<QString> numbers;
    int named = 0;
    for (const Part &p : parts) {
        if (p.numeric) {
            numbers.append(p.text);
        } else {
            if (named != 0)
                return std::nullopt;
            named = monthByName(p.text);
            if (named == 0)
                return std::nullopt;
        }
    }
    // Four digits at most also keeps every toInt below within range.
    for (const QString &n : numbers) {
        if (n.size() > 4)
            return std::nullopt;
    }
    // The name may stand anywhere: "5 Mar 2026" and "Mar 5 2026" give the same day. With two
    // numbers the day must come first, so "2026 Mar 5" is refused.
    if (named != 0) {
        month = named;
        if (numbers.size() == 2) {
            if (numbers[0].size() > 2)
                return std::nullopt;
            day = numbers[0].toInt();
            year = widenYear(numbers[1]);
        } else if (numbers[0].size() > 2) { // "Mar 2026"
            day = 1;
            year = widenYear(numbers[0]);
        } else {
            day = numbers[0].toInt();
            year = thisYear();
        }
    } else if (numbers.size() == 3) {
        // More than two digits in front can only be a year; otherwise the order is day, month,
        // year.
        if (numbers[0].size() > 2) { // yyyy-mm-dd
            if (numbers[1].size() > 2 || numbers[2].size() > 2)
                return std::nullopt;
            year = widenYear(numbers[0]);
            month = numbers[1].toInt();
            day = numbers[2].toInt();
        } else {
            if (numbers[1].size() > 2)
                return std::nullopt;
            day = numbers[0].toInt();
            month = numbers[1].toInt();
            year = widenYear(numbers[2]);
        }
    } else {
        if (numbers[0].size() > 2)
            return std::nullopt;
        if (numbers[1].size() > 2) { // "03-2026": the first of the month
            day = 1;
            month = numbers[0].toInt();
            year = widenYear(numbers[1]);
        } else {
            day = numbers[0].toInt();
            month = numbers[1].toInt();
            year = thisYear();
        }
    }
    const QDate date(year, month, day);
    // Day and month are never swapped to rescue a date: "03-15-2026" has month 15 and fails here,
    // as does 31 February.
    if (!date.isValid() || year < 100 || year > 9999)
        return std::nullopt;
    return date;
}

// What the general reading gives a stored date, read as its parts stand.
std::optional<Date> storedDate(const QString &text)
{
    const std::optional<QDate> day = storedDay(text);
    if (!day)
        return std::nullopt;
    return Date::fromDate(*day, QTime(0, 0));
}

} // namespace
} // namespace regional_date_cpp

// Read without splitting the text into parts; nothing when it is not plainly
// that (the general reading then decides).
std::optional<QDate> storedDay(const QString &text)
{
    // A digit used as date separator would split the numbers in readDate, so that case is left to
    // the general reading.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')
        || RegionalSettings::current().dateSeparator().isDigit())
        return std::nullopt;
    int value[3] = {0, 0, 0};
    const struct {
        int from, to;
    } fields[] = {{0, 4}, {5, 7}, {8, 10}};
    for (int f = 0; f < 3; ++f) {
        for (int i = fields[f].from; i < fields[f].to; ++i) {
            const char16_t c = text[i].unicode();
            if (c < u'0' || c > u'9')
                return std::nullopt;
            value[f] = value[f] * 10 + (c - u'0');
        }
    }
    const QDate date(value[0], value[1], value[2]);
    // Years below 100 are widened by the general reading.
    if (value[0] < 100 || !date.isValid())
        return std::nullopt;
    return date;
}

std::optional<Date> parseRegionalDate(const QString &text)
{
    using namespace regional_date_cpp;
    if (const std::optional<Date> stored = storedDate(text))
        return stored;
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QString datePart = trimmed;
    QTime time(0, 0);
    // The time must come last: from the first colon the scan goes back over the hour digits, and
    // readTime has to match everything from there to the end. In "15-03-2026 14:30" the cut falls
    // before "14".
    const qsizetype colon = trimmed.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        qsizetype start = colon;
        while (start > 0 && trimmed[start - 1].isDigit())
            --start;
        const auto t = readTime(trimmed.mid(start));
        if (!t)
            return std::nullopt;
        time = *t;
        datePart = trimmed.left(start).trimmed();
        // Accepts the ISO form "2026-03-15T14:30", where the T would otherwise become a part of
        // its own and fail as a month name.
        if (datePart.endsWith(QLatin1Char('T')))
            datePart.chop(1);
        // A time alone is placed on 30 December 1899, the zero day of OLE Automation dates.
        if (datePart.isEmpty())
            return Date::fromDate(QDate(1899, 12, 30), time);
    }
    const auto date = readDate(datePart);
    if (!date)
        return std::nullopt;
    return Date::fromDate(*date, time);
}

// Runs the full reading, so a yes here means parseRegionalDate succeeds under the same settings.
bool isDate(const QString &text)
{
    return parseRegionalDate(text).has_value();
}

} // namespace wd::rt
