#pragma once

// One physical ODBC connection. Statements run one at a time and their
// results are read in full before execute() returns.

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_handles.h"
#include "platform/db/odbc/odbc_options.h"

#include <memory>

namespace wd::db::odbc {

class OdbcSession : public Session {
public:
    OdbcSession(std::shared_ptr<Environment> environment, OdbcOptions options);
    ~OdbcSession() override;

    void open(const ConnectionParams &params) override;
    void close() override;
    bool isOpen() const override { return m_connected; }

    StatementResult execute(const QString &tsql, std::vector<BoundParameter> &params) override;
    StatementResult callProcedure(const QString &name, std::vector<BoundParameter> &params) override;

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const override { return m_inTransaction; }

    QString currentDatabase() const override;
    void setCommandTimeout(int seconds) override;

private:
    StatementResult run(const QString &text, std::vector<BoundParameter> &params);
    OdbcDialect::Runner driverRunner();
    void requireOpen() const;
    void setAutocommit(bool on);
    void endTransaction(SQLSMALLINT completion);

    std::shared_ptr<Environment> m_environment; // outlives the connection
    OdbcOptions m_options;
    Handle m_dbc;
    bool m_connected = false;
    bool m_inTransaction = false;
    int m_commandTimeout = 30; // ADO's default
    QString m_database;
    std::unique_ptr<OdbcDialect> m_dialect; // of this connection, while it is open
};

} // namespace wd::db::odbc
