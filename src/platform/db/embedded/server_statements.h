#pragma once

// The statements and system procedures an embedded server answers itself,
// from its server model, before (or instead of) the T-SQL translation: logins,
// databases, CHECKPOINT, the system procedures, and the catalogue views
// (sysdatabases, syslogins, sysfiles, sysobjects) made into tables of the
// connection's temporary schema just before a batch reads them.

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_lexer.h"

#include <QString>

#include <functional>
#include <vector>

namespace wd::db::server {
class ServerFolder;
}

namespace wd::db::embedded {

struct ServerContext {
    server::ServerFolder &server;
    Database &db;
    QString login;       // the session's login: administrative statements need sysadmin
    qint64 connection = 0;
    int commandTimeout = 30; // seconds; how long a statement may wait for others
    // Runs the server's agent job of that name (msdb's sp_start_job); throws
    // error 14262 for a name the server has no job of.
    std::function<void(const QString &jobName)> startAgentJob = {};
    // The batch's bound values: a "?" argument of a system procedure takes the next.
    const std::vector<BoundParameter> *parameters = nullptr;
    size_t nextParameter = 0;
};

struct ProcedureArgument {
    QString name;        // "@loginame", or empty when given by position
    wd::Variant value;
};

bool isSystemProcedure(const QString &name);
// The catalogue procedures (sp_tables, sp_columns, sp_helpindex) read only the
// database, so a folder without a server's master answers them too.
bool isCatalogueProcedure(const QString &name);
StatementResult runCatalogueProcedure(Database &db, const QString &name, const std::vector<ProcedureArgument> &args);

// Runs a system procedure ("sp_helplogins", "xp_msver", "sp_tables"...).
StatementResult runSystemProcedure(ServerContext &context, const QString &name, const std::vector<ProcedureArgument> &args);

// Runs the server statement that starts at tokens[pos]: CREATE LOGIN, DROP LOGIN,
// CREATE DATABASE, ALTER DATABASE ... SET, CHECKPOINT, or a system procedure
// written as text. False (pos unchanged) when the statement is not one of them.
bool runServerStatement(ServerContext &context, const std::vector<tsql::Token> &tokens, size_t &pos,
                        StatementResult &result);

// Whether a statement that runServerStatement answers starts at tokens[pos],
// written as it may be after another statement of the batch (a system
// procedure then needs EXEC). Runs nothing.
bool startsServerStatement(const std::vector<tsql::Token> &tokens, size_t pos);

// Fills the catalogue views the batch's tokens name, unqualified (the current
// database's) or as "master..sysdatabases", "tempdb..sysobjects".
// False when the batch names none.
bool refreshCatalogueViews(ServerContext &context, const std::vector<tsql::Token> &tokens);

// The catalogue views' names (lower case).
bool isCatalogueView(const QString &name);

} // namespace wd::db::embedded
