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

REGISTER_TYPED_TEST_SUITE_P(AdoSqlTest, QuotedTextsRoundTripAndChangeNoOtherRow, TextCommandWithBoundParameters,
                            ValuesThatDoNotFitAreRefusedByTheServer, SyntaxErrorsRaiseTheCommandNumber,
                            IdentityContinuesAfterDelete);

} // namespace wd::test
