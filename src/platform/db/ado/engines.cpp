#include "platform/db/ado/engines.h"

#include <QHash>

#include <mutex>

namespace wd::ado {

namespace engines {
namespace {

struct Registry {
    std::mutex mutex;
    QHash<QString, std::shared_ptr<wd::db::Engine>> byServer; // keys lower-cased
    std::shared_ptr<wd::db::Engine> fallback;
};

Registry &registry()
{
    static Registry r;
    return r;
}

QString serverKey(const QString &server)
{
    // A connection per line of a document asks for the same server each time.
    thread_local QString lastServer, lastKey;
    if (lastKey.isNull() || server != lastServer) {
        lastKey = server.trimmed().toLower();
        lastServer = server;
    }
    return lastKey;
}

} // namespace
} // namespace engines

void Engines::registerEngine(const QString &server, std::shared_ptr<wd::db::Engine> engine)
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    r.byServer.insert(engines::serverKey(server), std::move(engine));
}

void Engines::unregisterEngine(const QString &server)
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    r.byServer.remove(engines::serverKey(server));
}

void Engines::setDefaultEngine(std::shared_ptr<wd::db::Engine> engine)
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    r.fallback = std::move(engine);
}

std::shared_ptr<wd::db::Engine> Engines::defaultEngine()
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    return r.fallback;
}

std::shared_ptr<wd::db::Engine> Engines::find(const QString &server)
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.byServer.constFind(engines::serverKey(server));
    return it != r.byServer.constEnd() ? it.value() : r.fallback;
}

void Engines::clear()
{
    auto &r = engines::registry();
    std::lock_guard lock(r.mutex);
    r.byServer.clear();
    r.fallback.reset();
}

} // namespace wd::ado
