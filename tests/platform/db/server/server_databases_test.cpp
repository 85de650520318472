#include "platform/db/server/sqlite_db.h"
#include "server_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using wd::db::server::DatabaseState;
using wd::db::server::ServerFolder;
using wd::test::nativeErrorOf;

namespace {

class ServerDatabases : public wd::test::ServerTest {
protected:
    QString inFolder(const QString &name) const { return QDir(serverPath()).filePath(name); }
};

TEST_F(ServerDatabases, SystemDatabasesAndStableIds)
{
    const struct {
        const char *name;
        int id;
    } expected[] = {{"master", 1}, {"tempdb", 2}, {"model", 3}, {"msdb", 4}, {"MASTER", 1}, {"TempDB", 2}};
    for (const auto &e : expected)
        EXPECT_EQ(server->dbId(QString::fromLatin1(e.name)), e.id) << e.name;
    EXPECT_FALSE(server->dbId(QStringLiteral("Pravenor0001")));

    EXPECT_EQ(server->createDatabase(QStringLiteral("Pravenor0001")).dbid, 5);
    EXPECT_EQ(server->createDatabase(QStringLiteral("Pravenor0001_Docs")).dbid, 6);
    EXPECT_EQ(server->createDatabase(QStringLiteral("QueltComNet")).dbid, 7);
    server->detachDatabase(QStringLiteral("Pravenor0001_Docs"));
    // The others keep their ids; a new one never takes a live one's.
    EXPECT_EQ(server->dbId(QStringLiteral("pravenor0001")), 5);
    EXPECT_EQ(server->dbId(QStringLiteral("QueltComNet")), 7);
    EXPECT_EQ(server->createDatabase(QStringLiteral("Kelvo0001")).dbid, 8);

    server.reset();
    auto reopened = ServerFolder::open(serverPath());
    EXPECT_EQ(reopened->dbId(QStringLiteral("Kelvo0001")), 8);
    EXPECT_EQ(reopened->dbId(QStringLiteral("Pravenor0001")), 5);
}

TEST_F(ServerDatabases, CreateMakesOneFileAndRefusesAnExistingName)
{
    const auto info = server->createDatabase(QStringLiteral("Pravenor0001"));
    EXPECT_EQ(info.fileName, inFolder(QStringLiteral("Pravenor0001.sqlite")));
    EXPECT_TRUE(QFileInfo(info.fileName).isFile());
    EXPECT_EQ(info.state, DatabaseState::Online);
    EXPECT_EQ(server->databaseFile(QStringLiteral("PRAVENOR0001")), info.fileName);

    const auto e = nativeErrorOf([&] { server->createDatabase(QStringLiteral("pravenor0001")); });
    EXPECT_EQ(e.nativeError, 1801);
    EXPECT_EQ(e.hresult, -2147217900);
    EXPECT_EQ(e.description,
              QStringLiteral("Database 'pravenor0001' already exists. Choose a different database name."));
}

TEST_F(ServerDatabases, ADetachedFileIsNeverOverwritten)
{
    const auto info = server->createDatabase(QStringLiteral("Pravenor0001"));
    {
        wd::db::server::SqliteDb db(info.fileName, wd::db::server::SqliteDb::Mode::ReadWrite);
        db.exec("CREATE TABLE Clientes(Codigo TEXT); INSERT INTO Clientes VALUES ('C1')");
    }
    server->detachDatabase(QStringLiteral("Pravenor0001"));
    EXPECT_TRUE(QFileInfo(info.fileName).isFile());
    EXPECT_FALSE(server->database(QStringLiteral("Pravenor0001")));
    EXPECT_EQ(nativeErrorOf([&] { server->createDatabase(QStringLiteral("Pravenor0001")); }).nativeError, 5170);

    const auto back = server->attachDatabase(QStringLiteral("Pravenor0001"), info.fileName);
    EXPECT_EQ(back.fileName, info.fileName);
    wd::db::server::SqliteDb db(server->databaseFile(QStringLiteral("Pravenor0001")),
                                wd::db::server::SqliteDb::Mode::ReadOnly);
    wd::db::server::Statement s(db, "SELECT Codigo FROM Clientes");
    ASSERT_TRUE(s.step());
    EXPECT_EQ(s.text(0), QStringLiteral("C1"));
}

TEST_F(ServerDatabases, AttachChecksTheFile)
{
    const auto company = server->createDatabase(QStringLiteral("Pravenor0001"));
    server->detachDatabase(QStringLiteral("Pravenor0001"));
    const QString text = writeTempFile(QStringLiteral("texto.sqlite"), "isto nao e uma base de dados");
    const QString foreign = tempFile(QStringLiteral("alheia.sqlite"));
    {
        wd::db::server::SqliteDb db(foreign, wd::db::server::SqliteDb::Mode::Create);
        db.exec("CREATE TABLE t(x)");
    }
    server->attachDatabase(QStringLiteral("Copia"), company.fileName);

    const struct {
        const char *name;
        QString file;
        long error;
        long second;
    } cases[] = {
        {"Falta", tempFile(QStringLiteral("nao-existe.sqlite")), 5120, 1813},
        {"Texto", text, 5172, 1813},
        {"Alheia", foreign, 5172, 1813},
        {"Outra", company.fileName, 5120, 1813},       // already attached as "Copia"
        {"copia", foreign, 1801, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            server->attachDatabase(QString::fromLatin1(c.name), c.file);
            ADD_FAILURE() << "attached";
        } catch (const wd::db::DbError &e) {
            EXPECT_EQ(e.first().nativeError, c.error);
            EXPECT_EQ(e.first().hresult, -2147217900);
            if (c.second) {
                ASSERT_EQ(e.errors().size(), 2u);
                EXPECT_EQ(e.errors()[1].nativeError, c.second);
            }
        }
        if (c.error != 1801) {
            EXPECT_FALSE(server->database(QString::fromLatin1(c.name)));
        }
    }
}

TEST_F(ServerDatabases, OfflineOnlineAndReadOnly)
{
    server->createDatabase(QStringLiteral("Pravenor0001"));
    EXPECT_EQ(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("IsOffline")), 0);
    EXPECT_EQ(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("IsReadOnly")), 0);

    server->setOffline(QStringLiteral("pravenor0001"));
    EXPECT_EQ(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("isoffline")), 1);
    const auto e = nativeErrorOf([&] { server->databaseFile(QStringLiteral("Pravenor0001")); });
    EXPECT_EQ(e.nativeError, 942);
    EXPECT_EQ(e.hresult, -2147467259);
    EXPECT_EQ(e.description, QStringLiteral("Database 'Pravenor0001' cannot be opened because it is offline."));
    // Still listed, with its file: the program reads the folder from that row.
    EXPECT_EQ(server->dbId(QStringLiteral("Pravenor0001")), 5);

    server->setOnline(QStringLiteral("Pravenor0001"));
    EXPECT_EQ(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("IsOffline")), 0);
    EXPECT_FALSE(server->databaseFile(QStringLiteral("Pravenor0001")).isEmpty());

    server->setReadOnly(QStringLiteral("Pravenor0001"), true);
    EXPECT_EQ(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("IsReadOnly")), 1);
    EXPECT_TRUE(server->database(QStringLiteral("Pravenor0001"))->readOnly);

    EXPECT_FALSE(server->databaseProperty(QStringLiteral("Nada"), QStringLiteral("IsOffline")));
    EXPECT_FALSE(server->databaseProperty(QStringLiteral("Pravenor0001"), QStringLiteral("Inventada")));
}

TEST_F(ServerDatabases, RefusalsOfStateChanges)
{
    server->createDatabase(QStringLiteral("Pravenor0001"));
    const auto connection = server->registerConnection(QStringLiteral("sa"), QStringLiteral("Pravenor0001"));
    const struct {
        const char *what;
        std::function<void()> call;
        long error;
    } cases[] = {
        {"detach in use", [&] { server->detachDatabase(QStringLiteral("Pravenor0001")); }, 3703},
        {"offline in use", [&] { server->setOffline(QStringLiteral("Pravenor0001")); }, 5061},
        {"detach master", [&] { server->detachDatabase(QStringLiteral("master")); }, 7940},
        {"offline tempdb", [&] { server->setOffline(QStringLiteral("tempdb")); }, 5058},
        {"detach unknown", [&] { server->detachDatabase(QStringLiteral("Nada")); }, 15010},
        {"offline unknown", [&] { server->setOffline(QStringLiteral("Nada")); }, 5011},
        {"open unknown", [&] { server->databaseFile(QStringLiteral("Nada")); }, 4060},
        {"use unknown", [&] { server->databaseFile(QStringLiteral("Nada"), ServerFolder::OpenPurpose::Use); }, 911},
        {"empty name", [&] { server->createDatabase(QStringLiteral(" ")); }, 1038},
        {"long name", [&] { server->createDatabase(QString(129, QLatin1Char('x'))); }, 103},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(nativeErrorOf(c.call).nativeError, c.error);
    }
    EXPECT_EQ(nativeErrorOf([&] { server->databaseFile(QStringLiteral("Nada")); }).hresult, -2147467259);

    // Once the connection moves away the database is free.
    server->setConnectionDatabase(connection, QStringLiteral("master"));
    server->setOffline(QStringLiteral("Pravenor0001"));
    server->detachDatabase(QStringLiteral("Pravenor0001"));
    EXPECT_FALSE(server->database(QStringLiteral("Pravenor0001")));
}

TEST_F(ServerDatabases, NamesCannotLeaveTheFolder)
{
    for (const char *name : {"../fora", "a/b", ".escondida", "x\\y", "ç%"}) {
        SCOPED_TRACE(name);
        const auto info = server->createDatabase(QString::fromUtf8(name));
        EXPECT_EQ(QFileInfo(info.fileName).absolutePath(), QFileInfo(serverPath()).canonicalFilePath());
        EXPECT_FALSE(QFileInfo(info.fileName).fileName().startsWith(QLatin1Char('.')));
        EXPECT_TRUE(QFileInfo(info.fileName).isFile());
        EXPECT_EQ(server->databaseFile(QString::fromUtf8(name)), info.fileName);
    }
    EXPECT_FALSE(QFileInfo::exists(tempFile(QStringLiteral("fora.sqlite"))));
}

TEST_F(ServerDatabases, SysDatabasesAndSysFilesRows)
{
    server->createDatabase(QStringLiteral("Pravenor0001"));
    server->setOffline(QStringLiteral("Pravenor0001"));
    const auto dbs = server->sysDatabases();
    ASSERT_EQ(dbs.rows.size(), 5u);
    const size_t last = dbs.rows.size() - 1;
    EXPECT_EQ(dbs.value(0, QStringLiteral("name")).toString(), QStringLiteral("master"));
    EXPECT_EQ(dbs.value(0, QStringLiteral("filename")).toString(), inFolder(QStringLiteral("master.sqlite")));
    EXPECT_EQ(dbs.value(last, QStringLiteral("Name")).toString(), QStringLiteral("Pravenor0001"));
    EXPECT_EQ(dbs.value(last, QStringLiteral("dbid")).toInt(), 5);
    EXPECT_EQ(dbs.value(last, QStringLiteral("FileName")).toString(), inFolder(QStringLiteral("Pravenor0001.sqlite")));
    EXPECT_EQ(dbs.value(last, QStringLiteral("status")).toInt() & 512, 512);

    server->setOnline(QStringLiteral("Pravenor0001"));
    const auto files = server->sysFiles(QStringLiteral("Pravenor0001"));
    ASSERT_EQ(files.rows.size(), 2u);
    EXPECT_EQ(files.value(0, QStringLiteral("groupid")).toInt(), 1);
    EXPECT_EQ(files.value(0, QStringLiteral("fileid")).toInt(), 1);
    EXPECT_EQ(files.value(0, QStringLiteral("name")).toString(), QStringLiteral("Pravenor0001"));
    EXPECT_EQ(files.value(0, QStringLiteral("filename")).toString(), inFolder(QStringLiteral("Pravenor0001.sqlite")));
    const qint64 bytes = QFileInfo(inFolder(QStringLiteral("Pravenor0001.sqlite"))).size();
    EXPECT_EQ(files.value(0, QStringLiteral("size")).toLongLong(), (bytes + 8191) / 8192);
    EXPECT_EQ(files.value(1, QStringLiteral("groupid")).toInt(), 0);
    EXPECT_EQ(files.value(1, QStringLiteral("name")).toString(), QStringLiteral("Pravenor0001_log"));
    EXPECT_EQ(nativeErrorOf([&] { server->sysFiles(QStringLiteral("Nada")); }).nativeError, 911);
}

TEST_F(ServerDatabases, ProductVersionIsASetting)
{
    auto rows = server->xpMsver(QStringLiteral("productversion "));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.value(0, QStringLiteral("Character_Value")).toString(), QStringLiteral("11.0.7001.0"));
    EXPECT_EQ(rows.value(0, QStringLiteral("Internal_Value")).toInt(), 11 * 65536);
    EXPECT_EQ(rows.value(0, QStringLiteral("Name")).toString(), QStringLiteral("ProductVersion"));

    server->setProductVersion(QStringLiteral("9.00.5000.00"));
    server.reset();
    auto reopened = ServerFolder::open(serverPath());
    rows = reopened->xpMsver(QStringLiteral("ProductVersion"));
    EXPECT_EQ(rows.value(0, QStringLiteral("Character_Value")).toString(), QStringLiteral("9.00.5000.00"));
    EXPECT_EQ(reopened->xpMsver().rows.size(), 4u);
    EXPECT_TRUE(reopened->xpMsver(QStringLiteral("Inventada")).rows.empty());
    reopened->checkpoint(QStringLiteral("master"));
    EXPECT_EQ(nativeErrorOf([&] { reopened->checkpoint(QStringLiteral("Nada")); }).nativeError, 911);
}

TEST_F(ServerDatabases, AFolderHoldsOneServer)
{
    EXPECT_EQ(nativeErrorOf([&] {
                  ServerFolder::create(serverPath(), QStringLiteral("outro"), QStringLiteral("x"));
              }).nativeError,
              5170);
    EXPECT_TRUE(server->verifyLogin(QStringLiteral("sa"), QString::fromLatin1(SaPassword)));

    const auto e = nativeErrorOf([&] { ServerFolder::open(tempFile(QStringLiteral("vazia"))); });
    EXPECT_EQ(e.nativeError, 17);
    EXPECT_EQ(e.hresult, -2147467259);
    EXPECT_FALSE(ServerFolder::exists(tempFile(QStringLiteral("vazia"))));
    EXPECT_TRUE(ServerFolder::exists(serverPath()));
}

} // namespace
