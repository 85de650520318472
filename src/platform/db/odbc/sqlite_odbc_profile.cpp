#include "platform/db/odbc/sqlite_odbc_profile.h"

#include "platform/db/odbc/sqlite_tsql_dialect.h"
#include "platform/db/tsql/tsql_functions.h"

#include <QRegularExpression>

namespace wd::db {

namespace sqlite_odbc_profile {
namespace {

struct MessageRule {
    const char *fragment;
    const char *sqlState;
    long serverNumber; // SQL Server's number for the same failure
};

// In order: the first fragment found in the message decides.
constexpr MessageRule messageRules[] = {
    {"no such table", "42S02", 208},
    {"no such column", "42S22", 207},
    {"already exists", "42S01", 2714},
    {"duplicate column name", "42S21", 2705},
    {"syntax error", "42000", 102},
    {"incomplete input", "42000", 102},
    {"unrecognized token", "42000", 102},
    {"UNIQUE constraint failed", "23000", 2627},
    {"NOT NULL constraint failed", "23000", 515},
    {"constraint failed", "23000", 547},
    {"datatype mismatch", "22018", 245},
    {"too big", "22001", 8152},
    {"database is locked", "HYT00", 0},
    {"database table is locked", "HYT00", 0},
    {"unable to open database", "08001", 4060},
    {"connect failed", "08001", 4060},
};

} // namespace
} // namespace sqlite_odbc_profile

OdbcOptions sqliteOdbcOptions(const QString &databaseFile)
{
    OdbcOptions options;
    options.driver = QStringLiteral("SQLite3");
    options.tdsVersion.clear();
    // The driver waits for a lock as long as "Timeout" (ms) says, not the
    // statement's timeout: ADO's default command timeout, 30 s.
    options.extraAttributes = {{QStringLiteral("Database"), databaseFile}, {QStringLiteral("Timeout"), QStringLiteral("30000")}};
    options.serverNativeNumbers = false;
    options.diagnosticTranslator = restateSqliteDiagnostic;
    return options;
}

OdbcOptions sqliteTsqlOdbcOptions(const QString &databaseFile, const QString &extensionModule)
{
    OdbcOptions options = sqliteOdbcOptions(databaseFile);
    options.extraAttributes.push_back({QStringLiteral("LoadExt"), extensionModule});
    options.dialect = makeSqliteTsqlDialect;
    // SQLite's numbers are 8 bytes (float in REAL, money as an integer of
    // ten-thousandths): read whole (the dialect gives the column its declared
    // type afterwards).
    options.columnTranslator = [](ColumnInfo &column) {
        if (column.type == AdoType::Single)
            column.type = AdoType::Double;
        if (column.type == AdoType::Integer)
            column.type = AdoType::BigInt;
    };
    return options;
}

void restateSqliteDiagnostic(NativeError &error)
{
    // "no such table: T (1)": the driver appends SQLite's number.
    static const QRegularExpression trailingCode(QStringLiteral("\\s*\\(\\d+\\)$"));
    error.description.remove(trailingCode);
    if (std::optional<NativeError> raised = tsql::readFunctionErrorText(error.description)) {
        error = *raised;
        return;
    }
    if (error.sqlState != QLatin1String("HY000") && error.sqlState != QLatin1String("S1000"))
        return;
    for (const auto &rule : sqlite_odbc_profile::messageRules) {
        if (error.description.contains(QLatin1String(rule.fragment), Qt::CaseInsensitive)) {
            error.sqlState = QLatin1String(rule.sqlState);
            error.nativeError = rule.serverNumber;
            return;
        }
    }
}

} // namespace wd::db
