// Creating a company's tables: runSchemaScripts of "company" on a new
// database of an embedded server, without the module lookups' tables
// (scripts 40 to 45 and 50 to 60), with the first ones only, and with all,
// each printed against the same tables and indexes made by one plain
// script, every script's text in one batch, through the same engine in one
// transaction.

#include "bench_util.h"

#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

const QString server = QStringLiteral("BENCH");

// The module lookups' scripts: the first ones, and the others'.
bool firstModuleScript(const QString &name)
{
    const int number = name.left(2).toInt();
    return number >= 40 && number <= 45;
}
bool otherModuleScript(const QString &name)
{
    const int number = name.left(2).toInt();
    return number >= 50 && number <= 60;
}

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        std::exit(1);
    }
    return QString::fromUtf8(file.readAll());
}

// A new database on a new server in `folder`, and a session on it.
std::unique_ptr<wd::db::Session> newDatabase(const QString &folder, std::shared_ptr<wd::db::EmbeddedEngine> &engine)
{
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{server, folder}});
    engine->createDatabase(server, QStringLiteral("Pravenor0001"));
    auto session = engine->createSession();
    wd::db::ConnectionParams params;
    params.server = server;
    params.database = QStringLiteral("Pravenor0001");
    session->open(params);
    return session;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    // The scripts as they were before the module tables, and before the
    // others' (copies without them), and all of them as one plain text each.
    const QString before = dir.filePath(QStringLiteral("schema_before"));
    const QString beforeOthers = dir.filePath(QStringLiteral("schema_before_others"));
    QDir().mkpath(before + QStringLiteral("/company"));
    QDir().mkpath(beforeOthers + QStringLiteral("/company"));
    QString oneScript, oneScriptBefore, oneScriptBeforeOthers;
    int first = 0, others = 0;
    for (const QString &path : wd::db::schemaScripts(QStringLiteral("company"))) {
        const QString name = QFileInfo(path).fileName();
        const QString text = readAll(path) + QLatin1Char('\n');
        oneScript += text;
        first += firstModuleScript(name);
        others += otherModuleScript(name);
        if (!otherModuleScript(name)) {
            QFile::copy(path, beforeOthers + QStringLiteral("/company/") + name);
            oneScriptBeforeOthers += text;
        }
        if (!firstModuleScript(name) && !otherModuleScript(name)) {
            QFile::copy(path, before + QStringLiteral("/company/") + name);
            oneScriptBefore += text;
        }
    }
    if (first != 6 || others != 11) {
        std::fprintf(stderr, "expected six and eleven module scripts, found %d and %d\n", first, others);
        return 1;
    }
    const QString after = wd::db::schemaFolder();
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    auto scripts = [&](const QString &folder) {
        return [&, folder] {
            qputenv("WD_SCHEMA_DIR", folder.toUtf8());
            auto session = newDatabase(dir.filePath(QStringLiteral("ours")), engine);
            wd::db::runSchemaScripts(*session, QStringLiteral("company"));
            session.reset();
            engine.reset();
        };
    };
    auto plain = [&](const QString &text) {
        return [&, text] {
            auto session = newDatabase(dir.filePath(QStringLiteral("reference")), engine);
            std::vector<wd::db::BoundParameter> none;
            session->beginTransaction();
            session->execute(text, none);
            session->commitTransaction();
            session.reset();
            engine.reset();
        };
    };
    try {
        wd::bench::compare("schema.company_create_before", 5, scripts(before), plain(oneScriptBefore),
                           "scripts without 40-45 and 50-60");
        wd::bench::compare("schema.company_create_before_50", 5, scripts(beforeOthers), plain(oneScriptBeforeOthers),
                           "scripts without 50-60");
        wd::bench::compare("schema.company_create", 5, scripts(after), plain(oneScript), "module_scripts=17");
    } catch (const wd::db::DbError &e) {
        std::fprintf(stderr, "company: %s\n", e.what());
        return 1;
    }
    qunsetenv("WD_SCHEMA_DIR");
    return 0;
}
