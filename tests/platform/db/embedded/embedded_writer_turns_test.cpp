// Writers of several processes on one database take their turns in order: with
// a one-second command time-out, none of them waits that long.

#include "platform/db/embedded/embedded_engine.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <sys/wait.h>
#include <unistd.h>

namespace {

using wd::db::BoundParameter;
using wd::db::Session;

// Forks four processes that each run 3000 read-then-insert transactions on one embedded database,
// then checks from the parent that no number was lost or repeated and that no wait for BEGIN
// reached a second. The parent creates the table and closes its session before it forks. Each
// child opens an engine of its own, leaves its longest wait in a file of the temporary directory
// and tells success by its exit code. The parent reaps a child before it reads that child's file,
// and reopens the database only for the totals.
constexpr int Processes = 4;
constexpr int InsertsEach = 3000;

// The engine's map turns SRV into a folder, so parent and children reach the same database by
// giving the same folder.
std::unique_ptr<Session> open(wd::db::EmbeddedEngine &engine)
{
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("SRV");
    p.database = QStringLiteral("Pravenor0001");
    auto s = engine.createSession();
    s->open(p);
    return s;
}

// One process's numbered inserts, each in its own transaction: the next number is
// read and written under the write lock. The longest wait for BEGIN, in ms;
// -1 when a statement failed.
long numberedInserts(const QString &folder, int process)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), folder}});
    auto session = open(engine);
    // One second, the bound the parent later holds the longest wait to in milliseconds.
    session->setCommandTimeout(1);
    std::vector<BoundParameter> none;
    long longest = 0;
    try {
        for (int i = 0; i < InsertsEach; ++i) {
            const auto start = std::chrono::steady_clock::now();
            session->beginTransaction();
            // Only BEGIN is timed, not the statements after it; the cast drops fractions, so 999.9
            // ms counts as 999.
            longest = std::max<long>(longest, long(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       std::chrono::steady_clock::now() - start)
                                                       .count()));
            // An empty table gives a null max, which isnull makes 0, so the first number is 1. Two
            // processes reading the same max would insert the same number, hence the read inside
            // the transaction.
            auto result = session->execute(QStringLiteral("select isnull(max(Numero), 0) + 1 from Numeros"), none);
            std::vector<wd::Variant> row;
            result.resultSets.front()->fetch(row);
            std::vector<BoundParameter> values(2);
            values[0].value = row.at(0);
            values[1].value = process;
            session->execute(QStringLiteral("insert into Numeros (Numero, Processo) values (?, ?)"), values);
            session->commitTransaction();
        }
    } catch (const wd::db::DbError &e) {
        std::fprintf(stderr, "process %d: %s\n", process, e.what());
        return -1;
    }
    return longest;
}

TEST(EmbeddedWriterTurns, FourProcessesOfNumberedInsertsNeverTimeOut)
{
    // In memory: the test is about the turns, not about the disk's syncs.
    QTemporaryDir dir(QFileInfo::exists(QStringLiteral("/dev/shm")) ? QStringLiteral("/dev/shm/wd-turns-XXXXXX") : QString());
    ASSERT_TRUE(dir.isValid());
    {
        wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), dir.path()}});
        ASSERT_TRUE(engine.createDatabase(QStringLiteral("SRV"), QStringLiteral("Pravenor0001")));
        auto session = open(engine);
        std::vector<BoundParameter> none;
        session->execute(QStringLiteral("create table Numeros (Numero int not null, Processo int)"), none);
        // With the index a repeated number fails its insert at once, and that child returns -1.
        session->execute(QStringLiteral("CREATE UNIQUE INDEX [IDX_Numeros] on [dbo].[Numeros] ( Numero ) ON [PRIMARY]"), none);
    } // closed: no child may inherit the parent's connection

    std::vector<pid_t> children;
    for (int p = 0; p < Processes; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const long longest = numberedInserts(dir.path(), p);
            QFile out(dir.filePath(QStringLiteral("wait-%1").arg(p)));
            if (out.open(QIODevice::WriteOnly))
                out.write(QByteArray::number(qint64(longest)));
            // Closed by hand because _exit runs no destructors. That also keeps a child from
            // removing the temporary directory its siblings still use.
            out.close();
            ::_exit(longest < 0 ? 1 : 0);
        }
        children.push_back(child);
    }
    long longest = 0;
    for (int p = 0; p < Processes; ++p) {
        int status = -1;
        ASSERT_EQ(::waitpid(children[size_t(p)], &status, 0), children[size_t(p)]);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "process " << p;
        QFile in(dir.filePath(QStringLiteral("wait-%1").arg(p)));
        ASSERT_TRUE(in.open(QIODevice::ReadOnly));
        // A failed child wrote -1, which max passes over; its exit code has already reported it.
        longest = std::max(longest, long(in.readAll().toLong()));
    }
    std::printf("longest wait for the write lock: %ld ms (%d processes x %d transactions)\n", longest, Processes,
                InsertsEach);

    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), dir.path()}});
    auto session = open(engine);
    std::vector<BoundParameter> none;
    auto result = session->execute(
        QStringLiteral("select count(*), count(distinct Numero), max(Numero), count(distinct Processo) from Numeros"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(result.resultSets.front()->fetch(row));
    // 12000 rows, 12000 distinct numbers and a highest of 12000 together mean 1 to 12000 with no
    // gap or repeat.
    EXPECT_EQ(row.at(0).toLong(), Processes * InsertsEach);
    EXPECT_EQ(row.at(1).toLong(), Processes * InsertsEach);
    EXPECT_EQ(row.at(2).toLong(), Processes * InsertsEach);
    EXPECT_EQ(row.at(3).toLong(), Processes);
    EXPECT_LT(longest, 1000);
}

} // namespace
