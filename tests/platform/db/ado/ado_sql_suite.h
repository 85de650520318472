#pragma once

// The ADO API over engines that run T-SQL for real (not the fake): values
// through the quoting helper and bound parameters, read back by the server.
// Instantiate with INSTANTIATE_TYPED_TEST_SUITE_P(Name, AdoSqlTest, Types<Backend>).

#include "ado_api_suite.h"

namespace wd::test {

template <typename Backend>
class AdoSqlTest : public AdoApiTest<Backend> {};

TYPED_TEST_SUITE_P(AdoSqlTest);

TYPED_TEST_P(AdoSqlTest, QuotedTextsRoundTripAndChangeNoOtherRow)
{
    using namespace wd::ado;
    const char *texts[] = {"O'Neil", "'; delete from Clientes --", "''", "a'b'c'", "Ana' or '1'='1"};
    for (const char *t : texts) {
        const QString text = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        long affected = 0;
        this->conn.Execute(QStringLiteral("update Clientes set Obs = ") + wd::db::sqlQuote(text)
                               + QStringLiteral(" where Nome = ") + wd::db::sqlQuote(QStringLiteral("D'Ávila")),
                           &affected);
        EXPECT_EQ(affected, 1);
        Recordset rs = this->conn.Execute(QStringLiteral("select Nome from Clientes where Obs = ") + wd::db::sqlQuote(text));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs("Nome").Value().toString(), QStringLiteral("D'Ávila"));
        rs.MoveNext();
        EXPECT_TRUE(rs.Eof());
    }
    EXPECT_EQ(this->names(), (QStringList{QStringLiteral("Ana"), QStringLiteral("Bruno"), QStringLiteral("D'Ávila")}));
}

TYPED_TEST_P(AdoSqlTest, TextCommandWithBoundParameters)
{
    using namespace wd::ado;
    Command cmd;
    cmd.setActiveConnection(this->conn);
    cmd.setCommandType(adCmdText);
    cmd.setCommandText(QStringLiteral("select Nome, Saldo from Clientes where Nome = ? or Saldo < ?"));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("Nome"), adVarChar, adParamInput, 50,
                                                QStringLiteral("Ana' or '1'='1")));
    Parameter saldo = cmd.CreateParameter(QStringLiteral("Saldo"), adCurrency, adParamInput, 8);
    saldo.setValue(wd::Currency::fromInt(0));
    cmd.Parameters().Append(saldo);
    Recordset rs = cmd.Execute();
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs("Nome").Value().toString(), QStringLiteral("D'Ávila"));
    EXPECT_EQ(rs("Saldo").Value().toCurrency(), wd::Currency::fromScaled(-32500));
    rs.MoveNext();
    EXPECT_TRUE(rs.Eof());
}

TYPED_TEST_P(AdoSqlTest, ValuesThatDoNotFitAreRefusedByTheServer)
{
    using namespace wd::ado;
    const auto e = raisedError([&] {
        this->conn.Execute(QStringLiteral("insert into Clientes (Nome) values (") + wd::db::sqlQuote(QString(51, u'x'))
                           + u')');
    });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), -2147217887);
    EXPECT_EQ(this->conn.Errors().Item(0).NativeError(), 8152);
    EXPECT_EQ(this->names().size(), 3);
}

TYPED_TEST_P(AdoSqlTest, SyntaxErrorsRaiseTheCommandNumber)
{
    using namespace wd::ado;
    const auto e = raisedError([&] { this->conn.Execute(QStringLiteral("selec Nome fro Clientes")); });
    ASSERT_TRUE(e.has_value());
    EXPECT_EQ(e->number(), -2147217900);
    const auto column = raisedError([&] { this->conn.Execute(QStringLiteral("select Morada from Clientes")); });
    ASSERT_TRUE(column.has_value());
    EXPECT_EQ(column->number(), -2147217900);
    EXPECT_EQ(this->conn.Errors().Item(0).NativeError(), 207);
}

TYPED_TEST_P(AdoSqlTest, IdentityContinuesAfterDelete)
{
    using namespace wd::ado;
    this->conn.Execute(QStringLiteral("delete from Clientes"));
    Recordset rs = this->openClientes(adOpenDynamic, adLockOptimistic);
    rs.AddNew();
    rs("Nome").setValue(QStringLiteral("Nova"));
    rs.Update();
    EXPECT_EQ(rs("ID").Value().toLong(), 4);
    EXPECT_EQ(rs("ID").Attributes(), adFldFixed);
}

// One row of every kind of column, written as literals and as bound values.
inline void createValoresBySql(wd::ado::Connection &conn)
{
    conn.Execute(QStringLiteral("CREATE TABLE [dbo].[Valores] ([K] [int] NOT NULL PRIMARY KEY, [Texto] [varchar] (20) NULL, "
                                "[Preco] [money] NULL, [Quant] [numeric](18, 3) NULL, [Data] [datetime] NULL, "
                                "[Activo] [bit] NULL, [N] [int] NULL)"));
}

TYPED_TEST_P(AdoSqlTest, NullsOfEveryTypeComeBackAsNullAndIsNullReplacesThem)
{
    using namespace wd::ado;
    createValoresBySql(this->conn);
    this->conn.Execute(QStringLiteral("insert into Valores (K, Texto, Preco, Quant, Data, Activo, N) "
                                      "values (1, NULL, NULL, NULL, NULL, NULL, NULL)"));
    Command cmd;
    cmd.setActiveConnection(this->conn);
    cmd.setCommandText(QStringLiteral("insert into Valores (K, Texto, Preco, Quant, Data, Activo, N) values (2, ?, ?, ?, ?, ?, ?)"));
    for (const DataTypeEnum type : {adVarChar, adCurrency, adNumeric, adDBTimeStamp, adBoolean, adInteger})
        cmd.Parameters().Append(cmd.CreateParameter(QString(), type, adParamInput, 20, wd::Variant::null()));
    cmd.Execute();
    Recordset rs = this->conn.Execute(QStringLiteral("select Texto, Preco, Quant, Data, Activo, N from Valores order by K"));
    for (int row = 0; row < 2; ++row, rs.MoveNext()) {
        ASSERT_FALSE(rs.Eof());
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(rs.Fields(i).Value().isNull()) << "row " << row << " column " << i;
    }
    EXPECT_TRUE(rs.Eof());
    Recordset replaced = this->conn.Execute(
        QStringLiteral("select IsNull(Texto, 'nada') as T, IsNull(Preco, 0) as P, count(*) as C from Valores "
                       "where Data is null group by Texto, Preco"));
    ASSERT_FALSE(replaced.Eof());
    EXPECT_EQ(replaced("T").Value().toString(), QStringLiteral("nada"));
    EXPECT_EQ(replaced("P").Value().toCurrency(), wd::Currency());
    EXPECT_EQ(replaced("C").Value().toLong(), 2);
}

TYPED_TEST_P(AdoSqlTest, MoneyStaysExactAndComesBackAsCurrency)
{
    using namespace wd::ado;
    createValoresBySql(this->conn);
    Command cmd;
    cmd.setActiveConnection(this->conn);
    cmd.setCommandText(QStringLiteral("insert into Valores (K, Preco) values (?, ?)"));
    Parameter k = cmd.CreateParameter(QStringLiteral("K"), adInteger, adParamInput, 4);
    Parameter preco = cmd.CreateParameter(QStringLiteral("Preco"), adCurrency, adParamInput, 8);
    cmd.Parameters().Append(k);
    cmd.Parameters().Append(preco);
    for (int i = 1; i <= 10; ++i) {
        k.setValue(wd::Variant::fromLong(i));
        preco.setValue(wd::Currency::fromScaled(1000)); // 0.1
        cmd.Execute();
    }
    this->conn.Execute(QStringLiteral("insert into Valores (K, Preco) values (11, 12345678.9012)"));
    this->conn.Execute(QStringLiteral("insert into Valores (K, Preco) values (12, -0.0001)"));
    const struct {
        const char *sql;
        qint64 scaled;
    } cases[] = {
        {"select sum(Preco) from Valores where K <= 10", 10000},
        {"select Preco from Valores where K = 11", 123456789012},
        {"select Preco from Valores where K = 12", -1},
        {"select Preco * 3 from Valores where K = 1", 3000},
        {"select sum(Preco) from Valores", 123456799011},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset rs = this->conn.Execute(QString::fromUtf8(c.sql));
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs.Fields(0).Type(), adCurrency);
        EXPECT_EQ(rs.Fields(0).Value().type(), wd::Variant::Type::Currency);
        EXPECT_EQ(rs.Fields(0).Value().toCurrency().scaled(), c.scaled);
    }
}

TYPED_TEST_P(AdoSqlTest, DatesRoundTripAsDatesAndCompareAsDates)
{
    using namespace wd::ado;
    createValoresBySql(this->conn);
    const wd::Date leapDay = wd::Date::fromDate(QDate(2024, 2, 29), QTime(13, 45, 10, 250));
    Command cmd;
    cmd.setActiveConnection(this->conn);
    cmd.setCommandText(QStringLiteral("insert into Valores (K, Data) values (1, ?)"));
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("Data"), adDBTimeStamp, adParamInput, 8, leapDay));
    cmd.Execute();
    this->conn.Execute(QStringLiteral("insert into Valores (K, Data) values (2, Convert(datetime, '31/12/1999', 103))"));
    this->conn.Execute(QStringLiteral("insert into Valores (K, Data) values (3, '2024-03-01')"));
    Recordset rs = this->conn.Execute(QStringLiteral("select Data from Valores order by Data"));
    const wd::Date expected[] = {wd::Date::fromDate(QDate(1999, 12, 31)), leapDay, wd::Date::fromDate(QDate(2024, 3, 1))};
    for (const wd::Date &d : expected) {
        ASSERT_FALSE(rs.Eof());
        EXPECT_EQ(rs("Data").Type(), adDBTimeStamp);
        EXPECT_EQ(rs("Data").Value().type(), wd::Variant::Type::Date);
        EXPECT_TRUE(rs("Data").Value().toDate() == d) << rs("Data").Value().toString().toStdString();
        rs.MoveNext();
    }
    Recordset between = this->conn.Execute(
        QStringLiteral("select count(*) from Valores where Data >= '2024-02-29' and Data < '2024-03-01'"));
    EXPECT_EQ(between.Fields(0).Value().toLong(), 1);
    Recordset now = this->conn.Execute(QStringLiteral("select GetDate()"));
    EXPECT_EQ(now.Fields(0).Value().type(), wd::Variant::Type::Date);
}

TYPED_TEST_P(AdoSqlTest, TransactionsWrittenInTheBatchEndAsWritten)
{
    using namespace wd::ado;
    this->conn.Execute(QStringLiteral("Begin Tran"));
    this->conn.Execute(QStringLiteral("insert into Clientes (Nome) values ('Desfeito')"));
    this->conn.Execute(QStringLiteral("Rollback Tran"));
    EXPECT_EQ(this->names().size(), 3);
    this->conn.Execute(QStringLiteral("Begin Transaction; insert into Clientes (Nome) values ('Feito'); Commit Transaction"));
    Connection other;
    other.Open(this->backend.connectionText(), QString(), this->backend.password());
    EXPECT_EQ(other.Execute(QStringLiteral("select count(*) from Clientes")).Fields(0).Value().toLong(), 4);
}

TYPED_TEST_P(AdoSqlTest, FailuresCarryTheServersNumbersAndWriteNothing)
{
    using namespace wd::ado;
    createValoresBySql(this->conn);
    this->conn.Execute(QStringLiteral("insert into Valores (K, Texto) values (1, 'um')"));
    const struct {
        const char *sql;
        long native;
        long hresult;
    } cases[] = {
        {"insert into Valores (K, Texto) values (1, 'outro')", 2627, -2147217873},
        {"insert into Valores (Texto) values ('sem chave')", 515, -2147217873},
        {"insert into Valores (K, N) values (2, 1 / 0)", 8134, -2147217900},
        {"insert into Valores (K, N) values (3, Convert(int, 'abc'))", 245, -2147217913},
        {"insert into Valores (K, Texto) values (4, 'um texto que não cabe nesta coluna')", 8152, -2147217887},
        {"update Inexistente set K = 1", 208, -2147217865},
        {"select Morada from Valores", 207, -2147217900},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        const auto e = raisedError([&] { this->conn.Execute(QString::fromUtf8(c.sql)); });
        ASSERT_TRUE(e.has_value());
        EXPECT_EQ(e->number(), c.hresult);
        ASSERT_GE(this->conn.Errors().Count(), 1);
        EXPECT_EQ(this->conn.Errors().Item(0).NativeError(), c.native);
        EXPECT_EQ(this->conn.Execute(QStringLiteral("select count(*) from Valores")).Fields(0).Value().toLong(), 1);
    }
}

// What a restore of a company runs: columns added and changed (NOT NULL off,
// a wider scale) and a trigger switched off inside one transaction, all gone
// with its rollback; a shrink after the commit.
TYPED_TEST_P(AdoSqlTest, RestoreStatementsRollBackAndShrinkAfterwards)
{
    using namespace wd::ado;
    this->conn.Execute(QStringLiteral("create table Pesos (NumRegisto numeric(18,0) identity(1,1) not null, "
                                      "Nome varchar(10) not null, Peso numeric(18,0) null)"));
    this->conn.Execute(QStringLiteral("insert into Pesos (Nome, Peso) values ('a', 2)"));
    const auto describe = [&] {
        Recordset rs = this->conn.Execute(QStringLiteral("select * from Pesos where 1 = 0"));
        QStringList out;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const Field f = rs.Fields(i);
            out << QStringLiteral("%1 %2 %3 %4,%5 %6")
                       .arg(f.Name())
                       .arg(int(f.Type()))
                       .arg(f.DefinedSize())
                       .arg(f.Precision())
                       .arg(f.NumericScale())
                       .arg(f.Attributes() & adFldIsNullable);
        }
        return out;
    };
    const QStringList before = describe();
    this->conn.BeginTrans();
    this->conn.Execute(QStringLiteral(" alter table [Pesos] add [Extra] varchar(20) null"));
    this->conn.Execute(QStringLiteral(" alter table [Pesos] ALTER COLUMN [Nome] varchar(30) null"));
    this->conn.Execute(QStringLiteral(" alter table [Pesos] ALTER COLUMN [Peso] numeric(18,2) null"));
    this->conn.Execute(QStringLiteral("alter table Pesos disable trigger Trg_Nenhum"));
    this->conn.Execute(QStringLiteral("insert into Pesos (Nome, Peso, Extra) values (NULL, 1.25, 'x')"));
    EXPECT_EQ(this->conn.Execute(QStringLiteral("select sum(Peso) from Pesos")).Fields(0).Value().toDecimal(),
              wd::Decimal(325, 2));
    this->conn.RollbackTrans();
    EXPECT_EQ(describe(), before);
    EXPECT_EQ(this->conn.Execute(QStringLiteral("select count(*) from Pesos")).Fields(0).Value().toLong(), 1);

    this->conn.BeginTrans();
    this->conn.Execute(QStringLiteral(" alter table [Pesos] ALTER COLUMN [Peso] numeric(18,2) null"));
    this->conn.Execute(QStringLiteral("update Pesos set Peso = 2.75"));
    this->conn.CommitTrans();
    this->conn.Execute(QStringLiteral("DBCC SHRINKDATABASE (Pravenor0001)"));
    EXPECT_EQ(this->conn.Execute(QStringLiteral("select Peso from Pesos")).Fields(0).Value().toDecimal(), wd::Decimal(275, 2));
}

// Numerics of every precision come back through a Field as the program's
// Decimal at the column's scale (beyond what it holds, as their exact digits),
// whether written by a literal or a bound Decimal, and sum exactly.
TYPED_TEST_P(AdoSqlTest, DecimalsStayExactAndComeBackAtTheirScale)
{
    using namespace wd::ado;
    this->conn.Execute(QStringLiteral("create table Medicoes (K int not null, Pouco numeric(9,2) null, Medio numeric(18,4) null, "
                                      "Largo numeric(38,10) null)"));
    Command cmd;
    cmd.setActiveConnection(this->conn);
    cmd.setCommandText(QStringLiteral("insert into Medicoes (K, Medio) values (?, ?)"));
    Parameter k = cmd.CreateParameter(QStringLiteral("K"), adInteger, adParamInput, 4);
    Parameter medio = cmd.CreateParameter(QStringLiteral("Medio"), adNumeric, adParamInput, 19);
    cmd.Parameters().Append(k);
    cmd.Parameters().Append(medio);
    for (int i = 1; i <= 10; ++i) {
        k.setValue(wd::Variant::fromLong(i));
        medio.setValue(wd::Decimal(1000, 4)); // 0.1000
        cmd.Execute();
    }
    k.setValue(wd::Variant::fromLong(11));
    medio.setValue(*wd::Decimal::parse(QStringLiteral("-12345678901234.5678")));
    cmd.Execute();
    this->conn.Execute(QStringLiteral("insert into Medicoes (K, Pouco, Largo) values (12, 2.5, "
                                      "-9999999999999999999999999999.9999999999)"));
    this->conn.Execute(QStringLiteral("insert into Medicoes (K, Pouco, Largo) values (13, -0.01, 0.0000000001)"));
    const struct {
        const char *sql;
        const char *value;
    } cases[] = {
        {"select sum(Medio) from Medicoes where K <= 10", "1.0000"},
        {"select Medio from Medicoes where K = 11", "-12345678901234.5678"},
        {"select Pouco from Medicoes where K = 12", "2.50"},
        {"select Largo from Medicoes where K = 13", "0.0000000001"},
        {"select Largo from Medicoes where K = 12", "-9999999999999999999999999999.9999999999"},
        {"select min(Pouco) from Medicoes", "-0.01"},
        {"select K from Medicoes where Largo < -1 and Pouco > 2.49", "12"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sql);
        Recordset rs = this->conn.Execute(QString::fromUtf8(c.sql));
        ASSERT_FALSE(rs.Eof());
        const wd::Variant v = rs.Fields(0).Value();
        EXPECT_EQ(v.type() == wd::Variant::Type::Decimal ? v.toDecimal().toFixedString() : v.toString(), QLatin1String(c.value));
    }
}

REGISTER_TYPED_TEST_SUITE_P(AdoSqlTest, QuotedTextsRoundTripAndChangeNoOtherRow, TextCommandWithBoundParameters,
                            ValuesThatDoNotFitAreRefusedByTheServer, SyntaxErrorsRaiseTheCommandNumber,
                            IdentityContinuesAfterDelete, NullsOfEveryTypeComeBackAsNullAndIsNullReplacesThem,
                            MoneyStaysExactAndComesBackAsCurrency, DatesRoundTripAsDatesAndCompareAsDates,
                            TransactionsWrittenInTheBatchEndAsWritten, FailuresCarryTheServersNumbersAndWriteNothing,
                            RestoreStatementsRollBackAndShrinkAfterwards, DecimalsStayExactAndComeBackAtTheirScale);

} // namespace wd::test
