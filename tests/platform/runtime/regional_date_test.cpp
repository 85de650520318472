#include "platform/runtime/format.h"

#include "rt_test_util.h"

namespace wd {
namespace regional_date_test {
namespace {

class RegionalDateTest : public test::RegionalTest {};

TEST_F(RegionalDateTest, RecognisesTypedDates)
{
    const int year = QDate::currentDate().year();
    struct Case { const char *text; QDate date; QTime time; };
    const Case cases[] = {
        {"05-03-2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"5-3-2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"1-2-26", QDate(2026, 2, 1), QTime(0, 0)},
        {"1-2-00", QDate(2000, 2, 1), QTime(0, 0)},
        {"1-2-29", QDate(2029, 2, 1), QTime(0, 0)},
        {"1-2-30", QDate(1930, 2, 1), QTime(0, 0)},
        {"1-2-99", QDate(1999, 2, 1), QTime(0, 0)},
        {"01/02/2026", QDate(2026, 2, 1), QTime(0, 0)},
        {"01.02.2026", QDate(2026, 2, 1), QTime(0, 0)},
        {"15-03-26  ", QDate(2026, 3, 15), QTime(0, 0)},   // six typed digits, padded year
        {"05-Mar-2026", QDate(2026, 3, 5), QTime(0, 0)},   // the date control's display form
        {"05-mar-2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"5 Março 2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"5 de Março de 2026", QDate(2026, 3, 5), QTime(0, 0)},
        {"2026-03-05", QDate(2026, 3, 5), QTime(0, 0)},
        {"2024-02-29", QDate(2024, 2, 29), QTime(0, 0)},
        {"0099-01-02", QDate(1999, 1, 2), QTime(0, 0)},  // a stored year below 100 widened too
        {" 2026-03-05", QDate(2026, 3, 5), QTime(0, 0)},
        {"29-02-2024", QDate(2024, 2, 29), QTime(0, 0)},
        {"05-03-2026 14:30", QDate(2026, 3, 5), QTime(14, 30)},
        {"05-03-2026 14:30:15", QDate(2026, 3, 5), QTime(14, 30, 15)},
        {"2026-03-05T14:30:15", QDate(2026, 3, 5), QTime(14, 30, 15)},
        {"2026-03-05 14:30:15.250", QDate(2026, 3, 5), QTime(14, 30, 15, 250)},
        {"14:30", QDate(1899, 12, 30), QTime(14, 30)},
        {"2:30 PM", QDate(1899, 12, 30), QTime(14, 30)},
        {"12:00 AM", QDate(1899, 12, 30), QTime(0, 0)},
        {"15-03", QDate(year, 3, 15), QTime(0, 0)},
        {"03-2026", QDate(2026, 3, 1), QTime(0, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto d = rt::parseRegionalDate(QString::fromUtf8(c.text));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->date(), c.date);
        EXPECT_EQ(d->time(), c.time);
        EXPECT_TRUE(rt::isDate(QString::fromUtf8(c.text)));
    }
}

TEST_F(RegionalDateTest, RefusesTextsThatAreNoDate)
{
    for (const char *text : {"", "   ", "abc", "32-13-2026", "29-02-2025", "31-04-2026", "15", "3213",
                             "150326", "1-2-3-4", "05-Xyz-2026", "05-03-2026 25:00", "05-03-20266",
                             "0-3-2026", "13:61", "05-03-2026 abc", "2025-02-29", "2026-13-01", "2026-00-10",
                             "2026-04-31", "2026-1a-05"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(rt::parseRegionalDate(QString::fromUtf8(text)).has_value());
        EXPECT_FALSE(rt::isDate(QString::fromUtf8(text)));
    }
}

TEST_F(RegionalDateTest, FollowsTheRegionalDateSeparator)
{
    RegionalSettings::current().setDateSeparator(QLatin1Char('/'));
    EXPECT_EQ(rt::parseRegionalDate(QStringLiteral("05/03/2026"))->date(), QDate(2026, 3, 5));
    EXPECT_EQ(rt::parseRegionalDate(QStringLiteral("05-03-2026"))->date(), QDate(2026, 3, 5));
    RegionalSettings::current().setMonthNames(
        {"January", "February", "March", "April", "May", "June", "July", "August", "September",
         "October", "November", "December"},
        {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"});
    EXPECT_EQ(rt::parseRegionalDate(QStringLiteral("05-Feb-2026"))->date(), QDate(2026, 2, 5));
    EXPECT_FALSE(rt::isDate(QStringLiteral("05-Fev-2026")));
}

} // namespace
} // namespace regional_date_test
} // namespace wd
