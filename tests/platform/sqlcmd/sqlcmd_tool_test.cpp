#include "platform/db/company/embedded_company_server.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class SqlcmdTool : public wd::test::TempDirTest {
protected:
    QString folder() const { return tempFile(QStringLiteral("srv")); }

    ToolRun tool(const QStringList &args, const QString &password = QString(), const QString &root = QString()) const
    {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("SQLCMDPASSWORD"));
        if (!password.isNull())
            env.insert(QStringLiteral("SQLCMDPASSWORD"), password);
        if (!root.isEmpty())
            env.insert(QStringLiteral("WD_EMBEDDED_SERVER_ROOT"), root);
        p.setProcessEnvironment(env);
        p.setStandardInputFile(QProcess::nullDevice()); // not interactive: no prompt
        p.start(QStringLiteral(WD_SQLCMD_PATH), args);
        EXPECT_TRUE(p.waitForFinished(60000));
        return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
    }
    ToolRun init() const { return tool({QStringLiteral("--init"), QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin")}, QStringLiteral("Adm#2024")); }
};

TEST_F(SqlcmdTool, InitCreatesAServerThatChecksItsLogin)
{
    const ToolRun made = init();
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    EXPECT_TRUE(wd::db::server::ServerFolder::exists(folder()));
    EXPECT_FALSE(made.out.contains(QStringLiteral("Adm#2024")));
    EXPECT_NE(init().exitCode, 0); // never over an existing server

    const QStringList query = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"),
                               QStringLiteral("-h"), QStringLiteral("-1"), QStringLiteral("-W"), QStringLiteral("-Q"),
                               QStringLiteral("select name from syslogins")};
    const ToolRun right = tool(query, QStringLiteral("Adm#2024"));
    EXPECT_EQ(right.exitCode, 0) << right.err.toStdString();
    EXPECT_TRUE(right.out.startsWith(QStringLiteral("admin\n"))) << right.out.toStdString();
    const ToolRun wrong = tool(query, QStringLiteral("adm#2024"));
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Msg 18456, Level 16, State 1, Line 1"))) << wrong.err.toStdString();
    EXPECT_FALSE(wrong.err.contains(QStringLiteral("adm#2024")));
    // -P too, and a login changed through the tool.
    const ToolRun changed = tool({QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"),
                                  QStringLiteral("-P"), QStringLiteral("Adm#2024"), QStringLiteral("-b"), QStringLiteral("-Q"),
                                  QStringLiteral("sp_password 'Adm#2024', 'Nova#1'")});
    EXPECT_EQ(changed.exitCode, 0) << changed.err.toStdString();
    EXPECT_EQ(tool(query, QStringLiteral("Adm#2024")).exitCode, 1);
    EXPECT_EQ(tool(query, QStringLiteral("Nova#1")).exitCode, 0);
}

TEST_F(SqlcmdTool, ReadsACompanyMadeFromTheSchema)
{
    const wd::db::EmbeddedCompanyServer made =
        wd::db::createEmbeddedCompanyServer(folder(), QStringLiteral("0001"), QStringLiteral("admin"), true, 1000);
    EXPECT_EQ(made.adminPassword.size(), 16);
    EXPECT_EQ(made.companyDatabase, QStringLiteral("Pravenor0001"));
    // A plain name is a folder under the servers' root.
    const ToolRun r = tool({QStringLiteral("-S"), QStringLiteral("srv"), QStringLiteral("-U"), QStringLiteral("admin"),
                            QStringLiteral("-d"), QStringLiteral("Pravenor0001"), QStringLiteral("-h"), QStringLiteral("-1"),
                            QStringLiteral("-s"), QStringLiteral("|"), QStringLiteral("-W"), QStringLiteral("-Q"),
                            QStringLiteral("Select Top 1 Codigo, NULL as Nada from Clientes With (NoLock) order by Codigo")},
                           made.adminPassword, tempPath());
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 1);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("|NULL"))) << r.out.toStdString();
    EXPECT_FALSE(lines[0].startsWith(QStringLiteral("|")));
    EXPECT_TRUE(r.out.contains(QStringLiteral("(1 row affected)")));
    // The documents database is there too.
    const ToolRun docs = tool({QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"), QStringLiteral("-h"),
                               QStringLiteral("-1"), QStringLiteral("-W"), QStringLiteral("-Q"),
                               QStringLiteral("select count(*) from sysdatabases where name like 'Pravenor0001%'")},
                              made.adminPassword);
    EXPECT_TRUE(docs.out.startsWith(QStringLiteral("2\n"))) << docs.out.toStdString() << docs.err.toStdString();
    // A second server over the first is refused and leaves it whole.
    EXPECT_THROW(wd::db::createEmbeddedCompanyServer(folder(), QStringLiteral("0002"), QStringLiteral("x"), false, 1000),
                 wd::db::DbError);
    EXPECT_TRUE(wd::db::server::ServerFolder::exists(folder()));
}

TEST_F(SqlcmdTool, ScriptsRunBatchByBatchAndErrorsCarryTheirNumber)
{
    ASSERT_EQ(init().exitCode, 0);
    const QString script = writeTempFile(QStringLiteral("s.sql"),
                                         "CREATE DATABASE Teste\nGO\nUse Teste\ncreate table T (N int, D varchar(5))\n"
                                         "insert into T values (1, 'um'); insert into T values (2, NULL)\n"
                                         "select N, D from T order by N\nGO\nselect * from Falta\nGO\nselect 3\n");
    const QStringList base = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"),
                              QStringLiteral("-h"), QStringLiteral("-1"), QStringLiteral("-W"), QStringLiteral("-i"), script};
    const ToolRun r = tool(base, QStringLiteral("Adm#2024"));
    EXPECT_EQ(r.exitCode, 0); // without -b an error does not stop the script
    EXPECT_TRUE(r.out.contains(QStringLiteral("1 um\n2 NULL\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n3\n")));
    EXPECT_TRUE(r.err.contains(QStringLiteral("Msg 208, Level 16, State 1, Line 1\nInvalid object name 'Falta'.")))
        << r.err.toStdString();

    QStringList stopping = base;
    stopping.replace(stopping.size() - 1, writeTempFile(QStringLiteral("t.sql"), "select * from Falta\nGO\nselect 3\n"));
    stopping << QStringLiteral("-b");
    const ToolRun b = tool(stopping, QStringLiteral("Adm#2024"));
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_FALSE(b.out.contains(QStringLiteral("3")));
}

TEST_F(SqlcmdTool, WindowsAuthenticationNeedsALoginForTheUser)
{
    ASSERT_EQ(init().exitCode, 0);
    const QStringList trusted = {QStringLiteral("-S"), folder(), QStringLiteral("-E"), QStringLiteral("-Q"), QStringLiteral("select 1")};
    EXPECT_EQ(tool(trusted).exitCode, 1);
    const QString user = wd::db::server::ServerFolder::operatingSystemUser();
    const ToolRun add = tool({QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"), QStringLiteral("-b"),
                              QStringLiteral("-Q"), QStringLiteral("CREATE LOGIN [%1] FROM WINDOWS").arg(user)},
                             QStringLiteral("Adm#2024"));
    ASSERT_EQ(add.exitCode, 0) << add.err.toStdString();
    const ToolRun ok = tool(trusted);
    EXPECT_EQ(ok.exitCode, 0) << ok.err.toStdString();
}

TEST(SqlcmdServerNames, NamesMeanFolders)
{
    qputenv("WD_EMBEDDED_SERVER_ROOT", "/tmp/raiz-de-teste");
    EXPECT_EQ(wd::sqlcmd::serverFolderFor(QString()), QStringLiteral("/tmp/raiz-de-teste/WDOMVAR"));
    EXPECT_EQ(wd::sqlcmd::serverFolderFor(QStringLiteral("Outro")), QStringLiteral("/tmp/raiz-de-teste/Outro"));
    EXPECT_EQ(wd::sqlcmd::serverFolderFor(QStringLiteral("/srv/dados/")), QStringLiteral("/srv/dados"));
    qunsetenv("WD_EMBEDDED_SERVER_ROOT");
    EXPECT_TRUE(wd::sqlcmd::serverFolderFor(QString()).endsWith(QStringLiteral("/WDomvar/servidores/WDOMVAR")));
    EXPECT_EQ(wd::sqlcmd::splitBatches(QStringLiteral("select 1\ngo\n\nGO\nselect 2; select 3\n")),
              (QStringList{QStringLiteral("select 1"), QStringLiteral("select 2; select 3\n")}));
}

} // namespace
