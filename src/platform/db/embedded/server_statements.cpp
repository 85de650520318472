#include "platform/db/embedded/server_statements.h"

#include "platform/db/embedded/duplicate_keys.h"

#include "platform/db/tsql/sqlite_text.h"

#include "platform/db/server/catalogue_rows.h"
#include "platform/db/sql_quote.h"
#include "platform/db/server/server_errors.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/server/server_names.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_functions.h"
#include "platform/db/tsql/tsql_translator.h"

#include <sqlite3.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QSet>

#include <chrono>
#include <thread>

namespace wd::db::embedded {

namespace server_statements_detail {
namespace {

using server::CatalogueColumn;
using server::CatalogueRows;
using tsql::Token;

const char *const CatalogueViews[] = {"sysdatabases", "syslogins", "sysfiles", "sysobjects"};

// ---- arguments ---------------------------------------------------------------------
// The argument by its name, else by its position among the unnamed ones.
std::optional<wd::Variant> argument(const std::vector<ProcedureArgument> &args, const char *name, size_t position)
{
    for (const ProcedureArgument &a : args)
        if (!a.name.isEmpty() && server::sameName(a.name.mid(a.name.startsWith(QLatin1Char('@')) ? 1 : 0), QLatin1String(name)))
            return a.value;
    size_t unnamed = 0;
    for (const ProcedureArgument &a : args) {
        if (!a.name.isEmpty())
            continue;
        if (unnamed++ == position)
            return a.value;
    }
    return std::nullopt;
}

// A text argument; nullopt when absent or NULL.
std::optional<QString> textArgument(const std::vector<ProcedureArgument> &args, const char *name, size_t position)
{
    const auto v = argument(args, name, position);
    if (!v || v->isNull() || v->isEmpty())
        return std::nullopt;
    return v->toString();
}

DbError missingArgument(const QString &procedure, const char *parameter)
{
    return DbError(server::nativeError(201,
                                       QStringLiteral("Procedure or function '%1' expects parameter '@%2', which was not "
                                                      "supplied.")
                                           .arg(procedure, QLatin1String(parameter)),
                                       hresult::ErrorsInCommand));
}

QString requiredText(const std::vector<ProcedureArgument> &args, const QString &procedure, const char *name, size_t position)
{
    const auto v = textArgument(args, name, position);
    if (!v)
        throw missingArgument(procedure, name);
    return *v;
}

StatementResult rowsResult(CatalogueRows rows)
{
    StatementResult r;
    r.resultSets.push_back(server::toResultSet(std::move(rows)));
    return r;
}

// ---- the current database's catalogue -------------------------------------------------
bool isInternalTable(const QString &name)
{
    return name.startsWith(QLatin1String("sqlite_")) || name.startsWith(QLatin1String("__wd_"))
        || name.startsWith(QLatin1String("wdsrv_"));
}

struct ObjectRow {
    QString name;
    bool view = false;
    qint64 id = 0;
};

std::vector<ObjectRow> userObjects(Database &db)
{
    std::vector<ObjectRow> out;
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(db.handle(), "SELECT name, type, rootpage FROM main.sqlite_master WHERE type IN ('table','view') "
                                        "ORDER BY name COLLATE NOCASE",
                           -1, &st, nullptr)
        == SQLITE_OK) {
        while (db.step(st) == SQLITE_ROW) {
            ObjectRow o;
            o.name = sqlite_text::columnText(st, 0);
            o.view = sqlite_text::columnText(st, 1) == QLatin1String("view");
            o.id = sqlite3_column_int64(st, 2);
            if (!isInternalTable(o.name))
                out.push_back(o);
        }
    }
    sqlite3_finalize(st);
    return out;
}

CatalogueRows ownSysObjects(Database &db)
{
    CatalogueRows out;
    out.columns = {{QStringLiteral("name"), QStringLiteral("sysname")},   {QStringLiteral("id"), QStringLiteral("int")},
                   {QStringLiteral("xtype"), QStringLiteral("char(2)")},  {QStringLiteral("uid"), QStringLiteral("smallint")},
                   {QStringLiteral("parent_obj"), QStringLiteral("int")}, {QStringLiteral("crdate"), QStringLiteral("datetime")},
                   {QStringLiteral("type"), QStringLiteral("char(2)")}};
    const QDateTime created(QDate(1900, 1, 1), QTime(0, 0));
    for (const ObjectRow &o : userObjects(db)) {
        const QString type = o.view ? QStringLiteral("V ") : QStringLiteral("U ");
        out.rows.push_back({o.name, o.id, type, 1, 0, created, type});
    }
    return out;
}

bool likeName(const std::optional<QString> &pattern, const QString &name)
{
    return !pattern || tsql::likeMatches(*pattern, name, QChar(), false);
}

CatalogueRows spTables(Database &db, const std::vector<ProcedureArgument> &args)
{
    const auto name = textArgument(args, "table_name", 0);
    const auto owner = textArgument(args, "table_owner", 1);
    const auto type = textArgument(args, "table_type", 3);
    CatalogueRows out;
    out.columns = {{QStringLiteral("TABLE_QUALIFIER"), QStringLiteral("sysname")},
                   {QStringLiteral("TABLE_OWNER"), QStringLiteral("sysname")},
                   {QStringLiteral("TABLE_NAME"), QStringLiteral("sysname")},
                   {QStringLiteral("TABLE_TYPE"), QStringLiteral("varchar(32)")},
                   {QStringLiteral("REMARKS"), QStringLiteral("varchar(254)")}};
    if (!likeName(owner, QStringLiteral("dbo")))
        return out;
    for (int pass = 0; pass < 2; ++pass) // TABLE before VIEW, by name within each
        for (const ObjectRow &o : userObjects(db)) {
            if (o.view != (pass == 1) || !likeName(name, o.name))
                continue;
            const QString kind = o.view ? QStringLiteral("VIEW") : QStringLiteral("TABLE");
            if (type && !type->contains(kind, Qt::CaseInsensitive))
                continue;
            out.rows.push_back({db.name(), QStringLiteral("dbo"), o.name, kind, QVariant()});
        }
    return out;
}

// ODBC type numbers sp_columns reports in DATA_TYPE.
int odbcType(const tsql::SqlType &t)
{
    const QString &n = t.name;
    if (n == QLatin1String("int")) return 4;
    if (n == QLatin1String("smallint")) return 5;
    if (n == QLatin1String("tinyint")) return -6;
    if (n == QLatin1String("bigint")) return -5;
    if (n == QLatin1String("bit")) return -7;
    if (n == QLatin1String("money") || n == QLatin1String("smallmoney") || n == QLatin1String("numeric")) return n == QLatin1String("numeric") ? 2 : 3;
    if (n == QLatin1String("float")) return 6;
    if (n == QLatin1String("real")) return 7;
    if (n == QLatin1String("datetime") || n == QLatin1String("smalldatetime")) return 11;
    if (n == QLatin1String("char")) return 1;
    if (n == QLatin1String("nchar")) return -8;
    if (n == QLatin1String("nvarchar")) return -9;
    if (n == QLatin1String("text")) return -1;
    if (n == QLatin1String("ntext")) return -10;
    if (n == QLatin1String("image")) return -4;
    if (n == QLatin1String("binary")) return -2;
    if (n == QLatin1String("varbinary")) return -3;
    if (n == QLatin1String("uniqueidentifier")) return -11;
    return 12; // varchar
}

struct ColumnFigures {
    QVariant precision, length, scale;
};

ColumnFigures figures(const tsql::SqlType &t)
{
    const QString &n = t.name;
    const int longSize = 2147483647;
    if (t.isText() || t.kind() == tsql::ValueKind::Binary) {
        if (n == QLatin1String("uniqueidentifier"))
            return {36, 16, QVariant()};
        const int chars = t.size < 0 ? (n == QLatin1String("ntext") ? 1073741823 : longSize) : t.size;
        const int bytes = t.size < 0 ? longSize : (t.isUnicode() ? t.size * 2 : t.size);
        return {chars, bytes, QVariant()};
    }
    if (n == QLatin1String("int")) return {10, 4, 0};
    if (n == QLatin1String("smallint")) return {5, 2, 0};
    if (n == QLatin1String("tinyint")) return {3, 1, 0};
    if (n == QLatin1String("bigint")) return {19, 8, 0};
    if (n == QLatin1String("bit")) return {1, 1, QVariant()};
    if (n == QLatin1String("money")) return {19, 21, 4};
    if (n == QLatin1String("smallmoney")) return {10, 12, 4};
    if (n == QLatin1String("numeric")) return {t.precision, t.precision + 2, t.scale};
    if (n == QLatin1String("float")) return {15, 8, QVariant()};
    if (n == QLatin1String("real")) return {7, 4, QVariant()};
    if (n == QLatin1String("datetime")) return {23, 16, 3};
    if (n == QLatin1String("smalldatetime")) return {16, 16, 0};
    return {QVariant(), QVariant(), QVariant()};
}

CatalogueRows spColumns(Database &db, const std::vector<ProcedureArgument> &args)
{
    const QString table = requiredText(args, QStringLiteral("sp_columns"), "table_name", 0);
    // The program gives the column second; by name it may come as @column_name.
    const auto column = textArgument(args, "column_name", 1);
    CatalogueRows out;
    out.columns = {{QStringLiteral("TABLE_QUALIFIER"), QStringLiteral("sysname")},
                   {QStringLiteral("TABLE_OWNER"), QStringLiteral("sysname")},
                   {QStringLiteral("TABLE_NAME"), QStringLiteral("sysname")},
                   {QStringLiteral("COLUMN_NAME"), QStringLiteral("sysname")},
                   {QStringLiteral("DATA_TYPE"), QStringLiteral("smallint")},
                   {QStringLiteral("TYPE_NAME"), QStringLiteral("sysname")},
                   {QStringLiteral("PRECISION"), QStringLiteral("int")},
                   {QStringLiteral("LENGTH"), QStringLiteral("int")},
                   {QStringLiteral("SCALE"), QStringLiteral("smallint")},
                   {QStringLiteral("RADIX"), QStringLiteral("smallint")},
                   {QStringLiteral("NULLABLE"), QStringLiteral("smallint")},
                   {QStringLiteral("REMARKS"), QStringLiteral("varchar(254)")},
                   {QStringLiteral("COLUMN_DEF"), QStringLiteral("nvarchar(4000)")},
                   {QStringLiteral("ORDINAL_POSITION"), QStringLiteral("int")},
                   {QStringLiteral("IS_NULLABLE"), QStringLiteral("varchar(254)")}};
    QString bare = table;
    if (bare.contains(QLatin1Char('.')))
        bare = bare.section(QLatin1Char('.'), -1);
    const tsql::TableDef *def = db.table(QStringLiteral("main"), bare);
    if (!def || isInternalTable(def->name))
        return out;
    int ordinal = 0;
    for (const tsql::ColumnDef &col : def->columns) {
        ++ordinal;
        if (column && !tsql::likeMatches(*column, col.name, QChar(), false))
            continue;
        const ColumnFigures f = figures(col.type);
        const QString typeName = col.identity ? col.type.name + (col.type.name == QLatin1String("numeric") ? QStringLiteral("() identity") : QStringLiteral(" identity"))
                                              : col.type.name;
        const bool numericRadix = f.scale.isValid() && !col.type.isText();
        out.rows.push_back({db.name(), QStringLiteral("dbo"), def->name, col.name, odbcType(col.type), typeName,
                            f.precision, f.length, f.scale, numericRadix ? QVariant(10) : QVariant(),
                            col.nullable ? 1 : 0, QVariant(), QVariant(), ordinal,
                            col.nullable ? QStringLiteral("YES") : QStringLiteral("NO")});
    }
    return out;
}

// sp_helpindex: no result set at all when the table has no index.
StatementResult spHelpIndex(Database &db, const std::vector<ProcedureArgument> &args)
{
    QString table = requiredText(args, QStringLiteral("sp_helpindex"), "objname", 0);
    if (table.contains(QLatin1Char('.')))
        table = table.section(QLatin1Char('.'), -1);
    const tsql::TableDef *def = db.table(QStringLiteral("main"), table);
    if (!def || def->isView)
        throw DbError(server::nativeError(15009,
                                          QStringLiteral("The object '%1' does not exist in database '%2' or is invalid for "
                                                         "this operation.")
                                              .arg(table, db.name()),
                                          hresult::ErrorsInCommand));
    CatalogueRows out;
    out.columns = {{QStringLiteral("index_name"), QStringLiteral("sysname")},
                   {QStringLiteral("index_description"), QStringLiteral("varchar(210)")},
                   {QStringLiteral("index_keys"), QStringLiteral("nvarchar(2126)")}};
    // The primary key the table was declared with.
    QStringList keyColumns;
    QString keyName;
    for (const tsql::ColumnDef &col : def->columns)
        if (!col.keyName.isEmpty()) {
            keyName = col.keyName;
            keyColumns << col.name;
        }
    if (!keyName.isEmpty())
        out.rows.push_back({keyName, QStringLiteral("clustered, unique, primary key located on PRIMARY"),
                            keyColumns.join(QStringLiteral(", "))});
    for (const tsql::UniqueKeyDef &u : uniqueConstraints(db, QStringLiteral("main"), def->name))
        out.rows.push_back({u.name, QStringLiteral("nonclustered, unique, unique key located on PRIMARY"),
                            u.columns.join(QStringLiteral(", "))});
    sqlite3_stmt *st = nullptr;
    const QString sql = QStringLiteral("SELECT il.name, il.\"unique\", (SELECT group_concat(ii.name, ', ') FROM "
                                       "pragma_index_info(il.name) ii) FROM pragma_index_list(?1) il "
                                       "WHERE il.origin = 'c' ORDER BY il.name");
    if (sqlite3_prepare_v2(db.handle(), sql.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite_text::bindText(st, 1, def->name);
        while (db.step(st) == SQLITE_ROW) {
            QString name = sqlite_text::columnText(st, 0);
            const int dollar = int(name.indexOf(QLatin1Char('$')));
            if (dollar >= 0)
                name = name.mid(dollar + 1);
            const bool unique = sqlite3_column_int(st, 1) != 0;
            out.rows.push_back({name,
                                unique ? QStringLiteral("nonclustered, unique located on PRIMARY")
                                       : QStringLiteral("nonclustered located on PRIMARY"),
                                sqlite_text::columnText(st, 2)});
        }
    }
    sqlite3_finalize(st);
    StatementResult r;
    if (!out.rows.empty())
        r.resultSets.push_back(server::toResultSet(std::move(out)));
    return r;
}

// ---- catalogue views as tables -----------------------------------------------------------
tsql::SqlType declaredType(const QString &sqlType)
{
    const QString base = sqlType.section(QLatin1Char('('), 0, 0).trimmed().toLower();
    if (base == QLatin1String("sysname"))
        return tsql::SqlType::fromName(QStringLiteral("nvarchar"), 128);
    const int open = int(sqlType.indexOf(QLatin1Char('(')));
    const int size = open < 0 ? -2 : sqlType.mid(open + 1).section(QLatin1Char(')'), 0, 0).toInt();
    return tsql::SqlType::fromName(base, size);
}

void execOrThrow(Database &db, const QString &sql)
{
    db.exec(sql);
}

// Replaces the rows of schemaAlias.view with rows, creating the table (and its
// declared types) the first time.
void fillView(Database &db, const QString &schemaAlias, const QString &view, const CatalogueRows &rows)
{
    const QString table = tsql::quoteName(schemaAlias) + QLatin1Char('.') + tsql::quoteName(view);
    bool created = false;
    {
        sqlite3_stmt *st = nullptr;
        const QString probe = QStringLiteral("SELECT 1 FROM %1.sqlite_master WHERE name = ?1").arg(tsql::quoteName(schemaAlias));
        if (sqlite3_prepare_v2(db.handle(), probe.toUtf8().constData(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite_text::bindText(st, 1, view);
            created = db.step(st) == SQLITE_ROW;
        }
        sqlite3_finalize(st);
    }
    if (!created) {
        QStringList cols;
        for (const CatalogueColumn &c : rows.columns)
            cols << tsql::quoteName(c.name) + QLatin1Char(' ') + declaredType(c.sqlType).sqliteType();
        execOrThrow(db, QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", "))));
        execOrThrow(db, tsql::catalogueCreateSql(schemaAlias));
        int ordinal = 0;
        for (const CatalogueColumn &c : rows.columns) {
            const tsql::SqlType t = declaredType(c.sqlType);
            execOrThrow(db, QStringLiteral("INSERT OR REPLACE INTO %1.%2 (table_name, column_name, ordinal, type_name, size, "
                                           "precision, scale, nullable, is_identity, key_name) VALUES (%3, %4, %5, %6, %7, "
                                           "%8, %9, 1, 0, NULL)")
                                .arg(tsql::quoteName(schemaAlias), QLatin1String(tsql::catalogueTable),
                                     wd::db::sqlQuote(view), wd::db::sqlQuote(c.name), QString::number(++ordinal),
                                     wd::db::sqlQuote(t.name), QString::number(t.size), QString::number(t.precision),
                                     QString::number(t.scale)));
        }
        db.schemaChanged();
    }
    execOrThrow(db, QStringLiteral("DELETE FROM %1").arg(table));
    if (rows.rows.empty())
        return;
    QStringList marks;
    for (size_t i = 0; i < rows.columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    sqlite3_stmt *st = nullptr;
    const QString insert = QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(QStringLiteral(", ")));
    if (sqlite3_prepare_v2(db.handle(), insert.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        throw db.errorFor(sqlite3_errcode(db.handle()), nullptr);
    for (const auto &row : rows.rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const QVariant &v = row[i];
            const int index = int(i) + 1;
            if (v.isNull()) {
                sqlite3_bind_null(st, index);
            } else if (v.typeId() == QMetaType::QDateTime) {
                sqlite_text::bindText(st, index, tsql::formatDateTime(v.toDateTime()));
            } else if (v.typeId() == QMetaType::QByteArray) {
                const QByteArray b = v.toByteArray();
                sqlite3_bind_blob(st, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                       || v.typeId() == QMetaType::ULongLong || v.typeId() == QMetaType::Bool) {
                sqlite3_bind_int64(st, index, v.toLongLong());
            } else {
                sqlite_text::bindText(st, index, v.toString());
            }
        }
        const int rc = db.step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            sqlite3_finalize(st);
            throw db.errorFor(rc, nullptr);
        }
    }
    sqlite3_finalize(st);
}

CatalogueRows viewRows(ServerContext &c, const QString &view, const QString &database)
{
    const QString lower = view.toLower();
    if (lower == QLatin1String("sysdatabases"))
        return c.server.sysDatabases();
    if (lower == QLatin1String("syslogins"))
        return c.server.sysLogins();
    if (lower == QLatin1String("sysfiles"))
        return c.server.sysFiles(database);
    if (server::sameName(database, QStringLiteral("tempdb")))
        return c.server.tempdbSysObjects();
    return ownSysObjects(c.db);
}

// ---- statements --------------------------------------------------------------------
QString nameAt(const std::vector<Token> &tokens, size_t &pos)
{
    const Token &t = tokens[pos];
    if (!t.isName())
        throw tsql::errors::syntaxNear(t.text);
    ++pos;
    return t.text;
}

bool atStatementEnd(const std::vector<Token> &tokens, size_t pos)
{
    return tokens[pos].kind == Token::Kind::End || tokens[pos].isSymbol(";");
}

// Arguments of a procedure written as text: values, @name = value, NULL.
std::vector<ProcedureArgument> textArguments(ServerContext &c, const std::vector<Token> &tokens, size_t &pos)
{
    std::vector<ProcedureArgument> args;
    bool first = true;
    while (!atStatementEnd(tokens, pos)) {
        if (!first) {
            if (!tokens[pos].isSymbol(","))
                break; // the next statement of the batch
            ++pos;
        }
        first = false;
        ProcedureArgument a;
        if (tokens[pos].kind == Token::Kind::Variable && tokens[pos + 1].isSymbol("=")) {
            a.name = tokens[pos].text;
            pos += 2;
        }
        bool negative = false;
        if (tokens[pos].isSymbol("-")) {
            negative = true;
            ++pos;
        }
        const Token &v = tokens[pos];
        if (v.isKeyword("NULL"))
            a.value = wd::Variant::null();
        else if (v.kind == Token::Kind::Parameter && !negative) {
            if (!c.parameters || c.nextParameter >= c.parameters->size())
                throw DbError(server::nativeError(0, QStringLiteral("No value given for one or more required parameters."),
                                                  hresult::ErrorsInCommand, QStringLiteral("07002")));
            a.value = (*c.parameters)[c.nextParameter++].value;
        }
        else if (v.kind == Token::Kind::String || v.kind == Token::Kind::NString || v.kind == Token::Kind::Name
                 || v.kind == Token::Kind::QuotedName)
            a.value = wd::Variant(v.text);
        else if (v.kind == Token::Kind::Number)
            a.value = wd::Variant((negative ? QStringLiteral("-") : QString()) + v.text);
        else
            throw tsql::errors::syntaxNear(v.text);
        ++pos;
        args.push_back(a);
    }
    return args;
}

// CREATE LOGIN name WITH PASSWORD = 'x' [, CHECK_POLICY = OFF ...] | FROM WINDOWS
void createLogin(ServerContext &c, const std::vector<Token> &tokens, size_t &pos)
{
    const QString login = nameAt(tokens, pos);
    c.server.requireSysadmin(c.login);
    if (tokens[pos].isKeyword("FROM")) {
        ++pos;
        if (!tokens[pos].isKeyword("WINDOWS"))
            throw tsql::errors::syntaxNear(tokens[pos].text);
        ++pos;
        QString name = login;
        if (name.contains(QLatin1Char('\\')))
            name = name.section(QLatin1Char('\\'), -1);
        c.server.createIntegratedLogin(name);
        return;
    }
    if (!tokens[pos].isKeyword("WITH"))
        throw tsql::errors::syntaxNear(tokens[pos].text);
    ++pos;
    std::optional<QString> password;
    QString defaultDatabase = QStringLiteral("master");
    do {
        const Token &option = tokens[pos++];
        if (!tokens[pos].isSymbol("="))
            throw tsql::errors::syntaxNear(tokens[pos].text);
        ++pos;
        const Token &value = tokens[pos++];
        if (option.isKeyword("PASSWORD")) {
            if (value.kind != Token::Kind::String && value.kind != Token::Kind::NString)
                throw tsql::errors::syntaxNear(value.text);
            password = value.text;
        } else if (option.isKeyword("DEFAULT_DATABASE")) {
            defaultDatabase = value.text;
        } else if (!option.isKeyword("CHECK_POLICY") && !option.isKeyword("CHECK_EXPIRATION")
                   && !option.isKeyword("DEFAULT_LANGUAGE")) {
            throw tsql::errors::syntaxNear(option.text);
        }
    } while (tokens[pos].isSymbol(",") && ++pos);
    if (!password)
        throw tsql::errors::syntax(QStringLiteral("Incorrect syntax near 'WITH'."));
    c.server.createLogin(login, *password, defaultDatabase);
}

// CREATE DATABASE name [ON [PRIMARY] (...) [, (...)] [LOG ON (...)]] [COLLATE x]:
// the file decorations name Windows paths; the server keeps its own file.
void createDatabase(ServerContext &c, const std::vector<Token> &tokens, size_t &pos)
{
    const QString name = nameAt(tokens, pos);
    c.server.requireSysadmin(c.login);
    int depth = 0;
    while (tokens[pos].kind != Token::Kind::End) {
        const Token &t = tokens[pos];
        if (depth == 0 && !(t.isKeyword("ON") || t.isKeyword("PRIMARY") || t.isKeyword("LOG") || t.isSymbol(",")
                            || t.isSymbol("(") || t.isKeyword("COLLATE") || (pos > 0 && tokens[pos - 1].isKeyword("COLLATE"))))
            break;
        if (t.isSymbol("("))
            ++depth;
        else if (t.isSymbol(")"))
            --depth;
        ++pos;
    }
    c.server.createDatabase(name);
}

enum class Termination { Wait, Immediate, After, NoWait };

bool othersUse(ServerContext &c, const QString &database)
{
    for (const server::ConnectionInfo &info : c.server.connections())
        if (info.database.compare(database, Qt::CaseInsensitive) == 0
            && !(info.ownedByThisProcess && info.connection == c.connection))
            return true;
    return false;
}

// Waits up to `seconds` for the other connections to a database to leave; true when they have.
bool othersLeave(ServerContext &c, const QString &database, int seconds)
{
    QDeadlineTimer deadline(std::chrono::seconds(qMax(0, seconds)));
    while (othersUse(c, database)) {
        if (deadline.hasExpired())
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// Before a change of state that needs the database to itself: without an
// option the statement waits for the others as long as its command may (a
// command that would wait without end waits the default 30 s: taking a
// database offline never hangs), NO_WAIT fails at once, ROLLBACK ends the
// others' connections (their open transactions roll back) at once or after
// the seconds given.
void leaveAlone(ServerContext &c, const QString &database, Termination termination, int afterSeconds)
{
    switch (termination) {
    case Termination::NoWait:
        if (othersUse(c, database))
            throw server::errors::databaseLocked(database);
        return;
    case Termination::Wait:
        if (!othersLeave(c, database, c.commandTimeout > 0 ? c.commandTimeout : 30))
            throw tsql::errors::timeout();
        return;
    case Termination::After:
        if (othersLeave(c, database, afterSeconds))
            return;
        [[fallthrough]];
    case Termination::Immediate:
        c.server.endConnections(database, c.connection);
        return;
    }
}

// ALTER DATABASE name SET OFFLINE | ONLINE | READ_ONLY | READ_WRITE | SINGLE_USER | MULTI_USER
//   [WITH ROLLBACK IMMEDIATE | ROLLBACK AFTER n [SECONDS] | NO_WAIT]
void alterDatabase(ServerContext &c, const std::vector<Token> &tokens, size_t &pos)
{
    const QString name = nameAt(tokens, pos);
    if (!tokens[pos].isKeyword("SET"))
        throw tsql::errors::notSupported(QStringLiteral("ALTER DATABASE without SET"));
    ++pos;
    const Token &option = tokens[pos++];
    c.server.requireSysadmin(c.login);
    Termination termination = Termination::Wait;
    int afterSeconds = 0;
    if (tokens[pos].isKeyword("WITH")) {
        ++pos;
        if (tokens[pos].isKeyword("NO_WAIT")) {
            termination = Termination::NoWait;
            ++pos;
        } else if (tokens[pos].isKeyword("ROLLBACK") && tokens[pos + 1].isKeyword("IMMEDIATE")) {
            termination = Termination::Immediate;
            pos += 2;
        } else if (tokens[pos].isKeyword("ROLLBACK") && tokens[pos + 1].isKeyword("AFTER")
                   && tokens[pos + 2].kind == Token::Kind::Number) {
            termination = Termination::After;
            afterSeconds = tokens[pos + 2].text.toInt();
            pos += 3;
            if (tokens[pos].isKeyword("SECONDS"))
                ++pos;
        } else {
            throw tsql::errors::syntaxNear(tokens[pos].text);
        }
    }
    const bool exclusive = option.isKeyword("OFFLINE") || option.isKeyword("READ_ONLY") || option.isKeyword("READ_WRITE");
    if (exclusive && c.server.database(name))
        leaveAlone(c, c.server.database(name)->name, termination, afterSeconds);
    if (option.isKeyword("OFFLINE"))
        c.server.setOffline(name);
    else if (option.isKeyword("ONLINE"))
        c.server.setOnline(name);
    else if (option.isKeyword("READ_ONLY"))
        c.server.setReadOnly(name, true);
    else if (option.isKeyword("READ_WRITE"))
        c.server.setReadOnly(name, false);
    else if (option.isKeyword("SINGLE_USER")) {
        // The others leave first, as for the exclusive states; then no
        // second connection gets in until MULTI_USER.
        if (!c.server.database(name))
            throw server::errors::cannotAlterDatabase(name);
        leaveAlone(c, c.server.database(name)->name, termination, afterSeconds);
        c.server.setSingleUser(name, true);
    } else if (option.isKeyword("MULTI_USER")) {
        if (!c.server.database(name))
            throw server::errors::cannotAlterDatabase(name);
        c.server.setSingleUser(name, false);
    } else if (option.isKeyword("RESTRICTED_USER")) {
        if (!c.server.database(name))
            throw server::errors::cannotAlterDatabase(name);
    } else
        throw tsql::errors::notSupported(QStringLiteral("ALTER DATABASE ... SET ") + option.text);
}

void checkpoint(ServerContext &c)
{
    c.server.checkpoint(c.db.name());
    c.db.checkpoint();
}

} // namespace
} // namespace server_statements_detail

bool isCatalogueView(const QString &name)
{
    for (const char *v : server_statements_detail::CatalogueViews)
        if (name.compare(QLatin1String(v), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isSystemProcedure(const QString &name)
{
    static const char *const names[] = {"sp_helplogins", "sp_password", "sp_addlogin", "sp_droplogin", "sp_addsrvrolemember",
                                        "sp_dropsrvrolemember", "sp_detach_db", "sp_attach_db", "xp_msver", "sp_tables",
                                        "sp_columns", "sp_helpindex", "sp_createstats", "sp_updatestats", "sp_start_job"};
    for (const char *n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isCatalogueProcedure(const QString &name)
{
    for (const char *n : {"sp_tables", "sp_columns", "sp_helpindex"})
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

StatementResult runCatalogueProcedure(Database &db, const QString &name, const std::vector<ProcedureArgument> &args)
{
    using namespace server_statements_detail;
    const QString n = name.toLower();
    if (n == QLatin1String("sp_tables"))
        return rowsResult(spTables(db, args));
    if (n == QLatin1String("sp_columns"))
        return rowsResult(spColumns(db, args));
    if (n == QLatin1String("sp_helpindex"))
        return spHelpIndex(db, args);
    throw tsql::errors::procedureNotFound(name);
}

StatementResult runSystemProcedure(ServerContext &c, const QString &name, const std::vector<ProcedureArgument> &args)
{
    using namespace server_statements_detail;
    const QString n = name.toLower();
    if (n == QLatin1String("sp_helplogins"))
        return rowsResult(c.server.helpLogins(textArgument(args, "LoginNamePattern", 0).value_or(QString())));
    if (n == QLatin1String("xp_msver"))
        return rowsResult(c.server.xpMsver(textArgument(args, "optname", 0).value_or(QString())));
    if (isCatalogueProcedure(n))
        return runCatalogueProcedure(c.db, n, args);
    if (n == QLatin1String("sp_createstats") || n == QLatin1String("sp_updatestats")) {
        c.db.exec(QStringLiteral("ANALYZE"));
        return {};
    }
    if (n == QLatin1String("sp_start_job")) {
        const QString job = requiredText(args, name, "job_name", 0);
        if (!c.startAgentJob)
            throw server::errors::unknownAgentJob(job);
        c.startAgentJob(job);
        return {};
    }
    if (n == QLatin1String("sp_password")) {
        const auto old = textArgument(args, "old", 0);
        const QString newPassword = textArgument(args, "new", 1).value_or(QString());
        const QString login = textArgument(args, "loginame", 2).value_or(c.login);
        c.server.changePassword(c.login, login, old, newPassword);
        return {};
    }
    c.server.requireSysadmin(c.login);
    if (n == QLatin1String("sp_addlogin")) {
        const QString login = requiredText(args, name, "loginame", 0);
        const QString password = textArgument(args, "passwd", 1).value_or(QString());
        c.server.createLogin(login, password, textArgument(args, "defdb", 2).value_or(QStringLiteral("master")));
    } else if (n == QLatin1String("sp_droplogin")) {
        c.server.dropLogin(requiredText(args, name, "loginame", 0));
    } else if (n == QLatin1String("sp_addsrvrolemember") || n == QLatin1String("sp_dropsrvrolemember")) {
        const QString login = requiredText(args, name, "loginame", 0);
        const QString role = requiredText(args, name, "rolename", 1);
        if (!server::sameName(role, QStringLiteral("sysadmin")))
            throw DbError(server::nativeError(15412, QStringLiteral("'%1' is not a known fixed role.").arg(role),
                                              hresult::ErrorsInCommand));
        if (n == QLatin1String("sp_addsrvrolemember"))
            c.server.addSysadmin(login);
        else
            c.server.removeSysadmin(login);
    } else if (n == QLatin1String("sp_detach_db")) {
        c.server.detachDatabase(requiredText(args, name, "dbname", 0));
    } else if (n == QLatin1String("sp_attach_db")) {
        const QString database = requiredText(args, name, "dbname", 0);
        c.server.attachDatabase(database, requiredText(args, name, "filename1", 1));
    } else {
        throw tsql::errors::procedureNotFound(name);
    }
    return {};
}

bool runServerStatement(ServerContext &c, const std::vector<tsql::Token> &tokens, size_t &pos, StatementResult &result)
{
    using namespace server_statements_detail;
    size_t k = pos;
    const Token &t = tokens[k];
    if (t.isKeyword("EXEC") || t.isKeyword("EXECUTE") || (t.kind == Token::Kind::Name && isSystemProcedure(t.text))) {
        if (t.isKeyword("EXEC") || t.isKeyword("EXECUTE"))
            ++k;
        // [master.]dbo.sp_x or master..sp_x: the server's procedures whatever the qualifier.
        size_t nameAtPos = k;
        while (tokens[nameAtPos].isName() && tokens[nameAtPos + 1].isSymbol(".")) {
            nameAtPos += 2;
            if (tokens[nameAtPos].isSymbol("."))
                ++nameAtPos;
        }
        if (!tokens[nameAtPos].isName() || !isSystemProcedure(tokens[nameAtPos].text))
            return false;
        const QString name = tokens[nameAtPos].text;
        // The agent's procedures live in msdb: from elsewhere they need its name.
        int dots = 0;
        for (size_t i = k; i < nameAtPos; ++i)
            dots += tokens[i].isSymbol(".") ? 1 : 0;
        const QString database = dots == 2 ? tokens[k].text : c.db.name();
        if (name.compare(QLatin1String("sp_start_job"), Qt::CaseInsensitive) == 0
            && !server::sameName(database, QStringLiteral("msdb")))
            throw tsql::errors::procedureNotFound(name);
        k = nameAtPos + 1;
        const std::vector<ProcedureArgument> args = textArguments(c, tokens, k);
        StatementResult r = runSystemProcedure(c, name, args);
        for (auto &rs : r.resultSets)
            result.resultSets.push_back(std::move(rs));
        pos = k;
        return true;
    }
    if (t.isKeyword("CREATE") && tokens[k + 1].isKeyword("LOGIN")) {
        k += 2;
        createLogin(c, tokens, k);
    } else if (t.isKeyword("DROP") && tokens[k + 1].isKeyword("LOGIN")) {
        k += 2;
        const QString login = nameAt(tokens, k);
        c.server.requireSysadmin(c.login);
        c.server.dropLogin(login);
    } else if (t.isKeyword("CREATE") && tokens[k + 1].isKeyword("DATABASE")) {
        k += 2;
        createDatabase(c, tokens, k);
    } else if (t.isKeyword("ALTER") && tokens[k + 1].isKeyword("DATABASE")) {
        k += 2;
        alterDatabase(c, tokens, k);
    } else if (t.isKeyword("CHECKPOINT")) {
        ++k;
        checkpoint(c);
    } else {
        return false;
    }
    pos = k;
    return true;
}

bool startsServerStatement(const std::vector<tsql::Token> &tokens, size_t pos)
{
    const tsql::Token &t = tokens[pos];
    if (t.kind == tsql::Token::Kind::End)
        return false;
    if (t.isKeyword("EXEC") || t.isKeyword("EXECUTE")) {
        size_t k = pos + 1;
        while (tokens[k].isName() && tokens[k + 1].isSymbol(".")) {
            k += 2;
            if (tokens[k].isSymbol("."))
                ++k;
        }
        return tokens[k].isName() && isSystemProcedure(tokens[k].text);
    }
    const tsql::Token &next = tokens[pos + 1];
    return (t.isKeyword("CREATE") && (next.isKeyword("LOGIN") || next.isKeyword("DATABASE")))
        || (t.isKeyword("DROP") && next.isKeyword("LOGIN")) || (t.isKeyword("ALTER") && next.isKeyword("DATABASE"))
        || t.isKeyword("CHECKPOINT");
}

bool refreshCatalogueViews(ServerContext &c, const std::vector<tsql::Token> &tokens)
{
    using namespace server_statements_detail;
    QSet<QString> done;
    bool named = false;
    for (size_t i = 0; i < tokens.size(); ++i) {
        const Token &t = tokens[i];
        if (!t.isName() || !isCatalogueView(t.text))
            continue;
        named = true;
        // db..view or db.dbo.view
        QString database;
        if (i >= 3 && tokens[i - 1].isSymbol(".") && tokens[i - 2].isSymbol(".") && tokens[i - 3].isName())
            database = tokens[i - 3].text;
        else if (i >= 4 && tokens[i - 1].isSymbol(".") && tokens[i - 2].isName() && tokens[i - 3].isSymbol(".")
                 && tokens[i - 4].isName())
            database = tokens[i - 4].text;
        else if (i >= 1 && tokens[i - 1].isSymbol("."))
            continue; // alias.column, or a table of another owner
        if (server::sameName(database, c.db.name()))
            database.clear();
        const QString key = database.toLower() + QLatin1Char('.') + t.text.toLower();
        if (done.contains(key))
            continue;
        done.insert(key);
        if (database.isEmpty()) {
            fillView(c.db, QStringLiteral("temp"), t.text.toLower(), viewRows(c, t.text, c.db.name()));
            continue;
        }
        const QString alias = c.db.attach(database);
        if (!alias.startsWith(QLatin1String("wdcat_")))
            continue; // a user database's views are not kept
        fillView(c.db, alias, t.text.toLower(), viewRows(c, t.text, database));
    }
    return named;
}

} // namespace wd::db::embedded
