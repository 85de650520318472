// A database is known by its file: the same file reached by two paths is one
// database of the process, and a path opens the file it names at that moment,
// whatever it named before.

#include "platform/db/embedded/embedded_database.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using wd::db::embedded::Database;

class EmbeddedDatabasePaths : public wd::test::TempDirTest {
protected:
    // A folder holding a database "Base"; its file's canonical path.
    QString folderWithBase(const QString &name) const
    {
        const QString folder = tempFile(name);
        EXPECT_TRUE(Database::create(folder, QStringLiteral("Base")));
        return QFileInfo(QDir(folder).filePath(QStringLiteral("Base.sqlite"))).canonicalFilePath();
    }
    // `link` made to name `target` (replacing what it named).
    static void pointLink(const QString &link, const QString &target)
    {
        QFile::remove(link);
        ASSERT_TRUE(QFile::link(target, link));
    }
};

TEST_F(EmbeddedDatabasePaths, ALinkOpensTheFileItNamesNow)
{
    const QString first = folderWithBase(QStringLiteral("primeira"));
    const QString second = folderWithBase(QStringLiteral("segunda"));
    const QString link = tempFile(QStringLiteral("servidor"));

    pointLink(link, tempFile(QStringLiteral("primeira")));
    {
        const auto viaLink = Database::open(link, QStringLiteral("Base"));
        EXPECT_EQ(viaLink->file(), first);
        // The same file by its own path is the same database.
        const auto direct = Database::open(tempFile(QStringLiteral("primeira")), QStringLiteral("Base"));
        EXPECT_EQ(direct.get(), viaLink.get());
    }
    pointLink(link, tempFile(QStringLiteral("segunda")));
    EXPECT_EQ(Database::open(link, QStringLiteral("Base"))->file(), second);

    // A link to the file itself, retargeted from one database to the other.
    const QString fileLink = tempFile(QStringLiteral("ligacao"));
    ASSERT_TRUE(QDir().mkpath(fileLink));
    pointLink(QDir(fileLink).filePath(QStringLiteral("Base.sqlite")), second);
    EXPECT_EQ(Database::open(fileLink, QStringLiteral("Base"))->file(), second);
    pointLink(QDir(fileLink).filePath(QStringLiteral("Base.sqlite")), first);
    EXPECT_EQ(Database::open(fileLink, QStringLiteral("Base"))->file(), first);
}

} // namespace
