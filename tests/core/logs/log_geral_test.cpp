/*
 * Checks RegistaLogGeral, which adds an entry to the LogGeral table through a procedure registered
 * with the test engine. The fixture fixes the engine's clock and wraps the long argument list in a
 * helper, and the tests read the table back. They cover the values written, the per-user switch in
 * UtilConfGeral, the choice of connection, and what happens on long values, failures and
 * rollbacks.
 */
#include "core/logs/log_geral.h"

#include "support/company_session.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

class RegistaLogGeralTest : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        CompanySessionTest::SetUp();
        // A fixed clock makes DataSys predictable: the entry must read 05-03-2024 14:07:09.
        engine().setClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
        wd::registerMeteNoLogGeral(engine());
    }

    // User and connection are copies, so a change made to them by the call does not reach the
    // test. The default type has blanks around it on purpose; it is stored as "FA".
    void log(QString user = {}, bool force = false, wd::ado::Connection conn = wd::gConnEmpresa(),
             const QString &tipo = QStringLiteral(" FA "))
    {
        wd::RegistaLogGeral(QStringLiteral("TB"), QStringLiteral("N"), tipo, QStringLiteral("00000012"),
                            QStringLiteral("2024"), QStringLiteral("P1"), QStringLiteral("C1"),
                            QStringLiteral("obs d'isto"), QStringLiteral("Polo novo"),
                            *wd::Currency::parse(QStringLiteral("12.5")), user, conn, force);
    }

    QList<QStringList> logged()
    {
        // Tests pick values by position, such as 0 for the user and 6 for the type, so the column
        // order matters.
        return rows(QStringLiteral("select Utilizador, Modulo, Accao, Observa, Descricao, Valor, Tipo, Numero, Ano, "
                                   "Produto, Terceiro, DataSys from LogGeral"));
    }
};

TEST_F(RegistaLogGeralTest, WritesEveryValue)
{
    log();
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front(),
              (QStringList{"01", "TB", "N", "obs d'isto", "Polo novo", "12.5", "FA", "00000012", "2024", "P1", "C1",
                           "05-03-2024 14:07:09"}));
}

TEST_F(RegistaLogGeralTest, TheSessionUsersSwitch)
{
    struct Case {
        const char *row; // the session user's UtilConfGeral row, or none
        bool force;
        int expected;
    };
    // Only an explicit 0 turns logging off; no row or a null counts as on, and force overrides the
    // 0.
    const Case cases[] = {
        {nullptr, false, 1},
        {"0", false, 0},
        {"0", true, 1},
        {"NULL", false, 1},
        {"1", false, 1},
    };
    for (const Case &c : cases) {
        // Both tables are emptied for each case, so the expected count is simply 0 or 1.
        exec(QStringLiteral("delete from LogGeral"));
        exec(QStringLiteral("delete from UtilConfGeral"));
        if (c.row)
            exec(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', %1)")
                     .arg(QString::fromLatin1(c.row)));
        log(QString(), c.force);
        EXPECT_EQ(logged().size(), c.expected) << (c.row ? c.row : "no row") << " force " << c.force;
    }
}

TEST_F(RegistaLogGeralTest, TheSwitchIsReadAtEveryWrite)
{
    // Another workstation turns it off, then on again, between writes.
    wd::ado::Connection other;
    other.Open(connectionText());
    other.Execute(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)"), nullptr,
                  wd::ado::adExecuteNoRecords);
    const int steps[] = {1, 0, 1}; // the switch at each write
    int expected = 0;
    for (const int on : steps) {
        other.Execute(QStringLiteral("update UtilConfGeral set ActivaLogGeral = %1 where Utilizador = '01'").arg(on),
                      nullptr, wd::ado::adExecuteNoRecords);
        log();
        // The totals run 1, 1, 2. A switch remembered from the first write would already give 2 at
        // the second.
        expected += on;
        EXPECT_EQ(logged().size(), expected) << "switch " << on;
    }
    other.Close();
}

TEST_F(RegistaLogGeralTest, AnotherUserIsLoggedButTheSwitchStaysTheSessionUsers)
{
    // User 02 has logging off, but the session runs as 01, who has no row. The entry is written,
    // under the name 02.
    exec(QStringLiteral("insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('02', 0)"));
    log(QStringLiteral("02"));
    const auto entries = logged();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries.front().front(), QStringLiteral("02"));
}

TEST_F(RegistaLogGeralTest, AClosedConnectionIsReplacedByTheCompanyOne)
{
    wd::ado::Connection closed;
    // Named variables are used instead of the helper because the call replaces the connection in
    // the caller's own variable.
    QString user;
    bool force = false;
    wd::RegistaLogGeral(QStringLiteral("CA"), QStringLiteral("E"), QString(), QString(), QString(), QString(),
                        QString(), QString(), QString(), wd::Currency(), user, closed, force);
    EXPECT_TRUE(closed == wd::gConnEmpresa());
    EXPECT_EQ(logged().size(), 1);
}

TEST_F(RegistaLogGeralTest, LongValuesAreCutAndAFailureIsSilent)
{
    log(QString(), false, wd::gConnEmpresa(), QStringLiteral("ABCDE"));
    ASSERT_EQ(logged().size(), 1);
    // The type keeps its first three characters, and the entry is still written.
    EXPECT_EQ(logged().front().at(6), QStringLiteral("ABC"));
    exec(QStringLiteral("drop table LogGeral"));
    log(); // the procedure fails: nothing is raised
}

TEST_F(RegistaLogGeralTest, WritesInsideTheCallersTransaction)
{
    wd::gConnEmpresa().BeginTrans();
    log();
    // The entry disappears with the rollback, so it was written on the caller's connection without
    // a commit of its own.
    wd::gConnEmpresa().RollbackTrans();
    EXPECT_TRUE(logged().isEmpty());
}

} // namespace
