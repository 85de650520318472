// The ODBC engine against a scripted driver that answers as FreeTDS does for
// SQL Server: procedures with output parameters, batches of several results,
// the server's own error numbers and the connection text as the driver gets it.

#include "platform/db/odbc/fake_driver/fake_odbc_script.h"
#include "platform/db/odbc/odbc_engine.h"
#include "platform/db/odbc/odbc_test_support.h"


#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

namespace odbc_server_shapes_test {
namespace {

using wd::Variant;
using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::db::ConnectionParams;
using wd::db::DbError;
using wd::db::OdbcEngine;
using wd::db::OdbcOptions;
using wd::db::ParameterDirection;
using wd::db::Session;
using wd::db::StatementResult;
namespace fake = wd::test::fakeodbc;

// The base column repeats the name and the table is "Clientes"; a test clears the table again for
// a computed column. Columns stay nullable unless a test changes that.
fake::Column column(const char *name, short sqlType, unsigned long size, short digits, const char *typeName)
{
    fake::Column c;
    c.name = name;
    c.sqlType = sqlType;
    c.size = size;
    c.digits = digits;
    c.typeName = typeName;
    c.baseTable = "Clientes";
    c.baseColumn = name;
    return c;
}

// Without a value the parameter holds a default Variant, which is what the pure outputs are given
// here.
BoundParameter parameter(const char *name, AdoType type, ParameterDirection direction, Variant value = {})
{
    BoundParameter p;
    p.name = QString::fromUtf8(name);
    p.type = type;
    p.direction = direction;
    p.value = std::move(value);
    return p;
}

// Each test fills the script, runs the real engine through the driver manager and then reads from
// the script what the driver received. The script lives inside the driver module, so the pointer
// to it is good only while that module stays loaded. Sessions are locals of the test body and are
// gone before TearDown.
class OdbcServerShapesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Loading the same path that the engine is given as its driver yields the same image in
        // this process, and with it the same script that the driver answers from. A copy of the
        // module under another path would have a script of its own.
        m_module = dlopen(WD_FAKE_ODBC_DRIVER, RTLD_NOW);
        ASSERT_NE(m_module, nullptr) << dlerror();
        auto scriptOf = reinterpret_cast<fake::Script *(*)()>(dlsym(m_module, "wdFakeOdbcScript"));
        ASSERT_NE(scriptOf, nullptr);
        script = scriptOf();
        // The module may still be loaded from an earlier test, so its counters and answers are
        // cleared before use.
        script->reset();
        OdbcOptions options; // FreeTDS's settings, another library
        options.driver = QStringLiteral(WD_FAKE_ODBC_DRIVER);
        m_engine = std::make_unique<OdbcEngine>(options);
    }

    void TearDown() override
    {
        // The engine goes first, while the driver's code is still mapped. The null check is needed
        // because TearDown also runs when SetUp stopped at a failed dlopen.
        m_engine.reset();
        if (m_module)
            dlclose(m_module);
    }

    // The server carries a port and the timeout is an unusual 9, so that both can be recognised at
    // the driver.
    static ConnectionParams login(const QString &password = QStringLiteral("x"))
    {
        ConnectionParams p;
        p.server = QStringLiteral("SRV01,1433");
        p.database = QStringLiteral("Pravenor001");
        p.userId = QStringLiteral("sa");
        p.password = password;
        p.connectionTimeout = 9;
        return p;
    }

    // A failed open() throws a DbError out of here, so tests of failing logins create and open the
    // session themselves.
    std::unique_ptr<Session> connect(const ConnectionParams &params = login())
    {
        auto session = m_engine->createSession();
        session->open(params);
        return session;
    }

    // The parameters are a copy, so nothing written back to them would reach the test; the
    // procedure test calls callProcedure with its own vector for that reason.
    static StatementResult exec(Session &s, const QString &sql, std::vector<BoundParameter> params = {})
    {
        return s.execute(sql, params);
    }

    fake::Script *script = nullptr;
    void *m_module = nullptr;
    std::unique_ptr<OdbcEngine> m_engine;
};

// Covers both directions of a procedure call: what the driver was given when it was bound, and
// what the caller's vector holds afterwards.
TEST_F(OdbcServerShapesTest, AProcedureWritesBackItsOutputsAndReturnValue)
{
    fake::Response response;
    response.results = {fake::Result{{}, {}, 1}};
    // The keys are positions counted from 0 with the return value included. Position 1 is the
    // input and has no entry, so it must keep "A001", while nullopt at 6 must turn "antes" into
    // NULL.
    response.outputs = {{0, "0"},
                        {2, "4711"},
                        {3, "12.2500"},
                        {4, "2025-03-01 10:20:30.500"},
                        {5, "Armazém Norte"},
                        {6, std::nullopt}};
    // The script finds its answer by the exact statement text, so this also fixes the call text
    // the engine has to build for seven parameters.
    script->responses["{? = call MeteNoMovPro(?, ?, ?, ?, ?, ?)}"] = response;

    std::vector<BoundParameter> params = {
        parameter("RETURN_VALUE", AdoType::Empty, ParameterDirection::ReturnValue),
        parameter("@Artigo", AdoType::VarChar, ParameterDirection::Input, Variant(QStringLiteral("A001"))),
        parameter("@NumeroMov", AdoType::Integer, ParameterDirection::Output),
        parameter("@Existencia", AdoType::Numeric, ParameterDirection::InputOutput, Variant(wd::Decimal(55, 1))),
        parameter("@Data", AdoType::DBTimeStamp, ParameterDirection::Output),
        parameter("@Armazem", AdoType::VarWChar, ParameterDirection::Output),
        parameter("@Obs", AdoType::VarChar, ParameterDirection::InputOutput, Variant(QStringLiteral("antes"))),
    };
    // Precision, scale and size are not derived from the value; they are expected again below as
    // the column size and digits of the binding.
    params[3].precision = 18;
    params[3].numericScale = 4;
    params[5].size = 50;

    auto session = connect();
    const StatementResult result = session->callProcedure(QStringLiteral("MeteNoMovPro"), params);
    EXPECT_EQ(result.recordsAffected, 1);

    EXPECT_TRUE(params[0].value == Variant::fromLong(0)) << wd::test::describeVariant(params[0].value);
    EXPECT_TRUE(params[1].value == Variant(QStringLiteral("A001"))) << wd::test::describeVariant(params[1].value);
    EXPECT_TRUE(params[2].value == Variant::fromLong(4711)) << wd::test::describeVariant(params[2].value);
    // The value went in as 5.5 and comes back as 12.2500, which is 122500 with scale 4: the scale
    // of the declared parameter is kept.
    EXPECT_TRUE(params[3].value == Variant(wd::Decimal(122500, 4))) << wd::test::describeVariant(params[3].value);
    EXPECT_TRUE(params[4].value == Variant(wd::Date::fromDate(QDate(2025, 3, 1), QTime(10, 20, 30, 500))))
        << wd::test::describeVariant(params[4].value);
    EXPECT_TRUE(params[5].value == Variant(QStringLiteral("Armazém Norte"))) << wd::test::describeVariant(params[5].value);
    EXPECT_TRUE(params[6].value.isNull()) << wd::test::describeVariant(params[6].value);

    ASSERT_EQ(script->executions.size(), 1u);
    const fake::Execution &e = script->executions[0];
    EXPECT_TRUE(e.prepared);
    ASSERT_EQ(e.params.size(), 7u);
    EXPECT_EQ(e.params[0].ioType, SQL_PARAM_OUTPUT);
    EXPECT_EQ(e.params[0].sqlType, SQL_INTEGER); // a return value without a declared type
    EXPECT_EQ(e.params[1].ioType, SQL_PARAM_INPUT);
    EXPECT_EQ(e.params[1].sqlType, SQL_VARCHAR);
    EXPECT_EQ(e.params[1].value, std::optional<std::string>("A001"));
    EXPECT_EQ(e.params[3].ioType, SQL_PARAM_INPUT_OUTPUT);
    EXPECT_EQ(e.params[3].sqlType, SQL_NUMERIC);
    EXPECT_EQ(e.params[3].columnSize, 18u);
    EXPECT_EQ(e.params[3].digits, 4);
    ASSERT_TRUE(e.params[3].value.has_value());
    // The text is parsed rather than compared, because 5.5 and 5.5000 are the same number and
    // either may arrive.
    const auto existencia = wd::Decimal::parse(QString::fromStdString(*e.params[3].value));
    ASSERT_TRUE(existencia.has_value()) << *e.params[3].value;
    EXPECT_TRUE(*existencia == wd::Decimal(55, 1)) << *e.params[3].value;
    EXPECT_EQ(e.params[5].sqlType, SQL_WVARCHAR);
    EXPECT_EQ(e.params[5].columnSize, 50u);
}

// Runs one batch that mixes counts and row sets, then checks the column descriptions and the
// conversion of each value.
TEST_F(OdbcServerShapesTest, ABatchGivesEveryRowSetAndTheSumOfItsCounts)
{
    fake::Column identity = column("NumRegisto", SQL_INTEGER, 10, 0, "int identity");
    // This column is the one marked as automatic and not nullable, so it alone is expected to
    // report identity and the plain Fixed attribute.
    identity.autoUnique = true;
    identity.nullable = SQL_NO_NULLS;
    fake::Result clientes;
    clientes.columns = {identity,
                        column("Saldo", SQL_DECIMAL, 19, 4, "money"),
                        column("DataSys", SQL_TYPE_TIMESTAMP, 23, 3, "datetime"),
                        column("Activo", SQL_BIT, 1, 0, "bit"),
                        column("Nome", SQL_VARCHAR, 30, 0, "varchar"),
                        column("Quantidade", SQL_NUMERIC, 18, 3, "numeric"),
                        column("Foto", SQL_LONGVARBINARY, 2147483647, 0, "image")};
    // The money values are the ends that go wrong easily: the largest amount 64 bits can hold at
    // four decimals, and a negative one written without a zero before the point. The second row
    // holds the NULLs.
    clientes.rows = {{"1", "922337203685477.5807", "2025-01-02 03:04:05.000", "1", "Ana", "-12.500", "00ff10"},
                     {"2", "-.0001", std::nullopt, "0", std::nullopt, "0.000", std::nullopt}};
    fake::Result total;
    total.columns = {column("Total", SQL_INTEGER, 10, 0, "int")};
    // A computed value comes from no table.
    total.columns[0].baseTable.clear();
    total.rows = {{"5"}};
    fake::Response response;
    // The order is count, rows, count, rows, so the engine has to go on past each kind of result
    // to reach the last one.
    response.results = {fake::Result{{}, {}, 2}, clientes, fake::Result{{}, {}, 3}, total};
    script->responses["update Clientes ...; select ...; delete ...; select count(*) ..."] = response;

    auto session = connect();
    StatementResult r = exec(*session, QStringLiteral("update Clientes ...; select ...; delete ...; select count(*) ..."));
    ASSERT_EQ(r.resultSets.size(), 2u);
    // 2 from the update and 3 from the delete; the row sets leave their count at -1, which must
    // not be added in.
    EXPECT_EQ(r.recordsAffected, 5);
    ASSERT_EQ(script->executions.size(), 1u);
    // No parameters were given, so the batch is run directly and not prepared first.
    EXPECT_FALSE(script->executions[0].prepared);

    const auto &cols = r.resultSets[0]->columns();
    ASSERT_EQ(cols.size(), 7u);
    EXPECT_TRUE(cols[0].isIdentity);
    EXPECT_EQ(cols[0].attributes, wd::db::fieldattr::Fixed);
    EXPECT_EQ(cols[0].type, AdoType::Integer);
    // The driver reports SQL_DECIMAL here, and yet the type is Currency because the column is a
    // "money" one; the "numeric" column below stays Numeric.
    EXPECT_EQ(cols[1].type, AdoType::Currency);
    EXPECT_NE(cols[1].attributes, wd::db::fieldattr::Fixed);
    EXPECT_EQ(cols[2].type, AdoType::DBTimeStamp);
    EXPECT_EQ(cols[3].type, AdoType::Boolean);
    EXPECT_EQ(cols[4].type, AdoType::VarChar);
    EXPECT_EQ(cols[4].definedSize, 30);
    EXPECT_EQ(cols[4].baseTable, QStringLiteral("Clientes"));
    EXPECT_EQ(cols[5].type, AdoType::Numeric);
    EXPECT_EQ(cols[5].precision, 18);
    EXPECT_EQ(cols[5].numericScale, 3);
    EXPECT_EQ(cols[6].type, AdoType::LongVarBinary);

    std::vector<Variant> row;
    ASSERT_TRUE(r.resultSets[0]->fetch(row));
    EXPECT_TRUE(row[0] == Variant::fromLong(1)) << wd::test::describeVariant(row[0]);
    // 922337203685477.5807 times 10000 is 9223372036854775807, the largest signed 64-bit integer,
    // so a detour through double would lose digits.
    EXPECT_TRUE(row[1] == Variant(wd::Currency::fromScaled(9223372036854775807LL))) << wd::test::describeVariant(row[1]);
    EXPECT_TRUE(row[2] == Variant(wd::Date::fromDate(QDate(2025, 1, 2), QTime(3, 4, 5)))) << wd::test::describeVariant(row[2]);
    EXPECT_TRUE(row[3] == Variant(true));
    EXPECT_TRUE(row[4] == Variant(QStringLiteral("Ana")));
    EXPECT_TRUE(row[5] == Variant(wd::Decimal(-12500, 3))) << wd::test::describeVariant(row[5]);
    // The length is given because the first byte is zero and would otherwise end the array.
    EXPECT_TRUE(row[6] == Variant(QByteArray("\x00\xff\x10", 3))) << wd::test::describeVariant(row[6]);
    ASSERT_TRUE(r.resultSets[0]->fetch(row));
    // "-.0001" is -1 in ten-thousandths; the sign must survive although there is no whole part.
    EXPECT_TRUE(row[1] == Variant(wd::Currency::fromScaled(-1))) << wd::test::describeVariant(row[1]);
    EXPECT_TRUE(row[2].isNull());
    EXPECT_TRUE(row[3] == Variant(false));
    EXPECT_TRUE(row[4].isNull());
    EXPECT_TRUE(row[6].isNull());
    // The end of the rows is a false return, not an error, and the next result set can still be
    // read afterwards.
    EXPECT_FALSE(r.resultSets[0]->fetch(row));

    EXPECT_TRUE(r.resultSets[1]->columns()[0].baseTable.isEmpty());
    ASSERT_TRUE(r.resultSets[1]->fetch(row));
    EXPECT_TRUE(row[0] == Variant::fromLong(5));
}

// Follows server errors the whole way through the driver manager, where the tests of the error
// functions take each step alone.
TEST_F(OdbcServerShapesTest, ServerErrorsKeepTheirNumbersAndLoseTheDriversPrefixes)
{
    const struct {
        long native;
        const char *sqlState;
        const char *message;
        long hresult;
    } cases[] = {
        {208, "42S02", "[FreeTDS][SQL Server]Invalid object name 'MovProduto'.", -2147217865},
        {207, "42S22", "[FreeTDS][SQL Server]Invalid column name 'Nome2'.", -2147217900},
        {102, "42000", "[FreeTDS][SQL Server]Incorrect syntax near 'Form'.", -2147217900},
        {2627, "23000", "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_X'.", -2147217873},
        {2601, "23000", "[FreeTDS][SQL Server]Cannot insert duplicate key row.", -2147217873},
        {8152, "22001", "[FreeTDS][SQL Server]String or binary data would be truncated.", -2147217887},
        {245, "22018", "[FreeTDS][SQL Server]Conversion failed when converting the varchar value.", -2147217913},
        {0, "HYT00", "[FreeTDS][SQL Server]Query timeout expired", -2147217871},
    };
    auto session = connect();
    // One session serves all the cases, so this also shows that a failed statement leaves it
    // usable for the next one.
    for (const auto &c : cases) {
        fake::Response response;
        response.errors = {{"01000", 5701, "[FreeTDS][SQL Server]Changed database context to 'Pravenor001'."},
                           {c.sqlState, c.native, c.message}};
        // The same statement text is scripted anew on each turn, replacing the previous answer.
        script->responses["select 1"] = response;
        try {
            exec(*session, QStringLiteral("select 1"));
            ADD_FAILURE() << "no error for " << c.native;
        } catch (const DbError &e) {
            // The driver gave two records; the 01000 one is information and must not be counted as
            // an error.
            ASSERT_EQ(e.errors().size(), 1u) << c.native;
            EXPECT_EQ(e.first().nativeError, c.native);
            EXPECT_EQ(e.first().sqlState.toStdString(), c.sqlState);
            EXPECT_EQ(e.first().hresult, c.hresult) << c.native;
            // "[FreeTDS]" has 9 characters and "[SQL Server]" 12, so the message proper starts at
            // 21.
            EXPECT_EQ(e.first().description.toStdString(), std::string(c.message).substr(21));
        }
    }
}

// The first insert succeeds and the error appears only when the engine asks for the next result.
// An engine that stopped after the first result would report success for a batch that was half
// done.
TEST_F(OdbcServerShapesTest, AFailureAfterTheFirstResultStillFails)
{
    fake::Response response;
    response.results = {fake::Result{{}, {}, 1}};
    response.errors = {{"23000", 2627, "[FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_MovProduto'."}};
    response.failAfterResults = 1;
    script->responses["insert ...; insert ..."] = response;
    auto session = connect();
    try {
        exec(*session, QStringLiteral("insert ...; insert ..."));
        FAIL() << "the second statement's failure was lost";
    } catch (const DbError &e) {
        EXPECT_EQ(e.first().hresult, -2147217873);
    }
}

// The password holds ';', '}' and '=', so it arrives whole only if it is quoted properly. Its last
// part is plain text, which makes it easy to search for in errors.
TEST_F(OdbcServerShapesTest, TheDriverReceivesThePasswordIntactAndErrorsNeverShowIt)
{
    const QString password = QStringLiteral("a;b}c=S3gredo");
    auto session = connect(login(password));
    ASSERT_EQ(script->connectionTexts.size(), 1u);
    const std::string text = script->connectionTexts[0];
    // The server and port from "SRV01,1433" arrive as two keywords, and the '}' inside the
    // password arrives doubled.
    EXPECT_NE(text.find("Server=SRV01;Port=1433;Database=Pravenor001;UID=sa;PWD={a;b}}c=S3gredo};"), std::string::npos)
        << text;
    // The 9 is the connectionTimeout from login().
    EXPECT_EQ(script->loginTimeout, 9u);
    session->close();

    // In the second case the server sends two errors, and the first must stay first: 4060 gives
    // the general failure number, while the 18456 after it would give the login one.
    const struct {
        std::vector<fake::Diag> diags;
        long hresult;
        long native;
    } cases[] = {
        {{{"28000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."}}, -2147217843, 18456},
        {{{"42000", 4060, "[FreeTDS][SQL Server]Cannot open database \"Pravenor999\" requested by the login."},
          {"28000", 18456, "[FreeTDS][SQL Server]Login failed for user 'sa'."}},
         -2147467259, 4060},
        {{{"08S01", 20009, "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable"}}, -2147467259, 20009},
    };
    for (const auto &c : cases) {
        // The connection errors are set only now, after the session above has opened.
        script->connectErrors = c.diags;
        auto failing = m_engine->createSession();
        try {
            failing->open(login(password));
            ADD_FAILURE() << "opened";
        } catch (const DbError &e) {
            EXPECT_EQ(e.first().hresult, c.hresult);
            EXPECT_EQ(e.first().nativeError, c.native);
            // Both the exception's own text and each single description are searched, since a
            // caller may log either.
            EXPECT_EQ(QString::fromUtf8(e.what()).indexOf(QStringLiteral("S3gredo")), -1);
            for (const auto &n : e.errors())
                EXPECT_FALSE(n.description.contains(QStringLiteral("S3gredo")));
        }
        // A session whose open() threw must not count as open.
        EXPECT_FALSE(failing->isOpen());
    }
}

// Checks that session calls reach the driver as settings and transaction ends, read back from the
// script's counters.
TEST_F(OdbcServerShapesTest, TimeoutsTransactionsAndTheCatalogueReachTheDriver)
{
    script->responses["Use Master"] = fake::Response{};
    // The fields in order are the results, the errors, the result count before failure and the
    // outputs: one result with one row affected and no error.
    script->responses["insert into T (v) values (?)"] = fake::Response{{fake::Result{{}, {}, 1}}, {}, 0, {}};
    script->currentCatalog = "master";
    auto session = connect();
    session->setCommandTimeout(7);
    exec(*session, QStringLiteral("Use Master"));
    EXPECT_EQ(script->queryTimeout, 7u);
    EXPECT_FALSE(script->executions.back().prepared);
    // The login named Pravenor001, so "master" can only have come from the driver's current
    // catalogue and not from the connection parameters.
    EXPECT_EQ(session->currentDatabase(), QStringLiteral("master"));

    session->beginTransaction();
    // A transaction is the driver's autocommit switched off, and both commit and rollback must
    // switch it on again. Otherwise later statements would stay in a transaction nobody ends.
    EXPECT_FALSE(script->autocommit);
    exec(*session, QStringLiteral("insert into T (v) values (?)"),
         {parameter("", AdoType::Integer, ParameterDirection::Input, Variant::fromLong(1))});
    // A statement with a parameter is prepared, unlike "Use Master" above.
    EXPECT_TRUE(script->executions.back().prepared);
    session->commitTransaction();
    EXPECT_EQ(script->commits, 1);
    EXPECT_TRUE(script->autocommit);

    session->beginTransaction();
    session->rollbackTransaction();
    EXPECT_EQ(script->rollbacks, 1);
    EXPECT_TRUE(script->autocommit);

    // Closing with a transaction open ends it first.
    session->beginTransaction();
    session->close();
    // The count goes from 1 to 2, so the open transaction was rolled back and not committed.
    EXPECT_EQ(script->rollbacks, 2);
}

// A NUL is valid inside a literal, so the statement has to travel with its length and not as a
// text that ends at the first zero.
TEST_F(OdbcServerShapesTest, AStatementGoesWholeWithANulInALiteral)
{
    static const char sql[] = "update T set v = 'a\0b' where k = 1";
    // sizeof counts the closing zero too, which the -1 takes off. The length must be given here
    // and again for fromUtf8, or the text would end after "'a".
    const std::string text(sql, sizeof sql - 1);
    script->responses[text] = fake::Response{{fake::Result{{}, {}, 1}}, {}, 0, {}};
    auto session = connect();
    EXPECT_EQ(exec(*session, QString::fromUtf8(text.data(), qsizetype(text.size()))).recordsAffected, 1);
    EXPECT_EQ(script->executions.back().text, text);
}

// Closing the first session before the third opens is what tempts a pool to reuse the connection.
// Reuse would leave two connection texts instead of three.
TEST_F(OdbcServerShapesTest, EverySessionOpensAConnectionOfItsOwn)
{
    // Session marks and "#" tables live on a connection: none is handed on.
    auto first = connect();
    auto second = connect();
    first->close();
    auto third = connect();
    EXPECT_EQ(script->connectionTexts.size(), 3u);
    EXPECT_TRUE(second->isOpen());
    EXPECT_TRUE(third->isOpen());
    EXPECT_FALSE(first->isOpen());
}

} // namespace
} // namespace odbc_server_shapes_test
