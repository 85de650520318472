#pragma once

// A server folder known to the engine as "SRV", with a sysadmin "sa", for the
// embedded engine's tests; and the few calls their sessions make.

#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "support/temp_dir.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace wd::test {

inline QString embeddedSaPassword() { return QStringLiteral("Segredo#1"); }

// A session of a login on one database of "SRV".
inline std::unique_ptr<wd::db::Session> openOn(wd::db::EmbeddedEngine &engine, const QString &login,
                                               const QString &password, const QString &database)
{
    wd::db::ConnectionParams p;
    p.server = QStringLiteral("SRV");
    p.userId = login;
    p.password = password;
    p.database = database;
    auto s = engine.createSession();
    s->open(p);
    return s;
}

// A session of "sa" on one database of "SRV".
inline std::unique_ptr<wd::db::Session> openAsSa(wd::db::EmbeddedEngine &engine, const QString &database)
{
    return openOn(engine, QStringLiteral("sa"), embeddedSaPassword(), database);
}

// Runs a statement without parameters.
inline void run(wd::db::Session &s, const QString &sql)
{
    std::vector<wd::db::BoundParameter> none;
    s.execute(sql, none);
}

// A fresh server folder per test, and an engine on it.
class EmbeddedServerFolderTest : public TempDirTest {
protected:
    QString folder() const { return tempFile(QStringLiteral("srv")); }

    // Makes the server (fast password hashing) with these databases; the caller
    // adds what else it needs, then calls startEngine().
    std::unique_ptr<wd::db::server::ServerFolder> createServer(const QStringList &databases) const
    {
        wd::db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        auto server = wd::db::server::ServerFolder::create(folder(), QStringLiteral("sa"), embeddedSaPassword(), settings);
        for (const QString &database : databases)
            server->createDatabase(database);
        return server;
    }
    void startEngine()
    {
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("SRV"), folder()}});
    }

    std::shared_ptr<wd::db::EmbeddedEngine> engine;
};

} // namespace wd::test
