// Money kept exactly: a money column holds its count of ten-thousandths over
// the server's whole range, literals and bound values reach it without a
// double on the way, and comparisons, sorts, groups and sums work on the exact
// value. A file written when money columns held doubles is moved to the
// exact form once, when it is opened.

#include "embedded_fixture.h"
#include "support/log_lines.h"

#include "platform/db/embedded/exact_money.h"
#include "platform/db/tsql/tsql_types.h"

#include <QFile>

#include <sqlite3.h>

namespace {

using wd::test::EmbeddedFixture;
using wd::test::LogLines;
using wd::test::param;
using wd::db::AdoType;

// Tests of money inside a new database: literals and bound values go into Saldos, and the reads,
// comparisons and aggregates must give back the same ten-thousandths. Valor is the full money
// column and Pequeno the smallmoney beside it.
class TsqlExactMoney : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Saldos (N int, Valor money null, Pequeno smallmoney null)"));
    }

    // Gives the value only when exactly one row has that N. Otherwise the row count stands in its
    // place, so a missing or doubled row shows up in the failed comparison instead of breaking
    // front().
    QString valorOf(int n)
    {
        const auto r = rows(QStringLiteral("select Valor from Saldos where N = %1").arg(n));
        return r.size() == 1 ? r.front().at(0) : QStringLiteral("(%1 rows)").arg(r.size());
    }
};

TEST_F(TsqlExactMoney, LiteralsAreKeptToTheLastTenThousandthOverTheWholeRange)
{
    // The ends of the range are the ends of a signed 64-bit count of ten-thousandths, which is why
    // the negative side reaches one further. 12.34565 is 123456.5 of them and goes to 123457. The
    // last rows send the same limits as text and through Cast and Convert.
    const struct {
        const char *written;
        const char *read;
    } cases[] = {
        {"922337203685477.5807", "922337203685477.5807"},
        {"-922337203685477.5808", "-922337203685477.5808"},
        {"99999999999.9999", "99999999999.9999"},
        {"123456789012345.6789", "123456789012345.6789"},
        {"0.0001", "0.0001"},
        {"-0.0001", "-0.0001"},
        {"12.34565", "12.3457"}, // half away from zero at the fourth decimal
        {"-12.34565", "-12.3457"},
        {"'922337203685477.5807'", "922337203685477.5807"},
        {"Cast(922337203685477.5807 as money)", "922337203685477.5807"},
        {"Convert(money, '-922337203685477.5808')", "-922337203685477.5808"},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.written);
        // A new N for each case, so valorOf finds one row.
        ++n;
        run(QStringLiteral("insert into Saldos (N, Valor) values (%1, %2)").arg(n).arg(QLatin1String(c.written)));
        EXPECT_EQ(valorOf(n), QLatin1String(c.read));
    }
    // The casts are also read with no table, so the values cannot owe their digits to the column's
    // storage.
    EXPECT_EQ(rows(QStringLiteral("select Cast(99999999999.9999 as money), Cast(922337203685477.5807 as money)")),
              (std::vector<QStringList>{{"99999999999.9999", "922337203685477.5807"}}));
}

TEST_F(TsqlExactMoney, BeyondTheRangeIsRefusedAndNothingIsWritten)
{
    // The first two are one ten-thousandth past either end; the text would be 10 to the 19th
    // ten-thousandths, above the 9.2 times 10 to the 18th that fit.
    for (const char *written : {"922337203685477.5808", "-922337203685477.5809", "'1000000000000000'"}) {
        SCOPED_TRACE(written);
        EXPECT_EQ(errorOf(QStringLiteral("insert into Saldos (N, Valor) values (1, %1)").arg(QLatin1String(written))).nativeError,
                  8115);
    }
    // A refused insert must leave no row, not even one with a null Valor.
    EXPECT_EQ(count(QStringLiteral("Saldos")), 0);
    run(QStringLiteral("insert into Saldos (N, Valor) values (1, 922337203685477.5807)"));
    // Here the operands are in range and the sum is not. The row must keep its old value after the
    // error.
    EXPECT_EQ(errorOf(QStringLiteral("update Saldos set Valor = Valor + 0.0001")).nativeError, 8115);
    EXPECT_EQ(valorOf(1), QStringLiteral("922337203685477.5807"));
}

TEST_F(TsqlExactMoney, BoundCurrencyValuesAreWrittenAndComparedExactly)
{
    // fromScaled takes the count of ten-thousandths itself, so 12345 means 1.2345, and the 64-bit
    // limits are the two ends of money.
    const wd::Currency largest = wd::Currency::fromScaled(std::numeric_limits<qint64>::max());
    const wd::Currency smallest = wd::Currency::fromScaled(std::numeric_limits<qint64>::min());
    const wd::Currency cents = wd::Currency::fromScaled(12345);
    // The markers take the values in order, one for each of the three rows.
    run(*session, QStringLiteral("insert into Saldos (N, Valor) values (1, ?), (2, ?), (3, ?)"),
        {param(wd::Variant(largest), AdoType::Currency), param(wd::Variant(smallest), AdoType::Currency),
         param(wd::Variant(cents), AdoType::Currency)});
    EXPECT_EQ(valorOf(1), QStringLiteral("922337203685477.5807"));
    EXPECT_EQ(valorOf(2), QStringLiteral("-922337203685477.5808"));
    EXPECT_EQ(valorOf(3), QStringLiteral("1.2345"));
    // The value read is the program's Currency, to the last ten-thousandth.
    std::vector<wd::db::BoundParameter> none;
    wd::db::StatementResult r = session->execute(QStringLiteral("select Valor from Saldos where N = 1"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(r.resultSets.front()->fetch(row));
    // The type is asserted before toCurrency: a right number that arrived as a double or a decimal
    // would still be a failure.
    ASSERT_EQ(row.front().type(), wd::Variant::Type::Currency);
    EXPECT_EQ(row.front().toCurrency().scaled(), std::numeric_limits<qint64>::max());
    // The same bound value now serves as a condition, and it must equal the stored one to the last
    // place.
    EXPECT_EQ(rows(*session, QStringLiteral("select N from Saldos where Valor = ?"),
                   {param(wd::Variant(largest), AdoType::Currency)}),
              (std::vector<QStringList>{{"1"}}));
}

TEST_F(TsqlExactMoney, ComparisonsOrderAndGroupsTellNeighboursApart)
{
    // Near 922337203685477 neighbouring doubles are 0.125 apart, so .5806 and .5807 would be one
    // value if they went through a double. Rows 1 and 3 are true duplicates, and row 6 is null.
    run(QStringLiteral("insert into Saldos (N, Valor) values (1, 922337203685477.5806), (2, 922337203685477.5807), "
                       "(3, 922337203685477.5806), (4, -922337203685477.5808), (5, 0.0001), (6, null)"));
    // Only row 2 matches; rows 1 and 3 are one ten-thousandth below.
    EXPECT_EQ(rows(QStringLiteral("select N from Saldos where Valor = 922337203685477.5807")),
              (std::vector<QStringList>{{"2"}}));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Saldos where Valor > 922337203685477.5806")),
              (std::vector<QStringList>{{"1"}}));
    // Row 5, with 0.0001, is the one value between 0 and 1; the null row satisfies no comparison.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Saldos where Valor between 0 and 1")),
              (std::vector<QStringList>{{"1"}}));
    EXPECT_EQ(rows(QStringLiteral("select N from Saldos where Valor in (0.0001, 922337203685477.5807) order by N")),
              (std::vector<QStringList>{{"2"}, {"5"}}));
    // Rows 1 and 3 tie on Valor, so N settles their order and keeps the answer fixed.
    EXPECT_EQ(rows(QStringLiteral("select N from Saldos where Valor is not null order by Valor desc, N")),
              (std::vector<QStringList>{{"2"}, {"1"}, {"3"}, {"5"}, {"4"}}));
    // The two equal values fall into one group and their neighbour stays in its own; a comparison
    // through doubles would make a single group of three.
    EXPECT_EQ(rows(QStringLiteral("select Valor, count(*) from Saldos where Valor > 1 group by Valor order by Valor")),
              (std::vector<QStringList>{{"922337203685477.5806", "2"}, {"922337203685477.5807", "1"}}));
    EXPECT_EQ(rows(QStringLiteral("select Max(Valor), Min(Valor) from Saldos")),
              (std::vector<QStringList>{{"922337203685477.5807", "-922337203685477.5808"}}));
    // A derived table and a union read the same exact values.
    EXPECT_EQ(rows(QStringLiteral("select Max(x.Valor) from (select Valor from Saldos where N < 3) x")),
              (std::vector<QStringList>{{"922337203685477.5807"}}));
    // The integer 7 must take part as 7 units. Read as a count of ten-thousandths it would be
    // 0.0007.
    EXPECT_EQ(rows(QStringLiteral("select Valor from Saldos where N = 5 union all select 7 order by 1")),
              (std::vector<QStringList>{{"0.0001"}, {"7"}}));
    // (A union carries money in units: exact to 15 digits.)
    run(QStringLiteral("insert into Saldos (N, Valor) values (7, 99999999999.9999), (8, -99999999999.9999)"));
    // The sort names the first arm's column with its table, and it has to order the rows of both
    // arms.
    EXPECT_EQ(rows(QStringLiteral("select N, Saldos.Valor from Saldos where N in (5, 8) union select N, Valor from Saldos "
                                  "where N = 7 order by Saldos.Valor desc")),
              (std::vector<QStringList>{{"7", "99999999999.9999"}, {"5", "0.0001"}, {"8", "-99999999999.9999"}}));
}

TEST_F(TsqlExactMoney, SumsAndAveragesOfAMillionRowsAreExact)
{
    run(QStringLiteral("create table Dez (D int)"));
    run(QStringLiteral("insert into Dez values (0), (1), (2), (3), (4), (5), (6), (7), (8), (9)"));
    // Six copies of a ten-row table joined with no condition give 10 to the 6th rows.
    run(QStringLiteral("insert into Saldos (N, Valor) select 1, 0.1 from Dez a, Dez b, Dez c, Dez d, Dez e, Dez f"));
    // 0.1 has no exact double, and a million additions of it would drift; a million times 1000
    // ten-thousandths is exactly 100000.
    EXPECT_EQ(rows(QStringLiteral("select count(*), Sum(Valor), Avg(Valor) from Saldos")),
              (std::vector<QStringList>{{"1000000", "100000", "0.1"}}));
    // Beyond money's range the sum raises 8115.
    run(QStringLiteral("insert into Saldos (N, Valor) values (2, 922337203685477.5807)"));
    // The total would now be the largest money plus 100000. The next query sums that largest value
    // alone, which is still within the range.
    EXPECT_EQ(errorOf(QStringLiteral("select Sum(Valor) from Saldos")).nativeError, 8115);
    EXPECT_EQ(rows(QStringLiteral("select Sum(Valor) from Saldos where N = 2")),
              (std::vector<QStringList>{{"922337203685477.5807"}}));
}

TEST_F(TsqlExactMoney, MoneyWithOtherNumbersKeepsTheirMeaning)
{
    run(QStringLiteral("insert into Saldos (N, Valor, Pequeno) values (1, 10.5, 2.25)"));
    // Valor is 10.5 and Pequeno 2.25 throughout. A stored count taken for units would show at
    // once: Valor + 1 would give something near 105001 instead of 11.5. The half in 10.5 goes up
    // to 11 as an int, and the varchar form has two decimals.
    const struct {
        const char *expression;
        const char *value;
    } cases[] = {
        {"Valor * 2", "21"},
        {"Valor + Pequeno", "12.75"},
        {"Valor * 0.5", "5.25"},
        {"Valor * Cast(0.5 as float)", "5.25"},
        {"Cast(Valor as int)", "11"},
        {"Cast(Valor as varchar(20))", "10.50"},
        {"Round(Valor, 0)", "11"},
        {"IsNull(Valor, 0) + 1", "11.5"},
        {"Case when Valor > 10 then Valor else 0 end", "10.5"},
        {"(select Max(Valor) from Saldos) + 1", "11.5"},
        {"Abs(-Valor)", "10.5"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(rows(QStringLiteral("select %1 from Saldos").arg(QLatin1String(c.expression))),
                  (std::vector<QStringList>{{QLatin1String(c.value)}}));
    }
    // Money is compared with a product, with smallmoney and with an integer in one condition: 21 =
    // 21, 2.25 < 10.5 and 10.5 > 10.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Saldos where Valor * 2 = 21 and Pequeno < Valor and Valor > 10")),
              (std::vector<QStringList>{{"1"}}));
    // Both assignments read the row as it was before the update, so Pequeno is 10.5 / 2 = 5.25 and
    // not half of 10.4999.
    run(QStringLiteral("update Saldos set Pequeno = Valor / 2, Valor = Valor - 0.0001"));
    EXPECT_EQ(rows(QStringLiteral("select Valor, Pequeno from Saldos")),
              (std::vector<QStringList>{{"10.4999", "5.25"}}));
}

// ---- a file written when money columns held doubles --------------------------------------

class TsqlMoneyOfOldFiles : public EmbeddedFixture {
protected:
    // The path where the engine is expected to keep the database Antiga; the helpers open the same
    // file directly through SQLite.
    QString file() const { return tempPath() + QStringLiteral("/Antiga.sqlite"); }

    // The old layout: money columns declared REAL, holding doubles.
    void writeOldFile(const QStringList &values)
    {
        // The engine creates the database first because the inserts below need its __wd_columns
        // table. The rest is written with plain SQLite, past the engine's own create table.
        ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Antiga")));
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        // The catalogue rows call Valor money and Pequeno smallmoney while the table declares them
        // REAL. That disagreement is what the move has to find. The key, default, index and first
        // view are there to be checked after it.
        QStringList sql{
            QStringLiteral("CREATE TABLE \"Contas\" (\"N\" INTEGER NOT NULL, \"Valor\" REAL NOT NULL DEFAULT (0), "
                           "\"Pequeno\" REAL, \"Nome\" TEXT, CONSTRAINT \"PK_Contas\" PRIMARY KEY (\"N\"))"),
            QStringLiteral("CREATE INDEX \"Contas$Valor\" ON \"Contas\" (\"Valor\")"),
            QStringLiteral("CREATE VIEW \"v_Contas\" AS SELECT \"Contas\".\"N\", \"Contas\".\"Valor\" FROM \"Contas\""),
            // Reads no money: nothing to make again.
            QStringLiteral("CREATE VIEW \"v_Nomes\" AS SELECT \"Contas\".\"N\", \"Contas\".\"Nome\" FROM \"Contas\""),
            QStringLiteral("INSERT INTO __wd_columns VALUES ('Contas', 'N', 1, 'int', 0, 0, 0, 0, 0, 'PK_Contas'), "
                           "('Contas', 'Valor', 2, 'money', 0, 0, 0, 0, 0, NULL), "
                           "('Contas', 'Pequeno', 3, 'smallmoney', 0, 0, 0, 1, 0, NULL), "
                           "('Contas', 'Nome', 4, 'varchar', 20, 0, 0, 1, 0, NULL)"),
        };
        // Each value is the bare text of one row in column order: N, Valor, Pequeno, Nome. They
        // are appended last, once the table exists.
        for (const QString &v : values)
            sql << QStringLiteral("INSERT INTO \"Contas\" VALUES (%1)").arg(v);
        for (const QString &s : sql)
            ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
        // Closed before a session opens the file, so the engine meets it with no other connection.
        sqlite3_close(db);
    }

    // Statements on the file as another program (or an older build) runs them.
    void onFile(const QString &path, const QStringList &sql)
    {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        for (const QString &s : sql)
            ASSERT_EQ(sqlite3_exec(db, s.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK) << s.toStdString();
        sqlite3_close(db);
    }

    // A row changed by another program: the file changes, its schema does not.
    void changeARow() { onFile(file(), {QStringLiteral("UPDATE \"Contas\" SET \"Nome\" = \"Nome\" || '+'")}); }

    // Opens the file in a session and closes it; how many times its columns were read against the catalogue.
    int scansOfAnOpen()
    {
        // The counter is not reset, so the difference before and after tells what this one open
        // did: 1 when the columns were read, 0 when the file was taken as exact already.
        const int before = wd::db::embedded::moneyFormCatalogueScans();
        // The session is dropped at once, which leaves the file free for the direct SQLite calls
        // of the tests.
        openSession(QStringLiteral("Antiga")).reset();
        return wd::db::embedded::moneyFormCatalogueScans() - before;
    }

    // A column's declared type; with `object`, the type of the schema object of that name.
    QString declaredType(const QString &column, const QString &object = QString())
    {
        sqlite3 *db = nullptr;
        EXPECT_EQ(sqlite3_open(file().toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_stmt *st = nullptr;
        // A non-empty object only selects the query on sqlite_master; the name bound in either
        // query is column. An index is therefore asked for as declaredType("Contas$Valor",
        // "index").
        sqlite3_prepare_v2(db,
                           object.isEmpty() ? "SELECT type FROM pragma_table_info('Contas') WHERE name = ?1"
                                            : "SELECT type FROM sqlite_master WHERE name = ?1",
                           -1, &st, nullptr);
        const QByteArray name = column.toUtf8();
        // SQLITE_TRANSIENT makes SQLite take its own copy of the name.
        sqlite3_bind_text(st, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QString type;
        // Without a matching row the result stays empty, so a lost column or index fails the
        // caller's comparison.
        if (sqlite3_step(st) == SQLITE_ROW)
            type = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
        sqlite3_close(db);
        return type;
    }
};

TEST_F(TsqlMoneyOfOldFiles, AreMovedToTheExactFormOnceWhenOpened)
{
    // Each row tries a different conversion: values a double holds only nearly, NULLs that must
    // remain NULL, 0.30000000000000004 that becomes 0.3, and 1e-5 that is below half a
    // ten-thousandth and becomes 0.
    writeOldFile({QStringLiteral("1, 10.1, 2.5, 'um'"), QStringLiteral("2, 99999999999.9999, NULL, 'dois'"),
                  QStringLiteral("3, -0.0001, 0.3, NULL"), QStringLiteral("4, 0.30000000000000004, 1e-5, 'quatro'")});
    LogLines log;
    // Opening the session performs the move; the log must be listening before this line.
    auto old = openSession(QStringLiteral("Antiga"));
    EXPECT_EQ(rows(*old, QStringLiteral("select N, Valor, Pequeno, Nome from Contas order by Valor")),
              (std::vector<QStringList>{{"3", "-0.0001", "0.3", "NULL"},
                                        {"4", "0.3", "0", "quatro"},
                                        {"1", "10.1", "2.5", "um"},
                                        {"2", "99999999999.9999", "NULL", "dois"}}));
    // Row 4 is now exactly 0.3 and drops out of the condition, though its old double was slightly
    // larger. What remains is 10.1 + 99999999999.9999 = 100000000010.0999 over 2 rows.
    EXPECT_EQ(rows(*old, QStringLiteral("select Sum(Valor), count(*) from Contas where Valor > 0.3")),
              (std::vector<QStringList>{{"100000000010.0999", "2"}}));
    // One line for what was found, one for the finished move and one for the view that reads
    // money. v_Nomes reads none and must add no line.
    ASSERT_EQ(LogLines::lines().size(), 3) << LogLines::lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(LogLines::lines().at(0).contains(QStringLiteral("Antiga: 2 colunas de moeda em 1 tabelas")));
    EXPECT_TRUE(LogLines::lines().at(1).contains(QStringLiteral("moeda guardada em valores exactos")));
    EXPECT_TRUE(LogLines::lines().at(2).contains(QStringLiteral("a vista v_Contas lê a moeda de Contas")));
    // A view of the bare column reads the exact values.
    EXPECT_EQ(rows(*old, QStringLiteral("select Valor from v_Contas where N = 2")),
              (std::vector<QStringList>{{"99999999999.9999"}}));
    // The copy taken for the move is gone once the move has succeeded.
    EXPECT_FALSE(QFile::exists(wd::db::embedded::moneyMoveBackup(file())));
    // The table keeps its key, its index, its default and takes the whole range now.
    run(*old, QStringLiteral("insert into Contas (N) values (5)"));
    run(*old, QStringLiteral("insert into Contas (N, Valor) values (6, 922337203685477.5807)"));
    // Row 5 was inserted without a Valor and shows that the default of 0 survived; row 6 holds a
    // value that a double could not.
    EXPECT_EQ(rows(*old, QStringLiteral("select Valor from Contas where N in (5, 6) order by N")),
              (std::vector<QStringList>{{"0"}, {"922337203685477.5807"}}));
    try {
        // N = 1 is taken, so the insert has to raise 2627. If it goes through, the line after it
        // fails the test.
        run(*old, QStringLiteral("insert into Contas (N, Valor) values (1, 1)"));
        ADD_FAILURE() << "the key was not kept";
    } catch (const wd::db::DbError &e) {
        EXPECT_EQ(e.first().nativeError, 2627);
    }
    // The session ends before declaredType opens the file on its own connection.
    old.reset();
    EXPECT_EQ(declaredType(QStringLiteral("Valor")), QLatin1String(wd::db::tsql::moneySqliteType));
    EXPECT_EQ(declaredType(QStringLiteral("Contas$Valor"), QStringLiteral("index")), QStringLiteral("index"));
    EXPECT_EQ(declaredType(QStringLiteral("Pequeno")), QLatin1String(wd::db::tsql::moneySqliteType));
    // Opened again: nothing left to move.
    LogLines::lines().clear();
    auto again = openSession(QStringLiteral("Antiga"));
    // The four rows of the old file and the two inserted after the move.
    EXPECT_EQ(rows(*again, QStringLiteral("select count(*) from Contas")), (std::vector<QStringList>{{"6"}}));
    EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join(QLatin1Char('\n')).toStdString();
}

TEST_F(TsqlMoneyOfOldFiles, AreMovedOnceAndThenOpenedWithoutReadingTheCatalogue)
{
    // One row is enough here; what is measured is how often the columns are read, not how values
    // convert.
    writeOldFile({QStringLiteral("1, 10.1, 2.5, 'um'")});
    LogLines log;
    // The first open reads the columns once, finds the doubles and moves them.
    EXPECT_EQ(scansOfAnOpen(), 1);
    EXPECT_TRUE(LogLines::lines().join(QLatin1Char('\n')).contains(QStringLiteral("Antiga: 2 colunas de moeda")));
    EXPECT_EQ(declaredType(QStringLiteral("Valor")), QLatin1String(wd::db::tsql::moneySqliteType));
    // Changed by another program since (as a checkpoint does), the same schema:
    // the file says it is exact, and nothing is read, moved or logged.
    for (int open = 0; open < 2; ++open) {
        // The log is emptied each time round, so a line found later belongs to this open.
        LogLines::lines().clear();
        changeARow();
        // The row change alters the file but not its schema, and the schema is what decides
        // whether the columns are read again.
        EXPECT_EQ(scansOfAnOpen(), 0) << open;
        EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join(QLatin1Char('\n')).toStdString();
    }
    auto again = openSession(QStringLiteral("Antiga"));
    // Nome gained one '+' in each of the two rounds, which proves that the outside changes did
    // reach the file.
    EXPECT_EQ(rows(*again, QStringLiteral("select N, Valor, Nome from Contas")), (std::vector<QStringList>{{"1", "10.1", "um++"}}));
}

TEST_F(TsqlMoneyOfOldFiles, AFileTheEngineWroteIsReadOnceAfterItsSchemaChanges)
{
    ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Antiga")));
    {
        // The inner block closes the session that creates the table, so the open counted next
        // starts from a finished file.
        auto made = openSession(QStringLiteral("Antiga"));
        run(*made, QStringLiteral("create table Contas (N int primary key, Valor money not null default 0, Nome varchar(20))"));
    }
    LogLines log;
    EXPECT_EQ(scansOfAnOpen(), 1); // the schema changed since it was last found exact
    changeARow();
    // The open before this one found the new schema exact, and a changed row does not undo that.
    EXPECT_EQ(scansOfAnOpen(), 0);
    EXPECT_TRUE(LogLines::lines().isEmpty()) << LogLines::lines().join(QLatin1Char('\n')).toStdString();
}

// A file marked exact that then holds doubles again: an older build made a
// table in it, or a file an older build wrote was copied over it. Either way its
// schema is not the one it was found exact at: it is read and moved.
TEST_F(TsqlMoneyOfOldFiles, AMarkedFileHoldingDoublesAgainIsMoved)
{
    // Velha has the old form: REAL in the table and money in the catalogue. The three statements
    // are run by onFile, so the engine does not see the table being made.
    const QString oldTable = QStringLiteral("CREATE TABLE \"Velha\" (\"N\" INTEGER NOT NULL, \"Preco\" REAL)");
    const QString oldColumns = QStringLiteral("INSERT INTO __wd_columns VALUES ('Velha', 'N', 1, 'int', 0, 0, 0, 0, 0, NULL), "
                                              "('Velha', 'Preco', 2, 'money', 0, 0, 0, 1, 0, NULL)");
    const QString oldRow = QStringLiteral("INSERT INTO \"Velha\" VALUES (1, 99999999999.9999)");
    const QString copy = tempPath() + QStringLiteral("/Copiada.sqlite");
    struct Case {
        const char *name;
        bool copiedOver;
    };
    // Each round starts with an ordinary old file, moves it, brings doubles back in one of the two
    // ways and expects a second move.
    for (const Case c : {Case{"a table made by an older build", false}, Case{"an older file copied over it", true}}) {
        SCOPED_TRACE(c.name);
        // The first open must leave the file marked exact, otherwise the second scan would prove
        // nothing.
        writeOldFile({QStringLiteral("1, 10.1, 2.5, 'um'")});
        EXPECT_EQ(scansOfAnOpen(), 1);
        if (c.copiedOver) {
            // The engine makes Copiada only to get a file with the catalogue table; no session
            // opens it before it is copied.
            ASSERT_TRUE(engine->createDatabase(QStringLiteral("SRV01"), QStringLiteral("Copiada")));
            onFile(copy, {oldTable, oldColumns, oldRow});
            // QFile::copy does not overwrite an existing file, so the target is removed first.
            ASSERT_TRUE(QFile::remove(file()));
            ASSERT_TRUE(QFile::copy(copy, file()));
        } else {
            onFile(file(), {oldTable, oldColumns, oldRow});
        }
        // The log starts here, after the first move, so it holds the lines of the second alone.
        LogLines log;
        EXPECT_EQ(scansOfAnOpen(), 1);
        // One column in one table in both rounds: in the first, Contas is already exact and is not
        // moved again; in the second, the copied file has no Contas.
        EXPECT_TRUE(LogLines::lines().join(QLatin1Char('\n')).contains(QStringLiteral("Antiga: 1 colunas de moeda em 1 tabelas")))
            << LogLines::lines().join(QLatin1Char('\n')).toStdString();
        auto moved = openSession(QStringLiteral("Antiga"));
        EXPECT_EQ(rows(*moved, QStringLiteral("select Preco from Velha")), (std::vector<QStringList>{{"99999999999.9999"}}));
        moved.reset();
        // After the second move the file is marked once more and is not read again.
        EXPECT_EQ(scansOfAnOpen(), 0);
        // The files go, along with the -wal and -shm files SQLite may leave beside a database, so
        // the next round can create Antiga afresh. A file that is not there is no error, as the
        // result of remove is ignored.
        for (const QString &f : {file(), copy, file() + QStringLiteral("-wal"), file() + QStringLiteral("-shm")})
            QFile::remove(f);
    }
}

TEST_F(TsqlMoneyOfOldFiles, AFileReachedFromAnotherDatabaseIsMovedBeforeItIsRead)
{
    writeOldFile({QStringLiteral("1, 99999999999.9999, 0.5, 'um'"), QStringLiteral("2, 3, NULL, 'dois'")});
    LogLines log;
    // The session belongs to another database and reaches Antiga by its three-part name, so no
    // session has been opened on that file. Row 2 stays out: 3 is not above 3, and its Pequeno is
    // null.
    EXPECT_EQ(rows(QStringLiteral("select N, Valor from Antiga.dbo.Contas where Valor > 3 or Pequeno = 0.5")),
              (std::vector<QStringList>{{"1", "99999999999.9999"}}));
    EXPECT_TRUE(LogLines::lines().join(QLatin1Char('\n')).contains(QStringLiteral("Antiga: 2 colunas de moeda")));
    // The file itself was changed, not merely the values converted for this one query.
    EXPECT_EQ(declaredType(QStringLiteral("Valor")), QLatin1String(wd::db::tsql::moneySqliteType));
}

TEST_F(TsqlMoneyOfOldFiles, AMoveThatFailsChangesNothingAndKeepsTheCopy)
{
    // A text no money can be read from: the move stops and rolls back.
    writeOldFile({QStringLiteral("1, 10.1, 2.5, 'um'"), QStringLiteral("2, 'dez euros', NULL, 'dois'")});
    {
        // The log lives in a block of its own, limited to the first attempt.
        LogLines log;
        EXPECT_THROW(openSession(QStringLiteral("Antiga")), wd::db::DbError);
        EXPECT_TRUE(LogLines::lines().join(QLatin1Char('\n')).contains(QStringLiteral("falhou; nada foi mudado")));
    }
    // After a failure the copy is kept, in contrast to a finished move, and the column is still
    // declared REAL because the whole change was rolled back.
    EXPECT_TRUE(QFile::exists(wd::db::embedded::moneyMoveBackup(file())));
    EXPECT_EQ(declaredType(QStringLiteral("Valor")), QStringLiteral("REAL"));
    // Nothing says it exact: the next open tries the move again.
    EXPECT_THROW(openSession(QStringLiteral("Antiga")), wd::db::DbError);
}

// Money crossing a union, a derived table, a view or a subquery keeps its
// name, its type (money with a number of lower precedence is money) and its
// value, as the server gives them.
class TsqlMoneyAcrossQueries : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        // The values are chosen so that each sum names its parts: 12.3456 from A, 5 from B and 1.5
        // from C. A result of 17.3456, for example, can only be A and B.
        run(QStringLiteral("create table A (Valor money, Qt int); insert into A values (12.3456, 7); "
                           "create table B (N int); insert into B values (5); "
                           "create table C (Nome varchar(10), P money); insert into C values ('x', 1.5)"));
    }

    struct Answer {
        QString name;     // the first column's
        // Taken from the column's description, not from a value, so it holds for a first row that
        // is NULL too.
        bool money = false; // the first column read as Currency
        std::vector<QStringList> rows;
    };

    // Runs one statement and keeps what the tests compare: the first column's name and type and
    // the text of all the rows. With no result set the answer stays empty, which then fails
    // against the expected rows.
    Answer answerOf(const QString &tsql)
    {
        std::vector<wd::db::BoundParameter> none;
        wd::db::StatementResult r = session->execute(tsql, none);
        Answer a;
        if (r.resultSets.empty())
            return a;
        // The last result set is the one read, should the statement give several.
        wd::db::ResultSet &rs = *r.resultSets.back();
        a.name = rs.columns().front().name;
        a.money = rs.columns().front().type == AdoType::Currency;
        std::vector<wd::Variant> row;
        while (rs.fetch(row)) {
            QStringList line;
            for (const wd::Variant &v : row)
                line << render(v);
            a.rows.push_back(line);
        }
        return a;
    }
};

TEST_F(TsqlMoneyAcrossQueries, KeepNameTypeAndValue)
{
    // V and VN hold the same two arms in opposite order. The first arm gives the column its name,
    // but money must win as the type wherever it stands, so VN is called N and is still money.
    run(QStringLiteral("create view V as select Valor from A union all select N from B"));
    run(QStringLiteral("create view VN as select N from B union all select Valor from A"));
    // Three arms with the money in the second column, so that a type is settled for each column
    // and not for the row.
    run(QStringLiteral("create view V3 as select Nome, P from C union all select 'y', Valor from A "
                       "union all select 'z', N from B"));
    // The arm is an expression, not a bare column: 12.3456 + 1, and with B's 5 the Sum is 18.3456.
    run(QStringLiteral("create view V4 as select Valor + 1 as W from A union all select N from B"));
    // A view over a view: V is itself a union and has to arrive here as money before C's column
    // joins it.
    run(QStringLiteral("create view V5 as select Valor from V union all select P from C"));
    // The star stands for Valor and Qt, so money meets an int in the first column and int meets
    // int in the second.
    run(QStringLiteral("create view V6 as select * from A union all select N, N from B"));
    // An empty name means that the name is not checked, as for an aggregate without an alias.
    // money speaks of the first column alone: it is false for the query on V3 that begins with
    // Nome, although P is money.
    const struct {
        const char *query;
        const char *name;
        bool money;
        std::vector<QStringList> rows;
    } cases[] = {
        {"select * from V order by 1", "Valor", true, {{"5"}, {"12.3456"}}},
        {"select * from VN order by 1", "N", true, {{"5"}, {"12.3456"}}},
        {"select Sum(Valor), Count(*) from V where Valor > 6", "", true, {{"12.3456", "1"}}},
        {"select Nome, P from V3 order by Nome", "Nome", false, {{"x", "1.5"}, {"y", "12.3456"}, {"z", "5"}}},
        {"select Sum(P) from V3", "", true, {{"18.8456"}}},
        // Money beside an int is money, and so is its Sum.
        {"select Sum(W) from V4", "", true, {{"18.3456"}}},
        {"select Valor from V5 order by 1", "Valor", true, {{"1.5"}, {"5"}, {"12.3456"}}},
        {"select Sum(Valor) from V5 where Valor <> 5", "", true, {{"13.8456"}}},
        {"select Valor from V where Valor between 5 and 6", "Valor", true, {{"5"}}},
        {"select Valor, Qt from V6 order by Qt", "Valor", true, {{"5", "5"}, {"12.3456", "7"}}},
        {"select * from A union all select N, N from B order by 2", "Valor", true, {{"5", "5"}, {"12.3456", "7"}}},
        {"select Sum(Valor) from (select A.* from A union all select N, N from B) X", "", true, {{"17.3456"}}},
        {"select Sum(Valor) from (select Valor from A union all select Valor from A) X", "", true, {{"24.6912"}}},
        {"select Valor from (select Valor from A union all select N from B) X order by Valor", "Valor", true,
         {{"5"}, {"12.3456"}}},
        {"select Sum(V) from (select Valor from A union all select N from B) X (V)", "", true, {{"17.3456"}}},
        {"select * from (select Valor from A union all select N from B) X where Valor = 5", "Valor", true, {{"5"}}},
        {"select Valor from A union all select N from B order by 1", "Valor", true, {{"5"}, {"12.3456"}}},
        {"select N from B union all select Valor from A order by 1", "N", true, {{"5"}, {"12.3456"}}},
        {"select Valor from A union select 0 order by 1", "Valor", true, {{"0"}, {"12.3456"}}},
        {"select Valor from A union select 1 order by 1", "Valor", true, {{"1"}, {"12.3456"}}},
        {"select Valor from A union all select null order by 1", "Valor", true, {{"NULL"}, {"12.3456"}}},
        {"select Max(V), Min(V) from (select Valor as V from A union all select N from B) X", "", true,
         {{"12.3456", "5"}}},
        {"select Valor as Z from A union all select N from B order by Z", "Z", true, {{"5"}, {"12.3456"}}},
        {"select X.Valor, Count(*) from (select Valor from A union all select Valor from A) X group by X.Valor",
         "Valor", true, {{"12.3456", "2"}}},
        {"select (select Valor from A) as S", "S", true, {{"12.3456"}}},
        {"select Nome from C where P < (select Valor from A)", "Nome", false, {{"x"}}},
        {"select Nome from C where 12.3456 in (select Valor from A)", "Nome", false, {{"x"}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.query);
        const Answer a = answerOf(QLatin1String(c.query));
        // Tests for the empty name by its first character.
        if (*c.name) {
            EXPECT_EQ(a.name, QLatin1String(c.name));
        }
        EXPECT_EQ(a.money, c.money);
        // Rows are compared in order, which is why the queries that give several rows sort them.
        EXPECT_EQ(a.rows, c.rows);
    }
}

TEST_F(TsqlMoneyAcrossQueries, ADerivedTablesColumnListRenamesItsColumnsInOrder)
{
    // The list renames by position: V is Valor and Q is Qt, so Q * 2 is 14.
    EXPECT_EQ(rows(QStringLiteral("select X.V, X.Q * 2 from (select Valor, Qt from A) X (V, Q)")),
              (std::vector<QStringList>{{"12.3456", "14"}}));
    // One name for two columns and two names for one are the same error; the list must match the
    // columns exactly.
    EXPECT_EQ(errorOf(QStringLiteral("select * from (select Valor, Qt from A) X (V)")).nativeError, 8158);
    EXPECT_EQ(errorOf(QStringLiteral("select * from (select Valor from A) X (V, Q)")).nativeError, 8158);
    // Once renamed, the column answers to V alone, and its inner name is unknown outside the
    // derived table.
    EXPECT_EQ(errorOf(QStringLiteral("select Valor from (select Valor from A) X (V)")).nativeError, 207);
}

TEST_F(TsqlMoneyAcrossQueries, AnInsertOfAUnionWritesUnitsOfBothArms)
{
    // The arms are a money and an int, and both must be stored as units. If B's 5 went in as a
    // bare count, it would read back as 0.0005.
    run(QStringLiteral("create table D (M money); insert into D select Valor from A union select N from B"));
    // The product shows that the stored values also calculate as money: 5 gives 10 and 12.3456
    // gives 24.6912.
    EXPECT_EQ(rows(QStringLiteral("select M, M * 2 from D order by M")),
              (std::vector<QStringList>{{"5", "10"}, {"12.3456", "24.6912"}}));
}

} // namespace
