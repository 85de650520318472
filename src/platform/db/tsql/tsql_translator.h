#pragma once

#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_schema.h"
#include "platform/db/tsql/tsql_types.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace wd::db::tsql {

// What one result column of a query is: from the catalogue for a bare column,
// from the expression otherwise.
struct ResultColumn {
    QString name;
    SqlType type;          // name empty when unknown
    QString baseTable;
    QString baseColumn;
    bool nullable = true;
    bool identity = false;
    bool isKey = false;
    bool star = false;     // stands for every column of the sources (not expanded)
    bool moneyUnits = false; // money given in units, not as ten-thousandths
    bool decimalStored = false; // numeric given as its column keeps it (a count or a key)
    bool compoundNumber = false; // an integer, float or real typed by a compound's arms (see queryExpression)
};

// SET TRANSACTION ISOLATION LEVEL: the level the session's next transactions take.
enum class Isolation { ReadUncommitted, ReadCommitted, RepeatableRead, Serializable, Snapshot };

// An ALTER COLUMN that SQLite can only make by rebuilding the table: a
// column whose kind of storage or nullability changes.
struct TableRebuild {
    QString column;          // as the catalogue spells it
    QString sqliteType;      // its new declared type
    bool notNull = false;
    QString values;          // the SQL of its converted values (naming the column); empty: as they are
};

// One T-SQL statement of a batch, made into SQLite statements.
struct TranslatedStatement {
    // Isolation: SET TRANSACTION ISOLATION LEVEL. Shrink: DBCC SHRINKDATABASE
    // (`database` names it). Trigger: ALTER TABLE ... ENABLE | DISABLE TRIGGER.
    enum class Kind { Query, Insert, Update, Delete, Schema, Use, Session, Exec, Begin, Commit, Rollback,
                      Save, Isolation, Shrink, Trigger };
    Kind kind = Kind::Query;
    QStringList sql;                    // run in order; the last one yields the rows of a query
    std::vector<ResultColumn> columns;  // per select item of a query
    QString table;                      // target of INSERT/UPDATE/DELETE (for errors and identity)
    QString schemaAlias;                // "main" or the attached database of the target
    bool targetHasIdentity = false;
    QString database;                   // USE: the database named
    QString procedure;                  // EXEC: the procedure named
    // BEGIN, COMMIT, ROLLBACK TRAN: the name written after it (empty: none);
    // SAVE TRAN: the savepoint's name.
    QString transactionName;
    QStringList procedureArgs;          // EXEC: literal arguments, as texts (NULL: isNull)
    std::vector<bool> procedureArgNull;
    // "#name" / "##name" tables the statement creates or drops (as written,
    // without trailing blanks), and whether it names one at all.
    QStringList createdTemporary;
    QStringList droppedTemporary;
    bool usesTemporary = false;
    Isolation isolation = Isolation::ReadCommitted;
    // Session: SET XACT_ABORT ON (true) or OFF (false).
    std::optional<bool> xactAbort;
    // Session: SET NOCOUNT ON (true) or OFF (false).
    std::optional<bool> noCount;
    // Trigger: the trigger named (empty for ALL) of `table`, and whether it is enabled.
    QString trigger;
    bool enableTrigger = false;
    // Schema: the index a CREATE UNIQUE INDEX makes on `table`.
    QString uniqueIndex;
    // Schema: the table to rebuild before `sql` runs (an ALTER COLUMN).
    std::optional<TableRebuild> rebuild;

    // The same text gives the same statement until the schema changes.
    bool cacheable() const;
};

// How deep a statement may nest: parentheses, function calls, CASE, signs and
// NOT (the statement's own expression is the first level), and its queries (the
// outermost one is the first). Past either, the statement fails with error 191,
// as the server refuses a statement nested too deeply.
inline constexpr int MaxNesting = 128;
inline constexpr int MaxSubqueryNesting = 32;
// The most "?" parameters one batch may have (error 8003 past them).
inline constexpr int MaxParameters = 2100;

namespace translator_detail {
class Translator;
}

// Translates a batch of T-SQL into SQLite statements, one statement at a time
// (a statement may need the tables the previous one created). Throws DbError
// with the server's number for bad texts and names the constructs it does not
// support. The n-th "?" of the batch becomes "?n".
class BatchTranslator {
public:
    BatchTranslator(const QString &text, Schema &schema);
    // With `bindLiterals`, each text or number literal read as a value becomes
    // the parameter "?(q + i)", q the batch's count of "?" and i its place in
    // boundLiterals() (the literals' token indexes); other literals stay in the SQL.
    BatchTranslator(std::vector<Token> tokens, Schema &schema, bool bindLiterals);
    ~BatchTranslator();
    const std::vector<int> &boundLiterals() const;
    // The types of the values bound to the batch's "?"s (the n-th at n - 1; a
    // name left empty: not known), by which "?"s in arithmetic are typed.
    // A translation made with them holds only for values of these types.
    void setParameterTypes(std::vector<SqlType> types);
    bool next(TranslatedStatement &statement); // false at the end of the batch
    // Reads the statements left as the server compiles a batch before it runs
    // any of it: throws the first error of grammar among them (102, 155, 156,
    // 174, 191) and runs nothing. Names are not looked up (an earlier statement may
    // make them), so an error of any other kind ends the check silently, as
    // does a statement `stopAt` takes (one read elsewhere), each left to be
    // found when its statement comes.
    using StatementStop = std::function<bool(const std::vector<Token> &tokens, size_t pos)>;
    void checkSyntaxOfRest(const StatementStop &stopAt) const;
    bool atEnd() const; // nothing but ";" left
    int position() const; // offset in the text of what is left
    int parameterCount() const;

private:
    std::unique_ptr<translator_detail::Translator> d;
};

// "name" as SQLite quotes identifiers (the translator's output only);
// literals go through wd::db::sqlQuote.
QString quoteName(const QString &name);

} // namespace wd::db::tsql
