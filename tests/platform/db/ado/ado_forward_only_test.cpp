// A forward-only, read-only recordset reads its rows as it moves; what it gives
// stays what the whole result read at Open gave.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/runtime/rt_error.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

using namespace wd::ado;

// Runs the ADO recordset over an embedded engine on a temporary directory and checks how a
// forward-only, read-only cursor moves, fails, ends and closes. SetUp registers the engine under a
// server name, opens a connection to it and fills one table with consecutive numbers, so a read
// can be compared with a plain range of numbers. The tests open recordsets through one helper and
// drain them with another, then vary what happens around the read: abandoning it, closing the
// connection, nesting a second read, or writing to the same table. The last test uses other cursor
// and lock settings as a contrast.
class AdoForwardOnly : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("FWDSRV"), dir.path()}});
        engine->createDatabase(QStringLiteral("FWDSRV"), QStringLiteral("Pravenor0001"));
        // The name must be registered before open() runs, because the connection string asks for
        // it as its Data Source.
        Engines::registerEngine(QStringLiteral("FWDSRV"), engine);
        conn = open();
        conn.Execute(QStringLiteral("create table Linhas (Numero int, Texto varchar(20))"));
        // One transaction spans the 500 inserts, which avoids a commit per row.
        conn.BeginTrans();
        for (int i = 1; i <= Rows; ++i)
            conn.Execute(QStringLiteral("insert into Linhas (Numero, Texto) values (%1, 'linha %1')").arg(i));
        conn.CommitTrans();
    }
    void TearDown() override { Engines::unregisterEngine(QStringLiteral("FWDSRV")); }

    static Connection open()
    {
        Connection c;
        c.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=FWDSRV"));
        return c;
    }
    Recordset forwardOnly(const QString &sql, Connection &on)
    {
        Recordset rs;
        rs.Open(sql, on, adOpenForwardOnly, adLockReadOnly);
        return rs;
    }
    // The numbers read from here to the end.
    static std::vector<long> rest(Recordset &rs)
    {
        std::vector<long> out;
        // Starts at the current row and leaves the recordset at Eof, so after one MoveNext the
        // result begins at 2. The select must include Numero.
        while (!rs.Eof()) {
            out.push_back(rs("Numero").Value().toLong());
            rs.MoveNext();
        }
        return out;
    }
    static std::vector<long> range(long from, long to)
    {
        std::vector<long> out;
        // Both ends are included; a start above the end gives an empty list.
        for (long i = from; i <= to; ++i)
            out.push_back(i);
        return out;
    }

    static constexpr int Rows = 500;
    // Members are destroyed in reverse order, so the connection and the engine go before the
    // directory that holds the database.
    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    Connection conn;
};

TEST_F(AdoForwardOnly, KeepsWhatADOGivesAForwardOnlyCursor)
{
    Recordset rs = forwardOnly(QStringLiteral("select Numero, Texto from Linhas order by Numero"), conn);
    EXPECT_TRUE(!rs.Bof() && !rs.Eof());
    // Rows are read as the cursor moves, so neither a count nor a position is reported.
    EXPECT_EQ(rs.RecordCount(), -1);
    EXPECT_EQ(rs.AbsolutePosition(), adPosUnknown);
    EXPECT_EQ(rs("Texto").Value().toString(), QStringLiteral("linha 1"));
    rs.MoveNext();
    EXPECT_FALSE(rs.Bof());
    EXPECT_THROW(rs.MovePrevious(), wd::RtError);
    EXPECT_THROW(rs.MoveLast(), wd::RtError);
    EXPECT_THROW(rs("Numero").setValue(7), wd::RtError);
    // Starting at 2 shows that the three refused calls above neither moved the cursor nor ended
    // the read.
    EXPECT_EQ(rest(rs), range(2, Rows));
    EXPECT_TRUE(rs.Eof());
    // Reaching the end of a result with rows sets Eof alone; both flags are true together only for
    // an empty result, as checked below.
    EXPECT_FALSE(rs.Bof());
    EXPECT_THROW(rs.MoveNext(), wd::RtError);
    EXPECT_THROW(rs("Numero").Value(), wd::RtError);
    // MoveFirst runs the command again.
    rs.MoveFirst();
    EXPECT_EQ(rest(rs), range(1, Rows));
    rs.Requery();
    EXPECT_EQ(rest(rs), range(1, Rows));

    Recordset none = forwardOnly(QStringLiteral("select Numero from Linhas where Numero < 0"), conn);
    EXPECT_TRUE(none.Bof() && none.Eof());
    EXPECT_THROW(none.MoveFirst(), wd::RtError);
}

TEST_F(AdoForwardOnly, AReadLeftMidwayOrClosedLetsTheConnectionGoOn)
{
    {
        Recordset abandoned = forwardOnly(QStringLiteral("select Numero from Linhas"), conn);
        // The block ends with rows still unread, so the destructor has to end the read without a
        // Close.
        abandoned.MoveNext();
    }
    Recordset closed = forwardOnly(QStringLiteral("select Numero from Linhas"), conn);
    closed.MoveNext();
    closed.Close();
    EXPECT_EQ(closed.State(), adStateClosed);
    EXPECT_THROW(closed.Eof(), wd::RtError);
    // The connection writes, commits and closes with nothing in the way.
    conn.BeginTrans();
    // Leaves 1 to 10, which the reopened connection reads at the end.
    conn.Execute(QStringLiteral("delete from Linhas where Numero > 10"));
    conn.CommitTrans();
    Recordset open = forwardOnly(QStringLiteral("select Numero from Linhas"), conn);
    // Closing the connection also closes the recordset still reading on it.
    conn.Close();
    EXPECT_EQ(open.State(), adStateClosed);
    // The local recordset named open hides the fixture's function, hence the qualified call.
    conn = AdoForwardOnly::open();
    Recordset again = forwardOnly(QStringLiteral("select Numero from Linhas"), conn);
    EXPECT_EQ(rest(again), range(1, 10));
}

TEST_F(AdoForwardOnly, TwoReadsOnOneConnectionAtOnce)
{
    Recordset outer = forwardOnly(QStringLiteral("select Numero from Linhas where Numero <= 20 order by Numero"), conn);
    std::vector<long> pairs;
    while (!outer.Eof()) {
        const long n = outer("Numero").Value().toLong();
        Recordset inner = forwardOnly(QStringLiteral("select Numero from Linhas where Numero = %1").arg(n * 10), conn);
        // The outer read gives 1 to 20, so the inner one looks for 10 to 200, within the 500 rows;
        // -1 would mark a row not found.
        pairs.push_back(inner.Eof() ? -1 : inner("Numero").Value().toLong());
        outer.MoveNext();
    }
    EXPECT_EQ(pairs.size(), 20u);
    EXPECT_EQ(pairs.front(), 10);
    EXPECT_EQ(pairs.back(), 200);
}

TEST_F(AdoForwardOnly, WritesWhileReadingDoNotChangeWhatTheReadGives)
{
    // On the same connection: each row read is changed and new rows are added; the
    // read gives the rows as they were when it began, each once.
    Recordset rs = forwardOnly(QStringLiteral("select Numero from Linhas order by Numero"), conn);
    std::vector<long> seen;
    while (!rs.Eof()) {
        const long n = rs("Numero").Value().toLong();
        seen.push_back(n);
        // The new number sorts after the rows still to come: 1 becomes 10001. A read that followed
        // the live table would meet it again past 500.
        conn.Execute(QStringLiteral("update Linhas set Numero = %1 where Numero = %2").arg(n + 10000).arg(n));
        if (n % 100 == 0)
            conn.Execute(QStringLiteral("insert into Linhas (Numero, Texto) values (%1, 'nova')").arg(n + 20000));
        rs.MoveNext();
    }
    EXPECT_EQ(seen, range(1, Rows));

    // On another connection of the process, in its own transaction.
    Connection other = open();
    Recordset read = forwardOnly(QStringLiteral("select Numero from Linhas where Numero > 10000 order by Numero"), conn);
    // Steps past 10001, so the read is under way when the other connection deletes, and what is
    // left starts at 10002.
    read.MoveNext();
    other.BeginTrans();
    other.Execute(QStringLiteral("delete from Linhas"));
    other.CommitTrans();
    std::vector<long> expected = range(10002, 10000 + Rows);
    // Adds 20100, 20200, 20300, 20400 and 20500, which sort after 10500.
    for (long n = 100; n <= Rows; n += 100)
        expected.push_back(20000 + n); // the rows added while the first read ran
    EXPECT_EQ(rest(read), expected);
    // A new read finds the table empty, so the delete did take effect and the rows above came from
    // the state the earlier read began with.
    EXPECT_TRUE(forwardOnly(QStringLiteral("select Numero from Linhas"), conn).Eof());
}

TEST_F(AdoForwardOnly, OtherCursorsStillCountAndMoveBack)
{
    Recordset rs;
    rs.Open(QStringLiteral("select Numero from Linhas where Numero <= 3 order by Numero"), conn, adOpenStatic, adLockReadOnly);
    EXPECT_EQ(rs.RecordCount(), 3);
    rs.MoveLast();
    EXPECT_EQ(rs("Numero").Value().toLong(), 3);
    rs.MovePrevious();
    // Positions count from 1, so one step back from the third row is 2.
    EXPECT_EQ(rs.AbsolutePosition(), 2);
    Recordset editable;
    // The lock type matters as well as the cursor type: with adLockOptimistic the same
    // forward-only cursor accepts the setValue that the read-only one refuses.
    editable.Open(QStringLiteral("select Numero, Texto from Linhas where Numero = 1"), conn, adOpenForwardOnly,
                  adLockOptimistic);
    editable("Texto").setValue(QStringLiteral("mudada"));
    editable.Update();
    // Reads the row back with a new statement, so the check is on the table and not on the
    // recordset's own copy.
    EXPECT_EQ(conn.Execute(QStringLiteral("select Texto from Linhas where Numero = 1")).Fields(0).Value().toString(),
              QStringLiteral("mudada"));
}

} // namespace
