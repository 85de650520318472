// The date a session gives as the server's (what an insert's DataSys takes):
// the set clock's moment when one is set, the machine's local time otherwise.

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_functions.h"
#include "platform/runtime/date.h"

#include <QDateTime>

#include <ctime>
#include <functional>
#include <memory>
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


// A clock that moves a second at each reading: what each statement read shows.
std::function<QDateTime()> movingClock()
{
    auto readings = std::make_shared<int>(0);
    return [readings] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30)).addSecs(++*readings); };
}

TEST_F(EmbeddedServerClock, AStatementReadsTheClockOnceForAllItsGetDates)
{
    run(QStringLiteral("create table Marcas (Id int, A datetime, B datetime default getdate())"));
    engine->setClock(movingClock());
    run(QStringLiteral("insert into Marcas (Id, A) values (1, GetDate()); insert into Marcas (Id, A) values (2, GetDate())"));
    run(QStringLiteral("insert into Marcas (Id, A, B) select Id + 10, GetDate(), GetDate() from Marcas"));
    const auto lidas = rows(QStringLiteral("select Id, A, B from Marcas order by Id"));
    ASSERT_EQ(lidas.size(), 4u);
    // Each statement its own moment; the default and the value of one statement the same.
    EXPECT_EQ(lidas[0], (QStringList{"1", "2024-03-05T10:20:31", "2024-03-05T10:20:31"}));
    EXPECT_EQ(lidas[1], (QStringList{"2", "2024-03-05T10:20:32", "2024-03-05T10:20:32"}));
    EXPECT_EQ(lidas[2], (QStringList{"11", "2024-03-05T10:20:33", "2024-03-05T10:20:33"}));
    EXPECT_EQ(lidas[3], (QStringList{"12", "2024-03-05T10:20:33", "2024-03-05T10:20:33"}));
}

TEST_F(EmbeddedServerClock, EachQueryReadsTheClockAgain)
{
    engine->setClock(movingClock());
    const QString texto = QStringLiteral("Select GetDate(), GetDate()");
    for (const char *esperada : {"2024-03-05T10:20:31", "2024-03-05T10:20:32", "2024-03-05T10:20:33"})
        EXPECT_EQ(rows(texto), (std::vector<QStringList>{{esperada, esperada}}));
    // A clock set anew is followed at the next statement.
    const QDateTime outra(QDate(2026, 10, 25), QTime(1, 59, 59, 990));
    engine->setClock([outra] { return outra; });
    EXPECT_EQ(rows(texto), (std::vector<QStringList>{{"2026-10-25T01:59:59", "2026-10-25T01:59:59"}}));
}

// The session's moment is the value a datetime column keeps of GetDate() at
// the same moment: rounded to its ticks, into the next day at a day's last
// instant, the last day of 9999 and a year of three digits as the text gives.
TEST_F(EmbeddedServerClock, TheSessionsMomentIsWhatAColumnKeepsOfGetDate)
{
    run(QStringLiteral("create table Momentos (Id int primary key, Quando datetime)"));
    const QDateTime momentos[] = {
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 0)),
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 1)),
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 2)),
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 5)),
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 998)),
        QDateTime(QDate(2024, 3, 5), QTime(10, 20, 59, 999)),
        QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59, 999)),
        QDateTime(QDate(2025, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(1753, 1, 1), QTime(0, 0, 0, 0)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 997)),
        QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999)),
        QDateTime(QDate(999, 6, 1), QTime(12, 0, 0, 500)),
    };
    int id = 0;
    for (const QDateTime &m : momentos) {
        SCOPED_TRACE(m.toString(Qt::ISODateWithMs).toStdString());
        engine->setClock([m] { return m; });
        const auto lido = session->clockNow();
        const auto texto = wd::Date::parseIso(wd::db::tsql::formatDateTime(m.date(), m.time()));
        ASSERT_EQ(lido.has_value(), texto.has_value());
        if (!lido)
            continue;
        EXPECT_EQ(lido->toDateTime(), texto->toDateTime());
        if (m.date().year() < 1753 || lido->toDateTime() > QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59, 997)))
            continue; // no datetime column holds it
        run(QStringLiteral("insert into Momentos values (%1, GetDate())").arg(++id));
        std::vector<wd::db::BoundParameter> none;
        auto r = session->execute(QStringLiteral("select Quando from Momentos where Id = %1").arg(id), none);
        ASSERT_EQ(r.resultSets.size(), 1u);
        std::vector<wd::Variant> row;
        ASSERT_TRUE(r.resultSets.front()->fetch(row));
        ASSERT_EQ(row.front().type(), wd::Variant::Type::Date);
        EXPECT_EQ(row.front().toDate().toDateTime(), lido->toDateTime());
    }
    // Rounded as the column rounds: .002 to .003, a day's last instant to the next midnight.
    engine->setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 2)); });
    EXPECT_EQ(session->clockNow()->toDateTime(), QDateTime(QDate(2024, 3, 5), QTime(10, 20, 30, 3)));
    engine->setClock([] { return QDateTime(QDate(2024, 2, 28), QTime(23, 59, 59, 999)); });
    EXPECT_EQ(session->clockNow()->toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
}

} // namespace
