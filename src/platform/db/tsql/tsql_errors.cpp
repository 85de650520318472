#include "platform/db/tsql/tsql_errors.h"

namespace wd::db::tsql::errors {

DbError make(long native, const QString &sqlState, long hresult, const QString &text)
{
    NativeError e;
    e.nativeError = native;
    e.sqlState = sqlState;
    e.hresult = hresult;
    e.description = text;
    return DbError(e);
}

int severity(long native)
{
    struct Level {
        long native;
        int severity;
    };
    // Syntax and names of functions 15; duplicate keys, logins and suspect
    // databases 14; objects that are not there 11; damage 24.
    static constexpr Level levels[] = {
        {102, 15},  {105, 15},  {113, 15},  {145, 15},  {155, 15},  {156, 15},  {170, 15},  {174, 15},
        {191, 15},  {195, 15},  {823, 24},  {824, 24},  {926, 14},  {942, 14},  {1105, 17}, {2601, 14},
        {2627, 14}, {3701, 11}, {3703, 11}, {4060, 11}, {4064, 11}, {18456, 14},
    };
    for (const Level &l : levels)
        if (l.native == native)
            return l.severity;
    return 16;
}

DbError syntaxNear(const QString &token)
{
    return make(102, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("Incorrect syntax near '%1'.").arg(token));
}

DbError syntax(const QString &text, long native)
{
    return make(native, QStringLiteral("42000"), hresult::ErrorsInCommand, text);
}

DbError unclosedQuote(const QString &rest)
{
    return make(105, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("Unclosed quotation mark after the character string '%1'.").arg(rest));
}

DbError nestedTooDeeply()
{
    return make(191, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("Some part of your SQL statement is nested too deeply. Rewrite the query or break it up "
                               "into smaller queries."));
}

DbError invalidObject(const QString &name)
{
    return make(208, QStringLiteral("42S02"), hresult::NoSuchTable, QStringLiteral("Invalid object name '%1'.").arg(name));
}

DbError invalidColumn(const QString &name)
{
    return make(207, QStringLiteral("42S22"), hresult::ErrorsInCommand, QStringLiteral("Invalid column name '%1'.").arg(name));
}

DbError ambiguousColumn(const QString &name)
{
    return make(209, QStringLiteral("42000"), hresult::ErrorsInCommand, QStringLiteral("Ambiguous column name '%1'.").arg(name));
}

DbError unknownFunction(const QString &name)
{
    return make(195, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("'%1' is not a recognized built-in function name.").arg(name));
}

DbError notSupported(const QString &construct)
{
    return make(40000, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("The embedded server does not support %1.").arg(construct));
}

DbError objectExists(const QString &name)
{
    return make(2714, QStringLiteral("42S01"), hresult::ErrorsInCommand,
                QStringLiteral("There is already an object named '%1' in the database.").arg(name));
}

DbError columnExists(const QString &table, const QString &column)
{
    return make(2705, QStringLiteral("42S21"), hresult::ErrorsInCommand,
                QStringLiteral("Column names in each table must be unique. Column name '%1' in table '%2' is "
                               "specified more than once.")
                    .arg(column, table));
}

DbError indexExists(const QString &table, const QString &index)
{
    return make(1913, QStringLiteral("42S11"), hresult::ErrorsInCommand,
                QStringLiteral("The operation failed because an index or statistics with name '%1' already exists on "
                               "table '%2'.")
                    .arg(index, table));
}

DbError cannotDropTable(const QString &name)
{
    return make(3701, QStringLiteral("42S02"), hresult::NoSuchTable,
                QStringLiteral("Cannot drop the table '%1', because it does not exist or you do not have permission.")
                    .arg(name));
}

DbError cannotDropIndex(const QString &name)
{
    return make(3703, QStringLiteral("42S12"), hresult::ErrorsInCommand,
                QStringLiteral("Cannot drop the index '%1', because it does not exist or you do not have permission.")
                    .arg(name));
}

DbError truncated()
{
    return make(8152, QStringLiteral("22001"), hresult::DoesNotFit, QStringLiteral("String or binary data would be truncated."));
}

DbError numericOverflow(const QString &typeName)
{
    return make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                QStringLiteral("Arithmetic overflow error converting %1.").arg(typeName));
}

DbError conversionFailed(const QString &value, const QString &typeName, const QString &sourceType)
{
    return make(245, QStringLiteral("22018"), hresult::CannotConvert,
                QStringLiteral("Conversion failed when converting the %1 value '%2' to data type %3.")
                    .arg(sourceType, value, typeName));
}

DbError numericConversion(const QString &fromType, const QString &toType)
{
    return make(8114, QStringLiteral("22018"), hresult::CannotConvert,
                QStringLiteral("Error converting data type %1 to %2.").arg(fromType, toType));
}

DbError moneyConversion()
{
    return make(235, QStringLiteral("22018"), hresult::CannotConvert,
                QStringLiteral("Cannot convert a char value to money. The char value has incorrect syntax."));
}

DbError dateOutOfRange(const QString &typeName)
{
    return make(242, QStringLiteral("22007"), hresult::CannotConvert,
                QStringLiteral("The conversion of a varchar data type to a %1 data type resulted in an out-of-range value.")
                    .arg(typeName));
}

DbError dateConversion()
{
    return make(241, QStringLiteral("22007"), hresult::CannotConvert,
                QStringLiteral("Conversion failed when converting date and/or time from character string."));
}

DbError divideByZero()
{
    return make(8134, QStringLiteral("22012"), hresult::ErrorsInCommand, QStringLiteral("Divide by zero error encountered."));
}

DbError duplicateKeyIndex(const QString &table, const QString &index, const QString &value)
{
    const QString text = QStringLiteral("Cannot insert duplicate key row in object 'dbo.%1' with unique index '%2'.").arg(table, index);
    return make(2601, QStringLiteral("23000"), hresult::IntegrityViolation,
                value.isEmpty() ? text : text + QStringLiteral(" The duplicate key value is (%1).").arg(value));
}

DbError duplicateKeyConstraint(bool primaryKey, const QString &constraint, const QString &table, const QString &value)
{
    const QString text = QStringLiteral("Violation of %1 constraint '%2'. Cannot insert duplicate key in object 'dbo.%3'.")
                             .arg(primaryKey ? QLatin1String("PRIMARY KEY") : QLatin1String("UNIQUE KEY"), constraint, table);
    return make(2627, QStringLiteral("23000"), hresult::IntegrityViolation,
                value.isEmpty() ? text : text + QStringLiteral(" The duplicate key value is (%1).").arg(value));
}

DbError duplicateKeyCreatingIndex(const QString &table, const QString &index, const QString &value)
{
    const QString text = QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was found for "
                                        "the object name 'dbo.%1' and the index name '%2'.")
                             .arg(table, index);
    return make(1505, QStringLiteral("23000"), hresult::IntegrityViolation,
                value.isEmpty() ? text : text + QStringLiteral(" The duplicate key value is (%1).").arg(value));
}

DbError nullNotAllowed(const QString &column, const QString &table, const QString &statement)
{
    return make(515, QStringLiteral("23000"), hresult::IntegrityViolation,
                QStringLiteral("Cannot insert the value NULL into column '%1', table '%2'; column does not allow "
                               "nulls. %3 fails.")
                    .arg(column, table, statement));
}

DbError identityInsert(const QString &table)
{
    return make(544, QStringLiteral("23000"), hresult::IntegrityViolation,
                QStringLiteral("Cannot insert explicit value for identity column in table '%1' when IDENTITY_INSERT "
                               "is set to OFF.")
                    .arg(table));
}

DbError procedureNotFound(const QString &name)
{
    return make(2812, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("Could not find stored procedure '%1'.").arg(name));
}

DbError cannotOpenDatabase(const QString &name)
{
    return make(4060, QStringLiteral("42000"), hresult::ConnectionFailure,
                QStringLiteral("Cannot open database \"%1\" requested by the login. The login failed.").arg(name));
}

namespace {
// The damage errors: the connection is no good for the database any more.
DbError damage(long native, const char *text, const QString &database, const QString &file, const QString &detail)
{
    return make(native, QStringLiteral("HY000"), hresult::ConnectionFailure,
                QString::fromLatin1(text).arg(database, file, detail));
}
} // namespace

DbError databaseSuspect(const QString &database, const QString &file, const QString &detail)
{
    return damage(926, "Database '%1' cannot be opened. It has been marked SUSPECT by recovery: the file '%2' is damaged (%3).",
                  database, file, detail);
}

DbError databaseCorrupt(const QString &database, const QString &file, const QString &detail)
{
    return damage(824, "SQL Server detected a logical consistency-based I/O error: %3. It occurred in database '%1', file "
                       "'%2'. This is a severe error condition that threatens database integrity and must be corrected "
                       "immediately.",
                  database, file, detail);
}

DbError databaseIoError(const QString &database, const QString &file, const QString &detail)
{
    return damage(823, "The operating system returned an error (%3) to SQL Server during a read or write of database '%1', "
                       "file '%2'. This is a severe system-level error condition that threatens database integrity and "
                       "must be corrected immediately.",
                  database, file, detail);
}

bool isGrammar(const DbError &error)
{
    const long n = error.first().nativeError;
    return n == 102 || n == 155 || n == 156 || n == 174 || n == 191;
}

bool isDamage(const DbError &error)
{
    for (const NativeError &e : error.errors())
        if (e.nativeError == 823 || e.nativeError == 824 || e.nativeError == 926)
            return true;
    return false;
}

DbError serverNotFound()
{
    return make(17, QStringLiteral("08001"), hresult::ConnectionFailure,
                QStringLiteral("[DBNETLIB][ConnectionOpen (Connect()).]SQL Server does not exist or access denied."));
}

DbError timeout()
{
    return make(0, QStringLiteral("HYT00"), hresult::Timeout, QStringLiteral("Query timeout expired"));
}

DbError transactionExists()
{
    return make(0, QString(), hresult::TransactionExists, QStringLiteral("Only one transaction can be active on this session."));
}

DbError noTransaction()
{
    return make(0, QString(), hresult::NoTransaction, QStringLiteral("No transaction is active."));
}

DbError commitWithoutBegin()
{
    return make(3902, QStringLiteral("25000"), hresult::ErrorsInCommand,
                QStringLiteral("The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION."));
}

DbError rollbackWithoutBegin()
{
    return make(3903, QStringLiteral("25000"), hresult::ErrorsInCommand,
                QStringLiteral("The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION."));
}

DbError saveWithoutTransaction()
{
    return make(628, QStringLiteral("25000"), hresult::ErrorsInCommand,
                QStringLiteral("Cannot issue SAVE TRANSACTION when there is no active transaction."));
}

DbError noSavepoint(const QString &name)
{
    return make(6401, QStringLiteral("42000"), hresult::ErrorsInCommand,
                QStringLiteral("Cannot roll back %1. No transaction or savepoint of that name was found.").arg(name));
}

DbError internal(const QString &what)
{
    return make(50000, QStringLiteral("HY000"), hresult::ConnectionFailure,
                QStringLiteral("The embedded server could not complete the statement: %1.").arg(what));
}

} // namespace wd::db::tsql::errors
