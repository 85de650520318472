/*
 * Creates sessions that are all handed the same ODBC environment, which is made when the first one
 * is asked for.
 */
#include "platform/db/odbc/odbc_engine.h"

#include "platform/db/odbc/odbc_handles.h"
#include "platform/db/odbc/odbc_session.h"

namespace wd::db {

OdbcEngine::OdbcEngine(Options options) : m_options(std::move(options)) {}

OdbcEngine::~OdbcEngine() = default;

std::unique_ptr<Session> OdbcEngine::createSession()
{
    // If the constructor throws, the pointer stays empty and the next call tries again.
    if (!m_environment)
        m_environment = std::make_shared<odbc::Environment>();
    return std::make_unique<odbc::OdbcSession>(m_environment, m_options);
}

} // namespace wd::db
