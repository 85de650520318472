#pragma once

// The shared state behind the ADO handles. Not for callers.

#include "platform/db/ado/ado_constants.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/connection_text.h"
#include "platform/db/ado/error_collection.h"
#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace wd::ado::detail {

struct RecordsetImpl;

// "Clientes", "[Clientes]", "dbo.Clientes": a table to read whole.
bool isBareTableName(const QString &source);

struct ConnectionImpl {
    QString connectionText;  // as set; may hold a password, so never shown
    QString userArgument;    // from the last Open, so that Open() opens again
    QString passwordArgument;
    ConnectionText parsed;
    std::unique_ptr<wd::db::Session> session;
    int commandTimeout = 30;
    int connectionTimeout = 15;
    bool inTransaction = false;
    bool sessionPooling = false;
    // Which open this is, no two alike in the program's run: a session opened
    // anew may be given the address of the one closed before it.
    quint64 opening = 0;
    // While open with sessionPooling: the pool's key and the engine the session came from.
    QString poolKey;
    std::shared_ptr<wd::db::Engine> poolEngine;
    std::vector<Error> errors;
    std::vector<std::weak_ptr<RecordsetImpl>> recordsets;

    ~ConnectionImpl();
    bool isOpen() const { return session && session->isOpen(); }
    // The open session, or RtError 3709 raised with `source`.
    wd::db::Session &openSession(const QString &source);

    // Statements through the session; a DbError fills Errors and raises the
    // provider's error.
    wd::db::StatementResult execute(const QString &source, const QString &tsql,
                                    std::vector<wd::db::BoundParameter> &params);
    wd::db::StatementResult callProcedure(const QString &source, const QString &name,
                                          std::vector<wd::db::BoundParameter> &params);
    [[noreturn]] void raiseProviderError(const wd::db::DbError &error);
    // What reads a table whole (adCmdTable, adCmdTableDirect). A text that is no
    // bare table name names no table: the provider's 208, and nothing runs.
    QString tableCommand(const QString &name);

    void track(const std::shared_ptr<RecordsetImpl> &recordset);
    void closeRecordsets();
};

// The state behind a handle, for the layer's own helpers.
const ConnectionImpl *implOf(const Connection &conn);

// The columns of a loaded row set, shared with the result that described
// them: a recordset opened again and again copies no names.
class ColumnList {
public:
    void share(std::shared_ptr<const std::vector<wd::db::ColumnInfo>> columns)
    {
        m_columns = std::move(columns);
        m_asciiNames = -1;
    }
    void clear()
    {
        m_columns.reset();
        m_asciiNames = -1;
    }
    // Whether every name is plain ASCII: looked at once, not at every look-up by name.
    bool asciiNames() const;
    const std::vector<wd::db::ColumnInfo> &all() const { return m_columns ? *m_columns : none(); }
    const std::shared_ptr<const std::vector<wd::db::ColumnInfo>> &shared() const { return m_columns; }
    operator const std::vector<wd::db::ColumnInfo> &() const { return all(); }
    size_t size() const { return m_columns ? m_columns->size() : 0; }
    bool empty() const { return size() == 0; }
    const wd::db::ColumnInfo &operator[](size_t i) const { return (*m_columns)[i]; }
    auto begin() const { return all().begin(); }
    auto end() const { return all().end(); }

private:
    static const std::vector<wd::db::ColumnInfo> &none()
    {
        static const std::vector<wd::db::ColumnInfo> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<wd::db::ColumnInfo>> m_columns;
    mutable int m_asciiNames = -1; // unknown until asked
};

// A record's bookkeeping; its values live in RecordsetImpl::cells.
struct RecordRow {
    std::vector<wd::Variant> original; // empty while the values are the ones read
    bool deleted = false;
};

struct RecordsetImpl {
    bool open = false;
    int cursorType = adOpenForwardOnly;
    int lockType = adLockReadOnly;
    QString source;          // as given
    QString commandText;     // what runs on Requery
    bool storedProcedure = false;
    std::vector<wd::db::BoundParameter> params; // bound again on Requery
    std::shared_ptr<ConnectionImpl> connection;

    ColumnList columns;
    QHash<QString, int> indexByName; // lower-cased names, first of equal names; made when first asked
    // Plain ASCII names: (hash of the name in lower case, place), in that
    // order; made when first asked, without a lower-cased copy of any name.
    std::vector<std::pair<quint32, int>> asciiIndex;
    // The values of every record, one after the other (rows.size() x columns.size()):
    // one buffer for a whole load instead of one allocation a record.
    std::vector<wd::Variant> cells;
    std::vector<RecordRow> rows;
    long pos = -1;           // index in rows; -1 before the first, rows.size() after the last
    // A forward-only, read-only recordset holds only its current record and
    // reads the next one from `stream` as it moves; `passed` counts the records
    // left behind (rows is empty once the last one is).
    bool streaming = false;
    std::unique_ptr<wd::db::ResultSet> stream;
    std::vector<wd::Variant> fetched; // the buffer each record is read into
    long passed = 0;

    int editMode = adEditNone;
    std::vector<wd::Variant> addedValues; // the record AddNew began
    long posBeforeAdd = -1;
    std::vector<bool> changed;
    std::vector<qint64> chunkOffset;
    std::vector<bool> appendStarted;

    void requireOpen() const;           // RtError 3704
    void requireUpdatable() const;      // RtError 3251
    bool hasCurrent() const;
    void requireCurrent() const;        // RtError 3021 without a current record
    // The current record's values (requireCurrent first).
    wd::Variant *currentValues();
    // Its values as read, before the edit in progress; Nulls for a new record.
    std::vector<wd::Variant> currentOriginal() const;
    wd::Variant originalOf(long row, size_t column) const;
    // Keeps the values as read before the first change of a record.
    void beginEdit();
    void resetChunks();
    // Sizes changed, chunkOffset and appendStarted to the columns, once a
    // record is edited or read in chunks: most recordsets are only read.
    void sizeEditState();

    // The column of that position or name (without regard to case), for
    // Fields.Item: RtError 3704 when closed, 3265 when there is none.
    int fieldIndex(int index) const;
    int fieldIndex(const QString &name);
    int findField(const QString &name); // -1 for none

    void load(wd::db::StatementResult &result);
    // The stream's next record in place of the current one; false at its end.
    bool readNext();
    void run();                         // runs commandText and loads its first row set
    void clear();
};

// A statement run as a new Command given those parameters runs it: its
// source in the errors and its time-out for the run; a closed connection or
// an empty text raise as Command::Execute raises them.
struct CommandRun {
    ConnectionImpl *connection = nullptr;
    wd::db::StatementResult result;
};
// Run as a new Command runs it: under its 30-second time-out unless another is given.
CommandRun runAsCommand(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                        int timeoutSeconds = 30);

} // namespace wd::ado::detail
