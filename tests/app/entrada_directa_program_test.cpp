/*
 * Runs the built program as a separate process against an embedded server in a temporary folder
 * and checks its direct entry from the outside. The fixture creates the server, two logins and
 * their access rights, then keeps its own administrator connection to it. A test starts one or
 * more workstations, hands each the entry text, and judges the outcome by exit code, error output,
 * session marks in tempdb and a table created when the main window loads. The server must be
 * filled before a program starts, and the programs must be gone before the engine is released.
 */
#include "core/ediv/ediv.h"
#include "platform/app_info.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sql_quote.h"
#include "session/direct/entrada_directa.h"
#include "support/company_templates.h"
#include "support/temp_dir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Serves as the folder name, the key the engine is registered under and the server named in the
// entry text, so the three must stay the same.
const QString kServer = QStringLiteral("WDENTRADA");

// The program started as another program of the suite starts it, on a server
// under its server root; each start is a workstation of its own (its own
// home and runtime folder, so the one-instance rule does not meet it).
class DirectEntryProgram : public wd::test::TempDirTest {
protected:
    // The users differ in one thing: ana (02) has access 1 to the program and rui (03) has 0. Both
    // logins are valid on the server, so a refusal of rui comes from the access row.
    void SetUp() override
    {
        TempDirTest::SetUp();
        const QString folder = QDir(tempFile(QStringLiteral("servidores"))).filePath(kServer);
        m_server = wd::test::createTemplateCompanyServer(folder, QStringLiteral("0001"), QStringLiteral("sa"), true, 1000);
        {
            // The inner block releases the opened folder before the engine below is set on it.
            auto srv = wd::db::server::ServerFolder::open(folder);
            srv->createLogin(QStringLiteral("ana"), QStringLiteral("Segredo1"));
            srv->createLogin(QStringLiteral("rui"), QStringLiteral("Chave22x"));
        }
        m_engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{kServer, folder}});
        wd::ado::Engines::registerEngine(kServer, m_engine);
        m_admin.Open(adminText(QStringLiteral("Pravenor0001")));
        for (const auto &[codigo, login, acesso] : {std::tuple{"02", "ana", 1}, std::tuple{"03", "rui", 0}}) {
            m_admin.Execute(QStringLiteral("Insert Into Utilizador (Codigo, Login) Values ('%1', '%2')")
                                .arg(QLatin1String(codigo), QLatin1String(login)),
                            nullptr, wd::ado::adExecuteNoRecords);
            m_admin.Execute(QStringLiteral("Insert Into acessos (Utilizador, Chave, Value) Values ('%1', %2, %3)")
                                .arg(QLatin1String(codigo), wd::db::sqlQuote(wd::appName()))
                                .arg(acesso),
                            nullptr, wd::ado::adExecuteNoRecords);
        }
    }
    // Programs go first, and are waited for, so that none still uses the server folder when the
    // engine is dropped. The administrator connection closes while its engine is still registered.
    void TearDown() override
    {
        for (auto &p : m_programs) {
            p->kill();
            p->waitForFinished(10000);
        }
        m_admin.Close();
        wd::ado::Engines::unregisterEngine(kServer);
        m_engine.reset();
    }

    QString adminText(const QString &database) const
    {
        return QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=%3")
            .arg(kServer, database, m_server.adminPassword);
    }

    // Starts the program on a workstation of its own; the text, when given,
    // is written to its standard input.
    QProcess &start(const QStringList &arguments, const QString &input, const QHash<QString, QString> &extra = {})
    {
        // The number of programs started so far makes the folder unique: posto0, posto1 and so on.
        const QString station = tempFile(QStringLiteral("posto%1").arg(m_programs.size()));
        QDir().mkpath(station + QStringLiteral("/run"));
        // A runtime folder under XDG_RUNTIME_DIR is expected to be open to its owner alone.
        QFile::setPermissions(station + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), station);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), station + QStringLiteral("/run"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), station + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), station + QStringLiteral("/data"));
        env.insert(QStringLiteral("WD_EMBEDDED_SERVER_ROOT"), tempFile(QStringLiteral("servidores")));
        // A value inherited from the developer's shell would feed the program a text the test did
        // not give. The removal comes before the extras, which may set the variable on purpose.
        env.remove(QStringLiteral("WDOMVAR_ENTRADA_DIRECTA"));
        for (auto it = extra.begin(); it != extra.end(); ++it)
            env.insert(it.key(), it.value());
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(WD_PROGRAM_PATH), arguments);
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function must
        // return a process.
        EXPECT_TRUE(process->waitForStarted(30000));
        // A null text writes nothing at all, which is how a test leaves standard input without an
        // entry text.
        if (!input.isNull()) {
            process->write(input.toUtf8() + '\n');
            EXPECT_TRUE(process->waitForBytesWritten(30000));
        }
        // Closing the channel gives the program an end of input, so it cannot wait for more text.
        process->closeWriteChannel();
        // The vector owns pointers, so the reference returned stays valid when a later start makes
        // it grow.
        m_programs.push_back(std::move(process));
        return *m_programs.back();
    }

    // The mark of a session is a temporary table, which lives as long as the connection that made
    // it. Listing these tables therefore shows who is inside at the moment.
    QStringList sessionMarks()
    {
        wd::ado::Connection tempdb;
        tempdb.Open(adminText(QStringLiteral("tempdb")));
        QStringList out;
        wd::ado::Recordset rs = tempdb.Execute(QStringLiteral("Select name From SysObjects Where name like '#WPRAVENOR%'"));
        for (; !rs.Eof(); rs.MoveNext())
            out << rs(0).Value().toStringOrEmpty().trimmed();
        return out;
    }

    // The main window's load creates the program's own tables.
    bool mainWindowLoaded()
    {
        // A count gives one row even when the table is missing, so the value can be read without
        // testing for the end.
        wd::ado::Recordset rs = m_admin.Execute(QStringLiteral("Select count(*) From sysobjects Where name='TabPolos'"));
        return rs(0).Value().toLong() == 1;
    }

    // Polls every 100 ms and asks once more after the deadline, as the condition may have come
    // true during the last sleep.
    bool waitUntil(const std::function<bool()> &condition, int ms = 60000)
    {
        QDeadlineTimer deadline(ms);
        while (!deadline.hasExpired()) {
            if (condition())
                return true;
            QThread::msleep(100);
        }
        return condition();
    }

    static QString textOf(const char *login, const char *password)
    {
        // The company is fixed to 0001, the one SetUp creates. The three values go into one arg
        // call, so a percent sign in a password is not taken for a place to fill.
        return QStringLiteral("[%1];[0001];[%2];[%3];[SQL];").arg(kServer, QLatin1String(login), QLatin1String(password));
    }

    wd::db::EmbeddedCompanyServer m_server;
    std::shared_ptr<wd::db::EmbeddedEngine> m_engine;
    wd::ado::Connection m_admin;
    std::vector<std::unique_ptr<QProcess>> m_programs;
};

TEST_F(DirectEntryProgram, TheTextOnStandardInputOpensTheMainWindowOnce)
{
    const QString option = QString::fromLatin1(wd::session::OpcaoEntradaDirecta);
    QProcess &first = start({option}, textOf("ana", "Segredo1"));
    // Both are needed: the mark shows that the session is open, the table that the main window has
    // gone on to load.
    if (!waitUntil([&] { return sessionMarks().size() == 1 && mainWindowLoaded(); })) {
        // The process is ended before the failure is reported, so that all its output is there to
        // be read.
        first.kill();
        first.waitForFinished(10000);
        FAIL() << sessionMarks().join(u',').toStdString() << " " << mainWindowLoaded() << " "
               << first.readAllStandardError().toStdString() << first.readAllStandardOutput().toStdString();
    }
    // The server pads a temporary table's name; the mark is user 02's.
    EXPECT_TRUE(sessionMarks().value(0).startsWith(QStringLiteral("#WPRAVENOR0001_") + wd::appName() + QStringLiteral("_02_")));
    EXPECT_EQ(first.state(), QProcess::Running);
    // Nothing of the password in the process's arguments.
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(first.processId()));
    // The arguments are read from /proc, which ties this check to Linux.
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    EXPECT_FALSE(cmdline.readAll().contains("Segredo1"));

    // The same user on another workstation meanwhile: refused, no second mark.
    QProcess &second = start({option}, textOf("ana", "Segredo1"));
    // The exit code means something only once the process has ended.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("ESTE UTILIZADOR JÁ SE ENCONTRA EM USO")));
    EXPECT_EQ(sessionMarks().size(), 1);

    // A user whose program access is 0, the text from the environment: refused.
    QProcess &third = start({option}, QString(), {{QStringLiteral("WDOMVAR_ENTRADA_DIRECTA"), textOf("rui", "Chave22x")}});
    ASSERT_TRUE(third.waitForFinished(60000));
    EXPECT_EQ(third.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(third.readAllStandardError()).contains(QStringLiteral("Acesso Negado ao Programa ") + wd::appName()));
    EXPECT_EQ(sessionMarks().size(), 1);

    // The first ends: its mark goes with it.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    EXPECT_TRUE(waitUntil([&] { return sessionMarks().isEmpty(); }));
}

TEST_F(DirectEntryProgram, ATextOnTheCommandLineIsRefusedAndNothingOpens)
{
    const QString option = QString::fromLatin1(wd::session::OpcaoEntradaDirecta);
    // Two spellings, the text as an argument of its own and joined to the option by an equals
    // sign.
    for (const QStringList &arguments : {QStringList{option, textOf("ana", "Segredo1")},
                                         QStringList{option + u'=' + textOf("ana", "Segredo1")}}) {
        // The same good text also goes in on standard input, so the refusal is due to the argument
        // and not to a missing text. Its exit code is 2, where a refused user gives 1.
        QProcess &p = start(arguments, textOf("ana", "Segredo1"));
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("não aceita o texto de comando")));
        EXPECT_TRUE(sessionMarks().isEmpty());
        EXPECT_FALSE(mainWindowLoaded());
    }
}

// The version check ends the program in the middle of a session: its
// connections close before the program's statics go, and it ends well.
TEST_F(DirectEntryProgram, AProgramEndedInASessionEndsCleanly)
{
    QProcess &program = start({QString::fromLatin1(wd::session::OpcaoEntradaDirecta)}, textOf("ana", "Segredo1"));
    ASSERT_TRUE(waitUntil([&] { return sessionMarks().size() == 1 && mainWindowLoaded(); }));
    // Raises the version recorded in the database while the program runs; it has to notice this by
    // itself within the minute allowed below.
    m_admin.Execute(QStringLiteral("Update Actualiza Set Versao='999900000000'"), nullptr, wd::ado::adExecuteNoRecords);
    ASSERT_TRUE(program.waitForFinished(60000));
    // Tells a crash during shutdown from an ordinary end, and the exit code is valid only for the
    // latter.
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(program.readAllStandardError()).contains(QStringLiteral("versão do aplicativo superior")));
    // Checked without waiting, unlike after a kill: the connections must already be closed when
    // the process ends.
    EXPECT_TRUE(sessionMarks().isEmpty());
}

} // namespace
