#pragma once

// An ADO Connection. Copies share one connection, as COM references do:
// `Connection c2 = gConnEmpresa;` is the same object.

#include "platform/db/ado/ado_constants.h"
#include "platform/db/ado/error_collection.h"
#include "platform/runtime/date.h"

#include <QString>

#include <memory>
#include <optional>

namespace wd::ado {

class Connection;
namespace detail {
struct ConnectionImpl;
const ConnectionImpl *implOf(const Connection &conn);
}
class Recordset;

class Connection {
public:
    Connection(); // a new, closed connection

    // Opens with the text given, or with the one set before when none is
    // given; a non-empty user or password given here wins over the text's.
    // The password is kept for a later Open() but never shown.
    void Open(const QString &connectionText = {}, const QString &userId = {},
              const QString &password = {}, int options = adOptionUnspecified);
    void Close();
    int State() const; // adStateClosed or adStateOpen

    // The text without its password, whatever was set.
    QString ConnectionString() const;
    void setConnectionString(const QString &text); // RtError 3705 when open
    QString Provider() const;

    // Runs a statement (or, with adCmdTable, reads a table; with adCmdStoredProc,
    // calls a procedure). Returns its first row set as a forward-only, read-only
    // recordset, closed when it returned none or adExecuteNoRecords was given.
    Recordset Execute(const QString &commandText, long *recordsAffected = nullptr,
                      int options = adOptionUnspecified);

    long BeginTrans(); // 1; no nesting
    void CommitTrans();
    void RollbackTrans();
    bool inTransaction() const;

    QString DefaultDatabase() const;
    void setDefaultDatabase(const QString &database); // "Use" on an open connection

    int CommandTimeout() const;
    void setCommandTimeout(int seconds);
    int ConnectionTimeout() const;
    void setConnectionTimeout(int seconds); // RtError 3705 when open

    ado::Errors Errors() const;

    // Whether Close keeps the session in the pool (SessionPool) for the next
    // Open of the same text and credentials, as the provider's pool does: a
    // connection opened and closed per call then costs no new session. Off
    // unless asked; set while closed (RtError 3705 when open).
    bool SessionPooling() const;
    void setSessionPooling(bool pooled);

    // The server's "GetDate()" read without a statement where the engine
    // keeps the clock itself (the embedded one); nothing otherwise or closed.
    std::optional<Date> serverClock() const;

    bool operator==(const Connection &other) const { return d == other.d; }

private:
    friend class Recordset;
    friend class Command;
    friend const detail::ConnectionImpl *detail::implOf(const Connection &conn);
    explicit Connection(std::shared_ptr<detail::ConnectionImpl> impl) : d(std::move(impl)) {}
    std::shared_ptr<detail::ConnectionImpl> d;
};

} // namespace wd::ado
