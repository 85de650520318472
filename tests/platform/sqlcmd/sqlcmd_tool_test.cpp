#include "platform/db/company/embedded_company_server.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

class SqlcmdTool : public wd::test::TempDirTest {
protected:
    QString folder() const { return tempFile(QStringLiteral("srv")); }

    // `asUser`: the tool runs under that user id (the test being root).
    // `channels`: MergedChannels gives the output and the errors in one text, in the order written.
    ToolRun tool(const QStringList &args, const QString &password = QString(), const QString &root = QString(),
                 std::optional<uid_t> asUser = std::nullopt,
                 QProcess::ProcessChannelMode channels = QProcess::SeparateChannels) const
    {
        QProcess p;
        p.setProcessChannelMode(channels);
        if (asUser)
            p.setChildProcessModifier([user = *asUser] {
                if (::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(99);
            });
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
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        return {p.exitCode(), out, channels == QProcess::MergedChannels ? QString() : QString::fromUtf8(p.readAllStandardError())};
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
    EXPECT_TRUE(wrong.err.contains(QStringLiteral("Msg 18456, Level 14, State 1, Line 1"))) << wrong.err.toStdString();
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

// A script file with a long literal (quotes doubled, characters past ASCII,
// a long run of pairs of surrogates) is read, run and shown exactly.
TEST_F(SqlcmdTool, ALongLiteralOfAScriptFileIsShownExactly)
{
    ASSERT_EQ(init().exitCode, 0);
    const QString pairs = QString::fromUtf8("\U0001F600").repeated(70000);
    // Three units before the pairs: every pair starts at an odd place of the output.
    const QString value = QString::fromUtf8("a'\u00e7") + pairs + QString::fromUtf8("\u20ac\u4e2d'z");
    const QString literal = QString(value).replace(QLatin1Char('\''), QStringLiteral("''"));
    const QString script = writeTempFile(
        QStringLiteral("longo.sql"),
        QStringLiteral("Select '%1'\nGO\nSelect Len('%1  '), Len(N'%1')\n").arg(literal).toUtf8());
    const ToolRun r = tool({QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"), QStringLiteral("-h"),
                            QStringLiteral("-1"), QStringLiteral("-W"), QStringLiteral("-i"), script},
                           QStringLiteral("Adm#2024"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString length = QString::number(value.size());
    EXPECT_TRUE(r.out == value + QStringLiteral("\n\n(1 row affected)\n") + length + QLatin1Char(' ') + length
                    + QStringLiteral("\n\n(1 row affected)\n"))
        << r.out.left(40).toStdString() << " ... " << r.out.right(80).toStdString();
}

// A batch in which a statement fails shows what its other statements gave,
// before and after the one that failed alone, and before one that stopped it.
TEST_F(SqlcmdTool, ABatchWithAFailedStatementShowsWhatTheOthersGave)
{
    ASSERT_EQ(init().exitCode, 0);
    const QString script = writeTempFile(QStringLiteral("f.sql"),
                                         "CREATE DATABASE Teste\nGO\nUse Teste\ncreate table U (K int primary key)\n"
                                         "insert into U values (7)\nselect K from U\ninsert into U values (7)\n"
                                         "select 'depois' as D\nGO\nselect 'antes' as A\nselect * from Falta\n");
    const QStringList base = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"),
                              QStringLiteral("-h"), QStringLiteral("-1"), QStringLiteral("-W"), QStringLiteral("-i"), script};
    const ToolRun r = tool(base, QStringLiteral("Adm#2024"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("7\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("depois\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("antes\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Msg 2627, "))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Msg 208, Level 16"))) << r.err.toStdString();

    // With -b the script ends after the batch that failed, its results shown.
    QStringList stopping = base;
    stopping.replace(stopping.size() - 1,
                     writeTempFile(QStringLiteral("g.sql"), "Use Teste\nselect 'primeiro' as P\ninsert into U values (7)\n"
                                                            "GO\nselect 'seguinte' as S\n"));
    stopping << QStringLiteral("-b");
    const ToolRun b = tool(stopping, QStringLiteral("Adm#2024"));
    EXPECT_EQ(b.exitCode, 1);
    EXPECT_TRUE(b.out.contains(QStringLiteral("primeiro\n"))) << b.out.toStdString();
    EXPECT_FALSE(b.out.contains(QStringLiteral("seguinte"))) << b.out.toStdString();
    EXPECT_TRUE(b.err.contains(QStringLiteral("Msg 2627, "))) << b.err.toStdString();
}

// Each batch's results and the errors of its statements, in the order they
// came, each error with the level the server gives its number; the exit status
// as before (an error stops the script under -b only).
TEST_F(SqlcmdTool, ResultsAndErrorsComeInTheOrderOfTheStatements)
{
    ASSERT_EQ(init().exitCode, 0);
    const QStringList login = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin")};
    const ToolRun made = tool(login + QStringList{QStringLiteral("-b"), QStringLiteral("-Q"),
                                                  QStringLiteral("CREATE DATABASE Teste")},
                              QStringLiteral("Adm#2024"));
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    const ToolRun tables = tool(login + QStringList{QStringLiteral("-d"), QStringLiteral("Teste"), QStringLiteral("-b"), QStringLiteral("-Q"),
                                                    QStringLiteral("create table P (K int primary key, N varchar(5) not null)\n"
                                                                   
                                                                   "create unique index IxN on P (N)\n"
                                                                   "insert into P values (7, 'sete')")},
                                QStringLiteral("Adm#2024"));
    ASSERT_EQ(tables.exitCode, 0) << tables.err.toStdString();
    struct Case {
        const char *script;
        bool stopOnError;
        int exitCode;
        const char *output;
    };
    const Case cases[] = {
        {"select 1; select 1/0; select 2", false, 0,
         "1\n\n(1 row affected)\nMsg 8134, Level 16, State 1, Line 1\nDivide by zero error encountered.\n2\n\n(1 row affected)\n"},
        {"select 1/0; select 'a'; select 2147483647 + 1; select 'b'", false, 0,
         "Msg 8134, Level 16, State 1, Line 1\nDivide by zero error encountered.\na\n\n(1 row affected)\n"
         "Msg 8115, Level 16, State 1, Line 1\nArithmetic overflow error converting expression to data type int.\n"
         "b\n\n(1 row affected)\n"},
        {"select 'antes'\ninsert into P values (7, 'x')\nselect 'depois'", false, 0,
         "antes\n\n(1 row affected)\nMsg 2627, Level 14, State 1, Line 1\n"
         "Violation of PRIMARY KEY constraint 'PK__P__69025136D8A765D9'. Cannot insert duplicate key in object 'dbo.P'. "
         "The duplicate key value is (7).\ndepois\n\n(1 row affected)\n"},
        // Each write's count of rows where it ran.
        {"insert into P values (8, 'oito')\ninsert into P values (8, 'x')\nselect K from P where K = 8\n"
         "update P set N = 'nada' where K = 99\ndelete from P where K = 8",
         false, 0,
         "\n(1 row affected)\nMsg 2627, Level 14, State 1, Line 1\n"
         "Violation of PRIMARY KEY constraint 'PK__P__69025136D8A765D9'. Cannot insert duplicate key in object 'dbo.P'. "
         "The duplicate key value is (8).\n"
         "8\n\n(1 row affected)\n\n(0 rows affected)\n\n(1 row affected)\n"},
        // Under SET NOCOUNT ON no counts, of rows read or written, until it is set off.
        {"set nocount on\ninsert into P values (20, 'vinte')\nselect K from P where K = 20\nset nocount off\n"
         "select N from P where K = 20\ndelete from P where K = 20",
         false, 0, "20\nvinte\n\n(1 row affected)\n\n(1 row affected)\n"},
        {"insert into P values (8, 'sete')", false, 0,
         "Msg 2601, Level 14, State 1, Line 1\nCannot insert duplicate key row in object 'dbo.P' with unique index 'IxN'. "
         "The duplicate key value is (sete).\n"},
        {"insert into P values (9, null)", false, 0,
         "Msg 515, Level 16, State 1, Line 1\nCannot insert the value NULL into column 'N', table 'Teste.dbo.P'; "
         "column does not allow nulls. INSERT fails.\n"},
        {"select 1 + 'a'", false, 0,
         "Msg 245, Level 16, State 1, Line 1\nConversion failed when converting the varchar value 'a' to data type int.\n"},
        {"select from P", false, 0, "Msg 156, Level 15, State 1, Line 1\nIncorrect syntax near the keyword 'from'.\n"},
        {"select nada(1)", false, 0, "Msg 195, Level 15, State 1, Line 1\n'nada' is not a recognized built-in function name.\n"},
        {"raiserror('Falhou', 16, 1)", false, 0, "Msg 40000, Level 16, State 1, Line 1\nThe embedded server does not support RAISERROR statements.\n"},
        {"select K from P\nselect * from Falta", true, 1,
         "7\n\n(1 row affected)\nMsg 208, Level 16, State 1, Line 1\nInvalid object name 'Falta'.\n"},
        {"select 'um'\nGO\nselect 1/0\nGO\nselect 'dois'", true, 1,
         "um\n\n(1 row affected)\nMsg 8134, Level 16, State 1, Line 1\nDivide by zero error encountered.\n"},
        {"select 'um'\nGO\nselect 1/0\nGO\nselect 'dois'", false, 0,
         "um\n\n(1 row affected)\nMsg 8134, Level 16, State 1, Line 1\nDivide by zero error encountered.\n"
         "dois\n\n(1 row affected)\n"},
        // An error of grammar runs none of its batch (the line is the batch's own);
        // the batches before stay done.
        {"create table Q (K int); insert into Q values (1)\nGO\ninsert into Q values (2)\ninsert into Q values (3) where\n"
         "GO\nselect count(*) from Q",
         false, 0,
         "\n(1 row affected)\nMsg 156, Level 15, State 1, Line 2\nIncorrect syntax near the keyword 'where'.\n"
         "1\n\n(1 row affected)\n"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.script);
        QStringList args = login + QStringList{QStringLiteral("-d"), QStringLiteral("Teste"), QStringLiteral("-h"), QStringLiteral("-1"),
                                               QStringLiteral("-W"), QStringLiteral("-i"),
                                               writeTempFile(QStringLiteral("o%1.sql").arg(++n), c.script)};
        if (c.stopOnError)
            args << QStringLiteral("-b");
        const ToolRun r = tool(args, QStringLiteral("Adm#2024"), QString(), std::nullopt, QProcess::MergedChannels);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_EQ(r.out.toStdString(), c.output);
    }
}

TEST_F(SqlcmdTool, TellsNoServerFromADamagedOneAndAFolderThatCannotBeWritten)
{
    const QStringList query = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin"),
                               QStringLiteral("-Q"), QStringLiteral("select 1")};
    const ToolRun none = tool(query, QStringLiteral("Adm#2024"));
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("Não há servidor em %1 (crie-o com --init).").arg(folder())))
        << none.err.toStdString();

    ASSERT_EQ(init().exitCode, 0);
    const QString master = QDir(folder()).filePath(QStringLiteral("master.sqlite"));
    {
        // Unwritable: as another user when the test is root, who writes everywhere.
        const bool root = ::geteuid() == 0;
        constexpr uid_t nobody = 65534;
        if (root) {
            ASSERT_EQ(::chmod(QFile::encodeName(tempPath()).constData(), 0711), 0);
            for (const QString &f : QDir(folder()).entryList(QDir::Files | QDir::Hidden))
                ASSERT_EQ(::chown(QFile::encodeName(QDir(folder()).filePath(f)).constData(), nobody, nobody), 0);
            ASSERT_EQ(::chown(QFile::encodeName(folder()).constData(), nobody, nobody), 0);
        }
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0500), 0);
        const ToolRun locked = tool(query, QStringLiteral("Adm#2024"), QString(), root ? std::optional<uid_t>(nobody) : std::nullopt);
        ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0700), 0);
        EXPECT_EQ(locked.exitCode, 1);
        EXPECT_TRUE(locked.err.contains(QStringLiteral("A pasta do servidor %1 não pode ser escrita (").arg(folder())))
            << locked.err.toStdString();
        EXPECT_FALSE(locked.err.contains(QStringLiteral("--init")));
        EXPECT_EQ(tool(query, QStringLiteral("Adm#2024"), QString(), root ? std::optional<uid_t>(nobody) : std::nullopt).exitCode,
                  0);
    }
    {
        QFile f(master);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'z'));
    }
    const ToolRun damaged = tool(query, QStringLiteral("Adm#2024"));
    EXPECT_EQ(damaged.exitCode, 1);
    EXPECT_TRUE(damaged.err.contains(QStringLiteral("O ficheiro principal do servidor em %1 (master.sqlite) está danificado: "
                                                    "file is not a database.")
                                         .arg(folder())))
        << damaged.err.toStdString();
    EXPECT_FALSE(damaged.err.contains(QStringLiteral("--init")));
}

TEST_F(SqlcmdTool, ADamagedDatabaseEndsTheToolWithAFailure)
{
    ASSERT_EQ(init().exitCode, 0);
    QString script = QStringLiteral("CREATE DATABASE Teste\nGO\nUse Teste\ncreate table G (N int, T varchar(200))\nGO\n");
    for (int i = 0; i < 20; ++i) {
        QStringList rows;
        for (int k = 0; k < 40; ++k)
            rows << QStringLiteral("(%1, replicate('x', 200))").arg(k);
        script += QStringLiteral("use Teste insert into G values ") + rows.join(QLatin1Char(',')) + QStringLiteral("\nGO\n");
    }
    const QString fill = writeTempFile(QStringLiteral("g.sql"), script.toUtf8());
    const QStringList login = {QStringLiteral("-S"), folder(), QStringLiteral("-U"), QStringLiteral("admin")};
    ASSERT_EQ(tool(login + QStringList{QStringLiteral("-b"), QStringLiteral("-i"), fill}, QStringLiteral("Adm#2024")).exitCode, 0);
    const QString file = QDir(folder()).filePath(QStringLiteral("Teste.sqlite"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
        f.write(QByteArray(3 * 4096, '\xff'));
    }
    // Without -b too: damage stops the script and the tool fails.
    const ToolRun read = tool(login + QStringList{QStringLiteral("-d"), QStringLiteral("Teste"), QStringLiteral("-Q"),
                                                  QStringLiteral("select count(*) from G")},
                              QStringLiteral("Adm#2024"));
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_TRUE(read.err.contains(QStringLiteral("Msg 824, Level 24, State 1, Line 1"))) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("database disk image is malformed"))) << read.err.toStdString();
    EXPECT_TRUE(read.err.contains(QStringLiteral("A base de dados está danificada"))) << read.err.toStdString();
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'z'));
    }
    const ToolRun opened = tool(login + QStringList{QStringLiteral("-d"), QStringLiteral("Teste"), QStringLiteral("-Q"),
                                                    QStringLiteral("select 1")},
                                QStringLiteral("Adm#2024"));
    EXPECT_EQ(opened.exitCode, 1);
    EXPECT_TRUE(opened.err.contains(QStringLiteral("Msg 926, Level 14, State 1, Line 1\nDatabase 'Teste' cannot be opened.")))
        << opened.err.toStdString();
    EXPECT_TRUE(opened.err.contains(QStringLiteral("file is not a database"))) << opened.err.toStdString();
}

TEST_F(SqlcmdTool, ADamagedSystemFileIsNamedAndTheToolFails)
{
    ASSERT_EQ(init().exitCode, 0);
    const QDir sound(folder());
    struct Case {
        const char *file;
        bool truncated; // else its second page is overwritten
    };
    const Case cases[] = {{"master.sqlite", false}, {"master.sqlite", true}, {"model.sqlite", false},
                          {"model.sqlite", true},   {"msdb.sqlite", false},  {"msdb.sqlite", true},
                          {"tempdb.sqlite", false}, {"tempdb.sqlite", true}};
    int n = 0;
    for (const Case &c : cases) {
        const QString file = QString::fromLatin1(c.file);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(file, c.truncated ? QStringLiteral("truncated") : QStringLiteral("overwritten")).toStdString());
        const QString copy = tempFile(QStringLiteral("copy%1").arg(++n));
        ASSERT_TRUE(QDir().mkpath(copy));
        for (const QString &f : sound.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(sound.filePath(f), QDir(copy).filePath(f)));
        const QString damaged = QDir(copy).filePath(file);
        {
            QFile f(damaged);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_GE(f.size(), 2 * 4096);
            if (c.truncated) {
                ASSERT_TRUE(f.resize(4096));
            } else {
                ASSERT_TRUE(f.seek(4096));
                f.write(QByteArray(4096, '\xff'));
            }
        }
        const QByteArray before = [&] {
            QFile f(damaged);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const ToolRun r = tool({QStringLiteral("-S"), copy, QStringLiteral("-U"), QStringLiteral("admin"), QStringLiteral("-Q"),
                                QStringLiteral("select 1")},
                               QStringLiteral("Adm#2024"));
        EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
        EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
        EXPECT_FALSE(r.out.contains(QStringLiteral("1 row"))) << r.out.toStdString();
        QFile after(damaged);
        ASSERT_TRUE(after.open(QIODevice::ReadOnly));
        EXPECT_EQ(after.readAll(), before); // nothing written over the damage
    }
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

TEST(SqlcmdScripts, GoAloneOnItsLineSeparatesBatches)
{
    struct Case {
        const char *script;
        QStringList batches;
    };
    const Case cases[] = {
        {"select 1", {"select 1"}},
        {"select 1\r\nGO\r\nselect 2\r\n", {"select 1\r", "select 2\r\n"}},
        {"  go ; \nselect 1\n\tGo\t\nselect 2", {"select 1", "select 2"}},
        {"GO\nGO;\n", {}},
        {"select 1\ngo", {"select 1"}},
        {"select 1\ngoto\nselect 'go'\ngo go\n", {"select 1\ngoto\nselect 'go'\ngo go\n"}},
        {"select 1;\n\n   \ngo\n   \n", {"select 1;\n\n   "}},
        {"select 1\n;GO\nselect 2\nGO;;\n", {"select 1\n;GO\nselect 2\nGO;;\n"}},
        {"select 1\n\u00a0GO\n", {"select 1\n\u00a0GO\n"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wd::sqlcmd::splitBatches(QString::fromUtf8(c.script)), c.batches) << c.script;
    // A long literal reaches its batch whole.
    const QString literal = QStringLiteral("select '%1'").arg(QString(200000, QLatin1Char('a')));
    EXPECT_EQ(wd::sqlcmd::splitBatches(literal + QStringLiteral("\nGO\nselect 2")),
              (QStringList{literal, QStringLiteral("select 2")}));
}

} // namespace
