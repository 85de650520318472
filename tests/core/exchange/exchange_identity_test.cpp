/*
 * Checks QEM_Rasto, which copies a company's exchange identity between its own QueltComNet_Config
 * table and the VendedoresQEM table in the master database. The first argument gives the
 * direction: true goes from company to master, false brings the values back. Databases are opened
 * through a callback supplied by the fixture, which also notes the names that failed to open. The
 * tests follow a full round trip, a copy with nothing to carry, and a company that cannot be
 * opened.
 */
#include "core/exchange/exchange_identity.h"
#include "support/company_session.h"
#include "platform/runtime/rt_error.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace exchange_identity_test {

using namespace wd;

class ExchangeIdentity : public test::CompanySessionTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, because the server and its folder are needed to look for
        // master and create it.
        CompanySessionTest::SetUp();
        // The fixture's server has no master database of its own yet.
        if (!QFileInfo::exists(tempFile(QStringLiteral("master.sqlite"))))
            engine().createDatabase(serverName(), QStringLiteral("master"));
    }

    // Opens as the connection routine does; a database that does not open is
    // noted as the routine's message would be shown.
    ExchangeDatabaseOpener opener()
    {
        // The callback captures the fixture by pointer, so it must not outlive the test. It
        // reports an RtError from Open as false and leaves the reaction to QEM_Rasto. Starting
        // from a new Connection drops any state the caller's object had.
        return [this](ado::Connection &conn, const QString &database) {
            conn = ado::Connection();
            conn.setCommandTimeout(15);
            conn.setConnectionTimeout(0);
            try {
                conn.Open(connectionText(database));
                return true;
            } catch (const RtError &) {
                m_failedOpens << database;
                return false;
            }
        };
    }

    // Reads through a connection of its own, because the fixture's default one points at the
    // company. The rows are copied out before it closes.
    QList<QStringList> master(const QString &sql)
    {
        ado::Connection conn;
        conn.Open(connectionText(QStringLiteral("master")));
        QList<QStringList> out = rows(sql, conn);
        conn.Close();
        return out;
    }

    QStringList m_failedOpens;
};

TEST_F(ExchangeIdentity, CopiedToMasterThenUpdatedInTheSameRow)
{
    exec(QStringLiteral("insert into QueltComNet_Config (Codigo, CodigoSEDE, Servidor, Login, Password) "
                        "values ('Q1', 'S1', 'srv', 'log', 'A1B2')"));
    QEM_Rasto(true, companyCode(), opener());
    const QString select = QStringLiteral(
        "select CodigoEmpresa, QEM, QEM_Sede, Server, Login, Password from VendedoresQEM order by NumRegisto");
    EXPECT_EQ(master(select), (QList<QStringList>{{companyCode(), QStringLiteral("Q1"), QStringLiteral("S1"),
                                                   QStringLiteral("srv"), QStringLiteral("log"), QStringLiteral("A1B2")}}));

    exec(QStringLiteral("update QueltComNet_Config set Codigo = 'Q2'"));
    QEM_Rasto(true, companyCode(), opener());
    const QList<QStringList> after = master(select);
    // Still one row: the second copy found the company's entry and changed it instead of adding
    // another.
    ASSERT_EQ(after.size(), 1);
    EXPECT_EQ(after[0][1], QStringLiteral("Q2"));

    // Back into the company, after its identity was lost.
    exec(QStringLiteral("update QueltComNet_Config set Codigo = null, CodigoSEDE = null, Servidor = null, "
                        "Login = null, Password = null"));
    // Q2 coming back, and not Q1, shows that the values are read from the updated master row.
    QEM_Rasto(false, companyCode(), opener());
    EXPECT_EQ(rows(QStringLiteral("select Codigo, CodigoSEDE, Servidor, Login, Password from QueltComNet_Config")),
              (QList<QStringList>{{QStringLiteral("Q2"), QStringLiteral("S1"), QStringLiteral("srv"),
                                   QStringLiteral("log"), QStringLiteral("A1B2")}}));
    EXPECT_TRUE(m_failedOpens.isEmpty());
}

TEST_F(ExchangeIdentity, NothingToCopyWritesNothingButTheTableIsMade)
{
    QEM_Rasto(true, companyCode(), opener());
    EXPECT_EQ(master(QStringLiteral("select count(*) from VendedoresQEM"))[0][0], QStringLiteral("0"));
    // All seven columns, whatever the direction of the first call.
    EXPECT_EQ(master(QStringLiteral("select * from VendedoresQEM where 1 = 0")).size(), 0);
    // The rows helper returns values only, so a recordset is opened to get at the column names,
    // which exist even with no rows.
    ado::Connection conn;
    conn.Open(connectionText(QStringLiteral("master")));
    ado::Recordset rs = conn.Execute(QStringLiteral("select * from VendedoresQEM"));
    QStringList names;
    for (int i = 0; i < rs.Fields().Count(); ++i)
        names << rs(i).Name();
    rs.Close();
    conn.Close();
    EXPECT_EQ(names, (QStringList{QStringLiteral("NumRegisto"), QStringLiteral("CodigoEmpresa"), QStringLiteral("QEM"),
                                  QStringLiteral("QEM_Sede"), QStringLiteral("Server"), QStringLiteral("Login"),
                                  QStringLiteral("Password")}));

    // The way back with an empty master table must not add a blank row to the company either.
    QEM_Rasto(false, companyCode(), opener());
    EXPECT_EQ(rows(QStringLiteral("select count(*) from QueltComNet_Config"))[0][0], QStringLiteral("0"));
}

TEST_F(ExchangeIdentity, CompanyThatDoesNotOpenRaisesAfterItsMessage)
{
    try {
        // The quote in the code goes into the database name unchanged. The open fails and is noted
        // once, and only then does the error leave QEM_Rasto.
        QEM_Rasto(true, QStringLiteral("9'9"), opener());
        ADD_FAILURE() << "no error";
    } catch (const RtError &e) {
        EXPECT_EQ(e.number(), 3709);
    }
    EXPECT_EQ(m_failedOpens, QStringList{QStringLiteral("Pravenor9'9")});
}

} // namespace exchange_identity_test
