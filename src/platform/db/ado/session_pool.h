#pragma once

// Idle sessions of closed connections that asked to be pooled, kept by what
// they were opened with, as the provider's own pool keeps them: the next Open
// of the same text and credentials on the same engine takes one back instead
// of making a new one. A session comes back reset as a fresh one stands (a
// transaction left open rolled back, its temporary tables dropped, its
// settings the defaults) and with its login checked again; one idle longer
// than idleLimit, or no longer reaching its database, is closed instead.

#include "platform/db/engine.h"

#include <QString>

#include <chrono>
#include <memory>
#include <mutex>
#include <vector>

namespace wd::ado {

class SessionPool {
public:
    static constexpr std::chrono::seconds idleLimit{60};

    static SessionPool &instance();

    // An idle session for `key` on `engine` that takes `params` again (Session::reuse), or null.
    std::unique_ptr<wd::db::Session> take(const QString &key, const std::shared_ptr<wd::db::Engine> &engine,
                                          const wd::db::ConnectionParams &params);
    // Keeps a session of a closed connection; false (the session closed) when it cannot serve again.
    bool give(const QString &key, const std::shared_ptr<wd::db::Engine> &engine, std::unique_ptr<wd::db::Session> session);
    // Closes every idle session (the session of the program ends, or its company changes).
    void clear();
    size_t idleCount() const;

private:
    struct Idle {
        QString key;
        std::weak_ptr<wd::db::Engine> engine;
        std::unique_ptr<wd::db::Session> session;
        std::chrono::steady_clock::time_point since;
    };
    // Takes out what has been idle too long or whose engine is gone (closed by the caller, unlocked).
    std::vector<Idle> expiredLocked(std::chrono::steady_clock::time_point now);
    static void closeAll(std::vector<Idle> &idle);

    mutable std::mutex m_mutex;
    std::vector<Idle> m_idle;
};

} // namespace wd::ado
