#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/runtime/rt_error.h"
#include "platform/db/server/server_folder.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>

using wd::db::ConnectionParams;
using wd::db::DbError;
using wd::db::Session;
using wd::db::server::ServerFolder;

namespace {

using Rows = std::vector<std::vector<wd::Variant>>;

const QString Company = QStringLiteral("Pravenor0001");

// An embedded server "SRV" with a sysadmin "sa", a login "ana" and one company database.
class EmbeddedServer : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        wd::db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        auto server = ServerFolder::create(folder(), QStringLiteral("sa"), QStringLiteral("Segredo#1"), settings);
        server->createDatabase(Company);
        server->createLogin(QStringLiteral("ana"), QStringLiteral("ana-1"), Company);
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("SRV"), folder()}});
    }
    QString folder() const { return tempFile(QStringLiteral("srv")); }

    std::unique_ptr<Session> open(const QString &login, const QString &password, const QString &database = Company)
    {
        ConnectionParams p;
        p.server = QStringLiteral("SRV");
        p.userId = login;
        p.password = password;
        p.database = database;
        auto s = engine->createSession();
        s->open(p);
        return s;
    }
    std::unique_ptr<Session> sa(const QString &database = Company) { return open(QStringLiteral("sa"), QStringLiteral("Segredo#1"), database); }

    static Rows query(Session &s, const QString &sql)
    {
        std::vector<wd::db::BoundParameter> none;
        auto result = s.execute(sql, none);
        Rows rows;
        if (result.resultSets.empty())
            return rows;
        std::vector<wd::Variant> row;
        while (result.resultSets.back()->fetch(row))
            rows.push_back(row);
        return rows;
    }
    static void run(Session &s, const QString &sql)
    {
        std::vector<wd::db::BoundParameter> none;
        s.execute(sql, none);
    }
    static long errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const DbError &e) {
            return e.first().nativeError;
        }
        return 0;
    }
    std::unique_ptr<ServerFolder> server() const { return ServerFolder::open(folder()); }

    std::shared_ptr<wd::db::EmbeddedEngine> engine;
};

TEST_F(EmbeddedServer, LoginsAreCheckedAgainstMaster)
{
    struct Case {
        const char *login, *password, *database;
        long error;       // 0: accepted
        long hresult;
    } cases[] = {
        {"sa", "Segredo#1", "Pravenor0001", 0, 0},
        {"SA", "Segredo#1", "", 0, 0},                 // names without regard to case; default database
        {"sa", "segredo#1", "Pravenor0001", 18456, -2147217843}, // passwords with it
        {"ninguem", "x", "Pravenor0001", 18456, -2147217843},
        {"sa", "Segredo#1", "Pravenor9999", 4060, -2147467259},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.login + std::string("/") + c.password + "/" + c.database);
        try {
            auto s = open(QLatin1String(c.login), QLatin1String(c.password), QLatin1String(c.database));
            EXPECT_EQ(c.error, 0);
            EXPECT_EQ(s->currentDatabase(), QLatin1String(*c.database ? c.database : "master"));
        } catch (const DbError &e) {
            EXPECT_EQ(e.first().nativeError, c.error);
            EXPECT_EQ(e.first().hresult, c.hresult);
        }
    }
}

TEST_F(EmbeddedServer, AdoConnectionsLogInThroughMaster)
{
    wd::ado::Engines::registerEngine(QStringLiteral("SRV"), engine);
    const QString text = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=ana;Initial Catalog=%1;"
                                        "Data Source=SRV").arg(Company);
    {
        wd::ado::Connection wrong;
        long number = 0;
        try {
            wrong.Open(text, QString(), QStringLiteral("ana-errada"));
        } catch (const wd::RtError &e) {
            number = e.number();
            EXPECT_FALSE(e.description().contains(QStringLiteral("ana-errada")));
        }
        EXPECT_EQ(number, -2147217843);
    }
    wd::ado::Connection right;
    right.Open(text, QString(), QStringLiteral("ana-1"));
    EXPECT_EQ(server()->connections().size(), 1u);
    right.Close();
    EXPECT_TRUE(server()->connections().empty());
    wd::ado::Engines::unregisterEngine(QStringLiteral("SRV"));
}

TEST_F(EmbeddedServer, SessionsAreRegisteredUntilTheyClose)
{
    auto s = sa();
    ASSERT_EQ(server()->connections().size(), 1u);
    EXPECT_EQ(server()->connections().front().database, Company);
    run(*s, QStringLiteral("Use Master"));
    EXPECT_EQ(s->currentDatabase(), QStringLiteral("master"));
    EXPECT_EQ(server()->connections().front().database, QStringLiteral("master"));
    EXPECT_EQ(errorOf([&] { run(*s, QStringLiteral("Use Nenhuma")); }), 911);
    // The rest of a batch runs on the database it moved to.
    EXPECT_EQ(query(*s, QStringLiteral("Use Pravenor0001\ncreate table X (N int)\ninsert into X values (4)\nselect N from X"))
                  .at(0).at(0).toLong(), 4);
    EXPECT_EQ(server()->connections().front().database, Company);
    s->close();
    EXPECT_TRUE(server()->connections().empty());
    {
        auto dropped = sa();
    }
    EXPECT_TRUE(server()->connections().empty()); // the session object's end closes it
}

TEST_F(EmbeddedServer, CatalogueViewsAnswerFromTheServer)
{
    auto s = sa(QStringLiteral("master"));
    const Rows logins = query(*s, QStringLiteral("Select * from Master..SysLogins where Name = 'ana'"));
    EXPECT_EQ(logins.size(), 1u);
    EXPECT_EQ(query(*s, QStringLiteral("select name from sysLogins where name='ninguem'")).size(), 0u);
    const Rows dbs = query(*s, QStringLiteral("Select Name from sysdatabases With (NoLock) where name like 'Pravenor%' and "
                                              "len(name)=12 order by Name"));
    ASSERT_EQ(dbs.size(), 1u);
    EXPECT_EQ(dbs[0][0].toString(), Company);
    const Rows id = query(*s, QStringLiteral("select db_id('Pravenor0001') as ID, db_id('Nenhuma') as Nada"));
    EXPECT_EQ(id[0][0].toLong(), 5);
    EXPECT_TRUE(id[0][1].isNull());
    const Rows state = query(*s, QStringLiteral("select Sit_DB = DATABASEPROPERTY('Pravenor0001', 'IsOffline')"));
    EXPECT_EQ(state[0][0].toLong(), 0);
    const Rows version = query(*s, QStringLiteral("xp_msver 'productversion' "));
    ASSERT_EQ(version.size(), 1u);
    EXPECT_EQ(version[0][3].toString().section(QLatin1Char('.'), 0, 0), QStringLiteral("11"));

    auto company = sa();
    run(*company, QStringLiteral("create table Clientes (NumRegisto numeric(18,0) identity(1,1) not null, Codigo "
                                 "varchar(10) not null, Nome varchar(60) null, Saldo money)"));
    run(*company, QStringLiteral("CREATE UNIQUE INDEX [IDX_Clientes] on [dbo].[Clientes] ( Codigo ) ON [PRIMARY]"));
    const Rows objects = query(*company, QStringLiteral("select * from sysobjects where xtype='u' order by name"));
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0][0].toString(), QStringLiteral("Clientes"));
    const Rows files = query(*company, QStringLiteral("Select FileName from SysFiles order By GroupID"));
    EXPECT_EQ(files.size(), 2u);
    EXPECT_EQ(query(*company, QStringLiteral("sp_tables @table_name = 'Clientes'")).size(), 1u);
    EXPECT_EQ(query(*company, QStringLiteral("sp_tables @table_name = 'Fornece'")).size(), 0u);
    const Rows columns = query(*company, QStringLiteral("sp_columns Clientes"));
    ASSERT_EQ(columns.size(), 4u);
    EXPECT_EQ(columns[0][5].toString(), QStringLiteral("numeric() identity"));
    EXPECT_EQ(columns[1][3].toString(), QStringLiteral("Codigo"));
    EXPECT_EQ(columns[1][6].toLong(), 10); // PRECISION: the length of a text
    EXPECT_TRUE(columns[1][8].isNull());   // SCALE
    EXPECT_EQ(columns[1][10].toLong(), 0); // NULLABLE
    EXPECT_EQ(columns[3][5].toString(), QStringLiteral("money"));
    EXPECT_EQ(query(*company, QStringLiteral("sp_columns 'Clientes', 'Nome'")).size(), 1u);
    const Rows indexes = query(*company, QStringLiteral("sp_helpindex Clientes"));
    ASSERT_EQ(indexes.size(), 1u);
    EXPECT_EQ(indexes[0][0].toString(), QStringLiteral("IDX_Clientes"));
    EXPECT_TRUE(indexes[0][1].toString().contains(QStringLiteral("unique")));
    EXPECT_EQ(indexes[0][2].toString(), QStringLiteral("Codigo"));
}

TEST_F(EmbeddedServer, LoginsAreManagedBySysadminsOnly)
{
    auto s = sa(QStringLiteral("master"));
    run(*s, QStringLiteral("CREATE LOGIN SUPERVISOR WITH PASSWORD = 'Sup#1', CHECK_POLICY = OFF"));
    run(*s, QStringLiteral("sp_addlogin 'rui', 'rui-1'; exec sp_addsrvrolemember 'rui', 'sysadmin'"));
    EXPECT_TRUE(server()->isSysadmin(QStringLiteral("rui")));
    EXPECT_EQ(query(*s, QStringLiteral("Sp_HelpLogins 'SUPERVISOR'")).size(), 1u);
    EXPECT_EQ(errorOf([&] { query(*s, QStringLiteral("sp_helplogins 'ninguem'")); }), 15007);
    open(QStringLiteral("SUPERVISOR"), QStringLiteral("Sup#1"), QStringLiteral("master"));

    auto ana = open(QStringLiteral("ana"), QStringLiteral("ana-1"));
    EXPECT_EQ(errorOf([&] { run(*ana, QStringLiteral("CREATE LOGIN x WITH PASSWORD = 'y'")); }), 15247);
    EXPECT_EQ(errorOf([&] { run(*ana, QStringLiteral("sp_detach_db 'Pravenor0001'")); }), 15247);
    // Anyone changes his own password, giving the old one.
    EXPECT_EQ(errorOf([&] { run(*ana, QStringLiteral("sp_password 'errada', 'ana-2'")); }), 15211);
    run(*ana, QStringLiteral("sp_password 'ana-1', 'ana-2'"));
    EXPECT_EQ(errorOf([&] { open(QStringLiteral("ana"), QStringLiteral("ana-1")); }), 18456);
    open(QStringLiteral("ana"), QStringLiteral("ana-2"));
    // A sysadmin sets another's password without the old one, as parameters.
    std::vector<wd::db::BoundParameter> params(3);
    params[0].value = wd::Variant::null();
    params[1].value = wd::Variant(QStringLiteral("ana-3"));
    params[2].value = wd::Variant(QStringLiteral("ana"));
    s->callProcedure(QStringLiteral("sp_password"), params);
    open(QStringLiteral("ana"), QStringLiteral("ana-3"));
}

TEST_F(EmbeddedServer, ServerStatementsAfterOrdinaryOnesInOneBatchReachTheServer)
{
    auto s = sa();
    run(*s, QStringLiteral("create table Registo (N int)"));
    const struct {
        const char *batch;
        long rowsAfter;
        size_t resultSets;
    } cases[] = {
        {"insert into Registo values (1); Exec sp_password NULL, 'ana-2', 'ana'", 1, 0},
        {"Select 1 As Um; Create Login rui With Password = 'rui-1', CHECK_POLICY = OFF", 1, 1},
        {"insert into Registo values (2) CheckPoint Exec master.dbo.sp_addsrvrolemember 'rui', 'sysadmin' "
         "select count(*) from Registo",
         2, 1},
        // Named inside a literal, a server statement is text.
        {"insert into Registo values (3); select 'Create Login x With Password = ''y'''", 3, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.batch);
        std::vector<wd::db::BoundParameter> none;
        const wd::db::StatementResult result = s->execute(QString::fromUtf8(c.batch), none);
        EXPECT_EQ(result.resultSets.size(), c.resultSets);
        EXPECT_EQ(query(*s, QStringLiteral("select count(*) from Registo"))[0][0].toLong(), c.rowsAfter);
    }
    open(QStringLiteral("ana"), QStringLiteral("ana-2"));
    open(QStringLiteral("rui"), QStringLiteral("rui-1"));
    EXPECT_TRUE(server()->isSysadmin(QStringLiteral("rui")));
    EXPECT_FALSE(server()->login(QStringLiteral("x")));
    // The same batch text twice runs both times (it is not kept as plain text).
    for (int i = 0; i < 2; ++i)
        run(*s, QStringLiteral("insert into Registo values (4); Exec sp_password NULL, 'ana-3', 'ana'"));
    open(QStringLiteral("ana"), QStringLiteral("ana-3"));
    EXPECT_EQ(query(*s, QStringLiteral("select count(*) from Registo"))[0][0].toLong(), 5);
}

TEST_F(EmbeddedServer, DatabasesAreCreatedDetachedAttachedAndTakenOffline)
{
    auto s = sa(QStringLiteral("master"));
    run(*s, QStringLiteral("CREATE DATABASE [Pravenor0001_Docs] ON PRIMARY (NAME = N'Pravenor0001_Docs', FILENAME = "
                           "N'C:\\Dados\\Pravenor0001_Docs.mdf') LOG ON (NAME = N'Pravenor0001_Docs_log', FILENAME = "
                           "N'C:\\Dados\\Pravenor0001_Docs_log.ldf')"));
    ASSERT_TRUE(server()->database(QStringLiteral("Pravenor0001_Docs")));
    {
        auto docs = sa(QStringLiteral("Pravenor0001_Docs"));
        run(*docs, QStringLiteral("create table T (N int)"));
        run(*docs, QStringLiteral("insert into T values (7)"));
        run(*docs, QStringLiteral("CheckPoint"));
    }
    const QString file = server()->database(QStringLiteral("Pravenor0001_Docs"))->fileName;

    run(*s, QStringLiteral("ALTER DATABASE Pravenor0001_Docs SET OFFLINE WITH ROLLBACK IMMEDIATE"));
    EXPECT_EQ(query(*s, QStringLiteral("select DATABASEPROPERTY('Pravenor0001_Docs','IsOffline')"))[0][0].toLong(), 1);
    EXPECT_EQ(errorOf([&] { sa(QStringLiteral("Pravenor0001_Docs")); }), 942);
    run(*s, QStringLiteral("Alter Database Pravenor0001_Docs Set Online"));
    sa(QStringLiteral("Pravenor0001_Docs"));

    run(*s, QStringLiteral("sp_detach_db 'Pravenor0001_Docs'"));
    EXPECT_TRUE(query(*s, QStringLiteral("select db_id('Pravenor0001_Docs')"))[0][0].isNull());
    EXPECT_EQ(errorOf([&] { sa(QStringLiteral("Pravenor0001_Docs")); }), 4060);
    run(*s, QStringLiteral("sp_attach_db 'Docs2', '%1'").arg(file));
    auto docs = sa(QStringLiteral("Docs2"));
    EXPECT_EQ(query(*docs, QStringLiteral("select N from T"))[0][0].toLong(), 7);
    // Three-part names find a database by the server's catalogue, not by its file's name.
    EXPECT_EQ(query(*sa(), QStringLiteral("select N from Docs2..T"))[0][0].toLong(), 7);
    // A database in use is neither detached nor taken offline.
    EXPECT_EQ(errorOf([&] { run(*s, QStringLiteral("sp_detach_db 'Docs2'")); }), 3703);
}

} // namespace

namespace {

// msdb's sp_start_job runs the job registered under the server's name, its
// name given as text or bound; an unknown name fails as the server does.
TEST_F(EmbeddedServer, AgentJobsStartThroughMsdb)
{
    QStringList started;
    engine->registerAgentJob(QStringLiteral("srv"), QStringLiteral("Export (Vendedor 01)"),
                             [&] { started << QStringLiteral("01"); });
    engine->registerAgentJob(QStringLiteral("SRV"), QStringLiteral("O'Neil"), [&] { started << QStringLiteral("O'Neil"); });
    auto msdb = sa(QStringLiteral("msdb"));
    run(*msdb, QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = N'export (vendedor 01)'"));
    std::vector<wd::db::BoundParameter> bound(1);
    bound[0].value = wd::Variant(QStringLiteral("O'Neil"));
    msdb->execute(QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = ?"), bound);
    msdb->execute(QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = ?"), bound);
    EXPECT_EQ(started, (QStringList{"01", "O'Neil", "O'Neil"}));

    try {
        run(*msdb, QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = 'Nenhum'"));
        ADD_FAILURE() << "an unknown job started";
    } catch (const DbError &e) {
        EXPECT_EQ(e.first().nativeError, 14262);
        EXPECT_EQ(e.first().description, QStringLiteral("The specified @job_name ('Nenhum') does not exist."));
    }
    // From the company database only under msdb's name; a job removed is unknown.
    auto company = sa();
    EXPECT_NE(errorOf([&] { run(*company, QStringLiteral("EXEC sp_start_job @job_name = 'O''Neil'")); }), 0);
    run(*company, QStringLiteral("EXEC msdb..sp_start_job 'O''Neil'"));
    EXPECT_EQ(started.size(), 4);
    engine->registerAgentJob(QStringLiteral("SRV"), QStringLiteral("o'neil"), {});
    EXPECT_EQ(errorOf([&] { msdb->execute(QStringLiteral("EXEC msdb.dbo.sp_start_job @job_name = ?"), bound); }), 14262);
}

} // namespace
