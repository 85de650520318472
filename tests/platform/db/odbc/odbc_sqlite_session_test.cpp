// The ODBC engine's own path, driven through unixODBC's SQLite driver.

#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/odbc_test_support.h"
#include "platform/db/odbc/sqlite_odbc_profile.h"
#include "support/temp_dir.h"


#include <gtest/gtest.h>

namespace odbc_sqlite_session_test {
namespace {

using wd::Variant;
using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::db::DbError;
using wd::db::OdbcEngine;
using wd::db::OdbcOptions;
using wd::db::Session;
using wd::db::StatementResult;

// Fills in only the type and the value; a test that needs a declared size sets it on the returned
// parameter afterwards.
BoundParameter input(AdoType type, const Variant &value)
{
    BoundParameter p;
    p.type = type;
    p.value = value;
    return p;
}

// Gives each test one database file in its temporary folder. Sessions opened through open() meet
// only in that file, so what a second session sees is what the first has really written there.
class OdbcSqliteTest : public wd::test::TempDirTest {
protected:
    void SetUp() override
    {
        TempDirTest::SetUp();
        // The base class sets up first because the path comes from its tempFile. Nothing is
        // created here; the tests create their tables after opening a session.
        m_file = tempFile(QStringLiteral("odbc.db"));
    }

    OdbcOptions options() const { return wd::db::sqliteOdbcOptions(m_file); }

    // Makes a new engine for each call, so two open sessions have no engine in common.
    // ConnectionParams stays empty because the options already name the driver and the file.
    std::unique_ptr<Session> open(const OdbcOptions &opts)
    {
        // The engine is stored before its session is made and must stay alive as long as it. The
        // vector holds pointers, so when it grows the earlier engines keep their addresses.
        m_engines.push_back(std::make_unique<OdbcEngine>(opts));
        auto session = m_engines.back()->createSession();
        session->open(wd::db::ConnectionParams{});
        return session;
    }
    std::unique_ptr<Session> open() { return open(options()); }

    // Takes the list by value, which lets a test pass a braced list and still hands execute a
    // named vector.
    static StatementResult exec(Session &s, const QString &sql, std::vector<BoundParameter> params = {})
    {
        return s.execute(sql, params);
    }

    // Reads the first result set to its end. A statement without a result set and a select without
    // rows both give an empty list, so a test that expects emptiness cannot tell them apart here.
    static std::vector<std::vector<Variant>> rows(Session &s, const QString &sql, std::vector<BoundParameter> params = {})
    {
        StatementResult r = s.execute(sql, params);
        std::vector<std::vector<Variant>> all;
        if (r.resultSets.empty())
            return all;
        std::vector<Variant> row;
        // The same row object receives each fetch; push_back copies it, so the next fetch does not
        // change the rows already collected.
        while (r.resultSets.front()->fetch(row))
            all.push_back(row);
        return all;
    }

    // Turns the outcome into a number: the first error's hresult, or 0 when the statement
    // succeeds. A test that expects a failure code therefore also fails if nothing was thrown.
    static long hresultOf(Session &s, const QString &sql)
    {
        try {
            exec(s, sql);
        } catch (const DbError &e) {
            return e.first().hresult;
        }
        return 0;
    }

    QString m_file;
    // Destroyed with the fixture, after the test body's local sessions are gone, so each session
    // ends before its engine.
    std::vector<std::unique_ptr<OdbcEngine>> m_engines;
};

// Each case stores its value in row 1 and a null bound with the same parameter type in row 2, then
// reads both back. This covers the typed null as well as the value.
TEST_F(OdbcSqliteTest, EveryValueTypeTravelsBoundAndComesBackAsItsColumnsType)
{
    // The euro sign lies outside Latin-1, so a conversion through that character set would lose
    // it. The same text goes in once as a wide string and fifty times over as a long narrow one.
    const QString accents = QStringLiteral("Olá, ação ÇÃÕ € ü");
    // The extra word in "money text" and "numeric text(18,4)" gives the column SQLite's text
    // affinity. With money or numeric alone SQLite would try to store a number, and a double
    // cannot hold the 18 digits of 12345678901234.5678 exactly. The varbinary value passes its
    // length of 4 because it begins with a zero byte, where a C string would end.
    const struct {
        const char *declared;
        AdoType paramType;
        Variant value;
        // Checked against the column's description, not against the fetched value. It equals
        // paramType in each case, so a type must survive both directions.
        AdoType columnType;
    } cases[] = {
        {"nvarchar(40)", AdoType::VarWChar, Variant(accents), AdoType::VarWChar},
        {"varchar(20)", AdoType::VarChar, Variant(QStringLiteral("O'Neil; --")), AdoType::VarChar},
        {"char(5)", AdoType::Char, Variant(QStringLiteral("AB")), AdoType::Char},
        {"int", AdoType::Integer, Variant::fromLong(-2147483647), AdoType::Integer},
        {"smallint", AdoType::SmallInt, Variant::fromInteger(-12), AdoType::SmallInt},
        {"tinyint", AdoType::UnsignedTinyInt, Variant::fromByte(250), AdoType::UnsignedTinyInt},
        {"bigint", AdoType::BigInt, Variant(qint64(1234567890123)), AdoType::BigInt},
        {"money text", AdoType::Currency, Variant(wd::Currency::fromScaled(922337203685477580)), AdoType::Currency},
        {"money text", AdoType::Currency, Variant(wd::Currency::fromScaled(-1)), AdoType::Currency},
        {"numeric text(18,4)", AdoType::Numeric, Variant(wd::Decimal(123456789012345678, 4)), AdoType::Numeric},
        {"datetime", AdoType::DBTimeStamp,
         Variant(wd::Date::fromDate(QDate(2024, 2, 29), QTime(13, 45, 10, 250))), AdoType::DBTimeStamp},
        {"datetime", AdoType::DBTimeStamp, Variant(wd::Date::fromDate(QDate(1900, 1, 1))), AdoType::DBTimeStamp},
        {"bit", AdoType::Boolean, Variant(true), AdoType::Boolean},
        {"bit", AdoType::Boolean, Variant(false), AdoType::Boolean},
        {"float", AdoType::Double, Variant(1234.5678), AdoType::Double},
        {"real", AdoType::Single, Variant::fromSingle(2.25f), AdoType::Single},
        {"varbinary(16)", AdoType::VarBinary, Variant(QByteArray("\x00\xff\x01'", 4)), AdoType::VarBinary},
        {"image", AdoType::LongVarBinary, Variant(QByteArray(3000, '\x7f')), AdoType::LongVarBinary},
        {"text", AdoType::LongVarChar, Variant(accents.repeated(50)), AdoType::LongVarChar},
    };
    auto session = open();
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.declared) + " " + wd::test::describeVariant(c.value));
        // A new table for each case, t1, t2 and so on, because some declarations, such as bit,
        // occur twice with different values.
        const QString table = QStringLiteral("t%1").arg(++n);
        exec(*session, QStringLiteral("create table %1 (k int, v %2)").arg(table, QLatin1String(c.declared)));
        exec(*session, QStringLiteral("insert into %1 (k, v) values (1, ?)").arg(table), {input(c.paramType, c.value)});
        exec(*session, QStringLiteral("insert into %1 (k, v) values (2, ?)").arg(table),
             {input(c.paramType, Variant::null())});

        StatementResult r = exec(*session, QStringLiteral("select v from %1 order by k").arg(table));
        // These two are assertions because the lines after them index the first result set and its
        // first column.
        ASSERT_EQ(r.resultSets.size(), 1u);
        ASSERT_EQ(r.resultSets[0]->columns().size(), 1u);
        EXPECT_EQ(r.resultSets[0]->columns()[0].type, c.columnType);
        std::vector<Variant> row;
        ASSERT_TRUE(r.resultSets[0]->fetch(row));
        EXPECT_TRUE(row.at(0) == c.value) << wd::test::describeVariant(row.at(0));
        ASSERT_TRUE(r.resultSets[0]->fetch(row));
        EXPECT_TRUE(row.at(0).isNull()) << wd::test::describeVariant(row.at(0));
        // The third fetch must report the end: two rows went in, and both have been read.
        EXPECT_FALSE(r.resultSets[0]->fetch(row));
    }
}

// Adds amounts too small for rounding to go unnoticed, and mixes bound values with one written as
// a literal.
TEST_F(OdbcSqliteTest, MoneyStaysExactThroughSumsOfManyRows)
{
    auto session = open();
    exec(*session, QStringLiteral("create table m (v money text)"));
    for (int i = 0; i < 10; ++i)
        exec(*session, QStringLiteral("insert into m (v) values (?)"),
             {input(AdoType::Currency, Variant(wd::Currency::fromScaled(1)))});
    // This text has one decimal where Currency keeps four, so reading it has to scale 0.1 up to
    // 1000.
    exec(*session, QStringLiteral("insert into m (v) values ('0.1')"));
    const auto all = rows(*session, QStringLiteral("select v from m"));
    ASSERT_EQ(all.size(), 11u);
    wd::Currency total;
    for (const auto &row : all) {
        // The type is checked before toCurrency, since that conversion could hide a column that
        // came back as a double or a text.
        ASSERT_EQ(row.at(0).type(), Variant::Type::Currency);
        total += row.at(0).toCurrency();
    }
    // Ten rows of 0.0001 give 10 and the row of 0.1 gives 1000, both in ten-thousandths: 1010, or
    // 0.1010.
    EXPECT_EQ(total.scaled(), 1010);
}

TEST_F(OdbcSqliteTest, LongTextsAndBytesArriveWholeInManyPieces)
{
    OdbcOptions opts = options();
    // Far smaller than either value, so that one read cannot bring a whole column and the pieces
    // have to be joined.
    opts.fetchChunkBytes = 64;
    auto session = open(opts);
    exec(*session, QStringLiteral("create table doc (notas text, anexo image)"));
    QString text;
    // Each round adds five characters, which are nine bytes in UTF-8 and ten in UTF-16. Neither
    // divides 64, so the ends of the pieces move through the pattern, and in UTF-8 some would fall
    // inside a character.
    for (int i = 0; i < 3000; ++i)
        text += QStringLiteral("ção%1€").arg(i % 10);
    QByteArray bytes;
    // Multiplying by 7 and keeping the low byte runs through all 256 byte values, zero included,
    // before it repeats. A lost, doubled or swapped piece of 64 bytes changes the result, and a
    // zero byte must not end the value.
    for (int i = 0; i < 100000; ++i)
        bytes += char(i * 7);
    exec(*session, QStringLiteral("insert into doc (notas, anexo) values (?, ?)"),
         {input(AdoType::LongVarWChar, Variant(text)), input(AdoType::LongVarBinary, Variant(bytes))});
    const auto all = rows(*session, QStringLiteral("select notas, anexo from doc"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at(0).toString(), text);
    EXPECT_EQ(all[0].at(1).toBytes(), bytes);
}

TEST_F(OdbcSqliteTest, ALongTypesDeclaredSizeIsNoBufferSize)
{
    // ADO declares text and image parameters with their field's size, 2 GB.
    auto session = open();
    exec(*session, QStringLiteral("create table big (notas text, anexo image)"));
    BoundParameter notas = input(AdoType::LongVarChar, Variant(QStringLiteral("curta")));
    // Set after input(), which has no size argument. The value has five characters, so a buffer
    // taken from this declared size would ask for 2 GB to send a single word.
    notas.size = 2147483647;
    BoundParameter anexo = input(AdoType::LongVarBinary, Variant(QByteArray("\x01\x02", 2)));
    anexo.size = 2147483647;
    exec(*session, QStringLiteral("insert into big (notas, anexo) values (?, ?)"), {notas, anexo});
    const auto all = rows(*session, QStringLiteral("select notas, anexo from big"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at(0).toString(), QStringLiteral("curta"));
    EXPECT_EQ(all[0].at(1).toBytes(), QByteArray("\x01\x02", 2));
}

TEST_F(OdbcSqliteTest, ColumnsDescribeTypesSizesBaseNamesAndTheIdentity)
{
    auto session = open();
    // SQLite accepts autoincrement only on a column declared exactly as integer primary key, hence
    // the full word here and the short int for Codigo.
    exec(*session, QStringLiteral("create table Clientes (NumRegisto integer primary key autoincrement, Codigo int, "
                                  "Nome varchar(30), Saldo money, DataSys datetime, Activo bit, Foto image, Notas text)"));
    StatementResult r = exec(*session, QStringLiteral("select * from Clientes"));
    ASSERT_EQ(r.resultSets.size(), 1u);
    const auto &cols = r.resultSets[0]->columns();
    ASSERT_EQ(cols.size(), 8u);

    EXPECT_EQ(cols[0].name, QStringLiteral("NumRegisto"));
    EXPECT_TRUE(cols[0].isIdentity);
    // An exact comparison: the identity column carries Fixed and no other flag.
    EXPECT_EQ(cols[0].attributes, wd::db::fieldattr::Fixed);
    for (size_t i = 1; i < cols.size(); ++i) {
        EXPECT_FALSE(cols[i].isIdentity) << i;
        // The other columns must differ from Fixed alone. Codigo is tested for the Fixed bit
        // below, so it has to carry at least one further flag beside it.
        EXPECT_NE(cols[i].attributes, wd::db::fieldattr::Fixed) << i;
        EXPECT_EQ(cols[i].baseTable, QStringLiteral("Clientes")) << i;
    }
    EXPECT_EQ(cols[1].type, AdoType::Integer);
    EXPECT_TRUE(cols[1].attributes & wd::db::fieldattr::Fixed);
    EXPECT_EQ(cols[2].type, AdoType::VarChar);
    // Comes from varchar(30) in the declaration; the table has no rows that could supply a length.
    EXPECT_EQ(cols[2].definedSize, 30);
    EXPECT_EQ(cols[2].baseColumn, QStringLiteral("Nome"));
    EXPECT_EQ(cols[3].type, AdoType::Currency);
    EXPECT_EQ(cols[4].type, AdoType::DBTimeStamp);
    EXPECT_EQ(cols[5].type, AdoType::Boolean);
    EXPECT_EQ(cols[6].type, AdoType::LongVarBinary);
    EXPECT_TRUE(cols[6].attributes & wd::db::fieldattr::IsLong);
    EXPECT_EQ(cols[7].type, AdoType::LongVarChar);
    EXPECT_TRUE(cols[7].attributes & wd::db::fieldattr::IsLong);

    // A computed column belongs to no table, so its base table is empty, while its name is the
    // alias given in the select.
    StatementResult computed = exec(*session, QStringLiteral("select count(*) as Total from Clientes"));
    EXPECT_EQ(computed.resultSets[0]->columns()[0].name, QStringLiteral("Total"));
    EXPECT_TRUE(computed.resultSets[0]->columns()[0].baseTable.isEmpty());
}

TEST_F(OdbcSqliteTest, RecordsAffectedCountsWhatEachStatementChanged)
{
    auto session = open();
    // A statement that returns no rows gives no result set at all, not one without columns.
    EXPECT_EQ(exec(*session, QStringLiteral("create table r (v int)")).resultSets.size(), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(exec(*session, QStringLiteral("insert into r (v) values (?)"),
                       {input(AdoType::Integer, Variant::fromLong(i))}).recordsAffected, 1);
    // The rows hold 0, 1 and 2 and become 1, 2 and 3. The first delete below then matches none and
    // reports 0, and the second matches only the row that was 0.
    EXPECT_EQ(exec(*session, QStringLiteral("update r set v = v + 1")).recordsAffected, 3);
    EXPECT_EQ(exec(*session, QStringLiteral("delete from r where v > 100")).recordsAffected, 0);
    EXPECT_EQ(exec(*session, QStringLiteral("delete from r where v = ?"),
                   {input(AdoType::Integer, Variant::fromLong(1))}).recordsAffected, 1);
    // A select reports -1, which keeps it apart from a change that matched no row and reports 0.
    EXPECT_EQ(exec(*session, QStringLiteral("select * from r")).recordsAffected, -1);
}

TEST_F(OdbcSqliteTest, ARolledBackTransactionLeavesNothing)
{
    auto session = open();
    exec(*session, QStringLiteral("create table tx (v int)"));

    // The table was created before this, so the rollback takes back the two inserts and leaves the
    // table to be queried.
    session->beginTransaction();
    EXPECT_TRUE(session->inTransaction());
    exec(*session, QStringLiteral("insert into tx (v) values (1)"));
    exec(*session, QStringLiteral("insert into tx (v) values (2)"));
    session->rollbackTransaction();
    EXPECT_FALSE(session->inTransaction());
    EXPECT_TRUE(rows(*session, QStringLiteral("select v from tx")).empty());

    // The same session starts again after a rollback, which must have left it ready for a new
    // transaction.
    session->beginTransaction();
    exec(*session, QStringLiteral("insert into tx (v) values (3)"));
    session->commitTransaction();
    EXPECT_EQ(rows(*session, QStringLiteral("select v from tx")).size(), 1u);

    // Back in autocommit: a write after the commit stays without one.
    exec(*session, QStringLiteral("insert into tx (v) values (4)"));
    // Reads through its own engine and connection, so it counts only what was committed: the rows
    // 3 and 4. Had the last insert stayed in an open transaction, it would find one.
    auto other = open();
    EXPECT_EQ(rows(*other, QStringLiteral("select v from tx")).size(), 2u);
}

TEST_F(OdbcSqliteTest, ClosingWithATransactionOpenRollsItBack)
{
    auto session = open();
    exec(*session, QStringLiteral("create table tx (v int)"));
    session->beginTransaction();
    exec(*session, QStringLiteral("insert into tx (v) values (1)"));
    // Closes without a commit or a rollback, so the row's fate is decided by close alone. The
    // session opened next must find the table, created earlier in autocommit, without rows.
    session->close();
    EXPECT_FALSE(session->isOpen());
    auto again = open();
    EXPECT_TRUE(rows(*again, QStringLiteral("select v from tx")).empty());
}

TEST_F(OdbcSqliteTest, TransactionsOutOfOrderFailWithAdosNumbers)
{
    auto session = open();
    // Like hresultOf, but for calls on the session itself, which have no SQL text to pass.
    const auto hresultOfCall = [](auto call) {
        try {
            call();
        } catch (const DbError &e) {
            return e.first().hresult;
        }
        // Written as 0L because both returns of the lambda must deduce the same type, and hresult
        // is a long.
        return 0L;
    };
    EXPECT_EQ(hresultOfCall([&] { session->commitTransaction(); }), -2147168242);
    EXPECT_EQ(hresultOfCall([&] { session->rollbackTransaction(); }), -2147168242);
    session->beginTransaction();
    // A second begin is refused and must not disturb the first: the session still reports its
    // transaction, which the last line then rolls back.
    EXPECT_EQ(hresultOfCall([&] { session->beginTransaction(); }), -2147168237);
    EXPECT_TRUE(session->inTransaction());
    session->rollbackTransaction();
}

TEST_F(OdbcSqliteTest, FailuresRaiseTheNumbersAdoRaisesWithCleanTexts)
{
    auto session = open();
    exec(*session, QStringLiteral("create table e (id integer primary key, v varchar(10) not null)"));
    exec(*session, QStringLiteral("insert into e (id, v) values (1, 'a')"));
    // The unknown column and the misspelt keyword share one hresult and differ only in SQLSTATE,
    // so both are compared. The last two break different constraints, a repeated key and a null in
    // a not null column, and must give the same pair.
    const struct {
        const char *sql;
        long hresult;
        const char *sqlState;
    } cases[] = {
        {"select * from NaoExiste", -2147217865, "42S02"},
        {"select NaoExiste from e", -2147217900, "42S22"},
        {"selec * from e", -2147217900, "42000"},
        {"insert into e (id, v) values (1, 'b')", -2147217873, "23000"},
        {"insert into e (id, v) values (2, null)", -2147217873, "23000"},
    };
    for (const auto &c : cases) {
        try {
            exec(*session, QString::fromUtf8(c.sql));
            // ADD_FAILURE records the failure and goes on, so the remaining cases still run.
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const DbError &e) {
            EXPECT_EQ(e.first().hresult, c.hresult) << c.sql;
            EXPECT_EQ(e.first().sqlState.toStdString(), c.sqlState) << c.sql;
            // ODBC messages usually start with bracketed component names, and a driver may add its
            // code in parentheses at the end. Neither may remain in the description.
            EXPECT_FALSE(e.first().description.startsWith(QLatin1Char('['))) << e.what();
            EXPECT_FALSE(e.first().description.endsWith(QLatin1Char(')'))) << e.what();
            EXPECT_FALSE(e.first().description.isEmpty());
        }
    }
    // Nothing was written by the failed statements.
    EXPECT_EQ(rows(*session, QStringLiteral("select v from e")).size(), 1u);
}

TEST_F(OdbcSqliteTest, AWriterThatMeetsALockFailsAsATimeout)
{
    OdbcOptions opts = options();
    opts.extraAttributes.push_back({QStringLiteral("Timeout"), QStringLiteral("300")});
    // The table is created before the transaction begins. Otherwise the second session would fail
    // because it could not see the table, not because of the lock.
    auto first = open(opts);
    exec(*first, QStringLiteral("create table lk (v int)"));
    first->beginTransaction();
    // SQLite lets one connection write at a time, so this uncommitted insert keeps the other
    // session from writing.
    exec(*first, QStringLiteral("insert into lk (v) values (1)"));

    auto second = open(opts);
    second->setCommandTimeout(1);
    EXPECT_EQ(hresultOf(*second, QStringLiteral("insert into lk (v) values (2)")), -2147217871);
    first->commitTransaction();
    // The same statement on the same session works once the lock is gone, so the timeout must
    // leave the session usable.
    exec(*second, QStringLiteral("insert into lk (v) values (2)"));
    EXPECT_EQ(rows(*second, QStringLiteral("select v from lk")).size(), 2u);
}

TEST_F(OdbcSqliteTest, BoundValuesNeverBecomeSql)
{
    auto session = open();
    exec(*session, QStringLiteral("create table q (v varchar(60))"));
    // Pasted into the statement, the quote would close the literal and the rest would drop the
    // table. Bound, it has to come back unchanged, and the where clause must find it by the same
    // text.
    const QString hostile = QStringLiteral("x'); drop table q; --");
    exec(*session, QStringLiteral("insert into q (v) values (?)"), {input(AdoType::VarChar, Variant(hostile))});
    const auto all = rows(*session, QStringLiteral("select v from q where v = ?"), {input(AdoType::VarChar, Variant(hostile))});
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at(0).toString(), hostile);
    // A question mark inside a literal of an unparameterised text is text.
    EXPECT_EQ(rows(*session, QStringLiteral("select 'a?b'")).at(0).at(0).toString(), QStringLiteral("a?b"));
}

TEST_F(OdbcSqliteTest, ParametersThatDoNotConvertFailBeforeReachingTheDriver)
{
    auto session = open();
    exec(*session, QStringLiteral("create table p (v money text)"));
    try {
        exec(*session, QStringLiteral("insert into p (v) values (?)"),
             {input(AdoType::Currency, Variant(QStringLiteral("doze euros")))});
        // FAIL returns from the test and throws nothing, so the handler below sees only the
        // engine's error.
        FAIL() << "accepted";
    } catch (const DbError &e) {
        EXPECT_EQ(e.first().hresult, -2147217913);
    }
    EXPECT_TRUE(rows(*session, QStringLiteral("select v from p")).empty());
}

TEST_F(OdbcSqliteTest, TheStatementTranslatorRunsBeforeEveryStatement)
{
    OdbcOptions opts = options();
    int calls = 0;
    // Replaces one exact text and passes other statements through unchanged. It counts through a
    // reference, so calls is declared before the session that uses it.
    opts.statementTranslator = [&calls](const QString &tsql) {
        ++calls;
        QString text = tsql;
        text.replace(QStringLiteral("Select Top 1 v From t Order By v"), QStringLiteral("select v from t order by v limit 1"));
        return text;
    };
    auto session = open(opts);
    exec(*session, QStringLiteral("create table t (v int)"));
    exec(*session, QStringLiteral("insert into t (v) values (5), (3), (9)"));
    // SQLite has no Top, so this works only if the translated text was sent. Of 5, 3 and 9 the
    // lowest must come back.
    const auto all = rows(*session, QStringLiteral("Select Top 1 v From t Order By v"));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].at(0).toLong(), 3);
    // One call each for the create, the insert and the select; opening the session adds none.
    EXPECT_EQ(calls, 3);
}

TEST_F(OdbcSqliteTest, AConnectionThatCannotOpenIsAConnectionFailure)
{
    // SQLite creates a missing file but not missing folders, so the open must fail. The engine is
    // built here, not through open(), because the test needs the session after the failure.
    OdbcEngine engine(wd::db::sqliteOdbcOptions(tempFile(QStringLiteral("no/such/folder/x.db"))));
    auto session = engine.createSession();
    try {
        session->open(wd::db::ConnectionParams{});
        FAIL() << "opened";
    } catch (const DbError &e) {
        EXPECT_EQ(e.first().hresult, -2147467259);
    }
    EXPECT_FALSE(session->isOpen());

    OdbcOptions unknownDriver = options();
    // Here the driver manager finds no driver by that name. Any DbError is accepted.
    unknownDriver.driver = QStringLiteral("NoSuchDriver");
    OdbcEngine missing(unknownDriver);
    auto other = missing.createSession();
    EXPECT_THROW(other->open(wd::db::ConnectionParams{}), DbError);

    // A session that is not open refuses statements.
    std::vector<BoundParameter> none;
    try {
        // Uses the first session, whose open failed above, and expects the same number as that
        // failure.
        session->execute(QStringLiteral("select 1"), none);
        FAIL() << "ran on a closed session";
    } catch (const DbError &e) {
        EXPECT_EQ(e.first().hresult, -2147467259);
    }
}

} // namespace
} // namespace odbc_sqlite_session_test
