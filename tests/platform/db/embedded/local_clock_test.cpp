// The local fields of a moment follow the machine's time zone across its changes
// of summer time, though the zone's rules are asked only once a quarter hour.

#include "platform/db/embedded/local_clock.h"

#include <QByteArray>
#include <QDateTime>

#include <ctime>

#include <gtest/gtest.h>

namespace {

// The TZ of the process set for the test's time and put back after it.
class TimeZone {
public:
    explicit TimeZone(const char *zone) : m_had(qEnvironmentVariableIsSet("TZ")), m_was(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~TimeZone()
    {
        if (m_had)
            qputenv("TZ", m_was);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_was;
};

struct Reading {
    const char *utc;   // the moment, in UTC
    const char *local; // its local fields, from the zone's published rules
};

// Readings in order through one clock, as a running program makes them.
void readsInOrder(const char *zone, std::initializer_list<Reading> readings)
{
    const TimeZone tz(zone);
    wd::db::embedded::LocalClock clock;
    for (const Reading &r : readings) {
        const QDateTime utc = QDateTime::fromString(QString::fromLatin1(r.utc), Qt::ISODateWithMs);
        ASSERT_TRUE(utc.isValid()) << r.utc;
        const auto [date, time] = clock.fieldsAt(utc.toMSecsSinceEpoch());
        EXPECT_EQ(QDateTime(date, time, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss.zzz")),
                  QString::fromLatin1(r.local))
            << zone << " at " << r.utc;
    }
}

TEST(LocalClock, FollowsLisbonIntoAndOutOfSummerTime)
{
    readsInOrder("Europe/Lisbon", {
        {"2026-03-29T00:44:59.000Z", "2026-03-29 00:44:59.000"},
        {"2026-03-29T00:59:59.999Z", "2026-03-29 00:59:59.999"},
        {"2026-03-29T01:00:00.000Z", "2026-03-29 02:00:00.000"},
        {"2026-03-29T01:14:59.500Z", "2026-03-29 02:14:59.500"},
        {"2026-07-01T12:00:00.000Z", "2026-07-01 13:00:00.000"},
        {"2026-10-25T00:59:59.000Z", "2026-10-25 01:59:59.000"},
        {"2026-10-25T01:00:00.000Z", "2026-10-25 01:00:00.000"},
        {"2026-10-25T01:30:00.250Z", "2026-10-25 01:30:00.250"},
        // The machine's clock set back into summer time: asked again.
        {"2026-10-25T00:50:00.000Z", "2026-10-25 01:50:00.000"},
    });
}

TEST(LocalClock, FollowsAHalfHourChangeOfSummerTime)
{
    // Lord Howe Island: +11 in summer, +10:30 after it.
    readsInOrder("Australia/Lord_Howe", {
        {"2026-04-04T14:59:59.000Z", "2026-04-05 01:59:59.000"},
        {"2026-04-04T15:00:00.000Z", "2026-04-05 01:30:00.000"},
        {"2026-04-04T15:29:00.000Z", "2026-04-05 01:59:00.000"},
    });
}

TEST(LocalClock, MomentsBeforeTheEpochAndWithoutSummerTime)
{
    readsInOrder("Asia/Kolkata", {
        {"1965-06-01T23:59:59.123Z", "1965-06-02 05:29:59.123"},
        {"2026-12-20T18:29:59.999Z", "2026-12-20 23:59:59.999"},
        {"2026-12-20T18:30:00.000Z", "2026-12-21 00:00:00.000"},
    });
}

} // namespace
