#include "platform/db/ado/read_cache.h"

#include "platform/db/ado/ado_private.h"

#include <QHash>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace wd::ado {

namespace read_cache_detail {
namespace {

// One thread's rows, by table (lower case), then by the read's whole key.
struct ThreadCache {
    int depth = 0;
    QHash<QString, QHash<QString, CachedRow>> tables;
};

// Every thread's cache while its scope is open; the writes of any thread reach them.
std::mutex mutex;
std::vector<ThreadCache *> open;
std::atomic<int> openScopes{0};
// Counts the forgetting, so that a read that a write overtook keeps nothing.
std::atomic<quint64> generation{0};

thread_local ThreadCache cache;

// "Select ..." with no second statement: it writes none of the tables kept.
bool readsOnly(QStringView tsql)
{
    const QStringView t = tsql.trimmed();
    return t.startsWith(QLatin1String("select"), Qt::CaseInsensitive) && !t.contains(u';');
}

QString keyOf(const detail::ConnectionImpl &c, const QString &sql, const QStringList &keys)
{
    // The same database answers alike on every connection to it.
    QString key = c.parsed.params.server.toLower();
    key += u'\x1f';
    key += c.session->currentDatabase();
    key += u'\x1f';
    key += sql;
    for (const QString &k : keys) {
        key += u'\x1f';
        key += k;
    }
    return key;
}

} // namespace
} // namespace read_cache_detail

ReadCacheScope::ReadCacheScope()
{
    using namespace read_cache_detail;
    if (cache.depth++ > 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    open.push_back(&cache);
    ++openScopes;
}

ReadCacheScope::~ReadCacheScope()
{
    using namespace read_cache_detail;
    if (--cache.depth > 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    std::erase(open, &cache);
    --openScopes;
    cache.tables.clear();
}

CachedRow cachedRow(const Connection &conn, const QString &table, const QString &sql, const QStringList &keys,
                    const std::function<CachedRow()> &read)
{
    using namespace read_cache_detail;
    const detail::ConnectionImpl *c = detail::implOf(conn);
    if (cache.depth == 0 || !c || !c->isOpen())
        return read();
    const QString tabela = table.toLower();
    const QString key = keyOf(*c, sql, keys);
    quint64 before = 0;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto t = cache.tables.constFind(tabela);
        if (t != cache.tables.cend()) {
            const auto row = t->constFind(key);
            if (row != t->cend())
                return *row;
        }
        before = generation;
    }
    CachedRow row = read();
    std::lock_guard<std::mutex> lock(mutex);
    if (generation == before)
        cache.tables[tabela].insert(key, row);
    return row;
}

namespace detail {

void noteStatement(QStringView tsql)
{
    using namespace read_cache_detail;
    if (openScopes == 0 || readsOnly(tsql))
        return;
    // A procedure run from the text, or a rollback, may change any table.
    if (tsql.contains(QLatin1String("exec"), Qt::CaseInsensitive)
        || tsql.contains(QLatin1String("rollback"), Qt::CaseInsensitive))
        return forgetAll();
    std::lock_guard<std::mutex> lock(mutex);
    ++generation;
    for (ThreadCache *c : open)
        c->tables.removeIf([tsql](const auto &t) { return tsql.contains(t.key(), Qt::CaseInsensitive); });
}

void forgetAll()
{
    using namespace read_cache_detail;
    if (openScopes == 0)
        return;
    std::lock_guard<std::mutex> lock(mutex);
    ++generation;
    for (ThreadCache *c : open)
        c->tables.clear();
}

} // namespace detail

} // namespace wd::ado
