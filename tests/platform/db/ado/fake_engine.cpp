/*
 * Answers database calls from memory. Each session a FakeEngine creates holds the same FakeServer,
 * so tables, log and counters are shared between connections. FakeSession::execute logs the text,
 * looks for a canned answer under its normalised form, and only then passes it to understood,
 * which matches a few statement shapes and edits the table rows directly. Procedures are found by
 * name and run as C++ functions. Failures leave as DbError, built by fakeError with the native
 * number, HRESULT and SQL state a test can check.
 */
#include "fake_engine.h"

#include <QRegularExpression>

namespace wd::test {

namespace fake_engine {
namespace {

using wd::db::BoundParameter;
using wd::db::ColumnInfo;
using wd::db::DbError;
using wd::db::NativeError;
using wd::db::StatementResult;

// Runs of blanks and line breaks become one space, so "Select  1\n" and "select 1" share an entry.
// Text inside quotes is folded too: statements that differ only in the case of a literal get the
// same canned answer.
QString key(const QString &sql)
{
    return sql.simplified().toLower();
}

// Takes a name of one part: "[a]]b]" becomes "a]b", and a name without brackets is only trimmed.
QString unbracket(QString name)
{
    name = name.trimmed();
    if (name.startsWith(u'[') && name.endsWith(u']'))
        name = name.mid(1, name.size() - 2).replace(QStringLiteral("]]"), QStringLiteral("]"));
    return name;
}

// Holds its own copies of columns and rows, so a statement that changes the table later does not
// alter a result still being read.
class RowsResult : public wd::db::ResultSet {
public:
    RowsResult(std::vector<ColumnInfo> columns, std::vector<std::vector<wd::Variant>> rows, long failAfter = -1)
        : m_columns(std::move(columns)), m_rows(std::move(rows)), m_failAfter(failAfter) {}
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override
    {
        // Tested before the end of the rows, so with two rows a limit of 2 gives both and then
        // fails instead of ending. A limit of 3 is not reached and the read ends normally; -1
        // turns the failure off.
        if (m_failAfter >= 0 && long(m_next) >= m_failAfter)
            throw DbError(fakeError(0, QStringLiteral("Timeout expired"), -2147217871, QStringLiteral("HYT00")));
        if (m_next >= m_rows.size())
            return false;
        row = m_rows[m_next++];
        return true;
    }

private:
    std::vector<ColumnInfo> m_columns;
    std::vector<std::vector<wd::Variant>> m_rows;
    long m_failAfter = -1;
    size_t m_next = 0;
};

StatementResult rowsResult(std::vector<ColumnInfo> columns, std::vector<std::vector<wd::Variant>> rows)
{
    StatementResult r;
    r.resultSets.push_back(std::make_unique<RowsResult>(std::move(columns), std::move(rows)));
    return r;
}

// Adds no result set, which is what sets a write apart from a select that found no rows.
StatementResult countResult(long n)
{
    StatementResult r;
    r.recordsAffected = n;
    return r;
}

// Two Nulls count as equal here, unlike "=" in SQL. Numbers of different types are compared as
// doubles, so Decimal 1 matches integer 1, and whatever is left is compared as text without regard
// to case, so "ana" matches "Ana".
bool sameValue(const wd::Variant &a, const wd::Variant &b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a == b)
        return true;
    if (a.isNumeric() && b.isNumeric())
        return a.toDouble() == b.toDouble();
    return a.toString().compare(b.toString(), Qt::CaseInsensitive) == 0;
}

// Raises error 207 for an unknown name instead of returning -1, because callers use the result as
// an index without a check.
int columnIndex(const FakeTable &t, const QString &name)
{
    for (size_t i = 0; i < t.columns.size(); ++i)
        if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    throw DbError(fakeError(207, QStringLiteral("Invalid column name '%1'.").arg(name), -2147217900, QStringLiteral("42S22")));
}

class FakeSession : public wd::db::Session {
public:
    explicit FakeSession(std::shared_ptr<FakeServer> server) : m_server(std::move(server)) {}

    void open(const wd::db::ConnectionParams &params) override
    {
        FakeServer &s = *m_server;
        // Kept before the checks, so a test can look at the parameters of a refused login as well.
        s.lastOpen = params;
        // Integrated security skips both comparisons. Otherwise user and password must match
        // exactly, including case.
        if (!params.integratedSecurity && (params.userId != s.user || params.password != s.password))
            throw DbError(fakeError(18456, QStringLiteral("Login failed for user '%1'.").arg(params.userId),
                                    -2147217843, QStringLiteral("28000")));
        if (!s.databases.contains(params.database, Qt::CaseInsensitive))
            throw DbError(fakeError(4060,
                                    QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.")
                                        .arg(params.database),
                                    -2147467259, QStringLiteral("42000")));
        m_database = params.database;
        m_open = true;
        // Counted only after login and database have been accepted, so a refused open leaves the
        // count alone.
        ++s.sessionsOpen;
    }
    void close() override
    {
        // The test on m_open keeps a second close, or a close after a failed open, from taking the
        // shared count down again.
        if (m_open)
            --m_server->sessionsOpen;
        m_open = false;
    }
    bool isOpen() const override { return m_open; }

    StatementResult execute(const QString &tsql, std::vector<BoundParameter> &params) override
    {
        FakeServer &s = *m_server;
        // Logged before any answer is chosen, so failing statements appear in the log too, with
        // the parameters as they came in.
        s.log.push_back({tsql, params, false});
        const auto canned = s.canned.constFind(key(tsql));
        // Canned answers come first, so a test can override even a statement that understood would
        // handle.
        if (canned != s.canned.constEnd()) {
            // Errors win over columns and rows. An entry without columns is answered as a count,
            // and rows given without columns are ignored.
            if (!canned->errors.empty())
                throw DbError(canned->errors);
            if (canned->columns.empty())
                return countResult(canned->recordsAffected);
            StatementResult r;
            // Columns and rows are copied out, so the same canned answer serves each time the text
            // is run.
            r.resultSets.push_back(std::make_unique<RowsResult>(canned->columns, canned->rows, canned->failAfterRows));
            r.recordsAffected = canned->recordsAffected;
            return r;
        }
        return understood(tsql, params);
    }

    StatementResult callProcedure(const QString &name, std::vector<BoundParameter> &params) override
    {
        FakeServer &s = *m_server;
        s.log.push_back({name, params, true});
        // The name is looked up unbracketed and in lower case, so a procedure has to be registered
        // under its lower-cased name.
        const auto it = s.procedures.constFind(unbracket(name).toLower());
        if (it == s.procedures.constEnd())
            throw DbError(fakeError(2812, QStringLiteral("Could not find stored procedure '%1'.").arg(name),
                                    -2147217900, QStringLiteral("42000")));
        StatementResult r = it.value()(params);
        // Replaces the logged inputs with the values after the call, output parameters included.
        // This relies on the procedure adding nothing to the log itself, since back() must still
        // be its own entry. If it throws, the inputs stay logged.
        s.log.back().params = params;
        return r;
    }

    void beginTransaction() override
    {
        // Copies all the tables of the shared server, not just those this session touches.
        m_snapshot = m_server->tables;
        m_inTransaction = true;
        ++m_server->begun;
    }
    void commitTransaction() override
    {
        m_inTransaction = false;
        ++m_server->committed;
    }
    void rollbackTransaction() override
    {
        // Puts back all tables, so writes other sessions made since beginTransaction are undone as
        // well. Each table's nextIdentity goes back with it, but log, counters and lastIdentity do
        // not. It needs an earlier beginTransaction, as the snapshot starts out empty.
        m_server->tables = m_snapshot;
        m_inTransaction = false;
        ++m_server->rolledBack;
    }
    bool inTransaction() const override { return m_inTransaction; }
    QString currentDatabase() const override { return m_database; }
    void setCommandTimeout(int seconds) override { m_server->commandTimeout = seconds; }

private:
    FakeTable &tableOrFail(const QString &name)
    {
        const auto it = m_server->tables.find(unbracket(name).toLower());
        if (it == m_server->tables.end())
            throw DbError(fakeError(208, QStringLiteral("Invalid object name '%1'.").arg(unbracket(name)),
                                    -2147217865, QStringLiteral("42S02")));
        // A reference into the server's map, so what the callers change is seen by all sessions.
        return it->second;
    }

    // "[a] = ? AND [b] IS NULL": the rows that match.
    std::vector<size_t> matching(FakeTable &t, const QString &where, const std::vector<BoundParameter> &params,
                                 size_t &next)
    {
        struct Term { int column; bool isNull; wd::Variant value; };
        std::vector<Term> terms;
        for (const QString &part : where.split(QStringLiteral(" AND "))) {
            static const QRegularExpression eq(QStringLiteral(R"(^\s*(\[.*\])\s*=\s*\?\s*$)"));
            static const QRegularExpression isNull(QStringLiteral(R"(^\s*(\[.*\])\s+IS NULL\s*$)"));
            // next runs on from the caller's count of markers. For "UPDATE T SET [Nome] = ? WHERE
            // [ID] = ? AND [Obs] IS NULL" the SET took parameter 0, so [ID] takes parameter 1 and
            // the IS NULL term takes none. With too few parameters, at() throws std::out_of_range.
            if (const auto m = eq.match(part); m.hasMatch())
                terms.push_back({columnIndex(t, unbracket(m.captured(1))), false, params.at(next++).value});
            else if (const auto n = isNull.match(part); n.hasMatch())
                terms.push_back({columnIndex(t, unbracket(n.captured(1))), true, {}});
            else
                throw DbError(fakeError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(part), -2147217900,
                                        QStringLiteral("42000")));
        }
        std::vector<size_t> found;
        for (size_t r = 0; r < t.rows.size(); ++r) {
            bool all = true;
            for (const Term &term : terms) {
                const wd::Variant &v = t.rows[r][size_t(term.column)];
                // A "= ?" term bound to Null finds Null cells, because sameValue treats two Nulls
                // as equal.
                if (term.isNull ? !v.isNull() : !sameValue(v, term.value))
                    all = false;
            }
            if (all)
                found.push_back(r);
        }
        return found;
    }

    // Tries the shapes one after another. The INSERT and UPDATE patterns, and DELETE with WHERE,
    // have no case option and need this exact spelling and spacing, while the other patterns
    // ignore case. Table names are matched by \S+, so a name with a blank in it is not recognised.
    StatementResult understood(const QString &tsql, const std::vector<BoundParameter> &params)
    {
        FakeServer &s = *m_server;
        static const QRegularExpression selectAll(QStringLiteral(R"(^\s*select\s+\*\s+from\s+(\S+)\s*$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression identity(QStringLiteral(R"(^\s*select\s+@@identity\s*$)"),
                                                 QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression insert(QStringLiteral(R"(^INSERT INTO (\S+) \((.*)\) VALUES \((.*)\)$)"));
        static const QRegularExpression insertDefault(QStringLiteral(R"(^INSERT INTO (\S+) DEFAULT VALUES$)"));
        static const QRegularExpression update(QStringLiteral(R"(^UPDATE (\S+) SET (.*) WHERE (.*)$)"));
        static const QRegularExpression remove(QStringLiteral(R"(^DELETE FROM (\S+) WHERE (.*)$)"));
        static const QRegularExpression removeAll(QStringLiteral(R"(^\s*delete\s+from\s+(\S+)\s*$)"),
                                                  QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression use(QStringLiteral(R"(^\s*use\s+(.+?)\s*$)"),
                                            QRegularExpression::CaseInsensitiveOption);

        if (const auto m = selectAll.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            return rowsResult(t.columns, t.rows);
        }
        if (identity.match(tsql).hasMatch()) {
            wd::db::ColumnInfo c = fakeColumn(QString(), wd::db::AdoType::Numeric, 19);
            c.precision = 38;
            // Null until some table with an identity column has had a row inserted.
            return rowsResult({c}, {{s.identityIsNull ? wd::Variant::null()
                                                      : wd::Variant(wd::Decimal::fromInt(s.lastIdentity))}});
        }
        if (const auto m = insertDefault.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            insertRow(t, {}, {});
            return countResult(1);
        }
        if (const auto m = insert.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            std::vector<int> cols;
            // Only the column list is read from the text; the values come from the parameters in
            // the same order. There must be at least as many parameters as columns, since
            // insertRow does not check.
            for (const QString &name : m.captured(2).split(QStringLiteral(", ")))
                cols.push_back(columnIndex(t, unbracket(name)));
            std::vector<wd::Variant> values;
            for (const BoundParameter &p : params)
                values.push_back(p.value);
            insertRow(t, cols, values);
            return countResult(1);
        }
        if (const auto m = update.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            std::vector<std::pair<int, wd::Variant>> sets;
            size_t next = 0;
            // All the columns are looked up before a row is touched, so an unknown name fails with
            // the table unchanged.
            for (const QString &set : m.captured(2).split(QStringLiteral(", "))) {
                const QString column = set.section(QStringLiteral(" = "), 0, 0);
                sets.emplace_back(columnIndex(t, unbracket(column)), params.at(next++).value);
            }
            // The rows are chosen before the first write, so setting a column that the WHERE also
            // tests cannot change which rows are updated.
            const std::vector<size_t> rows = matching(t, m.captured(3), params, next);
            for (size_t r : rows)
                for (const auto &[c, v] : sets)
                    t.rows[r][size_t(c)] = v;
            return countResult(long(rows.size()));
        }
        if (const auto m = remove.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            size_t next = 0;
            const std::vector<size_t> rows = matching(t, m.captured(2), params, next);
            // Erased from the last to the first. With rows 0 and 2 found, erasing 0 first would
            // move row 2 to position 1 and the wrong row would go.
            for (auto it = rows.rbegin(); it != rows.rend(); ++it)
                t.rows.erase(t.rows.begin() + long(*it));
            return countResult(long(rows.size()));
        }
        if (const auto m = removeAll.match(tsql); m.hasMatch()) {
            FakeTable &t = tableOrFail(m.captured(1));
            // Taken before clear(), which would leave nothing to count.
            const long n = long(t.rows.size());
            t.rows.clear();
            return countResult(n);
        }
        if (const auto m = use.match(tsql); m.hasMatch()) {
            const QString db = unbracket(m.captured(1));
            if (!s.databases.contains(db, Qt::CaseInsensitive))
                throw DbError(fakeError(911, QStringLiteral("Could not locate entry in sysdatabases for database '%1'.").arg(db),
                                        -2147217865, QStringLiteral("42000")));
            // Changes this session only; other sessions on the same server stay where they are.
            m_database = db;
            return countResult(-1);
        }
        throw DbError(fakeError(102, QStringLiteral("Incorrect syntax near '%1'.").arg(tsql.section(u' ', 0, 0)),
                                -2147217900, QStringLiteral("42000")));
    }

    // Columns not named become Null. An identity column takes the table's next number even when a
    // value was given for it, and that number is what SELECT @@IDENTITY then reports. A table
    // without an identity column leaves the last number as it was.
    void insertRow(FakeTable &t, const std::vector<int> &cols, const std::vector<wd::Variant> &values)
    {
        std::vector<wd::Variant> row(t.columns.size(), wd::Variant::null());
        for (size_t i = 0; i < cols.size(); ++i)
            row[size_t(cols[i])] = values[i];
        for (size_t c = 0; c < t.columns.size(); ++c) {
            if (t.columns[c].isIdentity) {
                m_server->lastIdentity = t.nextIdentity++;
                m_server->identityIsNull = false;
                row[c] = wd::Variant(wd::Decimal::fromInt(m_server->lastIdentity));
            }
        }
        t.rows.push_back(std::move(row));
    }

    std::shared_ptr<FakeServer> m_server;
    std::map<QString, FakeTable> m_snapshot;
    QString m_database;
    bool m_open = false;
    bool m_inTransaction = false;
};

} // namespace
} // namespace fake_engine

void FakeServer::addTable(const QString &name, std::vector<wd::db::ColumnInfo> columns,
                          std::vector<std::vector<wd::Variant>> rows)
{
    FakeTable t;
    for (auto &c : columns)
        if (c.baseTable.isEmpty())
            c.baseTable = name;
    t.columns = std::move(columns);
    t.rows = std::move(rows);
    // Assumes the given rows are numbered from 1 without gaps: three rows make the next identity
    // 4.
    t.nextIdentity = qint64(t.rows.size()) + 1;
    // A table already there under the same name, whatever its case, is replaced.
    tables[name.toLower()] = std::move(t);
}

FakeTable &FakeServer::table(const QString &name)
{
    // Throws std::out_of_range for a table that was not added.
    return tables.at(name.toLower());
}

void FakeServer::can(const QString &sql, FakeCanned result)
{
    // A later answer for the same text replaces the earlier one, whether it came from can or fail.
    canned.insert(fake_engine::key(sql), std::move(result));
}

void FakeServer::fail(const QString &sql, wd::db::NativeError error)
{
    FakeCanned c;
    c.errors.push_back(std::move(error));
    canned.insert(fake_engine::key(sql), std::move(c));
}

// Gives the text of each log entry in order; a procedure call appears as its bare name.
QStringList FakeServer::statements() const
{
    QStringList texts;
    for (const FakeStatement &s : log)
        texts << s.sql;
    return texts;
}

std::unique_ptr<wd::db::Session> FakeEngine::createSession()
{
    // The server is handed on by shared pointer, so it stays alive as long as a session uses it,
    // even after the engine is gone.
    return std::make_unique<fake_engine::FakeSession>(m_server);
}

// An identity column is described as the key and as fixed, without the updatable or nullable
// flags. Other columns get both of those flags and are not keys.
wd::db::ColumnInfo fakeColumn(const QString &name, wd::db::AdoType type, int size, const QString &table, bool identity)
{
    wd::db::ColumnInfo c;
    c.name = name;
    c.type = type;
    c.definedSize = size;
    c.baseTable = table;
    c.baseColumn = name;
    c.isIdentity = identity;
    c.isKey = identity;
    if (identity) {
        c.attributes = wd::db::fieldattr::Fixed;
        c.precision = 18;
    } else {
        c.attributes = wd::db::fieldattr::Updatable | wd::db::fieldattr::IsNullable | wd::db::fieldattr::MayBeNull;
    }
    return c;
}

wd::db::NativeError fakeError(long native, const QString &text, long hresult, const QString &state)
{
    wd::db::NativeError e;
    e.nativeError = native;
    e.description = text;
    e.hresult = hresult;
    e.sqlState = state;
    return e;
}

} // namespace wd::test
