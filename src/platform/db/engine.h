#pragma once

// The boundary between the ADO-shaped objects (Connection, Recordset, Command)
// and the engines that run T-SQL: the embedded one (SQLite under the T-SQL
// layer) and the ODBC one (a real SQL Server). The ADO objects build every
// statement they need (including AddNew/Update/Delete on a recordset) as
// T-SQL text with bound parameters and hand it to a Session.

#include "platform/db/ado_types.h"
#include "platform/runtime/date.h"
#include "platform/runtime/variant.h"

#include <QString>
#include <QStringList>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace wd::db {

// What a result column is, as the provider reports it.
struct ColumnInfo {
    QString name;
    AdoType type = AdoType::VarChar;
    int definedSize = 0;     // characters for texts, bytes otherwise
    int precision = 0;
    int numericScale = 0;
    int attributes = 0;      // fieldattr bits; the identity column is exactly Fixed
    QString baseTable;       // empty for computed columns
    QString baseColumn;
    bool isIdentity = false;
    bool isKey = false;      // part of the base table's primary key or identity
};

// One native error as the server reports it; an engine throws DbError with
// one or more of them, the ADO layer fills Connection::Errors from them.
struct NativeError {
    long nativeError = 0;    // SQL Server's number: 208, 207, 2627, 8152, 18456...
    QString sqlState;        // "42S02", "23000"...
    QString description;     // SQL Server's text
    long hresult = 0;        // the number ADO raises: -2147217865...
    int line = 0;            // the line of its batch the server names, from 1 (0: not known)
};

class DbError : public std::exception {
public:
    explicit DbError(std::vector<NativeError> errors);
    explicit DbError(NativeError error);
    const std::vector<NativeError> &errors() const noexcept { return m_errors; }
    const NativeError &first() const { return m_errors.front(); }
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::vector<NativeError> m_errors;
    std::string m_what;
};

enum class ParameterDirection : int { Unknown = 0, Input = 1, Output = 2, InputOutput = 3, ReturnValue = 4 };

// A parameter bound by position ("?" in a text command, or the procedure's
// parameters in order for a stored procedure call).
struct BoundParameter {
    QString name;            // "@Existencia"; may be empty for text commands
    AdoType type = AdoType::VarWChar;
    ParameterDirection direction = ParameterDirection::Input;
    int size = 0;
    int precision = 0;
    int numericScale = 0;
    wd::Variant value;       // in: the value; out: the engine writes it back
};

// One result of a statement batch: a row set, or a count of records affected.
class ResultSet {
public:
    virtual ~ResultSet() = default;
    virtual const std::vector<ColumnInfo> &columns() const = 0;
    // The same columns for a caller to keep: an engine that keeps its
    // descriptions with its statements hands them out without a copy.
    virtual std::shared_ptr<const std::vector<ColumnInfo>> sharedColumns() const
    {
        return std::make_shared<const std::vector<ColumnInfo>>(columns());
    }
    // Fills the next row; false at the end. Values follow ColumnInfo types:
    // money Currency, numeric Decimal, datetime Date, bit Boolean, NULL Null.
    virtual bool fetch(std::vector<wd::Variant> &row) = 0;
    // Fills the next row as fetch does and lets the rest go unread: for a
    // caller that wants that one row only. The set gives no rows after it.
    virtual bool fetchOnly(std::vector<wd::Variant> &row) { return fetch(row); }
    // Appends the next row's values, one a column, to `cells`; false at the
    // end, `cells` as it was. For a caller keeping every row in one buffer;
    // `spare` is room an engine may read a row into first.
    virtual bool fetchAppend(std::vector<wd::Variant> &cells, std::vector<wd::Variant> &spare)
    {
        if (!fetch(spare))
            return false;
        spare.resize(columns().size());
        cells.insert(cells.end(), std::make_move_iterator(spare.begin()), std::make_move_iterator(spare.end()));
        return true;
    }
    // True when the rows are read from the server as they are fetched (a caller
    // that only moves forward then need not keep them); false when they are all
    // in memory already, and any failure reading them has been raised.
    virtual bool readsAsFetched() const { return false; }
};

struct StatementResult {
    // Row sets in the order the batch produced them (may be empty).
    std::vector<std::unique_ptr<ResultSet>> resultSets;
    // Sum of rows affected by INSERT/UPDATE/DELETE of the batch; -1 when none ran.
    long recordsAffected = -1;
};

struct ConnectionParams {
    QString server;          // Data Source
    QString database;        // Initial Catalog
    QString userId;
    QString password;        // never logged
    bool integratedSecurity = false;
    int connectionTimeout = 15;
    QString applicationName;
};

// One physical connection to a server.
class Session {
public:
    virtual ~Session() = default;
    virtual void open(const ConnectionParams &params) = 0; // DbError on failure
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    virtual StatementResult execute(const QString &tsql, std::vector<BoundParameter> &params) = 0;
    // Stored procedure by name; the parameters are bound by position, a
    // ReturnValue parameter first when present. Output values are written back.
    virtual StatementResult callProcedure(const QString &name, std::vector<BoundParameter> &params) = 0;

    virtual void beginTransaction() = 0;
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;
    virtual bool inTransaction() const = 0;

    virtual QString currentDatabase() const = 0;
    virtual void setCommandTimeout(int seconds) = 0; // 0 = wait without end

    // For a pool of idle sessions: puts the session back as a fresh open one
    // would stand (its temporary tables dropped, its settings the defaults) and
    // says whether it can serve the next open of the same connection (a
    // transaction left open is rolled back). False when it cannot (on another
    // database, ended): it is then closed instead.
    virtual bool resetForReuse() { return false; }
    // Takes an idle session back for an open with `params` (those it was
    // opened with): the login checked again as at connect time, and the
    // database still the one it reached. False when it cannot serve: it is
    // then closed and a new session opened, which meets the same refusal.
    virtual bool reuse(const ConnectionParams &params)
    {
        (void)params;
        return false;
    }

    // What "GetDate()" gives now, when the engine reads its clock without a
    // statement (the embedded one keeps it); nothing otherwise.
    virtual std::optional<wd::Date> clockNow() const { return std::nullopt; }
};

// Creates the session for a connection text's provider and server.
class Engine {
public:
    virtual ~Engine() = default;
    virtual std::unique_ptr<Session> createSession() = 0;
};

// The position of a column by name without regard to case, -1 when absent.
int columnIndex(const std::vector<ColumnInfo> &columns, const QString &name);

} // namespace wd::db
