#include "platform/db/odbc/sqlite_tsql_dialect.h"

#include "platform/db/tsql/sqlite_text.h"

#include "platform/db/embedded/embedded_result.h"
#include "platform/db/sql_quote.h"
#include "platform/db/tsql/tsql_decimal.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/runtime/int128.h"
#include "platform/db/tsql/tsql_native_ddl.h"
#include "platform/db/tsql/tsql_translator.h"

#include <QHash>

#include <cmath>
#include <optional>

namespace wd::db {

namespace sqlite_tsql_dialect {
namespace {

using tsql::TranslatedStatement;

// The translator numbers its markers ("?3"); the driver binds "?" in order.
// Each "?n" becomes "?" with the n-th parameter of the batch, in the order met.
QString bindInOrder(const QString &sql, const std::vector<BoundParameter> &all, std::vector<BoundParameter> &used)
{
    QString out;
    out.reserve(sql.size());
    QChar quote;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            out += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
            out += c;
            continue;
        }
        if (c != QLatin1Char('?')) {
            out += c;
            continue;
        }
        qsizetype end = i + 1;
        while (end < sql.size() && sql.at(end).isDigit())
            ++end;
        const qsizetype index = end > i + 1 ? sql.mid(i + 1, end - i - 1).toLongLong() - 1 : qsizetype(used.size());
        if (index < 0 || size_t(index) >= all.size())
            throw tsql::errors::make(0, QStringLiteral("07002"), -2147217904,
                                     QStringLiteral("No value given for one or more required parameters."));
        used.push_back(all[size_t(index)]);
        out += QLatin1Char('?');
        i = end - 1;
    }
    return out;
}

using sqlite_text::numberText;

// A numeric value as its column keeps it (a count of 10^-scale, or a wide
// key) -> the column's Decimal; nullopt for a value in another form.
std::optional<wd::Variant> storedDecimal(const wd::Variant &v, const tsql::SqlType &type)
{
    using Type = wd::Variant::Type;
    // The driver gives a count as an integer, or as its text (it knows no
    // type of the column's declared name); a key as its text.
    std::optional<__int128> scaled;
    if (v.type() == Type::String) {
        scaled = tsql::decimal::fromWideKey(v.toString()); // 39 digits: never a 64-bit count
        bool integer = false;
        const qint64 count = v.toString().toLongLong(&integer);
        if (!scaled && integer)
            scaled = count;
    } else if (v.type() == Type::Decimal) {
        if (v.toDecimal().scale() == 0)
            scaled = v.toDecimal().mantissa();
    } else if (v.type() != Type::Double && v.type() != Type::Single) {
        scaled = v.toDecimal().mantissa();
    }
    if (!scaled)
        return std::nullopt;
    constexpr __int128 decimalLimit = __int128(1) << 96;
    if (type.scale <= 28 && *scaled < decimalLimit && *scaled > -decimalLimit)
        return wd::Variant(wd::Decimal(*scaled, type.scale));
    return wd::Variant(wd::i128::toDecimalText(*scaled, type.scale, wd::i128::KeepTrailingZeros));
}

// A value as the driver read it (by SQLite's storage) -> the column's type.
// `stored`: a numeric given as its column keeps it.
wd::Variant asType(const wd::Variant &v, const tsql::SqlType &type, bool stored)
{
    using Type = wd::Variant::Type;
    if (v.isNull() || v.isEmpty())
        return wd::Variant::null();
    if (stored) {
        if (auto d = storedDecimal(v, type))
            return *d;
    }
    const bool isDouble = v.type() == Type::Double || v.type() == Type::Single;
    const bool isText = v.type() == Type::String;
    switch (type.kind()) {
    case tsql::ValueKind::Text:
        return wd::Variant(isDouble ? numberText(v.toDouble()) : v.toString());
    case tsql::ValueKind::Integer:
        if (isText)
            return v;
        if (type.name == QLatin1String("smallint"))
            return wd::Variant::fromInteger(qint16(v.toLong()));
        if (type.name == QLatin1String("tinyint"))
            return wd::Variant::fromByte(quint8(v.toLong()));
        if (type.name == QLatin1String("bigint"))
            return wd::Variant(qint64(v.toDouble()));
        return wd::Variant(int(v.toLong()));
    case tsql::ValueKind::Bit:
        return wd::Variant(v.toLong() != 0);
    case tsql::ValueKind::Money:
        // Money columns keep ten-thousandths (an integer); a double is a value in units.
        if (isDouble)
            return wd::Variant(wd::Currency::fromScaled(std::llround(v.toDouble() * 10000.0)));
        if (isText) {
            bool integer = false;
            const qint64 scaled = v.toString().toLongLong(&integer);
            if (integer)
                return wd::Variant(wd::Currency::fromScaled(scaled));
            if (auto c = wd::Currency::parse(v.toString()))
                return wd::Variant(*c);
            return v;
        }
        // An integer is money's count of ten-thousandths, as the column keeps it.
        return wd::Variant(wd::Currency::fromScaled(v.toDecimal().toInt64()));
    case tsql::ValueKind::Numeric: {
        const QString text = isDouble ? QString::number(v.toDouble(), 'f', std::min(type.scale, 15)) : v.toString();
        if (auto d = wd::Decimal::parse(text))
            return wd::Variant(d->rescaled(type.scale));
        return v;
    }
    case tsql::ValueKind::Float:
        return isText ? v : wd::Variant(v.toDouble());
    case tsql::ValueKind::Real:
        return isText ? v : wd::Variant::fromSingle(float(v.toDouble()));
    case tsql::ValueKind::DateTime:
        if (isText) {
            if (auto d = wd::Date::parseIso(v.toString()))
                return wd::Variant(*d);
        }
        return v;
    case tsql::ValueKind::Binary:
        return v.type() == Type::Bytes ? v : wd::Variant(v.toString().toUtf8());
    default:
        return v;
    }
}

// A driver's rows with the columns the catalogue describes.
class TypedResultSet : public ResultSet {
public:
    TypedResultSet(std::unique_ptr<ResultSet> rows, std::vector<ColumnInfo> columns, std::vector<tsql::SqlType> types,
                   std::vector<bool> stored)
        : m_rows(std::move(rows)), m_columns(std::move(columns)), m_types(std::move(types)), m_stored(std::move(stored))
    {
    }
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override
    {
        if (!m_rows->fetch(row))
            return false;
        for (size_t i = 0; i < row.size() && i < m_types.size(); ++i)
            if (m_types[i].isValid())
                row[i] = asType(row[i], m_types[i], m_stored[i]);
        return true;
    }

private:
    std::unique_ptr<ResultSet> m_rows;
    std::vector<ColumnInfo> m_columns;
    std::vector<tsql::SqlType> m_types; // invalid: the driver's value as it is
    std::vector<bool> m_stored;         // a numeric as its column keeps it
};

class Dialect : public OdbcDialect, private tsql::Schema {
public:
    void opened(const Runner &run, Session &session) override
    {
        Scope scope(*this, run, session);
        std::vector<BoundParameter> none;
        run(tsql::catalogueCreateSql(QStringLiteral("main")), none);
    }

    StatementResult execute(const QString &batch, std::vector<BoundParameter> &params, const Runner &run,
                            Session &session) override
    {
        Scope scope(*this, run, session);
        checkSchemaVersion();
        tsql::BatchTranslator translator(batch, *this);
        StatementResult result;
        TranslatedStatement st;
        while (translator.next(st))
            runStatement(st, params, result);
        return result;
    }

private:
    struct Scope {
        Scope(Dialect &d, const Runner &run, Session &session) : dialect(d)
        {
            d.m_run = &run;
            d.m_session = &session;
        }
        ~Scope()
        {
            dialect.m_run = nullptr;
            dialect.m_session = nullptr;
        }
        Dialect &dialect;
    };

    // The native DDL steps' statements, through the driver.
    class DriverRunner : public tsql::SqlRunner {
    public:
        explicit DriverRunner(Dialect &d) : m_d(d) {}
        void exec(const QString &sql) override { m_d.run(sql, {}); }
        std::vector<QStringList> rows(const QString &sql) override
        {
            std::vector<QStringList> out;
            for (const std::vector<wd::Variant> &r : m_d.rows(sql)) {
                QStringList row;
                for (const wd::Variant &v : r)
                    row << (v.isNull() || v.isEmpty() ? QString()
                                                      : v.type() == wd::Variant::Type::Double ? numberText(v.toDouble())
                                                                                              : v.toString());
                out.push_back(row);
            }
            return out;
        }

    private:
        Dialect &m_d;
    };

    StatementResult run(const QString &sql, const std::vector<BoundParameter> &params)
    {
        std::vector<BoundParameter> used;
        const QString text = bindInOrder(sql, params, used);
        return (*m_run)(text, used);
    }

    std::vector<std::vector<wd::Variant>> rows(const QString &sql)
    {
        StatementResult r = run(sql, {});
        std::vector<std::vector<wd::Variant>> all;
        std::vector<wd::Variant> row;
        if (!r.resultSets.empty())
            while (r.resultSets.front()->fetch(row))
                all.push_back(row);
        return all;
    }

    void checkSchemaVersion()
    {
        const auto version = rows(QStringLiteral("PRAGMA schema_version"));
        const qint64 now = version.empty() || version.front().empty() ? -1 : version.front().front().toDouble();
        if (now != m_schemaVersion) {
            m_tables.clear();
            m_loaded = false;
            m_schemaVersion = now;
        }
    }

    void runStatement(const TranslatedStatement &st, std::vector<BoundParameter> &params, StatementResult &result)
    {
        using Kind = TranslatedStatement::Kind;
        switch (st.kind) {
        case Kind::Query: {
            for (qsizetype i = 0; i + 1 < st.sql.size(); ++i)
                run(st.sql.at(i), params);
            StatementResult r = run(st.sql.last(), params);
            for (auto &rs : r.resultSets)
                result.resultSets.push_back(typed(std::move(rs), st.columns));
            return;
        }
        case Kind::Insert:
        case Kind::Update:
        case Kind::Delete: {
            qint64 changed = 0;
            for (const QString &sql : st.sql)
                changed += qMax<long>(run(sql, params).recordsAffected, 0);
            // @@ROWCOUNT and @@IDENTITY for the layer's functions in the driver's connection.
            const bool identity = st.kind == Kind::Insert && st.targetHasIdentity && changed > 0;
            run(QStringLiteral("SELECT tsql_note_write(%1, %2)")
                    .arg(changed)
                    .arg(identity ? QStringLiteral("last_insert_rowid()") : QStringLiteral("NULL")),
                {});
            result.recordsAffected = qMax<long>(result.recordsAffected, 0) + long(changed);
            return;
        }
        case Kind::Schema: {
            // The statement and its catalogue rows stand or fall together.
            run(QStringLiteral("SAVEPOINT wd_schema"), {});
            try {
                if (st.rebuild) {
                    DriverRunner runner(*this);
                    tsql::rebuildTable(runner, st);
                }
                for (const QString &sql : st.sql)
                    run(sql, params);
                run(QStringLiteral("RELEASE wd_schema"), {});
            } catch (...) {
                try {
                    run(QStringLiteral("ROLLBACK TO wd_schema"), {});
                    run(QStringLiteral("RELEASE wd_schema"), {});
                } catch (const DbError &) {
                }
                m_tables.clear();
                m_loaded = false;
                throw;
            }
            m_tables.clear();
            m_loaded = false;
            return;
        }
        case Kind::Use:
            if (st.database.compare(m_session->currentDatabase(), Qt::CaseInsensitive) != 0)
                throw tsql::errors::notSupported(QStringLiteral("USE of another database on this driver"));
            return;
        case Kind::Session:
        case Kind::Isolation: // the driver's transactions are its own
            return;
        case Kind::Shrink:
            if (m_session->inTransaction())
                throw tsql::errors::notSupported(QStringLiteral("DBCC SHRINKDATABASE inside a transaction"));
            run(QStringLiteral("VACUUM"), {});
            return;
        case Kind::Trigger: {
            DriverRunner runner(*this);
            tsql::switchTrigger(runner, st);
            return;
        }
        case Kind::Begin:
            m_session->beginTransaction();
            return;
        case Kind::Commit:
            m_session->commitTransaction();
            return;
        case Kind::Rollback:
            m_session->rollbackTransaction();
            return;
        case Kind::Save:
            throw tsql::errors::notSupported(QStringLiteral("SAVE TRANSACTION on this driver"));
        case Kind::Exec:
            throw tsql::errors::notSupported(QStringLiteral("procedures on this driver (%1)").arg(st.procedure));
        }
    }

    // Column types: the translator's where it knows them, else the catalogue's
    // entry for the column the driver says the value comes from.
    std::unique_ptr<ResultSet> typed(std::unique_ptr<ResultSet> rs, const std::vector<tsql::ResultColumn> &given)
    {
        const std::vector<ColumnInfo> &driver = rs->columns();
        bool aligned = given.size() == driver.size();
        for (const tsql::ResultColumn &c : given)
            aligned = aligned && !c.star;
        std::vector<ColumnInfo> columns;
        std::vector<tsql::SqlType> types;
        std::vector<bool> stored;
        for (size_t i = 0; i < driver.size(); ++i) {
            tsql::ResultColumn c;
            if (aligned)
                c = given[i];
            else
                c.name = driver[i].name;
            bool keptForm = aligned && c.decimalStored;
            if (c.type.name.isEmpty() || c.baseTable.isEmpty()) {
                const ColumnInfo &d = driver[i];
                const tsql::TableDef *def = d.baseTable.isEmpty() ? nullptr : table(QStringLiteral("main"), d.baseTable);
                const tsql::ColumnDef *col = def ? def->column(d.baseColumn.isEmpty() ? d.name : d.baseColumn) : nullptr;
                if (col) {
                    if (c.type.name.isEmpty()) {
                        c.type = col->type;
                        keptForm = true; // a table's column read as it is: as the table keeps it
                    }
                    if (c.baseTable.isEmpty()) {
                        c.baseTable = def->name;
                        c.baseColumn = col->name;
                        c.nullable = col->nullable;
                        c.identity = col->identity;
                        c.isKey = col->isKey;
                    }
                }
            }
            if (c.type.name.isEmpty()) {
                columns.push_back(driver[i]);
                types.emplace_back();
                stored.push_back(false);
                continue;
            }
            columns.push_back(embedded::columnInfo(c));
            types.push_back(c.type);
            stored.push_back(keptForm && c.type.kind() == tsql::ValueKind::Numeric);
        }
        return std::make_unique<TypedResultSet>(std::move(rs), std::move(columns), std::move(types), std::move(stored));
    }

    // tsql::Schema, through the connection: SQLite's tables and views, with the
    // catalogue's columns where it has them.
    const tsql::TableDef *table(const QString &schemaAlias, const QString &name) override
    {
        if (schemaAlias.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
            return nullptr;
        if (!m_loaded)
            load();
        auto it = m_tables.constFind(name.toLower());
        return it == m_tables.constEnd() ? nullptr : it.value().get();
    }

    QString attach(const QString &database) override
    {
        return database.compare(m_session->currentDatabase(), Qt::CaseInsensitive) == 0 ? QStringLiteral("main")
                                                                                        : QString();
    }

    bool indexExists(const QString &schemaAlias, const QString &table, const QString &index) override
    {
        if (schemaAlias.compare(QLatin1String("main"), Qt::CaseInsensitive) != 0)
            return false;
        return !rows(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type='index' AND name=%1 COLLATE NOCASE")
                         .arg(sqlQuote(table + QLatin1Char('$') + index)))
                    .empty();
    }

    void load()
    {
        m_tables.clear();
        QHash<QString, std::vector<tsql::ColumnDef>> declared;
        for (const auto &r : rows(QStringLiteral("SELECT table_name, column_name, type_name, size, precision, scale, "
                                                 "nullable, is_identity, key_name FROM %1 ORDER BY table_name, ordinal")
                                      .arg(QLatin1String(tsql::catalogueTable)))) {
            tsql::ColumnDef c;
            c.name = r.at(1).toString();
            c.type.name = r.at(2).toString();
            c.type.size = int(r.at(3).toDouble());
            c.type.precision = int(r.at(4).toDouble());
            c.type.scale = int(r.at(5).toDouble());
            c.nullable = r.at(6).toDouble() != 0;
            c.identity = r.at(7).toDouble() != 0;
            c.keyName = r.at(8).isNull() ? QString() : r.at(8).toString();
            c.isKey = c.identity || !c.keyName.isEmpty();
            declared[r.at(0).toString().toLower()].push_back(c);
        }
        for (const auto &r : rows(QStringLiteral("SELECT name, type FROM sqlite_master WHERE type IN ('table','view')"))) {
            const QString name = r.at(0).toString();
            if (name.startsWith(QLatin1String("sqlite_"))
                || name.compare(QLatin1String(tsql::catalogueTable), Qt::CaseInsensitive) == 0)
                continue;
            auto def = std::make_shared<tsql::TableDef>();
            def->name = name;
            def->isView = r.at(1).toString() == QLatin1String("view");
            auto it = declared.find(name.toLower());
            if (it != declared.end() && !def->isView) {
                def->columns = it.value();
            } else {
                for (const auto &col : rows(QStringLiteral("SELECT name, type, \"notnull\" FROM pragma_table_info(%1)")
                                                .arg(sqlQuote(name)))) {
                    tsql::ColumnDef c;
                    c.name = col.at(0).toString();
                    c.type = tsql::typeFromSqliteDeclared(col.at(1).isNull() ? QString() : col.at(1).toString());
                    c.nullable = col.at(2).toDouble() == 0;
                    // A view's money and numeric columns as the catalogue types them.
                    if (def->isView && it != declared.end())
                        for (const tsql::ColumnDef &typed : it.value())
                            if (typed.name.compare(c.name, Qt::CaseInsensitive) == 0)
                                c.type = typed.type;
                    def->columns.push_back(c);
                }
            }
            m_tables.insert(name.toLower(), std::move(def));
        }
        m_loaded = true;
    }

    const Runner *m_run = nullptr;
    Session *m_session = nullptr;
    QHash<QString, std::shared_ptr<const tsql::TableDef>> m_tables; // by lower-case name
    bool m_loaded = false;
    qint64 m_schemaVersion = -1;
};

} // namespace
} // namespace sqlite_tsql_dialect

std::unique_ptr<OdbcDialect> makeSqliteTsqlDialect()
{
    return std::make_unique<sqlite_tsql_dialect::Dialect>();
}

} // namespace wd::db
