#include "platform/db/ado/session_pool.h"

#include <algorithm>

namespace wd::ado {

SessionPool &SessionPool::instance()
{
    static SessionPool pool;
    return pool;
}

std::vector<SessionPool::Idle> SessionPool::expiredLocked(std::chrono::steady_clock::time_point now)
{
    std::vector<Idle> expired;
    for (auto it = m_idle.begin(); it != m_idle.end();) {
        if (now - it->since > idleLimit || it->engine.expired()) {
            expired.push_back(std::move(*it));
            it = m_idle.erase(it);
        } else {
            ++it;
        }
    }
    return expired;
}

void SessionPool::closeAll(std::vector<Idle> &idle)
{
    for (Idle &i : idle) {
        try {
            i.session->close();
        } catch (...) {
            // A session that cannot close cleanly is dropped all the same.
        }
    }
    idle.clear();
}

std::unique_ptr<wd::db::Session> SessionPool::take(const QString &key, const std::shared_ptr<wd::db::Engine> &engine,
                                                   const wd::db::ConnectionParams &params)
{
    std::vector<Idle> stale;
    std::unique_ptr<wd::db::Session> found;
    {
        std::lock_guard lock(m_mutex);
        stale = expiredLocked(std::chrono::steady_clock::now());
        // The most recently idle first: it is the one most likely still warm.
        for (auto it = m_idle.rbegin(); it != m_idle.rend(); ++it) {
            if (it->key != key || it->engine.lock() != engine)
                continue;
            found = std::move(it->session);
            m_idle.erase(std::next(it).base());
            break;
        }
    }
    closeAll(stale);
    // Checked outside the lock: the login check may take a while.
    bool serves = false;
    if (found) {
        try {
            serves = found->reuse(params);
        } catch (...) {
        }
    }
    if (found && !serves) {
        std::vector<Idle> refused;
        refused.push_back(Idle{key, engine, std::move(found), {}});
        closeAll(refused);
    }
    return found;
}

bool SessionPool::give(const QString &key, const std::shared_ptr<wd::db::Engine> &engine,
                       std::unique_ptr<wd::db::Session> session)
{
    bool reusable = false;
    try {
        reusable = engine && session->resetForReuse();
    } catch (...) {
    }
    std::vector<Idle> stale;
    if (!reusable) {
        stale.push_back(Idle{key, engine, std::move(session), {}});
    } else {
        std::lock_guard lock(m_mutex);
        const auto now = std::chrono::steady_clock::now();
        stale = expiredLocked(now);
        m_idle.push_back(Idle{key, engine, std::move(session), now});
    }
    closeAll(stale);
    return reusable;
}

void SessionPool::clear()
{
    std::vector<Idle> all;
    {
        std::lock_guard lock(m_mutex);
        all = std::move(m_idle);
        m_idle.clear();
    }
    closeAll(all);
}

size_t SessionPool::idleCount() const
{
    std::lock_guard lock(m_mutex);
    return m_idle.size();
}

} // namespace wd::ado
