#include "embedded_server_folder.h"
#include "support/test_child.h"

#include <QCoreApplication>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

using wd::db::DbError;
using wd::db::Session;

namespace {

const QString Mark = QStringLiteral("#WPRAVENOR0001_WDomvar_05");
const QString MarkQuery =
    QStringLiteral("select name from tempdb..sysobjects where name like '#WPRAVENOR0001_WDomvar_05%'");

using wd::test::run;

std::unique_ptr<Session> openOn(wd::db::EmbeddedEngine &engine, const QString &database)
{
    return wd::test::openAsSa(engine, database);
}

size_t rowCount(Session &s, const QString &sql)
{
    std::vector<wd::db::BoundParameter> none;
    auto r = s.execute(sql, none);
    size_t n = 0;
    std::vector<wd::Variant> row;
    if (!r.resultSets.empty())
        while (r.resultSets.back()->fetch(row))
            ++n;
    return n;
}

long errorOf(const std::function<void()> &fn)
{
    try {
        fn();
    } catch (const DbError &e) {
        return e.first().nativeError;
    }
    return 0;
}

// The session mark as the program makes it, by another process that then waits to be killed.
WD_TEST_CHILD(TempMarkHolder)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), qEnvironmentVariable("WD_TEST_SERVER")}});
    try {
        auto s = openOn(engine, QStringLiteral("Pravenor0001"));
        run(*s, QStringLiteral(" create table [%1 ] ( NumRegisto numeric (18,0) identity (1,1) not null )").arg(Mark));
        std::fputs("pronto\n", stdout);
        std::fflush(stdout);
        QThread::sleep(60);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

// A "##" table made by another process, which closes its session when told
// ("fecha") or waits to be killed.
WD_TEST_CHILD(GlobalTableHolder)
{
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), qEnvironmentVariable("WD_TEST_SERVER")}});
    try {
        auto s = openOn(engine, QStringLiteral("Pravenor0001"));
        run(*s, QStringLiteral("create table ##Partilhada (N int)"));
        run(*s, QStringLiteral("insert into ##Partilhada values (7)"));
        std::fputs("pronto\n", stdout);
        std::fflush(stdout);
        char line[64] = {};
        if (!std::fgets(line, sizeof line, stdin))
            return 3;
        s->close();
        std::fputs("fechada\n", stdout);
        std::fflush(stdout);
        std::fgets(line, sizeof line, stdin);
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
    return 0;
}

class EmbeddedTempTables : public wd::test::EmbeddedServerFolderTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        createServer({QStringLiteral("Pravenor0001")});
        startEngine();
    }
};

TEST_F(EmbeddedTempTables, LocalTablesArePrivateListedAndGoneWithTheirSession)
{
    auto owner = openOn(*engine, QStringLiteral("Pravenor0001"));
    auto other = openOn(*engine, QStringLiteral("Pravenor0001"));
    auto onTempdb = openOn(*engine, QStringLiteral("tempdb"));
    run(*owner, QStringLiteral("create table [%1 ] ( NumRegisto numeric (18,0) identity (1,1) not null, Nome varchar(10) )").arg(Mark));
    run(*owner, QStringLiteral("insert into %1 (Nome) values ('a')").arg(Mark));
    EXPECT_EQ(rowCount(*owner, QStringLiteral("select Nome from %1").arg(Mark)), 1u);
    // Another session has no such table, and may make its own.
    EXPECT_EQ(errorOf([&] { rowCount(*other, QStringLiteral("select * from %1").arg(Mark)); }), 208);
    run(*other, QStringLiteral("create table %1 (N int)").arg(Mark));
    run(*other, QStringLiteral("drop table %1").arg(Mark));
    // Listed to every connection, as the login looks for it.
    EXPECT_EQ(rowCount(*other, MarkQuery), 1u);
    EXPECT_EQ(rowCount(*onTempdb, QStringLiteral("Select MConta=IsNull(count(*),0) from SysObjects Where name like '%1%'").arg(Mark)), 1u);
    std::vector<wd::db::BoundParameter> none;
    auto counted = onTempdb->execute(QStringLiteral("Select MConta=IsNull(count(*),0) from SysObjects Where name like '%1%'").arg(Mark), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(counted.resultSets.back()->fetch(row));
    EXPECT_EQ(row[0].toLong(), 1);
    owner->close();
    EXPECT_EQ(rowCount(*other, MarkQuery), 0u);
    // Dropped by its owner, it goes from the list too.
    run(*other, QStringLiteral("create table #Outra (N int)"));
    EXPECT_EQ(rowCount(*other, QStringLiteral("select name from tempdb..sysobjects where name like '#Outra%'")), 1u);
    run(*other, QStringLiteral("Drop TABLE [#Outra ] "));
    EXPECT_EQ(rowCount(*other, QStringLiteral("select name from tempdb..sysobjects where name like '#Outra%'")), 0u);
}

TEST_F(EmbeddedTempTables, ATableMadeInABatchIsListedToItsNextStatements)
{
    auto s = openOn(*engine, QStringLiteral("Pravenor0001"));
    const auto counts = [&](const QString &batch) {
        std::vector<wd::db::BoundParameter> none;
        auto r = s->execute(batch, none);
        QStringList out;
        std::vector<wd::Variant> row;
        for (auto &rs : r.resultSets)
            while (rs->fetch(row))
                out << row[0].toString();
        return out;
    };
    EXPECT_EQ(counts(QStringLiteral("Create Table #x (a int) Select Count(*) from tempdb..sysobjects where name like '#x%'")),
              QStringList{QStringLiteral("1")});
    EXPECT_EQ(counts(QStringLiteral("Select Count(*) from tempdb..sysobjects where name like '#x%' Drop Table #x "
                                    "Select Count(*) from tempdb..sysobjects where name like '#x%' "
                                    "Create Table ##y (a int) Select Count(*) from tempdb..sysobjects where name = '##y'")),
              (QStringList{QStringLiteral("1"), QStringLiteral("0"), QStringLiteral("1")}));
}

TEST_F(EmbeddedTempTables, GlobalTablesAreSharedAndHeldByOne)
{
    auto first = openOn(*engine, QStringLiteral("Pravenor0001"));
    auto second = openOn(*engine, QStringLiteral("Pravenor0001"));
    run(*first, QStringLiteral("create table ##Bloqueio (N int)"));
    run(*first, QStringLiteral("insert into ##Bloqueio values (1)"));
    EXPECT_EQ(rowCount(*second, QStringLiteral("select N from ##Bloqueio")), 1u);
    EXPECT_EQ(errorOf([&] { run(*second, QStringLiteral("create table ##Bloqueio (N int)")); }), 2714);
    EXPECT_EQ(rowCount(*second, QStringLiteral("select name from tempdb..sysobjects where name = '##Bloqueio'")), 1u);
    first.reset(); // the session's end releases it
    EXPECT_EQ(rowCount(*second, QStringLiteral("select name from tempdb..sysobjects where name = '##Bloqueio'")), 0u);
    run(*second, QStringLiteral("create table ##Bloqueio (N int)"));
}

TEST_F(EmbeddedTempTables, AKilledProcessLeavesNoMark)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("WD_TEST_SERVER"), folder());
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wd-child"), QStringLiteral("TempMarkHolder")});
    ASSERT_TRUE(child.waitForReadyRead(30000)) << child.readAllStandardError().toStdString();
    ASSERT_EQ(child.readLine().trimmed(), QByteArray("pronto"));

    auto s = openOn(*engine, QStringLiteral("Pravenor0001"));
    EXPECT_EQ(rowCount(*s, MarkQuery), 1u);
    child.kill(); // SIGKILL: the process closes nothing
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(rowCount(*s, MarkQuery), 0u);
}

TEST_F(EmbeddedTempTables, GlobalTablesAreSharedWithOtherProcessesUntilTheirCreatorGoes)
{
    const auto startHolder = [this](QProcess &child) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("WD_TEST_SERVER"), folder());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--wd-child"), QStringLiteral("GlobalTableHolder")});
        return child.waitForReadyRead(30000) && child.readLine().trimmed() == "pronto";
    };
    auto s = openOn(*engine, QStringLiteral("Pravenor0001"));
    auto onOtherDatabase = openOn(*engine, QStringLiteral("master"));
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "killed" : "closed");
        QProcess child;
        ASSERT_TRUE(startHolder(child)) << child.readAllStandardError().toStdString();
        EXPECT_EQ(rowCount(*s, QStringLiteral("select N from ##Partilhada")), 1u);
        run(*s, QStringLiteral("insert into ##Partilhada values (8)"));
        EXPECT_EQ(rowCount(*onOtherDatabase, QStringLiteral("select N from ##Partilhada")), 2u);
        EXPECT_EQ(errorOf([&] { run(*s, QStringLiteral("create table ##Partilhada (N int)")); }), 2714);
        if (killed) {
            child.kill(); // SIGKILL: its table stays in the shared file, unlisted
            ASSERT_TRUE(child.waitForFinished(10000));
        } else {
            child.write("fecha\n");
            ASSERT_TRUE(child.waitForReadyRead(30000));
            EXPECT_EQ(child.readLine().trimmed(), QByteArray("fechada"));
        }
        EXPECT_EQ(errorOf([&] { rowCount(*s, QStringLiteral("select N from ##Partilhada")); }), 208);
        if (!killed) {
            child.write("fim\n");
            ASSERT_TRUE(child.waitForFinished(10000));
            EXPECT_EQ(child.exitCode(), 0);
        }
    }
    // Gone with its creator, the name is free again.
    run(*s, QStringLiteral("create table ##Partilhada (N int)"));
    EXPECT_EQ(rowCount(*onOtherDatabase, QStringLiteral("select N from ##Partilhada")), 0u);
}

} // namespace
