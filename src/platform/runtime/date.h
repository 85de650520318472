#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <compare>
#include <optional>

namespace wd {

// The run time's Date: a day number from 30 December 1899 (the platform's
// day-number form) with the time of day as its fraction, to the millisecond.
class Date {
public:
    Date() = default; // 30-12-1899 00:00:00, the run time's zero date
    static Date fromSerial(double serial);
    static Date fromDateTime(const QDateTime &dateTime);
    static Date fromDate(const QDate &date, const QTime &time = QTime(0, 0));
    static Date now(); // the machine's local clock

    // Texts the program writes and reads itself (not regional):
    // "yyyy-mm-dd", "dd-mm-yyyy", "yyyy-mm-ddTHH:mm:ss" and "yyyy-mm-dd HH:mm:ss[.zzz]".
    static std::optional<Date> parseIso(const QString &text);

    double serial() const;
    QDate date() const;
    QTime time() const;
    QDateTime toDateTime() const;
    bool hasTime() const;

    QString toIso() const;          // "yyyy-mm-ddTHH:mm:ss"
    QString toYmd() const;          // "yyyy-mm-dd"
    QString toDmy() const;          // "dd-mm-yyyy"
    QString toHourMinute() const;   // "HH:mm"

    Date addDays(int days) const;
    Date addSeconds(qint64 seconds) const;

    auto operator<=>(const Date &other) const = default;

private:
    qint64 m_msecs = 0; // milliseconds since 30-12-1899 00:00:00
};

} // namespace wd
