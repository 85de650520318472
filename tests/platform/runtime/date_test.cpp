/*
 * Checks that Date turns a calendar day and time into a serial number and back, reads and writes
 * ISO and day-first texts, and steps by days and seconds. Most checks build a Date with fromDate,
 * fromSerial or parseIso and compare what its accessors give with Qt's own QDate, QTime and
 * QDateTime values. Bad input shows up in two ways: parseIso returns an empty optional, while
 * fromSerial and fromDate raise an error whose code test::rtErrorOf hands back.
 */
#include "platform/runtime/date.h"

#include "rt_test_util.h"

namespace wd {
namespace date_test {
namespace {

TEST(Date, SerialIsTheDayNumberWithTheTimeAsFraction)
{
    struct Case { QDate date; QTime time; double serial; };
    // Whole days count from 1899-12-30 as 0, so 1900-03-01 is 2 + 31 + 28 = 61. Before that day
    // the whole part is negative but the time is still added as magnitude: 1899-12-29 06:00 is day
    // -1 with fraction .25, written -1.25 and not -0.75.
    const Case cases[] = {
        {QDate(1899, 12, 30), QTime(0, 0), 0.0},
        {QDate(1899, 12, 31), QTime(0, 0), 1.0},
        {QDate(1900, 1, 1), QTime(0, 0), 2.0},
        {QDate(1900, 3, 1), QTime(0, 0), 61.0},
        {QDate(2026, 3, 5), QTime(0, 0), 46086.0},
        {QDate(2026, 3, 5), QTime(12, 0), 46086.5},
        {QDate(2026, 3, 5), QTime(18, 0), 46086.75},
        {QDate(1899, 12, 30), QTime(6, 0), 0.25},
        // Before the zero date the fraction still counts forward within the day.
        {QDate(1899, 12, 29), QTime(6, 0), -1.25},
        {QDate(1899, 12, 29), QTime(0, 0), -1.0},
        {QDate(1899, 12, 28), QTime(18, 0), -2.75},
        {QDate(100, 1, 1), QTime(0, 0), -657434.0},
        {QDate(9999, 12, 31), QTime(0, 0), 2958465.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.serial);
        const Date d = Date::fromDate(c.date, c.time);
        EXPECT_DOUBLE_EQ(d.serial(), c.serial);
        const Date back = Date::fromSerial(c.serial);
        EXPECT_EQ(back, d);
        EXPECT_EQ(back.date(), c.date);
        EXPECT_EQ(back.time(), c.time);
    }
    // -0.5 and 0.5 both name noon of the zero date.
    EXPECT_EQ(Date::fromSerial(-0.5), Date::fromSerial(0.5));
    // These serials lie exactly one day outside the range, whose ends are the last two rows of the
    // table.
    EXPECT_EQ(test::rtErrorOf([] { Date::fromSerial(2958466.0); }), rterr::Overflow);
    EXPECT_EQ(test::rtErrorOf([] { Date::fromSerial(-657435.0); }), rterr::Overflow);
    EXPECT_EQ(Date(), Date::fromSerial(0));
}

TEST(Date, ReadsTheProgramsOwnTexts)
{
    struct Case { const char *text; QDate date; QTime time; };
    // The fraction of a second is read as a decimal, so ".5" is 500 ms and not 5 ms.
    const Case cases[] = {
        {"2026-03-05", QDate(2026, 3, 5), QTime(0, 0)},
        {"05-03-2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"2026-03-05T14:05:09", QDate(2026, 3, 5), QTime(14, 5, 9)},
        {"2026-03-05 14:05:09", QDate(2026, 3, 5), QTime(14, 5, 9)},
        {"2026-03-05 14:05:09.250", QDate(2026, 3, 5), QTime(14, 5, 9, 250)},
        {"2026-03-05 14:05:09.5", QDate(2026, 3, 5), QTime(14, 5, 9, 500)},
        {"2026-03-05 14:05", QDate(2026, 3, 5), QTime(14, 5)},
        {" 2024-02-29 ", QDate(2024, 2, 29), QTime(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = Date::parseIso(QString::fromLatin1(c.text));
        // An ASSERT ends the test here, so the empty optional is not dereferenced below.
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->date(), c.date);
        EXPECT_EQ(d->time(), c.time);
    }
    // Days that do not exist are refused and not rolled over, as with 29 February in 2025, which
    // is no leap year.
    for (const char *bad : {"", "2026-02-30", "2025-02-29", "2026-13-01", "5-3-2026", "2026/03/05",
                            "2026-03-05X10:00:00", "2026-03-05 25:00:00", "2026-03-05 10:00:", "abc"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Date::parseIso(QString::fromLatin1(bad)).has_value());
    }
}

TEST(Date, WritesTheProgramsOwnTexts)
{
    // Hour, minute and second have one digit each, so a missing leading zero would show.
    const Date d = Date::fromDate(QDate(2026, 3, 5), QTime(9, 7, 3));
    EXPECT_EQ(d.toIso(), QStringLiteral("2026-03-05T09:07:03"));
    EXPECT_EQ(d.toYmd(), QStringLiteral("2026-03-05"));
    EXPECT_EQ(d.toDmy(), QStringLiteral("05-03-2026"));
    EXPECT_EQ(d.toHourMinute(), QStringLiteral("09:07"));
    EXPECT_TRUE(d.hasTime());
    EXPECT_FALSE(Date::fromDate(QDate(2026, 3, 5)).hasTime());
    EXPECT_EQ(d.toDateTime(), QDateTime(QDate(2026, 3, 5), QTime(9, 7, 3)));
}

// The day texts as Qt's own formatter writes them, over the edges of the range.
TEST(Date, DayTextsOverTheRange)
{
    const QDate dates[] = {QDate(100, 1, 1),   QDate(999, 12, 31), QDate(1899, 12, 30), QDate(2000, 2, 29),
                           QDate(2024, 10, 9), QDate(2026, 3, 5),  QDate(9999, 12, 31)};
    for (const QDate &day : dates) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        // One second before midnight, a day text that rounded the serial up would name the next
        // day.
        const Date d = Date::fromDate(day, QTime(23, 59, 59));
        EXPECT_EQ(d.toYmd(), day.toString(QStringLiteral("yyyy-MM-dd")));
        EXPECT_EQ(d.toDmy(), day.toString(QStringLiteral("dd-MM-yyyy")));
        // The 999 ms must be cut off: 09:09:09.999 is written 09:09:09, not 09:09:10.
        for (const QTime &time : {QTime(0, 0), QTime(9, 9, 9, 999), QTime(10, 10, 1), QTime(23, 59, 59)})
            EXPECT_EQ(Date::fromDate(day, time).toIso(),
                      QDateTime(day, time).toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")));
    }
    EXPECT_EQ(Date().toYmd(), QStringLiteral("1899-12-30"));
    EXPECT_EQ(Date().toDmy(), QStringLiteral("30-12-1899"));
}

TEST(Date, StepsByDaysAndSeconds)
{
    // Thirty seconds before the year ends, so 45 more seconds land at 00:00:15 on 1 January 2027.
    const Date d = Date::fromDate(QDate(2026, 12, 31), QTime(23, 59, 30));
    EXPECT_EQ(d.addDays(1).date(), QDate(2027, 1, 1));
    EXPECT_EQ(d.addSeconds(45).date(), QDate(2027, 1, 1));
    EXPECT_EQ(d.addSeconds(45).time(), QTime(0, 0, 15));
    EXPECT_EQ(Date::fromDate(QDate(2024, 3, 1)).addDays(-1).date(), QDate(2024, 2, 29));
    EXPECT_LT(d, d.addSeconds(1));
    // An invalid QDate is a type error, unlike a serial out of range, which is an overflow.
    EXPECT_EQ(test::rtErrorOf([] { Date::fromDate(QDate()); }), rterr::TypeMismatch);
}

} // namespace
} // namespace date_test
} // namespace wd
