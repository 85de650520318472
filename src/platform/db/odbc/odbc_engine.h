#pragma once

// The engine for a real SQL Server, reached through unixODBC (by default
// with the FreeTDS driver). T-SQL passes through unchanged.

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_options.h"

#include <memory>

namespace wd::db {

namespace odbc {
class Environment;
}

class OdbcEngine : public Engine {
public:
    using Options = OdbcOptions;

    explicit OdbcEngine(Options options = {});
    ~OdbcEngine() override;

    // DbError when the driver manager gives no environment.
    std::unique_ptr<Session> createSession() override;
    const Options &options() const { return m_options; }

private:
    Options m_options;
    std::shared_ptr<odbc::Environment> m_environment;
};

} // namespace wd::db
