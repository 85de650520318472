#include "platform/runtime/date.h"

#include "platform/runtime/rt_error.h"

#include <cmath>

namespace wd {

namespace date_cpp {
namespace {

constexpr qint64 MsPerDay = 86400000;
// The run time's dates run from 1 January 100 to 31 December 9999.
constexpr double MinSerial = -657434.0;
constexpr double MaxSerialExclusive = 2958466.0;

QDate epoch()
{
    return QDate(1899, 12, 30);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

bool readNumber(QStringView s, qsizetype pos, int len, int &out)
{
    if (pos + len > s.size())
        return false;
    int v = 0;
    for (int i = 0; i < len; ++i) {
        const QChar c = s[pos + i];
        if (c.unicode() < '0' || c.unicode() > '9')
            return false;
        v = v * 10 + (c.unicode() - '0');
    }
    out = v;
    return true;
}

// "HH:mm[:ss[.z...]]" from pos to the end of the text.
bool readTime(QStringView s, qsizetype pos, QTime &out)
{
    int h = 0, m = 0, sec = 0, ms = 0;
    if (!readNumber(s, pos, 2, h) || pos + 2 >= s.size() || s[pos + 2] != QLatin1Char(':')
        || !readNumber(s, pos + 3, 2, m))
        return false;
    qsizetype p = pos + 5;
    if (p < s.size()) {
        if (s[p] != QLatin1Char(':') || !readNumber(s, p + 1, 2, sec))
            return false;
        p += 3;
        if (p < s.size()) {
            if (s[p] != QLatin1Char('.') || p + 1 >= s.size())
                return false;
            ++p;
            int digits = 0;
            for (; p < s.size(); ++p, ++digits) {
                const QChar c = s[p];
                if (c.unicode() < '0' || c.unicode() > '9')
                    return false;
                if (digits < 3)
                    ms = ms * 10 + (c.unicode() - '0');
            }
            for (; digits < 3; ++digits)
                ms *= 10;
        }
    }
    out = QTime(h, m, sec, ms);
    return out.isValid();
}

} // namespace
} // namespace date_cpp

Date Date::fromSerial(double serial)
{
    using namespace date_cpp;
    if (!std::isfinite(serial) || serial < MinSerial || serial >= MaxSerialExclusive)
        throw RtError::standard(rterr::Overflow);
    // Before the zero date the whole part counts days back and the fraction is
    // still the time of that day: -1.25 is 29-12-1899 06:00.
    const double whole = std::trunc(serial);
    const double fraction = std::fabs(serial - whole);
    Date d;
    d.m_msecs = qint64(whole) * MsPerDay + std::llround(fraction * double(MsPerDay));
    return d;
}

Date Date::fromDateTime(const QDateTime &dateTime)
{
    return fromDate(dateTime.date(), dateTime.time());
}

Date Date::fromDate(const QDate &date, const QTime &time)
{
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        throw RtError::standard(rterr::TypeMismatch);
    Date d;
    d.m_msecs = date_cpp::epoch().daysTo(date) * date_cpp::MsPerDay
        + (time.isValid() ? time.msecsSinceStartOfDay() : 0);
    return d;
}

Date Date::now()
{
    return fromDateTime(QDateTime::currentDateTime());
}

std::optional<Date> Date::parseIso(const QString &input)
{
    using namespace date_cpp;
    const QString trimmed = input.trimmed();
    const QStringView s(trimmed);
    int y = 0, m = 0, d = 0;
    qsizetype rest = 10;
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-')
        && readNumber(s, 0, 4, y) && readNumber(s, 5, 2, m) && readNumber(s, 8, 2, d)) {
        // yyyy-mm-dd
    } else if (s.size() == 10 && s[2] == QLatin1Char('-') && s[5] == QLatin1Char('-')
               && readNumber(s, 0, 2, d) && readNumber(s, 3, 2, m) && readNumber(s, 6, 4, y)) {
        // dd-mm-yyyy
    } else {
        return std::nullopt;
    }
    const QDate date(y, m, d);
    if (!date.isValid() || y < 100)
        return std::nullopt;
    QTime time(0, 0);
    if (s.size() > rest) {
        const QChar sep = s[rest];
        if ((sep != QLatin1Char('T') && sep != QLatin1Char(' ')) || !readTime(s, rest + 1, time))
            return std::nullopt;
    }
    return fromDate(date, time);
}

double Date::serial() const
{
    using namespace date_cpp;
    const qint64 day = floorDiv(m_msecs, MsPerDay);
    const double fraction = double(m_msecs - day * MsPerDay) / double(MsPerDay);
    return day >= 0 ? double(day) + fraction : double(day) - fraction;
}

QDate Date::date() const
{
    return date_cpp::epoch().addDays(date_cpp::floorDiv(m_msecs, date_cpp::MsPerDay));
}

QTime Date::time() const
{
    const qint64 day = date_cpp::floorDiv(m_msecs, date_cpp::MsPerDay);
    return QTime::fromMSecsSinceStartOfDay(int(m_msecs - day * date_cpp::MsPerDay));
}

QDateTime Date::toDateTime() const
{
    return QDateTime(date(), time());
}

bool Date::hasTime() const
{
    return m_msecs % date_cpp::MsPerDay != 0;
}

namespace date_text {
namespace {

// "yyyy-MM-dd" or "dd-MM-yyyy" written digit by digit: list fillings format
// thousands of dates, and the locale's formatter costs a microsecond each.
QString digits(const QDate &d, bool yearFirst)
{
    if (!d.isValid())
        return {};
    const int year = d.year();
    if (year < 0 || year > 9999)
        return d.toString(yearFirst ? QStringLiteral("yyyy-MM-dd") : QStringLiteral("dd-MM-yyyy"));
    char16_t text[10];
    const auto put = [&text](int at, int value, int width) {
        for (int i = width - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    if (yearFirst) {
        put(0, year, 4);
        text[4] = u'-';
        put(5, d.month(), 2);
        text[7] = u'-';
        put(8, d.day(), 2);
    } else {
        put(0, d.day(), 2);
        text[2] = u'-';
        put(3, d.month(), 2);
        text[5] = u'-';
        put(6, year, 4);
    }
    return QString(reinterpret_cast<const QChar *>(text), 10);
}

} // namespace
} // namespace date_text

QString Date::toYmd() const
{
    return date_text::digits(date(), true);
}

QString Date::toDmy() const
{
    return date_text::digits(date(), false);
}

QString Date::toIso() const
{
    // Digit by digit too: every log entry writes one.
    const QTime t = time();
    QString text = toYmd();
    text.reserve(text.size() + 9);
    const int parts[] = {t.hour(), t.minute(), t.second()};
    for (int i = 0; i < 3; ++i) {
        text += i == 0 ? u'T' : u':';
        text += QChar(u'0' + parts[i] / 10);
        text += QChar(u'0' + parts[i] % 10);
    }
    return text;
}

QString Date::toHourMinute() const
{
    return time().toString(QStringLiteral("HH:mm"));
}

Date Date::addDays(int days) const
{
    Date d;
    d.m_msecs = m_msecs + qint64(days) * date_cpp::MsPerDay;
    return d;
}

Date Date::addSeconds(qint64 seconds) const
{
    Date d;
    d.m_msecs = m_msecs + seconds * 1000;
    return d;
}

} // namespace wd
