#pragma once

// Which engine serves a connection: the server name of the connection text
// (Data Source) chooses a registered engine, without regard to case; a server
// that has none goes to the default engine. Tests register fakes here.

#include "platform/db/engine.h"

#include <QString>

#include <memory>

namespace wd::ado {

class Engines {
public:
    static void registerEngine(const QString &server, std::shared_ptr<wd::db::Engine> engine);
    static void unregisterEngine(const QString &server);
    static void setDefaultEngine(std::shared_ptr<wd::db::Engine> engine);
    static std::shared_ptr<wd::db::Engine> defaultEngine();
    // The engine for a server; null when none is registered and there is no default.
    static std::shared_ptr<wd::db::Engine> find(const QString &server);
    static void clear();
};

} // namespace wd::ado
