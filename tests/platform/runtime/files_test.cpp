/*
 * Tries the file functions against real files in a temporary folder. Paths are given in another
 * case than on disk, and the functions must find the existing entry and act on it, whether they
 * look up, list, copy or remove. RuntimeFilesTest supplies the folder and its helpers, and
 * EnvironmentGuard keeps the one test that changes environment variables from affecting others.
 * Failures are plain return values here: false, -1 or an empty string.
 */
#include "platform/runtime/files.h"

#include "support/temp_dir.h"

#include <QDir>
#include <QFile>

#include <filesystem>

#include <sys/stat.h>

namespace wd {
namespace files_test {
namespace {

// Adds to the temporary folder helpers a way to give a file a chosen modification time.
class RuntimeFilesTest : public test::TempDirTest {
protected:
    // The file has to be open for setFileTime to work, and ReadWrite opens it without emptying it.
    // A failed ASSERT leaves only this helper; the calling test is marked as failed but runs on.
    void setModified(const QString &path, const QDateTime &when)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
};

// Sets environment variables for one test and puts the old values back.
class EnvironmentGuard {
public:
    // The names are kept as pointers, so they must outlive the guard, as string literals do.
    // Whether a variable was set is stored apart, because qgetenv gives an empty array both for an
    // unset variable and for an empty one.
    explicit EnvironmentGuard(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            m_saved.append({n, qgetenv(n), qEnvironmentVariableIsSet(n)});
    }
    // Runs also when an ASSERT leaves the test early. A variable that did not exist before is
    // removed again and not left behind as an empty one.
    ~EnvironmentGuard()
    {
        for (const auto &s : m_saved) {
            if (s.wasSet)
                qputenv(s.name, s.value);
            else
                qunsetenv(s.name);
        }
    }

private:
    struct Saved { const char *name; QByteArray value; bool wasSet; };
    QList<Saved> m_saved;
};

TEST_F(RuntimeFilesTest, TempFolderComesFromTheEnvironment)
{
    // Must come before the first qputenv, or the guard would save the test's values instead of the
    // old ones.
    EnvironmentGuard guard{"TEMP", "TMP", "TMPDIR"};
    // A null pointer stands for a variable that is not set, "" for one that is set but empty.
    struct Case { const char *temp; const char *tmp; const char *tmpdir; QString expected; };
    // The first variable with a non-empty value wins, in the order TEMP, TMP, TMPDIR. The third
    // row shows that an empty one is passed over just like a missing one.
    const Case cases[] = {
        {"/a/temp/", "/b", "/c", QStringLiteral("/a/temp")},
        {nullptr, "/b/tmp", "/c", QStringLiteral("/b/tmp")},
        {"", "", "/c/dir//", QStringLiteral("/c/dir")},
        {nullptr, nullptr, nullptr, QDir::tempPath()},
    };
    for (const Case &c : cases) {
        const char *values[] = {c.temp, c.tmp, c.tmpdir};
        const char *names[] = {"TEMP", "TMP", "TMPDIR"};
        // All three variables are set or removed for every case, so no value carries over from the
        // row before.
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                qputenv(names[i], values[i]);
            else
                qunsetenv(names[i]);
        }
        // Slashes at the end are cut off, but a lone "/" stays, since the root would otherwise
        // become an empty path.
        QString expected = c.expected;
        while (expected.size() > 1 && expected.endsWith(QLatin1Char('/')))
            expected.chop(1);
        EXPECT_EQ(files::tempFolder(), expected);
    }
}

TEST_F(RuntimeFilesTest, FindsFilesWithoutRegardToCase)
{
    writeTempFile(QStringLiteral("Sub/factura.txt"), "x");
    writeTempFile(QStringLiteral(".escondido"), "x");
    struct Case { QString path; bool exists; };
    // Folder names are matched without case as well as the file name, and a backslash separates
    // folders like a slash.
    const Case cases[] = {
        {tempFile(QStringLiteral("Sub/factura.txt")), true},
        {tempFile(QStringLiteral("Sub/Factura.txt")), true},
        {tempFile(QStringLiteral("SUB/FACTURA.TXT")), true},
        {tempFile(QStringLiteral("sub\\Factura.txt")), true},
        {tempFile(QStringLiteral("Sub/Orders.txt")), false},
        {tempFile(QStringLiteral("Sub")), false},               // a folder is no file
        {tempFile(QStringLiteral(".escondido")), false},        // hidden counts as missing
        {QString(), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(files::fileExists(c.path), c.exists) << c.path.toStdString();
    // The answer is the path as spelled on disk, not as asked for, so that it can be opened on a
    // file system that tells cases apart.
    EXPECT_EQ(files::resolveCaseInsensitive(tempFile(QStringLiteral("SUB/Factura.TXT"))),
              tempFile(QStringLiteral("Sub/factura.txt")));
    EXPECT_EQ(files::resolveCaseInsensitive(tempFile(QStringLiteral("nada/Factura.txt"))), QString());
    // The file holds the single byte "x". A missing file gives -1, which no real length can be,
    // while 0 would mean an empty file.
    EXPECT_EQ(files::fileLength(tempFile(QStringLiteral("sub/FACTURA.txt"))), 1);
    EXPECT_EQ(files::fileLength(tempFile(QStringLiteral("sub/none.txt"))), -1);
}

TEST_F(RuntimeFilesTest, ListsFilesByPatternsWithoutRegardToCase)
{
    // "semext" has no point, to show that "*.*" still takes it, and ".h.dat" is hidden and must
    // not appear even though it ends in ".dat".
    for (const char *name : {"a.DAT", "b.dat", "c.xml", "d.Xml", "e.txt", "semext", ".h.dat"})
        writeTempFile(QString::fromLatin1(name), "x");
    // A folder whose name fits "*.dat" must stay out of the list.
    QDir(tempPath()).mkdir(QStringLiteral("pasta.dat"));
    struct Case { const char *patterns; QStringList names; };
    // The lists are compared in order, so the names must come back sorted as well as complete.
    // Patterns are joined by ";", and an empty pattern takes the same files as "*.*".
    const Case cases[] = {
        {"*.dat", {"a.DAT", "b.dat"}},
        {"*.dat;*.xml", {"a.DAT", "b.dat", "c.xml", "d.Xml"}},
        {"*.XML", {"c.xml", "d.Xml"}},
        {"*.*", {"a.DAT", "b.dat", "c.xml", "d.Xml", "e.txt", "semext"}},
        {"", {"a.DAT", "b.dat", "c.xml", "d.Xml", "e.txt", "semext"}},
        {"E.TXT", {"e.txt"}},
        {"*.zip", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(files::listFiles(tempPath(), QString::fromLatin1(c.patterns)), c.names) << c.patterns;
}

TEST_F(RuntimeFilesTest, CopyKeepsTheModificationTime)
{
    const QString source = writeTempFile(QStringLiteral("Factura.txt"), "conteúdo");
    // A time well in the past, so a copy stamped with the current time would fail the check.
    const QDateTime when(QDate(2020, 5, 17), QTime(10, 11, 12));
    setModified(source, when);
    const QString target = tempFile(QStringLiteral("copia.txt"));
    ASSERT_TRUE(files::copyFile(tempFile(QStringLiteral("factura.TXT")), target));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("conteúdo"));
    EXPECT_EQ(files::lastModified(target), when);
    EXPECT_EQ(files::fileLength(target), files::fileLength(source));
}

TEST_F(RuntimeFilesTest, CopyReplacesTheTargetEvenInAnotherCase)
{
    const QString source = writeTempFile(QStringLiteral("novo.txt"), "novo");
    writeTempFile(QStringLiteral("Destino.TXT"), "antigo");
    ASSERT_TRUE(files::copyFile(source, tempFile(QStringLiteral("destino.txt"))));
    // A single name in the list proves that the old file was overwritten in place. A second file
    // "destino.txt" beside "Destino.TXT" would show up here as well.
    EXPECT_EQ(files::listFiles(tempPath(), QStringLiteral("destino.*")), QStringList{"Destino.TXT"});
    QFile f(tempFile(QStringLiteral("Destino.TXT")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("novo"));
}

TEST_F(RuntimeFilesTest, CopyFailsWithoutLosingAnything)
{
    const QString source = writeTempFile(QStringLiteral("a.txt"), "a");
    const QString readOnly = writeTempFile(QStringLiteral("b.txt"), "b");
    // Takes away the right to write, so the copy must fail and leave the old content "b" as it
    // was.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadUser);
    EXPECT_FALSE(files::copyFile(source, readOnly));
    QFile f(readOnly);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("b"));
    EXPECT_FALSE(files::copyFile(tempFile(QStringLiteral("none.txt")), tempFile(QStringLiteral("c.txt"))));
    // Folders missing on the way to the target are not created by a copy.
    EXPECT_FALSE(files::copyFile(source, tempFile(QStringLiteral("no/folder/c.txt"))));
    // "A.TXT" resolves to a.txt, the source. Replacing the target first would destroy the only
    // content there is, so the copy is refused.
    EXPECT_FALSE(files::copyFile(source, tempFile(QStringLiteral("A.TXT"))));  // itself
    EXPECT_TRUE(files::fileExists(source));
}

TEST_F(RuntimeFilesTest, RemovesWithoutRegardToCase)
{
    writeTempFile(QStringLiteral("Semaforo.txt"), "");
    EXPECT_TRUE(files::removeFile(tempFile(QStringLiteral("SEMAFORO.TXT"))));
    EXPECT_FALSE(files::fileExists(tempFile(QStringLiteral("Semaforo.txt"))));
    // A second removal finds nothing and reports false.
    EXPECT_FALSE(files::removeFile(tempFile(QStringLiteral("Semaforo.txt"))));
}

TEST_F(RuntimeFilesTest, OwnerFoldersAreMadeOwnerOnlyWithTheFoldersOnTheWay)
{
    // Masks away the file type bits and keeps the rights. The struct starts as zeros, so after a
    // failed stat the result is 0 and matches none of the expected modes.
    const auto mode = [](const QString &path) {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
        return st.st_mode & 0777;
    };
    const QString existing = tempFile(QStringLiteral("partilhada"));
    ASSERT_TRUE(QDir().mkpath(existing));
    // Sets the rights outright, because those mkpath gives depend on the umask of the process.
    ASSERT_EQ(::chmod(QFile::encodeName(existing).constData(), 0755), 0);
    // Three levels are missing below the existing folder; the ones on the way must become
    // owner-only too, not just the last.
    const QString made = existing + QStringLiteral("/WDomvar/servidores/WDDEMO");
    ASSERT_TRUE(files::makeOwnerFolder(made));
    EXPECT_EQ(mode(existing), 0755u); // a folder that was there keeps its rights
    EXPECT_EQ(mode(existing + QStringLiteral("/WDomvar")), 0700u);
    EXPECT_EQ(mode(existing + QStringLiteral("/WDomvar/servidores")), 0700u);
    EXPECT_EQ(mode(made), 0700u);
}

} // namespace
} // namespace files_test
} // namespace wd
