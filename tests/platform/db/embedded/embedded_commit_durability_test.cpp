// Whether a commit waits for the disk: by default on a database's and the
// server catalogue's connections; not with WD_EMBEDDED_NO_SYNC=1, which the
// tests' own processes run with.

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/server/sqlite_db.h"
#include "support/temp_dir.h"
#include "support/test_child.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

// SQLite's synchronous level of the connection: 0 off, 2 full.
int synchronousOf(sqlite3 *db)
{
    sqlite3_stmt *st = nullptr;
    int level = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA synchronous", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
        level = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    return level;
}

// The levels of a database's and a catalogue file's connections in a folder, as "database catalogue".
QString levels(const QString &folder)
{
    if (!wd::db::embedded::Database::create(folder, QStringLiteral("Base")))
        return QStringLiteral("no database");
    const auto db = wd::db::embedded::Database::open(folder, QStringLiteral("Base"));
    const wd::db::server::SqliteDb catalogue(folder + QStringLiteral("/catalogo.sqlite"), wd::db::server::SqliteDb::Mode::Create);
    return QStringLiteral("%1 %2").arg(synchronousOf(db->handle())).arg(synchronousOf(catalogue.handle()));
}

WD_TEST_CHILD(CommitLevels)
{
    std::printf("%s\n", qPrintable(levels(qEnvironmentVariable("WD_TEST_FOLDER"))));
    return 0;
}

class CommitDurability : public wd::test::TempDirTest {};

TEST_F(CommitDurability, CommitsWaitForTheDiskUnlessTheEnvironmentSaysNot)
{
    // This process runs as every test does.
    EXPECT_EQ(qEnvironmentVariable("WD_EMBEDDED_NO_SYNC"), QStringLiteral("1"));
    EXPECT_EQ(levels(tempFile(QStringLiteral("testes"))), QStringLiteral("0 0"));

    struct Case {
        const char *setting;
        const char *levels;
    };
    const Case cases[] = {{"0", "2 2"}, {"1", "0 0"}};
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        const QString folder = tempFile(QStringLiteral("filho%1").arg(++n));
        wd::test::TestChild child(QStringLiteral("CommitLevels"), {{QStringLiteral("WD_EMBEDDED_NO_SYNC"), QString::fromLatin1(c.setting)},
                                                                  {QStringLiteral("WD_TEST_FOLDER"), folder}});
        ASSERT_TRUE(child.waitForFinished(30000));
        EXPECT_EQ(child.exitCode(), 0);
        EXPECT_EQ(QString::fromLatin1(child.output()).trimmed(), QString::fromLatin1(c.levels));
    }
}

} // namespace
