#include "support/temp_dir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wd::test {

void TempDirTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid()) << "no temporary folder";
}

QString TempDirTest::writeTempFile(const QString &name, const QByteArray &bytes) const
{
    const QString path = tempFile(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

} // namespace wd::test
