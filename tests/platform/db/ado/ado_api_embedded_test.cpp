// The ADO API over the embedded engine (SQLite under the T-SQL layer): the
// suite of every engine, and the one of engines that run T-SQL for real.

#include "ado_sql_suite.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/engine.h"

#include <QTemporaryDir>

#include <optional>

namespace wd::test {

namespace ado_api_embedded_test {

struct EmbeddedBackend {
    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;

    void setUp()
    {
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("EMBSRV"), dir.path()}});
        engine->createDatabase(QStringLiteral("EMBSRV"), QStringLiteral("Pravenor0001"));
        engine->setLoginValidator([](const wd::db::ConnectionParams &p) {
            if (p.userId != QStringLiteral("sa") || p.password != QStringLiteral("segredo"))
                throw wd::db::DbError(wd::db::NativeError{
                    18456, QStringLiteral("28000"), QStringLiteral("Login failed for user '%1'.").arg(p.userId),
                    -2147217843});
        });
        wd::ado::Engines::registerEngine(QStringLiteral("EMBSRV"), engine);
    }
    void tearDown() { wd::ado::Engines::unregisterEngine(QStringLiteral("EMBSRV")); }
    QString connectionText() const
    {
        return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;"
                              "Initial Catalog=Pravenor0001;Data Source=EMBSRV");
    }
    QString password() const { return QStringLiteral("segredo"); }
    void createClientes(wd::ado::Connection &conn) { createClientesBySql(conn); }
};

class AdoOnEmbedded : public AdoApiTest<EmbeddedBackend> {};

TEST_F(AdoOnEmbedded, StoredProcedureGetsTheReturnValueFirstAndWritesBackOutputs)
{
    using namespace wd::ado;
    backend.engine->registerProcedure(QStringLiteral("MeteNoMovPro"), [](wd::db::ProcedureCall &call) {
        std::vector<wd::db::BoundParameter> none;
        std::vector<wd::db::BoundParameter> nome{call.parameters.at(1)};
        call.session.execute(QStringLiteral("insert into Clientes (Nome) values (?)"), nome);
        wd::db::StatementResult id = call.session.execute(QStringLiteral("select @@IDENTITY"), none);
        std::vector<wd::Variant> row;
        id.resultSets.front()->fetch(row);
        call.parameters.at(2).value = row.at(0);
        call.parameters.at(0).value = wd::Variant::fromLong(0);
        return wd::db::StatementResult{};
    });
    Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandType(adCmdStoredProc);
    cmd.setCommandText(QStringLiteral("MeteNoMovPro"));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@Nome"), adVarChar, adParamInput, 50, QStringLiteral("Zé")));
    Parameter numRegisto = cmd.CreateParameter(QStringLiteral("@NumRegisto"), adNumeric, adParamOutput);
    numRegisto.setPrecision(18);
    cmd.Parameters().Append(numRegisto);
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), adInteger, adParamReturnValue));
    cmd.Execute();
    EXPECT_EQ(numRegisto.Value().toLong(), 4);
    EXPECT_EQ(cmd.Parameters("RETURN_VALUE").Value().toLong(), 0);
    EXPECT_EQ(names().back(), QStringLiteral("Zé"));
}

TEST_F(AdoOnEmbedded, ANoLockReadOnAnotherConnectionSeesAnOpenTransactionsRows)
{
    using namespace wd::ado;
    Connection reader;
    reader.Open(backend.connectionText(), QString(), backend.password());
    auto count = [&reader] {
        return reader.Execute(QStringLiteral("select count(*) as N from Clientes With (NoLock)")).Fields(0).Value().toLong();
    };
    conn.BeginTrans();
    conn.Execute(QStringLiteral("insert into Clientes (Nome) values ('Pendente')"));
    EXPECT_EQ(count(), 4);
    conn.RollbackTrans();
    EXPECT_EQ(count(), 3);
}

// A row of many columns (a wide table's) is found by name as a few are:
// without regard to case, the first of equal names, a name lowered to
// another's letters, and a missing one refused; with plain names only and
// with one accented name among them.
TEST_F(AdoOnEmbedded, FieldsOfAWideRowByNameWithoutCase)
{
    using namespace wd::ado;
    QStringList colunas;
    for (int i = 1; i <= 24; ++i)
        colunas << QStringLiteral("%1 as Coluna%2").arg(i).arg(i, 2, 10, QLatin1Char('0'));
    colunas << QStringLiteral("99 as COLUNA07") << QStringLiteral("'k' as Kx");
    const struct {
        QString nome;
        QString valor;
    } casos[] = {
        {QStringLiteral("Coluna01"), QStringLiteral("1")},  {QStringLiteral("coluna24"), QStringLiteral("24")},
        {QStringLiteral("COLUNA13"), QStringLiteral("13")}, {QStringLiteral("cOlUnA07"), QStringLiteral("7")},
        {QStringLiteral("kx"), QStringLiteral("k")},        {QString::fromUtf8("\u212Ax"), QStringLiteral("k")},
    };
    for (const bool acentuada : {false, true}) {
        SCOPED_TRACE(acentuada ? "with an accented name" : "plain names");
        Recordset rs = conn.Execute(QStringLiteral("select ") + colunas.join(u',')
                                    + (acentuada ? QStringLiteral(",'z' as [Índice]") : QString()));
        ASSERT_EQ(rs.Fields().Count(), acentuada ? 27 : 26);
        for (const auto &c : casos)
            EXPECT_EQ(rs.Fields(c.nome).Value().toString(), c.valor) << qPrintable(c.nome);
        EXPECT_EQ(rs("coluna07").Name(), QStringLiteral("Coluna07"));
        if (acentuada) {
            EXPECT_EQ(rs.Fields(QString::fromUtf8("ÍNDICE")).Value().toString(), QStringLiteral("z"));
        }
        for (const char *falta : {"Coluna25", "Coluna0", "Coluna011", "Indice", ""})
            EXPECT_EQ(rtErrorOf([&] { rs.Fields(QString::fromLatin1(falta)); }), 3265) << falta;
    }
}

// Rows added one by one through a recordset opened again and again (the same
// text, the same columns): each insert names the columns given this time, the
// same ones given again or others, and a recordset of another table between.
TEST_F(AdoOnEmbedded, RowsAddedAgainAndAgainNameTheColumnsGivenEachTime)
{
    using namespace wd::ado;
    conn.Execute(QStringLiteral("create table Notas (ID int identity(1,1) primary key, Nome varchar(20) null, "
                                "Saldo money null, Activo bit null)"));
    const struct {
        const char *table;
        std::optional<QString> nome;
        std::optional<wd::Currency> saldo;
        std::optional<bool> activo;
    } casos[] = {
        {"Clientes", QStringLiteral("Eva"), wd::Currency::fromScaled(15000), true},
        {"Clientes", QStringLiteral("Rui"), wd::Currency::fromScaled(-2500), false},
        {"Clientes", QStringLiteral("Sem saldo"), std::nullopt, true},
        {"Notas", QStringLiteral("Nota"), wd::Currency::fromScaled(100), std::nullopt},
        {"Clientes", std::nullopt, wd::Currency::fromScaled(7), std::nullopt},
        {"Clientes", QStringLiteral("Ivo"), wd::Currency::fromScaled(30000), true},
        {"Notas", std::nullopt, std::nullopt, std::nullopt},
        {"Notas", QStringLiteral("Outra"), wd::Currency::fromScaled(200), std::nullopt},
    };
    for (const auto &c : casos) {
        const QString table = QString::fromLatin1(c.table);
        Recordset rs;
        rs.Open(QStringLiteral("select * from ") + table + QStringLiteral(" where 1 = 0"), conn, adOpenKeyset,
                adLockOptimistic);
        rs.AddNew();
        if (c.nome)
            rs("Nome").setValue(*c.nome);
        if (c.saldo)
            rs("Saldo").setValue(*c.saldo);
        if (c.activo)
            rs("Activo").setValue(*c.activo);
        rs.Update();
        const long id = rs("ID").Value().toLong();
        Recordset lido = conn.Execute(QStringLiteral("select Nome, Saldo, Activo from ") + table
                                      + QStringLiteral(" where ID = ") + QString::number(id));
        ASSERT_FALSE(lido.Eof()) << c.table << " " << id;
        EXPECT_EQ(lido("Nome").Value().isNull(), !c.nome) << id;
        if (c.nome) {
            EXPECT_EQ(lido("Nome").Value().toString(), *c.nome);
        }
        EXPECT_EQ(lido("Saldo").Value().isNull(), !c.saldo) << id;
        if (c.saldo) {
            EXPECT_EQ(lido("Saldo").Value().toCurrency(), *c.saldo);
        }
        EXPECT_EQ(lido("Activo").Value().isNull(), !c.activo) << id;
        if (c.activo) {
            EXPECT_EQ(lido("Activo").Value().toBool(), *c.activo);
        }
    }
    EXPECT_EQ(conn.Execute(QStringLiteral("select count(*) from Clientes")).Fields(0).Value().toLong(), 8);
    EXPECT_EQ(conn.Execute(QStringLiteral("select count(*) from Notas")).Fields(0).Value().toLong(), 3);
}

TEST_F(AdoOnEmbedded, AWrongPasswordIsTheServersLoginFailure)
{
    using namespace wd::ado;
    Connection other;
    EXPECT_EQ(rtErrorOf([&] { other.Open(backend.connectionText(), QString(), QStringLiteral("errada")); }), -2147217843);
    EXPECT_EQ(other.Errors().Item(0).NativeError(), 18456);
    EXPECT_EQ(other.State(), adStateClosed);
}

} // namespace ado_api_embedded_test

INSTANTIATE_TYPED_TEST_SUITE_P(Embedded, AdoApiTest, ::testing::Types<ado_api_embedded_test::EmbeddedBackend>);
INSTANTIATE_TYPED_TEST_SUITE_P(Embedded, AdoSqlTest, ::testing::Types<ado_api_embedded_test::EmbeddedBackend>);

} // namespace wd::test
