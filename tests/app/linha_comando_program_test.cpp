// A "<@>" order that carries its password on the command line, where every
// user of the machine reads it, is refused by the program itself: the text
// says where the password goes, nothing of the order is done and the
// program ends with 2.

#include "platform/app_info.h"
#include "startup/main/command_line.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

class LinhaComandoProgram : public wd::test::TempDirTest {};

TEST_F(LinhaComandoProgram, APasswordOnTheCommandLineIsRefusedAndNothingIsDone)
{
    const QString marker =
        QDir(QFileInfo(QStringLiteral(WD_PROGRAM_PATH)).absolutePath()).filePath(wd::startup::nomeFicheiroMarca());
    QFile::remove(marker);
    const QString station = tempFile(QStringLiteral("posto"));
    QDir().mkpath(station + QStringLiteral("/run"));
    QFile::setPermissions(station + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), station);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), station + QStringLiteral("/run"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), station + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), station + QStringLiteral("/data"));
    env.remove(QString::fromLatin1(wd::startup::VariavelPasswordLinhaComando));
    QProcess program;
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(WD_PROGRAM_PATH), {QStringLiteral("<@>ACT_CHK<@>SRV<@>3<@>sa<@>Segredo1")});
    ASSERT_TRUE(program.waitForStarted(30000));
    program.closeWriteChannel();
    ASSERT_TRUE(program.waitForFinished(60000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("A linha de comando não aceita a palavra-passe."))) << err.toStdString();
    EXPECT_FALSE(err.contains(QStringLiteral("Segredo1"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(marker)) << "the refused order wrote its marker";
}

} // namespace
