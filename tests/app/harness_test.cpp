#include <QLabel>
#include <QFileInfo>
#include <QProcess>

#include "support/screenshot.h"
#include "support/temp_dir.h"

using wd::test::TempDirTest;

class Harness : public TempDirTest {};

TEST_F(Harness, TempFolderIsFreshAndWritable)
{
    const QString path = writeTempFile(QStringLiteral("sub/a.txt"), "abc");
    EXPECT_EQ(QFileInfo(path).size(), 3);
}

TEST(HarnessScreens, WidgetRendersToPng)
{
    QLabel label(QStringLiteral("Olá"));
    label.resize(120, 40);
    const QString path = wd::test::saveScreenshot(label, QStringLiteral("harness_label"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_GT(QFileInfo(path).size(), 0);
}

TEST(ProgramShell, VersionPrintsAndExits)
{
    QProcess p;
    p.start(QStringLiteral(WD_PROGRAM_PATH), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("WDomvar "));
}
