/*
 * Checks how driver diagnostics become the errors ADO callers expect. The first tests take
 * adoHresultFor alone, with its native number, SQLSTATE and phase; the next ones strip driver
 * prefixes and turn a whole list of records into errors. The last test covers the step special to
 * SQLite, which rewrites an error to the SQLSTATE and number SQL Server would give. All of it runs
 * on made-up records, without a driver.
 */
#include "platform/db/odbc/odbc_errors.h"
#include "platform/db/odbc/odbc_handles.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"

#include <gtest/gtest.h>

namespace odbc_errors_test {
namespace {

using wd::db::odbc::adoHresultFor;
using wd::db::odbc::Phase;

// The phase is part of the input because the same SQLSTATE can give different numbers while
// connecting and while running a statement.
struct HresultCase {
    long native;
    const char *sqlState;
    Phase phase;
    long expected;
};

// SQLSTATE alone is not enough: 4060, 102 and 50000 all come with 42000, yet 4060 gives the
// connection failure number. Where nothing better is known, the phase decides: HY000 gives
// -2147467259 on connecting and -2147217900 for a statement. The true passed below says that the
// native number is SQL Server's own.
TEST(OdbcErrors, ServerNumbersAndSqlStatesGiveAdoNumbers)
{
    const HresultCase cases[] = {
        {18456, "28000", Phase::Connect, -2147217843},   // login failed
        {4060, "42000", Phase::Connect, -2147467259},    // cannot open database: as ADO reports it
        {208, "42S02", Phase::Statement, -2147217865},   // invalid object
        {207, "42S22", Phase::Statement, -2147217900},   // invalid column
        {102, "42000", Phase::Statement, -2147217900},   // syntax
        {2627, "23000", Phase::Statement, -2147217873},  // duplicate key
        {2601, "23000", Phase::Statement, -2147217873},  // duplicate in a unique index
        {8152, "22001", Phase::Statement, -2147217887},  // would be truncated
        {245, "22018", Phase::Statement, -2147217913},   // conversion
        {241, "22007", Phase::Statement, -2147217913},   // conversion to datetime
        {0, "HYT00", Phase::Statement, -2147217871},     // timeout
        {0, "HYT01", Phase::Connect, -2147217871},       // connection timeout
        {20009, "08S01", Phase::Connect, -2147467259},   // server unreachable
        {0, "08001", Phase::Statement, -2147467259},
        {0, "IM002", Phase::Connect, -2147467259},       // no such driver
        {50000, "42000", Phase::Statement, -2147217900}, // RAISERROR
        {0, "HY000", Phase::Connect, -2147467259},       // nothing better known
        {0, "HY000", Phase::Statement, -2147217900},
    };
    for (const HresultCase &c : cases)
        EXPECT_EQ(adoHresultFor(c.native, QLatin1String(c.sqlState), true, c.phase), c.expected)
            << c.native << " " << c.sqlState;
}

TEST(OdbcErrors, ForeignNativeNumbersAreNotReadAsTheServers)
{
    // SQLite's 208 or 4060 would mean nothing; the SQLSTATE decides.
    EXPECT_EQ(adoHresultFor(4060, QStringLiteral("42S02"), false, Phase::Statement), -2147217865);
    // Read as SQL Server's, 18456 would be a failed login; with false the 23000 wins and gives the
    // constraint number.
    EXPECT_EQ(adoHresultFor(18456, QStringLiteral("23000"), false, Phase::Statement), -2147217873);
    EXPECT_EQ(adoHresultFor(1, QStringLiteral("42S22"), false, Phase::Statement), -2147217900);
}

// Only bracketed groups at the very start are removed, however many there are. Brackets later in
// the text belong to the message, and the "(1)" that SQLite adds is not touched at this step.
TEST(OdbcErrors, DriverPrefixesLeaveTheDescription)
{
    const std::pair<const char *, const char *> cases[] = {
        {"[unixODBC][FreeTDS][SQL Server]Invalid object name 'Clientes'.", "Invalid object name 'Clientes'."},
        {"[FreeTDS][SQL Server]Login failed for user 'sa'.", "Login failed for user 'sa'."},
        {"[unixODBC][Driver Manager]Data source name not found", "Data source name not found"},
        {"[SQLite]no such table: t (1)", "no such table: t (1)"},
        {"Plain text [with brackets]", "Plain text [with brackets]"},
    };
    for (const auto &[raw, expected] : cases)
        EXPECT_EQ(wd::db::odbc::withoutDriverPrefixes(QString::fromUtf8(raw)).toStdString(), expected);
}

// The 01000 record comes first but is only information. If it were kept, a caller that reads the
// first error would see the context change instead of the missing table.
TEST(OdbcErrors, InformationRecordsDoNotHideTheFailure)
{
    const std::vector<wd::db::odbc::DiagRecord> records = {
        {QStringLiteral("01000"), 5701, QStringLiteral("[FreeTDS][SQL Server]Changed database context to 'x'.")},
        {QStringLiteral("42S02"), 208, QStringLiteral("[FreeTDS][SQL Server]Invalid object name 'T'.")},
        {QStringLiteral("42000"), 8180, QStringLiteral("[FreeTDS][SQL Server]Statement(s) could not be prepared.")},
    };
    const auto errors = wd::db::odbc::toNativeErrors(records, wd::db::OdbcOptions{}, Phase::Statement);
    // Two of the three records remain, in their order. This has to be an ASSERT, since the lines
    // below index into the list.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].nativeError, 208);
    EXPECT_EQ(errors[0].sqlState, QStringLiteral("42S02"));
    EXPECT_EQ(errors[0].description, QStringLiteral("Invalid object name 'T'."));
    EXPECT_EQ(errors[0].hresult, -2147217865);
    EXPECT_EQ(errors[1].hresult, -2147217900);
}

// Every case starts as the same general error, native 1 with HY000, so only the message text can
// tell them apart. A message that is not recognised keeps both, as the last case shows.
TEST(OdbcErrors, SqliteMessagesTakeTheServersSqlStateAndNumber)
{
    const struct {
        const char *message;
        const char *sqlState;
        long native;
    } cases[] = {
        {"no such table: Clientes (1)", "42S02", 208},
        {"no such column: Nome (1)", "42S22", 207},
        {"near \"selec\": syntax error (1)", "42000", 102},
        {"UNIQUE constraint failed: t.id (19)", "23000", 2627},
        {"NOT NULL constraint failed: t.v (19)", "23000", 515},
        {"CHECK constraint failed: c (19)", "23000", 547},
        {"database is locked (5)", "HYT00", 0},
        {"datatype mismatch (20)", "22018", 245},
        {"table t already exists (1)", "42S01", 2714},
        {"something else (1)", "HY000", 1},
    };
    for (const auto &c : cases) {
        wd::db::NativeError e{1, QStringLiteral("HY000"), QString::fromUtf8(c.message), 0};
        wd::db::restateSqliteDiagnostic(e);
        EXPECT_EQ(e.sqlState.toStdString(), c.sqlState) << c.message;
        EXPECT_EQ(e.nativeError, c.native) << c.message;
        // The result code in brackets at the end, such as "(19)", is dropped for unrecognised
        // messages too.
        EXPECT_FALSE(e.description.endsWith(QLatin1Char(')'))) << c.message;
    }
}

} // namespace
} // namespace odbc_errors_test
