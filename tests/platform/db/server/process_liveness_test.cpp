#include "platform/db/server/process_liveness.h"
#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using wd::db::server::ProcessLiveness;

namespace {

class ProcessLivenessTest : public wd::test::TempDirTest {
protected:
    QString lockFile(const QString &key) const
    {
        return QDir(tempPath()).filePath(QStringLiteral("processes/%1.lock").arg(key));
    }
};

TEST_F(ProcessLivenessTest, OwnKeyIsStableAndAlive)
{
    const QString key = ProcessLiveness::ownKey(tempPath());
    EXPECT_EQ(ProcessLiveness::ownKey(tempPath()), key);
    EXPECT_TRUE(key.startsWith(QString::number(::getpid()) + QLatin1Char('-')));
    EXPECT_TRUE(ProcessLiveness::isAlive(tempPath(), key));
    EXPECT_TRUE(QFileInfo(lockFile(key)).isFile());
    ProcessLiveness::forgetDeadLockFiles(tempPath());
    EXPECT_TRUE(QFileInfo(lockFile(key)).isFile());
}

TEST_F(ProcessLivenessTest, UnlockedOrMissingFilesAreDeadAndForgotten)
{
    ProcessLiveness::ownKey(tempPath());
    const QString dead = QStringLiteral("999999-00112233445566aa");
    const QString held = QStringLiteral("999998-00112233445566bb");
    writeTempFile(QStringLiteral("processes/%1.lock").arg(dead), {});
    writeTempFile(QStringLiteral("processes/%1.lock").arg(held), {});
    // Another holder of a lock, as another process would hold it.
    const int fd = ::open(QFile::encodeName(lockFile(held)).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    EXPECT_FALSE(ProcessLiveness::isAlive(tempPath(), dead));
    EXPECT_TRUE(ProcessLiveness::isAlive(tempPath(), held));
    EXPECT_FALSE(ProcessLiveness::isAlive(tempPath(), QStringLiteral("999997-00112233445566cc"))); // no file
    EXPECT_FALSE(ProcessLiveness::isAlive(tempPath(), QStringLiteral("../../etc/passwd")));

    ProcessLiveness::forgetDeadLockFiles(tempPath());
    EXPECT_FALSE(QFileInfo::exists(lockFile(dead)));
    EXPECT_TRUE(QFileInfo::exists(lockFile(held)));
    ::close(fd);
    EXPECT_FALSE(ProcessLiveness::isAlive(tempPath(), held));
}

} // namespace
