#pragma once

#include "platform/db/engine.h"

#include <QDateTime>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace wd::db {

namespace embedded {
struct EngineState;
}

// A native stored procedure of the embedded server: parameters bound by
// position as the caller gave them (a ReturnValue first when present); it
// writes output values back and may run statements on the calling session.
struct ProcedureCall {
    Session &session;
    std::vector<BoundParameter> &parameters;
};
using NativeProcedure = std::function<StatementResult(ProcedureCall &call)>;

// A trigger the suite keeps in its company databases outside the program,
// stood in for natively: after an insert into `table`, a new row whose
// `column` is NULL or empty gets the text `value`. It is there on every
// database of the engine whose table has that column.
struct NativeStampTrigger {
    QString name;
    QString table;
    QString column;
    QString value;
};

// A job of the server's agent, started by msdb's sp_start_job: it runs on
// the caller's thread before sp_start_job returns.
using NativeAgentJob = std::function<void()>;

// Checks a login before a session opens; throws DbError (18456) to refuse it.
using LoginValidator = std::function<void(const ConnectionParams &params)>;

// The embedded engine: SQLite files under the T-SQL layer. A server is a
// folder and each of its databases one file "<database>.sqlite" in it.
// A server's folder is the one given for its name, else
// $WD_EMBEDDED_SERVER_ROOT/<server name>.
class EmbeddedEngine : public Engine {
public:
    // The form of what the engine writes into a database file: the catalogue's
    // layout and how each type's values are stored (money and decimals as
    // numbers, dates as texts...). Raised with any change to either, so that
    // files made before (the tests' ready-made companies) are made again.
    static constexpr int storageFormat = 3;

    EmbeddedEngine();
    // Server name (without regard to case) -> folder.
    explicit EmbeddedEngine(const QHash<QString, QString> &serverFolders);
    ~EmbeddedEngine() override;

    std::unique_ptr<Session> createSession() override;

    void setServerFolder(const QString &server, const QString &folder);
    QString serverFolder(const QString &server) const; // empty when the server is unknown
    // An empty database; false when the server is unknown or the database exists.
    bool createDatabase(const QString &server, const QString &database);

    // The server's clock (GETDATE()); the machine's by default.
    void setClock(std::function<QDateTime()> clock);
    QDateTime now() const;

    // Procedures by name without regard to case ("MeteNoMovPro").
    void registerProcedure(const QString &name, NativeProcedure procedure);
    // Stamp triggers by name without regard to case ("Trg_Versao_MovCliente").
    void registerStampTrigger(NativeStampTrigger trigger);
    // Agent jobs of one server by name without regard to case; an empty job
    // removes the name. No job exists until one is registered.
    void registerAgentJob(const QString &server, const QString &jobName, NativeAgentJob job);
    // Accepts every login until one is set.
    void setLoginValidator(LoginValidator validator);

private:
    std::shared_ptr<embedded::EngineState> m_state;
};

} // namespace wd::db
