// Tables as the server declares them: the catalogue, typed values, what does
// not fit, collation of keys, identity values, and the server's errors.

#include "platform/db/sql_quote.h"
#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_translator.h"

namespace {

using wd::db::AdoType;
using wd::test::EmbeddedFixture;
using wd::test::param;

class TsqlSchema : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        createSampleTables();
    }
    std::vector<wd::db::ColumnInfo> columnsOf(const QString &tsql)
    {
        std::vector<wd::db::BoundParameter> none;
        auto result = session->execute(tsql, none);
        return result.resultSets.front()->columns();
    }
};

TEST_F(TsqlSchema, CatalogueDescribesTheColumns)
{
    const auto cols = columnsOf(QStringLiteral("select *,MEstado=IsNull(Estado,'N') from MovCliente where NumRegisto=2"));
    ASSERT_EQ(cols.size(), 13u);
    struct Expect {
        const char *name;
        AdoType type;
        int size;
    };
    const Expect expected[] = {{"NumRegisto", AdoType::Numeric, 19}, {"Tipo", AdoType::VarChar, 3},
                               {"Numero", AdoType::VarChar, 8},      {"Data", AdoType::VarChar, 10},
                               {"Hash", AdoType::VarChar, 200},      {"Estado", AdoType::VarChar, 1},
                               {"Nome", AdoType::VarChar, 50},       {"Valor", AdoType::Currency, 8},
                               {"DataSys", AdoType::DBTimeStamp, 16}, {"Obs", AdoType::LongVarChar, 2147483647},
                               {"Anulado", AdoType::Boolean, 2},     {"Foto", AdoType::LongVarBinary, 2147483647}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(cols[i].name, QLatin1String(expected[i].name));
        EXPECT_EQ(cols[i].type, expected[i].type);
        EXPECT_EQ(cols[i].definedSize, expected[i].size);
        EXPECT_EQ(cols[i].baseTable, QStringLiteral("MovCliente"));
    }
    // The identity column is exactly "fixed"; no other column is.
    EXPECT_EQ(cols[0].attributes, wd::db::fieldattr::Fixed);
    EXPECT_TRUE(cols[0].isIdentity);
    EXPECT_TRUE(cols[0].isKey);
    for (size_t i = 1; i < cols.size(); ++i)
        EXPECT_NE(cols[i].attributes, wd::db::fieldattr::Fixed) << cols[i].name.toStdString();
    EXPECT_EQ(cols[12].name, QStringLiteral("MEstado"));
    EXPECT_TRUE(cols[12].baseTable.isEmpty());
    EXPECT_EQ(cols[12].type, AdoType::VarChar);
    const auto sums = columnsOf(QStringLiteral("select MTotal=IsNull(Sum(Valor),0), N=count(*) from LinRec"));
    EXPECT_EQ(sums[0].type, AdoType::Currency);
    EXPECT_EQ(sums[1].type, AdoType::Integer);
}

TEST_F(TsqlSchema, ValuesComeTyped)
{
    std::vector<wd::db::BoundParameter> params{param(QByteArray("\x01\x02\x03", 3), AdoType::LongVarBinary)};
    run(*session, QStringLiteral("update MovCliente set Foto=?, Obs='nota', Hash=NULL where NumRegisto=1"), params);
    std::vector<wd::db::BoundParameter> none;
    auto result = session->execute(
        QStringLiteral("select NumRegisto, Valor, DataSys, Anulado, Foto, Obs, Hash from MovCliente where NumRegisto=1"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(result.resultSets.front()->fetch(row));
    EXPECT_EQ(row[0].type(), wd::Variant::Type::Decimal);
    EXPECT_EQ(row[1].type(), wd::Variant::Type::Currency);
    EXPECT_EQ(row[1].toCurrency().scaled(), 125000);
    EXPECT_EQ(row[2].type(), wd::Variant::Type::Date);
    EXPECT_EQ(row[2].toDate().toIso(), QStringLiteral("2024-01-10T09:00:00"));
    EXPECT_EQ(row[3].type(), wd::Variant::Type::Boolean);
    EXPECT_EQ(row[4].type(), wd::Variant::Type::Bytes);
    EXPECT_EQ(row[4].toBytes(), QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(row[5].type(), wd::Variant::Type::String);
    EXPECT_TRUE(row[6].isNull());
}

TEST_F(TsqlSchema, TheRunTimesTrueIsStoredAsOne)
{
    run(*session, QStringLiteral("update MovCliente set Anulado=? where NumRegisto=3"), {param(true, AdoType::Boolean)});
    run(QStringLiteral("update MovCliente set Anulado=-1 where NumRegisto=4"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from MovCliente where Anulado=1")), std::vector<QStringList>{{QStringLiteral("3")}});
}

TEST_F(TsqlSchema, ValuesThatDoNotFitAreRefused)
{
    struct Case {
        const char *tsql;
        long native;
        long hresult;
    };
    const Case cases[] = {
        {"insert into MovCliente (Tipo) values ('FACT')", 8152, -2147217887},
        {"update MovCliente set Numero='123456789' where NumRegisto=1", 8152, -2147217887},
        {"insert into MovCliente (Valor) values ('doze')", 235, -2147217913},
        {"insert into MovCliente (DataSys) values ('31-02-2024')", 241, -2147217913},
    };
    run(QStringLiteral("create table Medidas (Codigo varchar(3), Taxa numeric(5,2), Qt int)"));
    const Case more[] = {
        {"insert into Medidas (Taxa) values (1234.5)", 8115, -2147217887},
        {"insert into Medidas (Qt) values ('x')", 245, -2147217913},
        {"insert into Medidas (Qt) values (3000000000)", 8115, -2147217887},
    };
    const int before = count(QStringLiteral("MovCliente"));
    auto check = [&](const Case &c) {
        SCOPED_TRACE(c.tsql);
        const auto e = errorOf(QString::fromUtf8(c.tsql));
        EXPECT_EQ(e.nativeError, c.native) << e.description.toStdString();
        EXPECT_EQ(e.hresult, c.hresult);
    };
    for (const Case &c : cases)
        check(c);
    for (const Case &c : more)
        check(c);
    EXPECT_EQ(count(QStringLiteral("MovCliente")), before);
    EXPECT_EQ(count(QStringLiteral("Medidas")), 0);
    EXPECT_EQ(rows(QStringLiteral("select Numero from MovCliente where NumRegisto=1")),
              std::vector<QStringList>{{QStringLiteral("00000001")}});
    // Trailing blanks beyond the size are dropped, as the server does; numerics are rounded to their scale.
    run(QStringLiteral("insert into Medidas (Codigo, Taxa, Qt) values ('AB    ', 12.345, 12.9)"));
    EXPECT_EQ(rows(QStringLiteral("select Codigo + '|', Taxa, Qt from Medidas")),
              (std::vector<QStringList>{{QStringLiteral("AB |"), QStringLiteral("12.35"), QStringLiteral("12")}}));
}

TEST_F(TsqlSchema, MoneySumsAreExact)
{
    run(QStringLiteral("create table Valores (NumRegisto numeric(18,0) identity(1,1) not null, Valor money)"));
    session->beginTransaction();
    for (int i = 0; i < 1000; ++i)
        run(*session, QStringLiteral("insert into Valores (Valor) values (?)"),
            {param(wd::Currency::fromScaled(1000), AdoType::Currency)});
    run(QStringLiteral("insert into Valores (Valor) values (1234567.8912)"));
    run(QStringLiteral("insert into Valores (Valor) values (0.00004)")); // rounded to four decimals on the way in
    session->commitTransaction();
    std::vector<wd::db::BoundParameter> none;
    auto result = session->execute(QStringLiteral("select Sum(Valor), Max(Valor) from Valores"), none);
    std::vector<wd::Variant> row;
    ASSERT_TRUE(result.resultSets.front()->fetch(row));
    ASSERT_EQ(row[0].type(), wd::Variant::Type::Currency);
    EXPECT_EQ(row[0].toCurrency().scaled(), 12346678912LL);
    EXPECT_EQ(row[1].toCurrency().scaled(), 12345678912LL);
}

TEST_F(TsqlSchema, IdentityValuesContinueAfterDelete)
{
    EXPECT_EQ(rows(QStringLiteral("select max(NumRegisto) from TabPolos")), std::vector<QStringList>{{QStringLiteral("3")}});
    run(QStringLiteral("delete from TabPolos"));
    run(QStringLiteral("insert into TabPolos (Codigo) values ('N1')"));
    EXPECT_EQ(rows(QStringLiteral("select NumRegisto, @@IDENTITY, SCOPE_IDENTITY() from TabPolos")),
              (std::vector<QStringList>{{QStringLiteral("4"), QStringLiteral("4"), QStringLiteral("4")}}));
    // @@IDENTITY belongs to the session.
    auto other = openSession();
    EXPECT_EQ(rows(*other, QStringLiteral("select @@IDENTITY")), std::vector<QStringList>{{QStringLiteral("NULL")}});
    const auto e = errorOf(QStringLiteral("insert into TabPolos (NumRegisto, Codigo) values (10, 'N2')"));
    EXPECT_EQ(e.nativeError, 544);
    run(QStringLiteral("create table Contadores (Id int identity(100,1), Nome varchar(10))"));
    run(QStringLiteral("insert into Contadores (Nome) values ('a')"));
    EXPECT_EQ(rows(QStringLiteral("select Id from Contadores")), std::vector<QStringList>{{QStringLiteral("100")}});
}

TEST_F(TsqlSchema, KeysAndGroupsFollowTheCollation)
{
    run(QStringLiteral("insert into TabPolos (Codigo,Descricao) values ('x1','a'), ('X2','A'), ('x3','a  ')"));
    EXPECT_EQ(rows(QStringLiteral("select count(distinct Descricao) from TabPolos where Codigo like 'x%'")),
              std::vector<QStringList>{{QStringLiteral("1")}});
    EXPECT_EQ(rows(QStringLiteral("select Descricao, count(*) from TabPolos where Codigo like 'X%' group by Descricao")).size(), 1u);
    EXPECT_EQ(rows(QStringLiteral("select distinct upper(Descricao) from TabPolos where Codigo like 'X%'")).size(), 1u);
    // The unique index holds without regard to case or trailing blanks.
    for (const char *code : {"p1", "P1 "}) {
        const auto e = errorOf(QStringLiteral("insert into TabPolos (Codigo) values ('%1')").arg(QLatin1String(code)));
        EXPECT_EQ(e.nativeError, 2601);
        EXPECT_EQ(e.hresult, -2147217873);
        EXPECT_EQ(e.description, QStringLiteral("Cannot insert duplicate key row in object 'dbo.TabPolos' with unique index "
                                                "'IDX_TabPolos'. The duplicate key value is (%1).")
                                     .arg(QLatin1String(code)));
    }
    run(QStringLiteral("create table Chaves (Codigo varchar(5) not null, Nome varchar(10), constraint PK_Chaves primary key (Codigo))"));
    run(QStringLiteral("insert into Chaves (Codigo) values ('a')"));
    const auto pk = errorOf(QStringLiteral("insert into Chaves (Codigo) values ('A')"));
    EXPECT_EQ(pk.nativeError, 2627);
    EXPECT_TRUE(pk.description.contains(QStringLiteral("PK_Chaves")));
    const auto nul = errorOf(QStringLiteral("insert into Chaves (Nome) values ('b')"));
    EXPECT_EQ(nul.nativeError, 515);
    EXPECT_EQ(nul.hresult, -2147217873);
}

TEST_F(TsqlSchema, DefaultsFillLeftOutColumns)
{
    run(QStringLiteral("create table Registos (NumRegisto numeric(18,0) identity(1,1) not null, Nome varchar(10), "
                       "DataSys datetime CONSTRAINT DF_Registos_DataSys DEFAULT (getdate()))"));
    run(QStringLiteral(" alter table Registos add Activo bit not null CONSTRAINT DF_Activo default (1), Desconto money default -1.5"));
    run(QStringLiteral("insert into Registos (Nome) values ('P8')"));
    EXPECT_EQ(rows(QStringLiteral("select DataSys, Activo, Desconto from Registos")),
              (std::vector<QStringList>{{QStringLiteral("2024-03-05T10:20:30"), QStringLiteral("True"), QStringLiteral("-1.5")}}));
    const auto cols = columnsOf(QStringLiteral("select DataSys, Activo from Registos"));
    EXPECT_FALSE(cols[0].isKey);
    EXPECT_FALSE(cols[1].isKey);
    EXPECT_EQ(cols[0].type, AdoType::DBTimeStamp);
    EXPECT_EQ(errorOf(QStringLiteral("alter table Registos add Outra datetime default getdate()")).nativeError, 40000);
}

TEST_F(TsqlSchema, ExistingObjectsAreErrorsAsOnTheServer)
{
    struct Case {
        const char *tsql;
        long native;
    };
    const Case cases[] = {
        {" create table TabPolos ( NumRegisto numeric (18,0) identity (1,1) not null )", 2714},
        {" alter table TabPolos add Codigo varchar(5)", 2705},
        {"CREATE UNIQUE INDEX [IDX_TabPolos] on [dbo].[TabPolos] ( Codigo ) ON [PRIMARY]", 1913},
        {"drop table NaoExiste", 3701},
        {"drop index TabPolos.IDX_Nada", 3703},
        {"alter table NaoExiste add X int", 208},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tsql);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.tsql)).nativeError, c.native);
    }
    // Dropping and creating again works, and the catalogue follows.
    run(QStringLiteral("drop index TabPolos.IDX_TabPolos"));
    run(QStringLiteral("CREATE INDEX [IDX_TabPolos] on [dbo].[TabPolos] ( Codigo, Tipo ) ON [PRIMARY]"));
    run(QStringLiteral("DROP TABLE [TabPolos] "));
    EXPECT_EQ(errorOf(QStringLiteral("select * from TabPolos")).nativeError, 208);
    run(QStringLiteral("create table TabPolos (Codigo int)"));
    EXPECT_EQ(columnsOf(QStringLiteral("select * from TabPolos")).size(), 1u);
}

// A column widened keeps its values and takes longer ones, in this session
// and in another; a change the values do not allow is refused and changes nothing.
TEST_F(TsqlSchema, AlterColumnWidensAText)
{
    auto other = openSession();
    EXPECT_EQ(errorOf(QStringLiteral("update MovCliente set Nome=replicate('x', 60) where NumRegisto=1")).nativeError,
              8152);
    EXPECT_EQ(rows(*other, QStringLiteral("select count(*) from MovCliente where Nome is not null")),
              std::vector<QStringList>{{QStringLiteral("4")}});
    run(QStringLiteral("ALTER TABLE [dbo].[MovCliente] ALTER COLUMN [Nome] varchar(80) NULL"));
    run(*other, QStringLiteral("update MovCliente set Nome=replicate('y', 80) where NumRegisto=2"));
    EXPECT_EQ(rows(QStringLiteral("select len(Nome) from MovCliente where NumRegisto=2")),
              std::vector<QStringList>{{QStringLiteral("80")}});
    EXPECT_EQ(rows(QStringLiteral("select Nome from MovCliente where NumRegisto=1")),
              std::vector<QStringList>{{QStringLiteral("José Silva")}});
    EXPECT_EQ(errorOf(QStringLiteral("update MovCliente set Nome=replicate('z', 81) where NumRegisto=1")).nativeError,
              8152);
    const auto cols = columnsOf(QStringLiteral("select Nome from MovCliente"));
    EXPECT_EQ(cols.front().definedSize, 80);

    struct Case {
        const char *tsql;
        long native;
    };
    const Case refused[] = {
        {"alter table MovCliente alter column Nada varchar(10)", 4924},
        {"alter table MovCliente alter column Nome varchar(20)", 8152},      // narrower than a value
        {"alter table MovCliente alter column Nome int", 245},               // texts that are no numbers
        {"alter table MovCliente alter column Hash varchar(200) not null", 515}, // a NULL in it
        {"alter table MovCliente alter column NumRegisto numeric(19,0)", 40000},
        {"alter table NaoExiste alter column X int", 208},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.tsql);
        EXPECT_EQ(errorOf(QString::fromUtf8(c.tsql)).nativeError, c.native);
    }
    EXPECT_EQ(columnsOf(QStringLiteral("select Nome from MovCliente")).front().definedSize, 80);

    // To (max): the values stay and any length is taken (a Replicate of max
    // type: of a plain text it would stop at 8,000).
    run(QStringLiteral("ALTER TABLE [dbo].[MovCliente] ALTER COLUMN [Nome] varchar(max) NULL"));
    run(*other, QStringLiteral("update MovCliente set Nome=replicate(cast('w' as varchar(max)), 9000) where NumRegisto=2"));
    EXPECT_EQ(rows(QStringLiteral("select len(Nome) from MovCliente where NumRegisto=2")),
              std::vector<QStringList>{{QStringLiteral("9000")}});
    EXPECT_EQ(rows(QStringLiteral("select Nome from MovCliente where NumRegisto=1")),
              std::vector<QStringList>{{QStringLiteral("José Silva")}});
}

TEST_F(TsqlSchema, BadTextsFailClearlyAndChangeNothing)
{
    struct Case {
        const char *tsql;
        long native;
        long hresult;
        const char *text;
    };
    const Case cases[] = {
        {"selec * from MovCliente", 102, -2147217900, "Incorrect syntax near 'selec'."},
        {"select * from MovCliente where", 102, -2147217900, nullptr},
        {"select * from NaoExiste", 208, -2147217865, "Invalid object name 'NaoExiste'."},
        {"select Nada from MovCliente", 207, -2147217900, "Invalid column name 'Nada'."},
        {"select Nome from MovCliente, TabPolos where NumRegisto=1", 209, -2147217900, "Ambiguous column name 'NumRegisto'."},
        {"update MovCliente set Nome='O'Brien' where NumRegisto=1", 105, -2147217900, nullptr},
        {"select Nome from MovCliente where Nome='O'Brien''", 102, -2147217900, "Incorrect syntax near 'Brien'."},
        {"update MovCliente set Nome='abc where NumRegisto=1", 105, -2147217900, nullptr},
        {"select dbo.Calcula(1)", 40000, -2147217900, "The embedded server does not support user-defined functions (dbo.Calcula)."},
        {"select * into Copia from MovCliente", 40000, -2147217900, "The embedded server does not support SELECT ... INTO."},
        {"declare @n int", 40000, -2147217900, "The embedded server does not support DECLARE statements."},
        {"select @n", 40000, -2147217900, "The embedded server does not support variables (@n)."},
        {"select @@Version", 40000, -2147217900, "The embedded server does not support @@VERSION."},
        {"select $922337203685478", 8115, -2147217887, "Arithmetic overflow error converting expression to data type money."},
        {"select Len('a', 'b')", 174, -2147217900, "The Len function requires 1 argument(s)."},
        {"exec Pravenor0002.dbo.Calcula 'a'", 40000, -2147217900,
         "The embedded server does not support procedures of another database (Pravenor0002)."},
        {"select * from MovCliente with (index(0))", 40000, -2147217900, "The embedded server does not support the table hint INDEX."},
        {"select soundex(Nome) from MovCliente", 195, -2147217900, "'soundex' is not a recognized built-in function name."},
        {"select 1/0", 8134, -2147217900, "Divide by zero error encountered."},
        {"select * from #Temp", 208, -2147217865, nullptr},
        {"exec NaoExiste 'a'", 2812, -2147217900, "Could not find stored procedure 'NaoExiste'."},
        {"select Tipo, Nome, count(*) from MovCliente group by Tipo", 8120, -2147217900,
         "Column 'Nome' is invalid in the select list because it is not contained in either an aggregate function or "
         "the GROUP BY clause."},
        {"select Tipo, sum(Valor) from MovCliente", 8120, -2147217900, nullptr},
        {"select GetDate() + 1", 40000, -2147217900, "The embedded server does not support date arithmetic with + and -."},
        {"select Tipo from MovCliente union select Tipo, Nome from MovCliente", 205, -2147217900, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tsql);
        const auto e = errorOf(QString::fromUtf8(c.tsql));
        EXPECT_EQ(e.nativeError, c.native) << e.description.toStdString();
        EXPECT_EQ(e.hresult, c.hresult);
        if (c.text) {
            EXPECT_EQ(e.description, QString::fromUtf8(c.text));
        }
        EXPECT_FALSE(e.description.contains(QStringLiteral("sqlite"), Qt::CaseInsensitive));
    }
    EXPECT_EQ(rows(QStringLiteral("select Nome from MovCliente where NumRegisto=1")),
              std::vector<QStringList>{{QStringLiteral("José Silva")}});
    // A value with apostrophes, through the one quoting helper, is stored as typed.
    const QString name = QStringLiteral("O'Brien ''x'");
    run(QStringLiteral("update MovCliente set Nome=") + wd::db::sqlQuote(name) + QStringLiteral(" where NumRegisto=1"));
    EXPECT_EQ(rows(QStringLiteral("select Nome from MovCliente where Nome=") + wd::db::sqlQuote(name)),
              std::vector<QStringList>{{name}});
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 4);
}

TEST_F(TsqlSchema, ViewsReadLikeTables)
{
    run(QStringLiteral("CREATE VIEW TEMP_Emails AS Select TabPolos.NumRegisto, TabPolos.Descricao as Entidade from "
                       "TabPolos where TabPolos.Tipo<>'' Union All Select LinRec.NumRegsito, LinRec.NumRec from LinRec"));
    EXPECT_EQ(rows(QStringLiteral("select count(*) from TEMP_Emails with (nolock)")), std::vector<QStringList>{{QStringLiteral("6")}});
    EXPECT_EQ(rows(QStringLiteral("select Entidade from TEMP_Emails where Entidade like 'b%'")),
              std::vector<QStringList>{{QStringLiteral("Braga")}});
    run(QStringLiteral("DROP VIEW TEMP_Emails"));
    EXPECT_EQ(errorOf(QStringLiteral("select * from TEMP_Emails")).nativeError, 208);
}

} // namespace
