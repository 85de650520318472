#include "support/company_templates.h"

#include "platform/app_info.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/runtime/files.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <mutex>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef WD_TEST_TEMPLATE_DIR
#error "WD_TEST_TEMPLATE_DIR names the build tree's folder of ready-made databases"
#endif
#ifndef WD_TEST_TEMPLATE_ENGINE
#error "WD_TEST_TEMPLATE_ENGINE names the built library of the engine that makes them"
#endif

namespace wd::test {

namespace {

[[noreturn]] void fail(const QString &what)
{
    throw std::runtime_error(what.toStdString());
}

QString fileName(TemplateDatabase kind)
{
    switch (kind) {
    case TemplateDatabase::Company:
        return QStringLiteral("company.sqlite");
    case TemplateDatabase::CompanyWithDemo:
        return QStringLiteral("demo.sqlite");
    case TemplateDatabase::Exchange:
        return QStringLiteral("exchange.sqlite");
    case TemplateDatabase::Documents:
        break;
    }
    return QStringLiteral("documents.sqlite");
}

// Identifies the built engine that runs the scripts (and so how it lays out
// what they make): its library's size and time, which every rebuild of it
// changes. The environment's file first: the tests of the templates stand
// one in for a rebuild.
QByteArray engineBuild()
{
    const QString fromEnv = qEnvironmentVariable("WD_TEST_TEMPLATE_ENGINE");
    const QFileInfo library(fromEnv.isEmpty() ? QStringLiteral(WD_TEST_TEMPLATE_ENGINE) : fromEnv);
    if (!library.exists())
        fail(QStringLiteral("cannot find %1").arg(library.filePath()));
    return QByteArray::number(library.size()) + '-'
        + QByteArray::number(library.lastModified().toMSecsSinceEpoch());
}

// Everything a database made by the scripts hangs on: every script of every
// subfolder of the schema (names and texts), the program's version, the
// engine's storage format and build, and SQLite's version.
QString templateKey()
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const auto add = [&hash](const QByteArray &bytes) {
        hash.addData(QByteArray::number(bytes.size()) + ':');
        hash.addData(bytes);
    };
    add(wd::appVersion().toUtf8());
    add(QByteArray::number(wd::db::EmbeddedEngine::storageFormat));
    add(engineBuild());
    add(QByteArray(sqlite3_libversion()));
    const QStringList subfolders = QDir(wd::db::schemaFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    if (subfolders.isEmpty())
        fail(QStringLiteral("no schema scripts in %1").arg(wd::db::schemaFolder()));
    for (const QString &subfolder : subfolders) {
        for (const QString &path : wd::db::schemaScripts(subfolder)) {
            QFile script(path);
            if (!script.open(QIODevice::ReadOnly))
                fail(QStringLiteral("cannot read %1").arg(path));
            add(subfolder.toUtf8() + '/' + QFileInfo(path).fileName().toUtf8());
            add(script.readAll());
        }
    }
    return QString::fromLatin1(hash.result().toHex().left(20));
}

// A made file is only ever copied: its owner may read it, no one write it.
void makeReadOnly(const QString &file)
{
    if (!QFile::setPermissions(file, QFile::ReadOwner))
        fail(QStringLiteral("cannot make %1 read-only").arg(file));
}

// An exclusive lock on a file, waited for; the system lets it go when its
// process ends, however it ends.
class FileLock {
public:
    explicit FileLock(const QString &path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        if (m_fd < 0)
            fail(QStringLiteral("cannot open %1").arg(path));
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno != EINTR) {
                ::close(m_fd);
                fail(QStringLiteral("cannot lock %1").arg(path));
            }
        }
    }
    ~FileLock() { ::close(m_fd); }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;

private:
    int m_fd;
};

// One database file in `folder` made by the scripts of `subfolders`, closed
// with its log written into it.
void buildDatabase(const QString &folder, TemplateDatabase kind, const QStringList &subfolders)
{
    const QString server = QStringLiteral("TEMPLATE");
    const QString name = QFileInfo(fileName(kind)).completeBaseName();
    {
        wd::db::EmbeddedEngine engine(QHash<QString, QString>{{server, folder}});
        if (!engine.createDatabase(server, name))
            fail(QStringLiteral("cannot create %1 in %2").arg(name, folder));
        wd::db::ConnectionParams params;
        params.server = server;
        params.database = name;
        auto session = engine.createSession();
        session->open(params);
        for (const QString &subfolder : subfolders)
            wd::db::runSchemaScripts(*session, subfolder);
        session->close();
    }
    const QString file = QDir(folder).filePath(fileName(kind));
    if (QFileInfo::exists(file + QStringLiteral("-wal")))
        fail(QStringLiteral("%1 was left with a write-ahead log").arg(file));
    makeReadOnly(file);
}

// Makes the databases into a folder no reader looks at, then gives it its
// key's name at once; old keys' folders go. Under the lock.
void buildTemplates(const QString &root, const QString &key)
{
    const QString building = QDir(root).filePath(QStringLiteral(".building-%1").arg(::getpid()));
    QDir(building).removeRecursively();
    if (!wd::files::makeOwnerFolder(building))
        fail(QStringLiteral("cannot create %1").arg(building));
    try {
        buildDatabase(building, TemplateDatabase::Company, {QStringLiteral("company")});
        buildDatabase(building, TemplateDatabase::CompanyWithDemo, {QStringLiteral("company"), QStringLiteral("demo")});
        buildDatabase(building, TemplateDatabase::Documents, {QStringLiteral("documents")});
        buildDatabase(building, TemplateDatabase::Exchange, {QStringLiteral("queltcomnet")});
    } catch (const wd::db::DbError &e) {
        QDir(building).removeRecursively();
        fail(QStringLiteral("the schema scripts failed: %1").arg(QString::fromUtf8(e.what())));
    }
    const QString ready = QDir(root).filePath(key);
    if (!QDir().rename(building, ready)) {
        QDir(building).removeRecursively();
        fail(QStringLiteral("cannot rename %1 to %2").arg(building, ready));
    }
    const QDir rootDir(root);
    for (const QString &other : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (other != key)
            QDir(rootDir.filePath(other)).removeRecursively();
}

// The environment's folder first: the tests of the templates make their own.
QString templateRoot()
{
    const QString fromEnv = qEnvironmentVariable("WD_TEST_TEMPLATE_DIR");
    return fromEnv.isEmpty() ? QStringLiteral(WD_TEST_TEMPLATE_DIR) : fromEnv;
}

QString makeTemplateFolder()
{
    const QString root = templateRoot();
    const QString key = templateKey();
    const QString ready = QDir(root).filePath(key);
    // A folder under its key's name is whole: it only ever comes by a rename.
    if (QFileInfo(ready).isDir())
        return ready;
    if (!wd::files::makeOwnerFolder(root))
        fail(QStringLiteral("cannot create %1").arg(root));
    const FileLock lock(QDir(root).filePath(QStringLiteral("templates.lock")));
    // Another process may have made it while this one waited.
    if (!QFileInfo(ready).isDir())
        buildTemplates(root, key);
    return ready;
}

// Made (or found) once per process; tried again after a failure.
QString templateFolder()
{
    static std::mutex mutex;
    static QString folder;
    const std::lock_guard<std::mutex> guard(mutex);
    if (folder.isEmpty())
        folder = makeTemplateFolder();
    return folder;
}

// A recipe's file names the test program whose code made it, by its name,
// size and time: "<recipe>.<program>.<size>-<time>.sqlite".
QString recipeFileName(const TemplateRecipe &recipe)
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    return QStringLiteral("%1.%2.%3-%4.sqlite")
        .arg(recipe.name, program.fileName())
        .arg(program.size())
        .arg(program.lastModified().toMSecsSinceEpoch());
}

// Runs the recipe on a copy of its base under a name no reader looks for,
// then gives it its own; the files an older build of the same program made
// for it go. Under the lock.
void buildRecipe(const TemplateRecipe &recipe, const QString &folder, const QString &ready)
{
    const QString database = QStringLiteral("building_%1").arg(::getpid());
    const QString building = QDir(folder).filePath(database + QStringLiteral(".sqlite"));
    const auto removeBuilding = [&building] {
        for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(building + suffix);
    };
    removeBuilding();
    copyTemplateDatabase(recipe.base, building);
    try {
        recipe.prepare(folder, database);
    } catch (...) {
        removeBuilding();
        throw;
    }
    if (QFileInfo::exists(building + QStringLiteral("-wal"))) {
        removeBuilding();
        fail(QStringLiteral("%1 was left with a write-ahead log").arg(building));
    }
    makeReadOnly(building);
    if (!QFile::rename(building, ready)) {
        removeBuilding();
        fail(QStringLiteral("cannot rename %1 to %2").arg(building, ready));
    }
    const QString sameProgram = QFileInfo(ready).fileName().section(QLatin1Char('.'), 0, 1) + QLatin1Char('.');
    const QDir dir(folder);
    for (const QString &other : dir.entryList({sameProgram + QLatin1Char('*')}, QDir::Files))
        if (other != QFileInfo(ready).fileName())
            QFile::remove(dir.filePath(other));
}

// Made (or found) once per process and recipe.
QString recipeFile(const TemplateRecipe &recipe)
{
    static std::mutex mutex;
    static QHash<QString, QString> made;
    const std::lock_guard<std::mutex> guard(mutex);
    if (const auto found = made.constFind(recipe.name); found != made.constEnd())
        return found.value();
    const QString folder = templateFolder();
    const QString ready = QDir(folder).filePath(recipeFileName(recipe));
    if (!QFileInfo::exists(ready)) {
        const FileLock lock(QDir(templateRoot()).filePath(QStringLiteral("templates.lock")));
        if (!QFileInfo::exists(ready))
            buildRecipe(recipe, folder, ready);
    }
    made.insert(recipe.name, ready);
    return ready;
}

// A copy of a ready-made file, its owner's alone to read and write.
void copyReadyFile(const QString &from, const QString &file)
{
    if (!QFile::copy(from, file))
        fail(QStringLiteral("cannot copy %1 to %2").arg(from, file));
    if (!QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner))
        fail(QStringLiteral("cannot restrict %1 to its owner").arg(file));
}

} // namespace

void copyTemplateDatabase(const TemplateRecipe &recipe, const QString &file)
{
    copyReadyFile(recipeFile(recipe), file);
}

void copyTemplateDatabase(TemplateDatabase kind, const QString &file)
{
    copyReadyFile(QDir(templateFolder()).filePath(fileName(kind)), file);
}

namespace {

// A new server database file (holding only the server's mark) replaced by a
// copy of a ready-made file, marked again as the server marks its files.
void replaceWithReadyFile(const QString &from, const QString &file, const QString &database)
{
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFileInfo::exists(file + suffix) && !QFile::remove(file + suffix))
            fail(QStringLiteral("cannot remove %1").arg(file + suffix));
    copyReadyFile(from, file);
    wd::db::server::ServerFolder::markDatabaseFile(file, database);
}

// A server whose company database is a copy of `companyFrom`, its documents
// database (and a demonstration server's exchange database) of the ready-made one.
wd::db::EmbeddedCompanyServer serverFromReadyFiles(const QString &folder, const QString &companyCode,
                                                   const QString &adminLogin, bool withDemo, int passwordIterations,
                                                   const std::function<QString()> &companyFrom)
{
    return wd::db::createEmbeddedCompanyServer(
        folder, companyCode, adminLogin, withDemo, passwordIterations,
        [&companyFrom](const wd::db::EmbeddedCompanyServer &made, const wd::db::CompanyDatabaseFiles &files) {
            replaceWithReadyFile(companyFrom(), files.company, made.companyDatabase);
            replaceWithTemplateDatabase(TemplateDatabase::Documents, files.documents, made.documentsDatabase);
            if (!files.exchange.isEmpty())
                replaceWithTemplateDatabase(TemplateDatabase::Exchange, files.exchange, QStringLiteral("QueltComNet"));
        });
}

} // namespace

void replaceWithTemplateDatabase(TemplateDatabase kind, const QString &file, const QString &database)
{
    replaceWithReadyFile(QDir(templateFolder()).filePath(fileName(kind)), file, database);
}

void replaceWithTemplateDatabase(const TemplateRecipe &recipe, const QString &file, const QString &database)
{
    replaceWithReadyFile(recipeFile(recipe), file, database);
}

wd::db::EmbeddedCompanyServer createTemplateCompanyServer(const QString &folder, const QString &companyCode,
                                                          const QString &adminLogin, bool withDemo,
                                                          int passwordIterations)
{
    const TemplateDatabase kind = withDemo ? TemplateDatabase::CompanyWithDemo : TemplateDatabase::Company;
    return serverFromReadyFiles(folder, companyCode, adminLogin, withDemo, passwordIterations,
                                [kind] { return QDir(templateFolder()).filePath(fileName(kind)); });
}

wd::db::EmbeddedCompanyServer createTemplateCompanyServer(const QString &folder, const QString &companyCode,
                                                          const QString &adminLogin, const TemplateRecipe &recipe,
                                                          int passwordIterations)
{
    return serverFromReadyFiles(folder, companyCode, adminLogin, recipe.base == TemplateDatabase::CompanyWithDemo,
                                passwordIterations, [&recipe] { return recipeFile(recipe); });
}

} // namespace wd::test
