/*
 * Checks that a folder's instance lock has one holder at a time across processes, and that a line
 * of orders is parsed, refused or answered with a marker file. The lock tests start child
 * processes, hand them the test's temporary folder in WD_TEST_LOCK_DIR and read the outcome from
 * the exit code or from standard output. The command line tests call the parser directly, row by
 * row from a table, then compare its result and look for the marker in the folder. Rows share that
 * folder, so each one removes the marker before its call.
 */
#include "platform/app_info.h"
#include "startup/main/command_line.h"
#include "startup/main/single_instance.h"
#include "support/temp_dir.h"
#include "support/test_child.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cstdio>

#include <gtest/gtest.h>

WD_TEST_CHILD(HoldInstanceLock)
{
    wd::startup::InstanciaUnica lock(qEnvironmentVariable("WD_TEST_LOCK_DIR"));
    // 3 tells a refused lock apart from 0, the exit code of a normal end.
    if (!lock.adquire())
        return 3;
    std::printf("locked\n");
    // Output to a pipe is buffered, so without the flush the parent would not see the word while
    // this process sleeps.
    std::fflush(stdout);
    // The lock object stays alive during the sleep, and 60 seconds outlast the parent's wait of at
    // most 30 for the word.
    QThread::sleep(60);
    return 0;
}

WD_TEST_CHILD(TryInstanceLock)
{
    wd::startup::InstanciaUnica lock(qEnvironmentVariable("WD_TEST_LOCK_DIR"));
    return lock.adquire() ? 0 : 3;
}

namespace {

class SingleInstanceTest : public wd::test::TempDirTest {
protected:
    QHash<QString, QString> lockFolder() const { return {{QStringLiteral("WD_TEST_LOCK_DIR"), tempPath()}}; }
    // EXPECT records a failure and goes on, so a child that does not end within 30 seconds still
    // leads to a return value; ASSERT cannot be used in a function that returns int.
    int run(const char *child)
    {
        wd::test::TestChild p(QString::fromLatin1(child), lockFolder());
        EXPECT_TRUE(p.waitForStarted());
        EXPECT_TRUE(p.waitForFinished(30000));
        return p.exitCode();
    }
};

TEST_F(SingleInstanceTest, ASecondInstanceIsRefusedUntilTheFirstEnds)
{
    {
        // The block bounds the first holder's life: the child run inside it ends with 3, the one
        // run after it with 0.
        wd::startup::InstanciaUnica first(tempPath());
        ASSERT_TRUE(first.adquire());
        EXPECT_EQ(run("TryInstanceLock"), 3);
    }
    EXPECT_EQ(run("TryInstanceLock"), 0);
}

TEST_F(SingleInstanceTest, AKilledFirstInstanceDoesNotBlockTheNextStart)
{
    wd::test::TestChild holder(QStringLiteral("HoldInstanceLock"), lockFolder());
    ASSERT_TRUE(holder.waitForStarted());
    // A started process may not have the lock yet; the printed word shows that it has.
    ASSERT_TRUE(holder.waitFor("locked", 30000));
    ASSERT_EQ(holder.output().trimmed(), QByteArray("locked"));
    {
        wd::startup::InstanciaUnica second(tempPath());
        EXPECT_FALSE(second.adquire());
    }
    ASSERT_TRUE(holder.kill(30000));
    // The kill leaves the lock file behind, so the file alone does not mean a held lock: the next
    // start succeeds with it in place.
    EXPECT_TRUE(QFile::exists(QDir(tempPath()).filePath(wd::appName() + QStringLiteral(".lock"))));
    wd::startup::InstanciaUnica next(tempPath());
    EXPECT_TRUE(next.adquire());
}

class CommandLineTest : public wd::test::TempDirTest {};

TEST_F(CommandLineTest, LinesOfOrdersEndTheProgramAndActChkLeavesItsMarker)
{
    struct Case {
        QString line;
        bool ends;
        QString command;
        bool marker;
    };
    // Only a line that begins with the separator is an order, so "x<@>ACT_CHK" lets the program go
    // on. The command keeps its case in the result, yet "act_chk" still leaves the marker; "OUTRA"
    // ends the program without one.
    const Case cases[] = {
        {QString(), false, QString(), false},
        {QStringLiteral("C:\\Empresas"), false, QString(), false},
        {QStringLiteral("x<@>ACT_CHK"), false, QString(), false},
        {QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>"), true, QStringLiteral("ACT_CHK"), true},
        {QStringLiteral("<@>act_chk"), true, QStringLiteral("act_chk"), true},
        {QStringLiteral("<@>OUTRA<@>SRV"), true, QStringLiteral("OUTRA"), false},
    };
    for (const Case &c : cases) {
        const QString marker = QDir(tempPath()).filePath(wd::startup::nomeFicheiroMarca());
        QFile::remove(marker);
        const auto r = wd::startup::ProcessaLinhaComando(c.line, tempPath(), [] { return QString(); });
        EXPECT_EQ(r.terminar, c.ends) << c.line.toStdString();
        EXPECT_FALSE(r.recusada) << c.line.toStdString();
        EXPECT_EQ(r.ordem.comando, c.command) << c.line.toStdString();
        EXPECT_EQ(QFile::exists(marker), c.marker) << c.line.toStdString();
        if (c.marker) {
            EXPECT_EQ(QFileInfo(marker).size(), 0);
            EXPECT_EQ(r.ficheiroMarca, marker);
        }
    }
    // The trailing separator leaves the password field present but empty, which is what makes the
    // parser call the reader.
    const auto full = wd::startup::ProcessaLinhaComando(QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>"), tempPath(),
                                                        [] { return QStringLiteral("segredo"); });
    EXPECT_EQ(full.ordem.servidor, QStringLiteral("SRV"));
    EXPECT_EQ(full.ordem.numero, 3);
    EXPECT_EQ(full.ordem.login, QStringLiteral("sa"));
    EXPECT_EQ(full.ordem.password, QStringLiteral("segredo"));
    EXPECT_TRUE(wd::startup::nomeFicheiroMarca().startsWith(QStringLiteral("WDomvar_")));
}

// Every user of the machine reads a program's arguments: a password there is
// refused and nothing of the order is done. It comes from the environment
// (taken out of it) or, when the line leaves its field empty, from standard input.
TEST_F(CommandLineTest, APasswordComesFromTheEnvironmentOrStandardInputNeverTheLine)
{
    const char *variable = wd::startup::VariavelPasswordLinhaComando;
    // A value inherited from the shell would break the rows that expect no password in the
    // environment.
    qunsetenv(variable);
    struct Case {
        const char *name;
        QString line;
        const char *environment; // nullptr: not set
        bool refused;
        QString password;
        int inputReads;
    };
    const Case cases[] = {
        {"on the line", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>segredo"), nullptr, true, QString(), 0},
        {"on the line, the environment set too", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>segredo"), "doambiente",
         true, QString(), 0},
        {"with blanks around it", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@> x "), nullptr, true, QString(), 0},
        {"from standard input", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>"), nullptr, false,
         QStringLiteral("daentrada"), 1},
        {"from the environment", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>"), "doambiente", false,
         QStringLiteral("doambiente"), 0},
        {"no field: the environment only", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa"), "doambiente", false,
         QStringLiteral("doambiente"), 0},
        {"no field, no environment", QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa"), nullptr, false, QString(), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString marker = QDir(tempPath()).filePath(wd::startup::nomeFicheiroMarca());
        QFile::remove(marker);
        if (c.environment)
            qputenv(variable, c.environment);
        // Counts the calls of the reader, because a read where none is wanted would leave a real
        // program waiting for input.
        int reads = 0;
        const auto r = wd::startup::ProcessaLinhaComando(c.line, tempPath(), [&reads] {
            ++reads;
            return QStringLiteral("daentrada");
        });
        EXPECT_TRUE(r.terminar);
        EXPECT_EQ(r.recusada, c.refused);
        EXPECT_EQ(r.ordem.password, c.password);
        EXPECT_EQ(reads, c.inputReads);
        EXPECT_EQ(QFile::exists(marker), !c.refused) << "a refused line writes no marker";
        // An accepted line removes the variable and a refused one leaves it: the second row still
        // finds "doambiente" set, the fifth does not.
        EXPECT_EQ(qEnvironmentVariableIsSet(variable), c.refused && c.environment != nullptr)
            << "the environment's password is taken out once read";
        qunsetenv(variable);
    }
}

TEST(CommandLineText, KeepsTheArgumentsAsOneText)
{
    // The first argument, the program's own name, is dropped and the others are joined with one
    // blank.
    EXPECT_EQ(wd::startup::linhaComandoDe({QStringLiteral("prog"), QStringLiteral("C:\\Dados"), QStringLiteral("x")}),
              QStringLiteral("C:\\Dados x"));
    EXPECT_EQ(wd::startup::linhaComandoDe({QStringLiteral("prog")}), QString());
}

} // namespace
