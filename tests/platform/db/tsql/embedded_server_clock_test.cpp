// The date a session gives as the server's (what an insert's DataSys takes):
// the set clock's moment when one is set, the machine's local time otherwise.

#include "embedded_fixture.h"

#include <QDateTime>

#include <ctime>
#include <thread>

#include <gtest/gtest.h>

namespace {

class EmbeddedServerClock : public wd::test::EmbeddedFixture {};

TEST_F(EmbeddedServerClock, TheSetClockGivesItsMomentToTheMillisecond)
{
    const QDateTime momentos[] = {
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 250)),
        QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59, 500)),
        QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 7)),
        QDateTime(QDate(2026, 10, 25), QTime(0, 0, 0)),
    };
    for (const QDateTime &m : momentos) {
        engine->setClock([m] { return m; });
        const auto now = session->clockNow();
        ASSERT_TRUE(now.has_value());
        EXPECT_EQ(now->toDateTime(), m) << m.toString(Qt::ISODateWithMs).toStdString();
    }
}

// The session's reading lies between two of the machine's local clock, within
// the stored precision (1/300 s).
void readsTheLocalTime(wd::db::Session &session)
{
    for (int i = 0; i < 3; ++i) {
        const QDateTime antes = QDateTime::currentDateTime();
        const auto now = session.clockNow();
        const QDateTime depois = QDateTime::currentDateTime();
        ASSERT_TRUE(now.has_value());
        const QDateTime lido = now->toDateTime();
        EXPECT_LE(antes.addMSecs(-4), lido) << lido.toString(Qt::ISODateWithMs).toStdString();
        EXPECT_GE(depois.addMSecs(4), lido) << lido.toString(Qt::ISODateWithMs).toStdString();
    }
}

TEST_F(EmbeddedServerClock, WithoutASetClockItIsTheMachinesLocalTime)
{
    engine->setClock({});
    readsTheLocalTime(*session);
}

TEST_F(EmbeddedServerClock, ALocalTimeZoneHalfAnHourOffUtcIsFollowed)
{
    engine->setClock({});
    const QByteArray tz = qgetenv("TZ");
    const bool tinha = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Asia/Kolkata");
    tzset();
    // A thread of its own: its readings start with no offset kept.
    std::thread leitor([&] {
        ASSERT_EQ(QDateTime::currentDateTime().offsetFromUtc(), 5 * 3600 + 1800);
        readsTheLocalTime(*session);
    });
    leitor.join();
    if (tinha)
        qputenv("TZ", tz);
    else
        qunsetenv("TZ");
    tzset();
}

} // namespace
