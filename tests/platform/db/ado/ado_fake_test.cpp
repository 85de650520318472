// What the ADO objects send to an engine and how they report its failures,
// seen through the fake engine's log.

#include "ado_test_util.h"
#include "fake_backend.h"

#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"

#include <gtest/gtest.h>

namespace wd::test {

namespace ado_fake_tests {

using namespace wd::ado;
using wd::db::AdoType;

class AdoOnFake : public ::testing::Test {
protected:
    void SetUp() override
    {
        backend.setUp();
        conn.Open(backend.connectionText(), QString(), backend.password());
        backend.createClientes(conn);
        server().log.clear();
    }
    void TearDown() override { backend.tearDown(); }
    FakeServer &server() { return *backend.fake(); }
    Recordset openClientes(int cursor = adOpenDynamic, int lock = adLockOptimistic)
    {
        Recordset rs;
        rs.Open(QStringLiteral("select * from Clientes"), conn, cursor, lock);
        return rs;
    }
    const FakeStatement &last(int back = 0) { return server().log.at(server().log.size() - 1 - size_t(back)); }

    FakeBackend backend;
    Connection conn;
};

TEST_F(AdoOnFake, AddNewSendsAParameterisedInsertThenReadsIdentityOnTheSameSession)
{
    Recordset rs = openClientes();
    server().log.clear();
    rs.AddNew();
    rs("Nome").setValue(QStringLiteral("O'Neil'); drop table Clientes --"));
    rs("Saldo").setValue(QStringLiteral("12.5"));
    rs.Update();
    ASSERT_EQ(server().statements(),
              (QStringList{QStringLiteral("INSERT INTO [Clientes] ([Nome], [Saldo]) VALUES (?, ?)"),
                           QStringLiteral("SELECT @@IDENTITY")}));
    const FakeStatement &insert = server().log.front();
    ASSERT_EQ(insert.params.size(), 2u);
    EXPECT_EQ(insert.params[0].value.toString(), QStringLiteral("O'Neil'); drop table Clientes --"));
    EXPECT_EQ(insert.params[0].type, AdoType::VarChar);
    EXPECT_EQ(insert.params[0].size, 50);
    // The text became money on assignment, as the column's type.
    EXPECT_EQ(insert.params[1].value.type(), wd::Variant::Type::Currency);
    EXPECT_EQ(insert.params[1].value.toCurrency(), wd::Currency::fromScaled(125000));
    EXPECT_EQ(rs("ID").Value().toLong(), 4);
    EXPECT_EQ(server().table(QStringLiteral("Clientes")).rows.size(), 4u);
}

TEST_F(AdoOnFake, AnInsertThatWentInIsNotSentTwiceWhenTheIdentityReadFails)
{
    Recordset rs = openClientes();
    server().fail(QStringLiteral("SELECT @@IDENTITY"), fakeError(0, QStringLiteral("General network error."), -2147467259));
    rs.AddNew();
    rs("Nome").setValue(QStringLiteral("Carla"));
    EXPECT_EQ(rtErrorOf([&] { rs.Update(); }), -2147467259);
    EXPECT_EQ(rs.EditMode(), adEditNone);
    rs.Update();
    rs.MoveFirst();
    EXPECT_EQ(server().table(QStringLiteral("Clientes")).rows.size(), 4u);
    EXPECT_EQ(rs.RecordCount(), 4);
}

TEST_F(AdoOnFake, AddNewWithoutValuesInsertsDefaults)
{
    Recordset rs = openClientes();
    server().log.clear();
    rs.AddNew();
    rs.Update();
    EXPECT_EQ(server().statements().front(), QStringLiteral("INSERT INTO [Clientes] DEFAULT VALUES"));
}

TEST_F(AdoOnFake, UpdateAndDeleteAddressTheRowByItsIdentity)
{
    Recordset rs = openClientes();
    rs.MoveNext();
    server().log.clear();
    rs("Nome").setValue(QStringLiteral("Bruno Reis"));
    rs("Activo").setValue(true);
    rs.Update();
    EXPECT_EQ(last().sql, QStringLiteral("UPDATE [Clientes] SET [Nome] = ?, [Activo] = ? WHERE [ID] = ?"));
    ASSERT_EQ(last().params.size(), 3u);
    EXPECT_EQ(last().params[2].value.toLong(), 2);
    EXPECT_EQ(last().params[2].type, AdoType::Numeric);

    rs.Delete();
    EXPECT_EQ(last().sql, QStringLiteral("DELETE FROM [Clientes] WHERE [ID] = ?"));
    ASSERT_EQ(last().params.size(), 1u);
    EXPECT_EQ(last().params[0].value.toLong(), 2);
}

TEST_F(AdoOnFake, RowsWithoutIdentityAreAddressedByKeysElseByEveryOriginalValue)
{
    const QString t = QStringLiteral("Linhas");
    wd::db::ColumnInfo doc = fakeColumn(QStringLiteral("Doc"), AdoType::VarChar, 10, t);
    wd::db::ColumnInfo linha = fakeColumn(QStringLiteral("Linha"), AdoType::Integer, 4, t);
    wd::db::ColumnInfo texto = fakeColumn(QStringLiteral("Texto"), AdoType::VarChar, 20, t);
    wd::db::ColumnInfo memo = fakeColumn(QStringLiteral("Memo"), AdoType::LongVarChar, 2147483647, t);
    struct Case {
        bool keyed;
        const char *where;
        size_t whereParams;
    } cases[] = {
        {true, "WHERE [Doc] = ? AND [Linha] = ?", 2},
        // No key: every original value but the long text; a Null compares with IS NULL.
        {false, "WHERE [Doc] = ? AND [Linha] = ? AND [Texto] IS NULL", 2},
    };
    for (const Case &c : cases) {
        doc.isKey = linha.isKey = c.keyed;
        server().addTable(t, {doc, linha, texto, memo},
                          {{QStringLiteral("FT1"), wd::Variant::fromLong(1), wd::Variant::null(), QStringLiteral("m")}});
        Recordset rs;
        rs.Open(QStringLiteral("Linhas"), conn, adOpenKeyset, adLockOptimistic);
        rs("Memo").setValue(QStringLiteral("novo"));
        rs.Update();
        EXPECT_EQ(last().sql, QStringLiteral("UPDATE [Linhas] SET [Memo] = ? ") + QString::fromUtf8(c.where));
        EXPECT_EQ(last().params.size(), 1 + c.whereParams);
        EXPECT_EQ(server().table(t).rows[0][3].toString(), QStringLiteral("novo"));
        rs.Delete();
        EXPECT_EQ(last().sql, QStringLiteral("DELETE FROM [Linhas] ") + QString::fromUtf8(c.where));
        EXPECT_TRUE(server().table(t).rows.empty());
    }
}

TEST_F(AdoOnFake, ARowWithoutKeyThatEqualsAnotherIsNotChangedAtAll)
{
    const QString t = QStringLiteral("LockFacCli");
    server().addTable(t, {fakeColumn(QStringLiteral("Tmp"), AdoType::Integer, 4, t),
                          fakeColumn(QStringLiteral("Nome"), AdoType::VarChar, 10, t)},
                      {{wd::Variant::fromLong(1), QStringLiteral("a")}, {wd::Variant::fromLong(1), QStringLiteral("A ")},
                       {wd::Variant::fromLong(2), QStringLiteral("a")}});
    Recordset rs;
    rs.Open(t, conn, adOpenKeyset, adLockOptimistic);
    server().log.clear();
    rs("Tmp").setValue(5);
    EXPECT_EQ(rtErrorOf([&] { rs.Update(); }), -2147467259);
    rs.CancelUpdate();
    EXPECT_EQ(rtErrorOf([&] { rs.Delete(); }), -2147467259);
    EXPECT_TRUE(server().log.empty()); // nothing reached the server
    EXPECT_EQ(server().table(t).rows.size(), 3u);
    // The third row is alone with its values: it can change.
    rs.MoveLast();
    rs("Tmp").setValue(5);
    rs.Update();
    EXPECT_EQ(server().table(t).rows[2][0].toLong(), 5);
}

TEST_F(AdoOnFake, UpdateOfARowThatIsGoneFailsAndKeepsTheEdit)
{
    Recordset rs = openClientes();
    server().table(QStringLiteral("Clientes")).rows.erase(server().table(QStringLiteral("Clientes")).rows.begin());
    rs("Nome").setValue(QStringLiteral("Ana Paula"));
    EXPECT_EQ(rtErrorOf([&] { rs.Update(); }), -2147217864);
    EXPECT_EQ(rs.EditMode(), adEditInProgress);
    EXPECT_EQ(rtErrorOf([&] { rs.Delete(); }), -2147217864);
}

TEST_F(AdoOnFake, AJoinIsNotUpdatable)
{
    FakeCanned joined;
    joined.columns = {fakeColumn(QStringLiteral("Nome"), AdoType::VarChar, 50, QStringLiteral("Clientes")),
                      fakeColumn(QStringLiteral("Descricao"), AdoType::VarChar, 50, QStringLiteral("Zonas"))};
    joined.rows = {{QStringLiteral("Ana"), QStringLiteral("Norte")}};
    server().can(QStringLiteral("select c.Nome, z.Descricao from Clientes c inner join Zonas z on z.ID = c.Zona"), joined);
    Recordset rs;
    rs.Open(QStringLiteral("select c.Nome, z.Descricao from Clientes c inner join Zonas z on z.ID = c.Zona"), conn,
            adOpenDynamic, adLockOptimistic);
    server().log.clear();
    rs("Nome").setValue(QStringLiteral("x"));
    const auto e = raisedError([&] { rs.Update(); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), -2147467259);
    EXPECT_TRUE(server().log.empty());
}

TEST_F(AdoOnFake, EveryNativeErrorGoesToErrorsAndTheFirstIsRaised)
{
    server().fail(QStringLiteral("insert into Clientes (Nome) values ('x')"),
                  fakeError(2627, QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Clientes'."), -2147217873,
                            QStringLiteral("23000")));
    server().canned[QStringLiteral("insert into clientes (nome) values ('x')")].errors.push_back(
        fakeError(3621, QStringLiteral("The statement has been terminated."), 0, QStringLiteral("01000")));
    const auto e = raisedError([&] { conn.Execute(QStringLiteral("insert into Clientes (Nome) values ('x')")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), -2147217873);
    EXPECT_EQ(e->description(), QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Clientes'."));
    EXPECT_EQ(e->source(), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));
    ado::Errors errors = conn.Errors();
    ASSERT_EQ(errors.Count(), 2);
    EXPECT_EQ(errors.Item(0).NativeError(), 2627);
    EXPECT_EQ(errors.Item(0).SQLState(), QStringLiteral("23000"));
    EXPECT_EQ(errors.Item(1).NativeError(), 3621);
    EXPECT_EQ(errors.Item(1).Number(), -2147467259); // no HRESULT given: E_FAIL
    EXPECT_EQ(errors.Item(1).Source(), QStringLiteral("Microsoft OLE DB Provider for SQL Server"));

    // The next failure replaces them.
    EXPECT_EQ(rtErrorOf([&] { conn.Execute(QStringLiteral("select * from Nada")); }), -2147217865);
    EXPECT_EQ(conn.Errors().Count(), 1);
}

TEST_F(AdoOnFake, AFailureWhileRowsArriveIsTheProvidersErrorAndLeavesTheRecordsetClosed)
{
    FakeCanned slow;
    slow.columns = {fakeColumn(QStringLiteral("Nome"), AdoType::VarChar, 50, QStringLiteral("Clientes"))};
    slow.rows = {{QStringLiteral("Ana")}, {QStringLiteral("Bruno")}};
    slow.failAfterRows = 1;
    server().can(QStringLiteral("select Nome from Clientes"), slow);
    Recordset rs;
    EXPECT_EQ(rtErrorOf([&] { rs.Open(QStringLiteral("select Nome from Clientes"), conn); }), -2147217871);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(conn.Errors().Item(0).SQLState(), QStringLiteral("HYT00"));
}

TEST_F(AdoOnFake, TheConnectionsPasswordNeverShowsInAnError)
{
    server().fail(QStringLiteral("exec sp_password NULL, 'x', 'sa'"),
                  fakeError(15151, QStringLiteral("Cannot alter the login 'sa' (password segredo)."), -2147217900));
    const auto e = raisedError([&] { conn.Execute(QStringLiteral("exec sp_password NULL, 'x', 'sa'")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_FALSE(e->description().contains(QStringLiteral("segredo")));
    EXPECT_FALSE(QString::fromUtf8(e->what()).contains(QStringLiteral("segredo")));
    EXPECT_FALSE(conn.Errors().Item(0).Description().contains(QStringLiteral("segredo")));
}

TEST_F(AdoOnFake, ConnectionTextAndArgumentsReachTheEngine)
{
    Connection c;
    c.setConnectionTimeout(60);
    c.setCommandTimeout(120);
    c.Open(QStringLiteral("OLE DB Services=-2;Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                          "Initial Catalog=Pravenor0001;Data Source=fakesrv"),
           QString(), QStringLiteral("segredo"));
    ASSERT_TRUE(server().lastOpen.has_value());
    EXPECT_EQ(server().lastOpen->userId, QStringLiteral("sa"));
    EXPECT_EQ(server().lastOpen->password, QStringLiteral("segredo"));
    EXPECT_EQ(server().lastOpen->database, QStringLiteral("Pravenor0001"));
    EXPECT_EQ(server().lastOpen->connectionTimeout, 60);
    EXPECT_EQ(server().commandTimeout, 120);
    EXPECT_EQ(c.State(), adStateOpen);
    EXPECT_EQ(c.DefaultDatabase(), QStringLiteral("Pravenor0001"));
    EXPECT_EQ(rtErrorOf([&] { c.setConnectionTimeout(5); }), 3705);
    EXPECT_EQ(rtErrorOf([&] { c.setConnectionString(QString()); }), 3705);

    // Closed and opened again with what it had, the password included.
    c.Close();
    EXPECT_EQ(c.State(), adStateClosed);
    server().lastOpen.reset();
    c.Open();
    EXPECT_EQ(server().lastOpen->password, QStringLiteral("segredo"));

    // DefaultDatabase set is a "Use" on the connection.
    server().log.clear();
    c.setDefaultDatabase(QStringLiteral("master"));
    EXPECT_EQ(server().statements(), QStringList{QStringLiteral("Use [master]")});
    EXPECT_EQ(c.DefaultDatabase(), QStringLiteral("master"));
    EXPECT_EQ(rtErrorOf([&] { c.setDefaultDatabase(QStringLiteral("Nenhuma")); }), -2147217865);
}

// Asked again and again (a connection per line of a document), each name finds
// its own engine, whatever was asked just before.
TEST_F(AdoOnFake, RepeatedFindsFollowTheNameAskedFor)
{
    auto other = std::make_shared<FakeEngine>();
    Engines::registerEngine(QStringLiteral(" Outro\\SQL "), other);
    const std::shared_ptr<wd::db::Engine> none;
    const std::pair<const char *, std::shared_ptr<wd::db::Engine>> asks[] = {
        {"outro\\sql", other}, {"outro\\sql", other}, {"FakeSrv", backend.engine},
        {" OUTRO\\sql", other}, {"Outro", none},         {"outro\\sql", other}};
    for (const auto &[name, engine] : asks)
        EXPECT_EQ(Engines::find(QString::fromLatin1(name)), engine) << name;
    Engines::unregisterEngine(QStringLiteral("outro\\sql"));
    EXPECT_EQ(Engines::find(QStringLiteral("outro\\sql")), none);
}

TEST_F(AdoOnFake, TheServerNameChoosesTheEngineElseTheDefault)
{
    const std::shared_ptr<wd::db::Engine> saved = Engines::defaultEngine();
    auto other = std::make_shared<FakeEngine>();
    Engines::registerEngine(QStringLiteral(" Outro\\SQL "), other);
    EXPECT_EQ(Engines::find(QStringLiteral("outro\\sql")), other);
    EXPECT_EQ(Engines::find(QStringLiteral("FakeSrv")), backend.engine);
    Engines::setDefaultEngine(other);
    EXPECT_EQ(Engines::find(QStringLiteral("QUALQUER")), other);
    Connection c;
    c.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=master;Data Source=QUALQUER"), QString(),
           QStringLiteral("segredo"));
    EXPECT_EQ(other->server().sessionsOpen, 1);
    c.Close();
    Engines::setDefaultEngine(nullptr);
    EXPECT_EQ(Engines::find(QStringLiteral("QUALQUER")), nullptr);
    Engines::unregisterEngine(QStringLiteral("OUTRO\\SQL"));
    EXPECT_EQ(Engines::find(QStringLiteral("Outro\\SQL")), nullptr);
    Engines::setDefaultEngine(saved);
}

TEST_F(AdoOnFake, FailedOpensReportTheServersNumbersAndNeverThePassword)
{
    // No default engine: a server nobody serves does not answer.
    const std::shared_ptr<wd::db::Engine> saved = Engines::defaultEngine();
    Engines::setDefaultEngine(nullptr);
    struct Case {
        QString text;
        QString password;
        long number;
        long native;
    } cases[] = {
        {QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=FAKESRV"),
         QStringLiteral("errada123"), -2147217843, 18456},
        {QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=errada123;Initial Catalog=Pravenor0001;Data Source=FAKESRV"),
         QString(), -2147217843, 18456},
        {QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor9999;Data Source=FAKESRV"),
         QStringLiteral("segredo"), -2147467259, 4060},
        {QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=SEMSERVIDOR"),
         QStringLiteral("errada123"), -2147467259, 17},
        {QString(), QStringLiteral("errada123"), -2147467259, 0},
        {QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=x.mdb"), QString(), 3706, -1},
        {QStringLiteral("Provider=SQLOLEDB.1;Password=\"errada123"), QString(), -2147217805, -1},
    };
    for (const Case &c : cases) {
        Connection k;
        const auto e = raisedError([&] { k.Open(c.text, QString(), c.password); });
        ASSERT_TRUE(e.has_value()) << c.text.toStdString();
        EXPECT_EQ(e->number(), c.number) << c.text.toStdString();
        EXPECT_FALSE(e->description().contains(QStringLiteral("errada123")));
        EXPECT_FALSE(k.ConnectionString().contains(QStringLiteral("errada123")));
        EXPECT_EQ(k.State(), adStateClosed);
        if (c.native >= 0) {
            ASSERT_EQ(k.Errors().Count(), 1) << c.text.toStdString();
            EXPECT_EQ(k.Errors().Item(0).NativeError(), c.native);
        }
    }
    Engines::setDefaultEngine(saved);
}

TEST_F(AdoOnFake, ConnectionStringNeverShowsThePassword)
{
    Connection c;
    c.setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Password=segredo;Initial Catalog=Pravenor0001;Data Source=FAKESRV"));
    EXPECT_EQ(c.ConnectionString(),
              QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=FAKESRV"));
    c.Open();
    EXPECT_EQ(c.State(), adStateOpen);
    EXPECT_FALSE(c.ConnectionString().contains(QStringLiteral("segredo")));
    EXPECT_EQ(Connection().ConnectionString(), QString());
}

TEST_F(AdoOnFake, TransactionsReachTheSession)
{
    conn.BeginTrans();
    EXPECT_TRUE(conn.inTransaction());
    EXPECT_EQ(rtErrorOf([&] { conn.BeginTrans(); }), -2147168237);
    EXPECT_EQ(server().begun, 1);
    conn.CommitTrans();
    conn.BeginTrans();
    conn.RollbackTrans();
    EXPECT_EQ(server().committed, 1);
    EXPECT_EQ(server().rolledBack, 1);
    EXPECT_FALSE(conn.inTransaction());
}

TEST_F(AdoOnFake, ReleasingTheLastReferenceRollsBackAndCloses)
{
    {
        Connection c;
        c.Open(backend.connectionText(), QString(), backend.password());
        c.BeginTrans();
        EXPECT_EQ(server().sessionsOpen, 2);
    }
    EXPECT_EQ(server().rolledBack, 1);
    EXPECT_EQ(server().sessionsOpen, 1);
}

TEST_F(AdoOnFake, ClosingTheConnectionClosesItsRecordsets)
{
    Recordset rs = openClientes();
    Recordset viaExecute = conn.Execute(QStringLiteral("select * from Clientes"));
    EXPECT_EQ(viaExecute.State(), adStateOpen);
    EXPECT_EQ(viaExecute.CursorType(), adOpenForwardOnly);
    EXPECT_EQ(viaExecute.LockType(), adLockReadOnly);
    conn.Close();
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(viaExecute.State(), adStateClosed);
    EXPECT_EQ(rtErrorOf([&] { rs.MoveNext(); }), 3704);
}

TEST_F(AdoOnFake, ForwardOnlyMoveFirstRunsTheQueryAgainOnlyWhenItMoved)
{
    Recordset rs = openClientes(adOpenForwardOnly, adLockReadOnly);
    server().log.clear();
    rs.MoveFirst();
    EXPECT_TRUE(server().log.empty());
    rs.MoveNext();
    rs.MoveFirst();
    EXPECT_EQ(server().statements(), QStringList{QStringLiteral("select * from Clientes")});
}

TEST_F(AdoOnFake, StoredProcedureParametersInOutAndReturnValue)
{
    server().procedures.insert(QStringLiteral("metenomovpro"), [](std::vector<wd::db::BoundParameter> &p) {
        // The return value comes first, then the parameters in the order appended.
        EXPECT_EQ(p.at(0).direction, wd::db::ParameterDirection::ReturnValue);
        EXPECT_EQ(p.at(1).name, QStringLiteral("@Produto"));
        EXPECT_EQ(p.at(2).name, QStringLiteral("@Existencia"));
        EXPECT_EQ(p.at(3).name, QStringLiteral("@NumRegisto"));
        p[0].value = wd::Variant::fromLong(0);
        p[2].value = wd::Variant(p[2].value.toDouble() + 5.0);
        p[3].value = wd::Variant(wd::Decimal::fromInt(77));
        wd::db::StatementResult r;
        r.recordsAffected = 1;
        return r;
    });
    Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(QStringLiteral("MeteNoMovPro"));
    cmd.setCommandType(adCmdStoredProc);
    cmd.setCommandTimeout(90);
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Produto"), adVarChar, adParamInput, 20,
                                                QStringLiteral("P'01")));
    Parameter existencia = cmd.CreateParameter(QStringLiteral("@Existencia"), adDouble, adParamInputOutput);
    existencia.setValue(10.0);
    cmd.Parameters().Append(existencia);
    Parameter numRegisto = cmd.CreateParameter(QStringLiteral("@NumRegisto"), adNumeric, adParamOutput);
    numRegisto.setPrecision(18);
    numRegisto.setNumericScale(0);
    cmd.Parameters().Append(numRegisto);
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), adInteger, adParamReturnValue));
    EXPECT_EQ(cmd.Parameters().Count(), 4);

    long affected = 0;
    Recordset rs = cmd.Execute(&affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(rs.State(), adStateClosed);
    EXPECT_EQ(last().sql, QStringLiteral("MeteNoMovPro"));
    EXPECT_TRUE(last().procedure);
    EXPECT_EQ(last().params.at(1).value.toString(), QStringLiteral("P'01"));
    EXPECT_EQ(last().params.at(3).precision, 18);
    EXPECT_EQ(cmd.Parameters("return_value").Value().toLong(), 0);
    EXPECT_EQ(cmd.Parameters("@existencia").Value().toDouble(), 15.0);
    EXPECT_EQ(numRegisto.Value().toLong(), 77);
    EXPECT_EQ(cmd.Parameters(0).Value().toString(), QStringLiteral("P'01")); // an input stays as it was
    EXPECT_EQ(server().commandTimeout, conn.CommandTimeout()); // the command's own time-out only while it ran
    EXPECT_EQ(rtErrorOf([&] { cmd.Parameters("@Nada"); }), 3265);
    EXPECT_EQ(rtErrorOf([&] { cmd.Parameters(4); }), 3265);
    EXPECT_EQ(rtErrorOf([&] { cmd.Parameters().Append(existencia); }), 3001);
}

TEST_F(AdoOnFake, TextCommandBindsByPositionAndReturnsRows)
{
    FakeCanned one;
    one.columns = {fakeColumn(QStringLiteral("Nome"), AdoType::VarChar, 50, QStringLiteral("Clientes"))};
    one.rows = {{QStringLiteral("Ana")}};
    server().can(QStringLiteral("select Nome from Clientes where ID = ? and Nome like ?"), one);
    Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandType(adCmdText);
    cmd.setCommandText(QStringLiteral("select Nome from Clientes where ID = ? and Nome like ?"));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("id"), adInteger, adParamInput, 4, 1));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("nome"), adVarChar, adParamInput, 50, QStringLiteral("A%")));
    Recordset rs = cmd.Execute();
    ASSERT_EQ(rs.State(), adStateOpen);
    EXPECT_EQ(rs("nome").Value().toString(), QStringLiteral("Ana"));
    EXPECT_EQ(rs.CursorType(), adOpenForwardOnly);
    ASSERT_EQ(last().params.size(), 2u);
    EXPECT_EQ(last().params[0].value.toLong(), 1);
    EXPECT_EQ(last().params[1].value.toString(), QStringLiteral("A%"));
}

TEST_F(AdoOnFake, RequeryRunsTheSourceAgainWithItsParameters)
{
    FakeCanned one;
    one.columns = {fakeColumn(QStringLiteral("Nome"), AdoType::VarChar, 50, QStringLiteral("Clientes"))};
    one.rows = {{QStringLiteral("Ana")}};
    server().can(QStringLiteral("select Nome from Clientes where ID = ?"), one);
    Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(QStringLiteral("select Nome from Clientes where ID = ?"));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("id"), adInteger, adParamInput, 4, 1));
    Recordset rs = cmd.Execute();
    server().can(QStringLiteral("select Nome from Clientes where ID = ?"), FakeCanned{one.columns, {}, -1, {}});
    rs.Requery();
    EXPECT_TRUE(rs.Eof());
    ASSERT_EQ(last().params.size(), 1u);
    EXPECT_EQ(last().params[0].value.toLong(), 1);
}

TEST_F(AdoOnFake, CommandWithoutConnectionOrTextIsRefused)
{
    Command cmd;
    cmd.setCommandText(QStringLiteral("select 1"));
    EXPECT_EQ(rtErrorOf([&] { cmd.Execute(); }), 3709);
    Connection closed;
    cmd.setActiveConnection(closed);
    EXPECT_EQ(rtErrorOf([&] { cmd.Execute(); }), 3709);
    cmd.setActiveConnection(conn);
    cmd.setCommandText(QString());
    EXPECT_EQ(rtErrorOf([&] { cmd.Execute(); }), -2147217908);
    EXPECT_EQ(rtErrorOf([&] { cmd.setCommandType(3); }), 3001);
}

TEST_F(AdoOnFake, FieldSizesAndPieces)
{
    const QString t = QStringLiteral("Ficheiros");
    wd::db::ColumnInfo nome = fakeColumn(QStringLiteral("Nome"), AdoType::VarWChar, 40, t);
    wd::db::ColumnInfo dados = fakeColumn(QStringLiteral("Dados"), AdoType::LongVarBinary, 2147483647, t);
    wd::db::ColumnInfo id = fakeColumn(QStringLiteral("ID"), AdoType::Integer, 4, t, true);
    QByteArray bytes(5000, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    server().addTable(t, {id, nome, dados}, {{wd::Variant::fromLong(1), QStringLiteral("ção"), bytes}});
    Recordset rs;
    rs.Open(t, conn, adOpenKeyset, adLockOptimistic);
    EXPECT_EQ(rs("Nome").ActualSize(), 6); // two bytes a character
    EXPECT_EQ(rs("Dados").ActualSize(), 5000);
    EXPECT_EQ(rs("ID").ActualSize(), 4);
    // 5000 bytes in pieces of 2048: 2048, 2048, 904, then Null.
    std::vector<qsizetype> pieces;
    QByteArray back;
    for (wd::Variant p = rs("Dados").GetChunk(2048); !p.isNull(); p = rs("Dados").GetChunk(2048)) {
        pieces.push_back(p.toBytes().size());
        back += p.toBytes();
    }
    EXPECT_EQ(pieces, (std::vector<qsizetype>{2048, 2048, 904}));
    EXPECT_EQ(back, bytes);
    // Appending: the first piece after a move replaces, the next ones add.
    rs("Dados").AppendChunk(QByteArray("ab"));
    rs("Dados").AppendChunk(QByteArray("cd"));
    rs.Update();
    EXPECT_EQ(server().table(t).rows[0][2].toBytes(), QByteArray("abcd"));
    EXPECT_EQ(last().params.at(0).size, 4); // the value's length, not the column's 2 GB
    EXPECT_EQ(rtErrorOf([&] { rs("Dados").setValue(QStringLiteral("texto")); }), -2147217887);
    EXPECT_EQ(rtErrorOf([&] { rs("Nome").setValue(QString(41, u'x')); }), -2147217887);
}

} // namespace ado_fake_tests

} // namespace wd::test
