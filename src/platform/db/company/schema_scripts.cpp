#include "platform/db/company/schema_scripts.h"

#include "platform/db/hresults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <utility>
#include <vector>

#ifndef WD_SOURCE_SCHEMA_DIR
#define WD_SOURCE_SCHEMA_DIR ""
#endif

namespace wd::db {

QString schemaFolder()
{
    const QString fromEnv = qEnvironmentVariable("WD_SCHEMA_DIR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    // Installed beside the program first, then the source tree it was built from.
    const QString besideProgram = QCoreApplication::applicationDirPath() + QStringLiteral("/schema");
    if (QCoreApplication::instance() && QDir(besideProgram).exists())
        return besideProgram;
    return QStringLiteral(WD_SOURCE_SCHEMA_DIR);
}

QStringList schemaScripts(const QString &subfolder)
{
    QDir dir(schemaFolder() + QLatin1Char('/') + subfolder);
    QStringList paths;
    for (const QString &name : dir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        paths << dir.filePath(name);
    return paths;
}

void runSchemaScripts(Session &session, const QString &subfolder)
{
    const QStringList scripts = schemaScripts(subfolder);
    if (scripts.isEmpty())
        throw DbError(NativeError{0, QStringLiteral("HY000"),
                                  QStringLiteral("Não há scripts em %1/%2.").arg(schemaFolder(), subfolder),
                                  hresult::ConnectionFailure});
    // Every script is read before any runs: one that cannot be read changes nothing.
    std::vector<std::pair<QString, QString>> texts;
    for (const QString &path : scripts) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            throw DbError(NativeError{0, QStringLiteral("HY000"),
                                      QStringLiteral("Não foi possível ler %1.").arg(path), hresult::ConnectionFailure});
        texts.emplace_back(QDir(path).dirName(), QString::fromUtf8(file.readAll()));
    }
    // The scripts are one unit, in one transaction (as a server runs a batch):
    // a script that fails leaves nothing of the others. A caller's own
    // transaction is theirs to end.
    const bool own = !session.inTransaction();
    if (own)
        session.beginTransaction();
    auto rollback = qScopeGuard([&] {
        if (own && session.inTransaction()) {
            try {
                session.rollbackTransaction();
            } catch (const DbError &) {
                // The script's own error is the one reported.
            }
        }
    });
    for (const auto &[name, text] : texts) {
        std::vector<BoundParameter> none;
        try {
            session.execute(text, none);
        } catch (const DbError &e) {
            std::vector<NativeError> errors = e.errors();
            for (NativeError &n : errors)
                n.description = name + QStringLiteral(": ") + n.description;
            throw DbError(std::move(errors));
        }
    }
    if (own)
        session.commitTransaction();
    rollback.dismiss();
}

} // namespace wd::db
