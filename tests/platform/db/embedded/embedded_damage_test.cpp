// A damaged database file is reported as damage, with SQLite's own words kept:
// never as an empty database, never as a success.

#include "platform/db/server/server_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace {

using wd::db::DbError;
using wd::db::NativeError;

class EmbeddedDamage : public wd::test::ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        server->createDatabase(QStringLiteral("Pravenor0001"));
        server.reset();
        // A table of many pages after the small ones the schema lives in.
        wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
        auto s = open(engine);
        run(*s, QStringLiteral("create table Grande (N int, Texto varchar(200))"));
        QStringList rows;
        for (int i = 0; i < 40; ++i)
            rows << QStringLiteral("(%1, replicate('x', 200))").arg(i);
        for (int i = 0; i < 25; ++i)
            run(*s, QStringLiteral("insert into Grande values ") + rows.join(QLatin1Char(',')));
        run(*s, QStringLiteral("create table Pequena (N int)"));
    }

    QString companyFile() const { return QDir(serverPath()).filePath(QStringLiteral("Pravenor0001.sqlite")); }
    std::unique_ptr<wd::db::Session> open(wd::db::EmbeddedEngine &engine) const
    {
        return openSession(engine, QStringLiteral("Pravenor0001"));
    }
    static void run(wd::db::Session &s, const QString &sql)
    {
        std::vector<wd::db::BoundParameter> none;
        auto r = s.execute(sql, none);
        std::vector<wd::Variant> row;
        for (auto &rs : r.resultSets)
            while (rs->fetch(row)) {
            }
    }
    static NativeError errorOf(const std::function<void()> &fn)
    {
        try {
            fn();
        } catch (const DbError &e) {
            return e.first();
        }
        return {};
    }
    // Overwrites three pages in the middle of the file: Grande's rows.
    void damageMiddlePages() const
    {
        QFile f(companyFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2 / 4096 * 4096));
        f.write(QByteArray(3 * 4096, '\xff'));
    }
    // Cuts the last pages off the company's file: those of the tables made last.
    void cutLastPages(int pages) const
    {
        QFile f(companyFile());
        ASSERT_GT(f.size(), 40 * 4096);
        ASSERT_TRUE(f.resize(f.size() - pages * 4096));
    }
};

TEST_F(EmbeddedDamage, AnOverwrittenFileCannotBeOpened)
{
    {
        QFile f(companyFile());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(8192, 'z'));
    }
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
    const NativeError e = errorOf([&] { open(engine); });
    EXPECT_EQ(e.nativeError, 926) << e.description.toStdString();
    EXPECT_TRUE(e.description.startsWith(QStringLiteral("Database 'Pravenor0001' cannot be opened."))) << e.description.toStdString();
    EXPECT_TRUE(e.description.contains(QStringLiteral("file is not a database"))) << e.description.toStdString();
    EXPECT_TRUE(e.description.contains(companyFile())) << e.description.toStdString();
    // The server itself goes on: master opens.
    EXPECT_NO_THROW(openSession(engine, QStringLiteral("master")));
}

TEST_F(EmbeddedDamage, ATruncatedFileCannotBeOpened)
{
    cutLastPages(3);
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
    const NativeError e = errorOf([&] { open(engine); });
    EXPECT_EQ(e.nativeError, 926) << e.description.toStdString();
    EXPECT_TRUE(e.description.contains(QStringLiteral("database disk image is malformed"))) << e.description.toStdString();
}

// A file opened whole and closed is not read again at its next open while it
// is unchanged; damage done right after (within the same clock tick, the size
// kept or not) is still found then.
TEST_F(EmbeddedDamage, DamageRightAfterASoundOpenIsFoundAtTheNextOpen)
{
    struct Case {
        const char *name;
        std::function<void()> damage;
        const char *words;
    };
    const Case cases[] = {
        {"header overwritten", [&] {
             QFile f(companyFile());
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(QByteArray(8192, 'z'));
         }, "file is not a database"},
        {"last pages cut", [&] { cutLastPages(3); }, "database disk image is malformed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString saved = companyFile() + QStringLiteral(".whole");
        QFile::remove(saved);
        ASSERT_TRUE(QFile::copy(companyFile(), saved));
        wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
        for (int i = 0; i < 3; ++i) // known whole by now
            EXPECT_NO_THROW(run(*open(engine), QStringLiteral("select count(*) from Pequena")));
        c.damage();
        const NativeError e = errorOf([&] { open(engine); });
        EXPECT_EQ(e.nativeError, 926) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QLatin1String(c.words))) << e.description.toStdString();
        ASSERT_TRUE(QFile::remove(companyFile()));
        ASSERT_TRUE(QFile::rename(saved, companyFile()));
    }
}

// Damage far from the pages the schema needs: the database opens, and what
// meets the damage fails with 824; CHECKPOINT reads the whole file and finds it.
TEST_F(EmbeddedDamage, DamageInsideTheFileFailsWhatMeetsIt)
{
    {
        wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
        auto s = open(engine);
        EXPECT_NO_THROW(run(*s, QStringLiteral("CHECKPOINT")));
    }
    damageMiddlePages();
    wd::db::EmbeddedEngine engine(QHash<QString, QString>{{QStringLiteral("SRV"), serverPath()}});
    auto s = open(engine);
    EXPECT_NO_THROW(run(*s, QStringLiteral("select * from Pequena")));
    for (const char *sql : {"select count(*) from Grande", "update Grande set N = N + 1", "CHECKPOINT"}) {
        SCOPED_TRACE(sql);
        const NativeError e = errorOf([&] { run(*s, QString::fromLatin1(sql)); });
        EXPECT_EQ(e.nativeError, 824) << e.description.toStdString();
        EXPECT_TRUE(e.description.contains(QStringLiteral("in database 'Pravenor0001'"))) << e.description.toStdString();
    }
    const NativeError e = errorOf([&] { run(*s, QStringLiteral("select count(*) from Grande")); });
    EXPECT_TRUE(e.description.contains(QStringLiteral("database disk image is malformed"))) << e.description.toStdString();
}

} // namespace
