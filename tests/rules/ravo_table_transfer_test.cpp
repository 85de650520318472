/*
 * Copies a table's rows from the company database into a second one, replaces nulls in place and
 * asks whether a table exists. The transfer and cleaning tests share a fixture that creates both
 * databases' Artigos tables and fills only the source, so what arrives in the destination can come
 * only from the call under test. Results are read back with SQL on the side concerned, and a
 * progress bar shows how far a transfer got. The existence checks at the end run on a server
 * fixture of their own.
 */
#include "rules/ravo/ravo.h"

#include "platform/forms/progress_bar.h"
#include "rules_fixture.h"
#include "support/company_session.h"

#include <gtest/gtest.h>

namespace ravo_table_transfer_test {

using wd::gRavo;

QString u(const char *text) { return QString::fromUtf8(text); }

// Used for both databases, so source and destination start with the same columns. The types cover
// what cleaning treats differently: text, numbers, a bit, a date, and ConfPassa, a text column
// that is left alone.
const char *const kArtigos =
    "CREATE TABLE [dbo].[Artigos] ([NumRegisto] numeric(18,0) IDENTITY(1,1) NOT NULL, [Codigo] varchar(10) NULL, "
    "[Descricao] varchar(50) NULL, [Preco] money NULL, [Quant] smallint NULL, [Activo] bit NULL, "
    "[DataValidade] datetime NULL, [ConfPassa] varchar(1) NULL)";

class TableTransfer : public wd::test::CompanySessionTest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because creating the second database and running exec
        // both rely on its session.
        CompanySessionTest::SetUp();
        ASSERT_TRUE(engine().createDatabase(serverName(), u("Destino")));
        m_destino.Open(connectionText(u("Destino")));
        exec(u(kArtigos));
        m_destino.Execute(u(kArtigos), nullptr, wd::ado::adExecuteNoRecords);
        // Source rows numbered 5, 6, 7: the destination numbers its own.
        exec(u("insert into Artigos (Codigo) values ('1'),('2'),('3'),('4')"));
        // A delete does not reset the identity counter, so after four removed rows the next three
        // get 5, 6 and 7. Copied numbers could then not be mistaken for the destination's own 1, 2
        // and 3.
        exec(u("delete from Artigos"));
        exec(u("insert into Artigos (Codigo,Descricao,Preco,Quant,Activo,DataValidade) values "
               "('A','Parafuso',1.2345,10,1,'2024-05-01'),('B',NULL,NULL,NULL,NULL,NULL),"
               "('C','Porca',0.5,-3,0,'2025-01-31')"));
    }
    void TearDown() override
    {
        // The destination is closed before the base class takes down the session and server it
        // depends on.
        m_destino.Close();
        CompanySessionTest::TearDown();
    }
    QList<QStringList> destino(const char *sql) { return rows(u(sql), m_destino); }
    wd::ado::Connection m_destino;
};

// The false result does not mean failure, since all three rows arrive. The bar's maximum is the
// source's row count plus one, here 3 + 1 = 4, and its value returns to 0 at the end.
TEST_F(TableTransfer, EveryColumnButTheIdentityIsCopied)
{
    wd::forms::ProgressBar bar;
    bar.setValue(3);
    EXPECT_FALSE(gRavo().Transfere_Tabelas(u("Artigos"), u("order by Codigo"), wd::gConnEmpresa(), m_destino, bar));
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(bar.max(), 4);
    EXPECT_EQ(destino("select NumRegisto,Codigo,Descricao,Quant from Artigos order by NumRegisto"),
              (QList<QStringList>{{u("1"), u("A"), u("Parafuso"), u("10")},
                                  {u("2"), u("B"), u(""), u("")},
                                  {u("3"), u("C"), u("Porca"), u("-3")}}));
    // Compared inside SQL, so all four decimals of the money value must have survived the copy.
    EXPECT_EQ(destino("select Codigo from Artigos where Preco=1.2345 and Activo=1"), QList<QStringList>{{u("A")}});
    EXPECT_EQ(destino("select count(*) from Artigos where DataValidade='2025-01-31'"), QList<QStringList>{{u("1")}});
}

// The text is added to the query that reads the source, so it may be a where or an order by. Two
// rows are copied here, but the maximum still counts all three: 3 + 1 = 4.
TEST_F(TableTransfer, TheConditionPicksRowsButNotTheBarsMaximum)
{
    wd::forms::ProgressBar bar;
    gRavo().Transfere_Tabelas(u("Artigos"), u("where Codigo<>'B'"), wd::gConnEmpresa(), m_destino, bar);
    EXPECT_EQ(bar.max(), 4);
    EXPECT_EQ(destino("select Codigo from Artigos order by Codigo"),
              (QList<QStringList>{{u("A")}, {u("C")}}));
}

TEST_F(TableTransfer, TablesCountedByTheirOwnIdentity)
{
    // LinRec numbers its rows in NumRegsito, PDocumentos in Record.
    for (const char *table : {"LinRec", "PDocumentos"}) {
        const QString id = u(table) == u("LinRec") ? u("NumRegsito") : u("Record");
        const QString create = u("CREATE TABLE [dbo].[") + u(table) + u("] ([") + id
                               + u("] numeric(18,0) IDENTITY(1,1) NOT NULL, [Nome] varchar(10) NULL)");
        exec(u("drop table ") + u(table)); // the company's own, replaced by a small one
        exec(create);
        m_destino.Execute(create, nullptr, wd::ado::adExecuteNoRecords);
        exec(u("insert into ") + u(table) + u(" (Nome) values ('x'),('y')"));
        // A row already present shows that a transfer adds to the destination without emptying it:
        // "antes" keeps number 1 and the copies get 2 and 3.
        m_destino.Execute(u("insert into ") + u(table) + u(" (Nome) values ('antes')"), nullptr,
                          wd::ado::adExecuteNoRecords);
        wd::forms::ProgressBar bar;
        gRavo().Transfere_Tabelas(u(table), QString(), wd::gConnEmpresa(), m_destino, bar);
        EXPECT_EQ(bar.max(), 3) << table;
        EXPECT_EQ(rows(u("select ") + id + u(",Nome from ") + u(table) + u(" order by ") + id, m_destino),
                  (QList<QStringList>{{u("1"), u("antes")}, {u("2"), u("x")}, {u("3"), u("y")}}))
            << table;
    }
}

// The destination's columns decide what is read, so Extra is looked up in a source row that lacks
// it. The error reaches the caller, the bar stays at 1 instead of returning to 0, and no row is
// stored.
TEST_F(TableTransfer, ASourceWithoutADestinationColumnFailsOnTheFirstRow)
{
    m_destino.Execute(u("alter table Artigos add [Extra] varchar(5) NULL"), nullptr, wd::ado::adExecuteNoRecords);
    wd::forms::ProgressBar bar;
    EXPECT_ANY_THROW(gRavo().Transfere_Tabelas(u("Artigos"), QString(), wd::gConnEmpresa(), m_destino, bar));
    EXPECT_EQ(bar.value(), 1);
    EXPECT_EQ(destino("select count(*) from Artigos"), QList<QStringList>{{u("0")}});
}

TEST_F(TableTransfer, NullsBecomeEmptyOrZero)
{
    // Row number 0 with an empty condition cleans the whole table.
    gRavo().LimpaCamposNulos(wd::gConnEmpresa(), u("Artigos"), 0, QString(), false);
    EXPECT_EQ(rows(u("select Codigo,Descricao,Preco,Quant,Activo from Artigos where NumRegisto=6")),
              (QList<QStringList>{{u("B"), u(""), u("0"), u("0"), u("False")}}));
    // A date and CONFPASSA stay null.
    EXPECT_EQ(rows(u("select count(*) from Artigos where DataValidade is null and ConfPassa is null")),
              QList<QStringList>{{u("1")}});
    // ConfPassa was never filled, so all three rows must still hold null.
    EXPECT_EQ(rows(u("select count(*) from Artigos where ConfPassa is null")), QList<QStringList>{{u("3")}});
}

// A row number other than 0 wins over the condition: the first call cleans row 8 and leaves B
// alone, although the condition names B. With 0 the condition picks the rows; it begins with "and"
// because it continues a where clause.
TEST_F(TableTransfer, CleaningOneRowOrTheConditionsRows)
{
    exec(u("insert into Artigos (Codigo) values ('D')")); // NumRegisto 8
    gRavo().LimpaCamposNulos(wd::gConnEmpresa(), u("Artigos"), 8, u(" and Codigo='B'"), false);
    EXPECT_EQ(rows(u("select Codigo from Artigos where Descricao is null order by Codigo")),
              QList<QStringList>{{u("B")}});
    gRavo().LimpaCamposNulos(wd::gConnEmpresa(), u("Artigos"), 0, u(" and Codigo='X'"), false);
    EXPECT_EQ(rows(u("select Codigo from Artigos where Descricao is null")), QList<QStringList>{{u("B")}});
    gRavo().LimpaCamposNulos(wd::gConnEmpresa(), u("Artigos"), 0, u(" and Codigo='B'"), true);
    EXPECT_TRUE(rows(u("select Codigo from Artigos where Descricao is null")).isEmpty());
}

// Both calls return without throwing, and B remains the one row with a null Descricao.
TEST_F(TableTransfer, AClosedConnectionOrAMissingTableDoesNothing)
{
    wd::ado::Connection closed;
    gRavo().LimpaCamposNulos(closed, u("Artigos"), 0, QString(), true);
    gRavo().LimpaCamposNulos(wd::gConnEmpresa(), u("NaoExiste"), 0, QString(), false);
    EXPECT_EQ(rows(u("select count(*) from Artigos where Descricao is null")), QList<QStringList>{{u("1")}});
}

class TableProbe : public wd::test::RulesServerTest {};

TEST_F(TableProbe, TablesThatExist)
{
    exec(u(kArtigos));
    EXPECT_TRUE(gRavo().Ver_Se_Existe_Tabela_bln(u("Artigos"), wd::gConnEmpresa()));
    EXPECT_TRUE(gRavo().Ver_Se_Existe_Tabela_bln(u("artigos"), wd::gConnEmpresa()));
    EXPECT_FALSE(gRavo().Ver_Se_Existe_Tabela_bln(u("NaoExiste"), wd::gConnEmpresa()));
    // Pasted unescaped into a query, this name would make the condition true for every table;
    // false shows that it is looked up as a plain name.
    EXPECT_FALSE(gRavo().Ver_Se_Existe_Tabela_bln(u("x' or '1'='1"), wd::gConnEmpresa()));
    wd::ado::Connection closed;
    // A closed connection also gives false, so false alone does not prove that the table is
    // missing.
    EXPECT_FALSE(gRavo().Ver_Se_Existe_Tabela_bln(u("Artigos"), closed));
}

} // namespace ravo_table_transfer_test
