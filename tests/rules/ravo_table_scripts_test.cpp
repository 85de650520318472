// Table and index scripts from the server's descriptions, global temporary
// tables and the single-user mode of a database.

#include "rules/ravo/ravo.h"

#include "platform/db/ado/connection.h"
#include "platform/runtime/rt_error.h"
#include "rules_fixture.h"

#include <gtest/gtest.h>

namespace {

// The helpers below run the script calls on the company connection, so the tests can compare plain
// strings with tables they create themselves.
class TableScripts : public wd::test::CompanySessionTest {
protected:
    static QString script(const QString &tabela)
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return wd::gRavo().GetScripTABELA_str(conn, tabela);
    }
    // lista is both input and output: the names of the scripted indexes are added to whatever it
    // already holds.
    static QString indices(const QString &tabela, QString &lista)
    {
        wd::ado::Connection conn = wd::gConnEmpresa();
        return wd::gRavo().GetScripINDEXADOS_str(conn, tabela, lista);
    }
    // Opens a separate session on the same database, needed to see what one session's global
    // temporary table means to another. The caller closes it.
    wd::ado::Connection outraSessao()
    {
        wd::ado::Connection conn;
        conn.Open(connectionText());
        return conn;
    }
};

// The key column comes first whatever its place in the table, and is written as numeric(18, 0)
// IDENTITY whatever its real type. In the second case ID is int and numregisto stands last: ID
// disappears, NumRegisto opens the script and only Valor follows as an ordinary column.
TEST_F(TableScripts, TheTableScriptCases)
{
    struct Caso {
        const char *nome;
        const char *colunas;
        const char *script;
    };
    // nvarchar and ntext come out as varchar and text, and the length counts characters, so
    // nvarchar(50) gives (50). nchar keeps its name but loses its size. A NOT NULL column such as
    // Nome gets no null clause at all.
    const Caso casos[] = {
        {"no key name: NumRegisto added, every column written",
         "Codigo nvarchar(50) NULL, Nome nvarchar(50) NOT NULL",
         "CREATE TABLE [T] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,[Codigo]  [varchar]  (50) NULL "
         ",[Nome]  [varchar]  (50)  , CONSTRAINT [PRK_T] PRIMARY KEY  NONCLUSTERED ([NumRegisto])  ON [PRIMARY]) ON "
         "[PRIMARY]"},
        {"ID and NumRegisto: the later names the key",
         "ID int NULL, Valor numeric(18,4) NULL, numregisto numeric(18,0) IDENTITY(1,1) NOT NULL",
         "CREATE TABLE [T] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,[Valor]  [numeric]  (18,4) NULL  "
         ", CONSTRAINT [PRK_T] PRIMARY KEY  NONCLUSTERED ([NumRegisto])  ON [PRIMARY]) ON [PRIMARY]"},
        {"the misspelt key and types without a size part",
         "NumRegsito numeric(18,0) NOT NULL, Qt int NULL, Data datetime NULL, M money NULL, NC nchar(3) NULL, "
         "T ntext NULL, C char(2) NULL",
         "CREATE TABLE [T] ([NumRegsito] [numeric](18, 0) IDENTITY (1, 1) NOT NULL ,[Qt]  [int] NULL ,[Data]  "
         "[datetime] NULL ,[M]  [money] NULL ,[NC]  [nchar] NULL ,[T]  [text] NULL ,[C]  [char]  (2) NULL  , "
         "CONSTRAINT [PRK_T] PRIMARY KEY  NONCLUSTERED ([NumRegsito])  ON [PRIMARY]) ON [PRIMARY]"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        try {
            // In the first round there is no T yet and the drop throws, which is expected; later
            // rounds remove the table of the case before.
            exec(QStringLiteral("drop table T"));
        } catch (const std::exception &) {
        }
        exec(QStringLiteral("create table T (%1)").arg(QString::fromLatin1(c.colunas)));
        // The whole text is compared, so the doubled spaces in the expected scripts matter.
        EXPECT_EQ(script(QStringLiteral("T")), QString::fromLatin1(c.script));
    }
    // A table the server does not know: no script.
    EXPECT_EQ(script(QStringLiteral("NaoExiste")), QString());
}

// The primary key and an index on NumRegisto alone are left out of the script; the other indexes
// follow in name order. An unknown table throws here, whereas the table script just comes back
// empty.
TEST_F(TableScripts, TheIndexScriptCases)
{
    exec(QStringLiteral("create table T (NumRegisto numeric(18,0) IDENTITY(1,1) NOT NULL, Data varchar(10) NULL, "
                        "Codigo varchar(10) NULL, constraint PRK_T primary key nonclustered (NumRegisto))"));
    exec(QStringLiteral("create index IDX_T_Num on T (NumRegisto)"));
    // Starts with NumRegisto too, but the second column is enough to keep it in the script.
    exec(QStringLiteral("create index IDX_T_NumData on T (NumRegisto, Data)"));
    // Created last yet scripted first, which shows that the order does not follow creation.
    exec(QStringLiteral("create unique index IDX_T_Codigo on T (Codigo)"));
    // Starting from "X" shows that names are appended after a semicolon instead of replacing the
    // list.
    QString lista = QStringLiteral("X");
    EXPECT_EQ(indices(QStringLiteral("T"), lista),
              QStringLiteral("Create  UNIQUE INDEX [IDX_T_Codigo] ON [dbo].[T] ( [Codigo] )  ON [PRIMARY] \r\n"
                             "Create INDEX [IDX_T_NumData] ON [dbo].[T] ( [NumRegisto] ,[Data])  ON [PRIMARY] \r\n"));
    EXPECT_EQ(lista, QStringLiteral("X;IDX_T_Codigo;IDX_T_NumData"));
    // No index at all: nothing.
    exec(QStringLiteral("create table U (Codigo varchar(10) NULL)"));
    lista.clear();
    EXPECT_EQ(indices(QStringLiteral("U"), lista), QString());
    EXPECT_EQ(lista, QString());
    // A table that does not exist reaches the caller.
    EXPECT_THROW(indices(QStringLiteral("NaoExiste"), lista), std::exception);
}

// A table name can hold a bracket, a quote or a pattern character, and each must reach the server
// as part of the name. Empty names, names with a line break and names over SQL Server's 128
// characters are refused: the script calls throw RtError, while Cria_Tabela_Temporaria returns
// false.
TEST_F(TableScripts, NamesEnterTheStatementsOnlyQuoted)
{
    // Inside brackets a closing bracket is doubled, so this table is really called A]B.
    exec(QStringLiteral("create table [A]]B] (Codigo varchar(5) NULL)"));
    exec(QStringLiteral("create table [O'B] (Codigo varchar(5) NULL)"));
    exec(QStringLiteral("create table [T_1] (Codigo varchar(5) NULL)"));
    // In a LIKE pattern the underscore matches any character, so an unescaped T_1 would also find
    // TX1 and bring its columns into the script.
    exec(QStringLiteral("create table [TX1] (Outra varchar(5) NULL, Mais int NULL)")); // a decoy for the pattern
    struct Caso {
        QString nome;
        bool recusado;
        QString contem;
    };
    const Caso casos[] = {
        {QStringLiteral("T_1"), false, QStringLiteral("CREATE TABLE [T_1] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) "
                                                      "NOT NULL ,[Codigo]  [varchar]  (5) NULL  , CONSTRAINT [PRK_T_1]")},
        {QStringLiteral("A]B"), false, QStringLiteral("CREATE TABLE [A]]B] ([NumRegisto]")},
        {QStringLiteral("O'B"), false, QStringLiteral("CREATE TABLE [O'B] ([NumRegisto]")},
        {QStringLiteral("T; drop table T_1"), false, QString()}, // no such table: nothing, nothing dropped
        {QString(), true, QString()},
        {QStringLiteral("T\n1"), true, QString()},
        {QString(129, QLatin1Char('x')), true, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome.toStdString());
        if (c.recusado) {
            EXPECT_THROW(script(c.nome), wd::RtError);
            QString lista;
            EXPECT_THROW(indices(c.nome, lista), wd::RtError);
            EXPECT_FALSE(wd::gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), c.nome));
            continue;
        }
        const QString s = script(c.nome);
        // An empty contem means that no script at all is expected; otherwise only the beginning is
        // compared.
        EXPECT_TRUE(c.contem.isEmpty() ? s.isEmpty() : s.startsWith(c.contem)) << s.toStdString();
        EXPECT_FALSE(s.contains(QLatin1String("Outra")));
    }
    // The query can only succeed if T_1 is still there, so the drop hidden in one of the names was
    // never run.
    EXPECT_EQ(rows(QStringLiteral("select count(*) from T_1")), (QList<QStringList>{{QStringLiteral("0")}}));
}

// The name works as a lock between sessions: whoever creates the table holds it, and a second
// creation returns false until it is dropped. SQL Server also drops a global temporary table once
// its creating session ends, so a holder must keep its connection open.
TEST_F(TableScripts, AHeldGlobalTemporaryNameRefusesASecondCreation)
{
    wd::ado::Connection outra = outraSessao();
    const QString nome = QStringLiteral("Bloqueio]Teste");
    EXPECT_TRUE(wd::gRavo().Cria_Tabela_Temporaria(wd::gConnEmpresa(), nome));
    EXPECT_FALSE(wd::gRavo().Cria_Tabela_Temporaria(outra, nome));
    EXPECT_TRUE(wd::gRavo().Elimina_Tabela_Temporaria(wd::gConnEmpresa(), nome));
    // Dropping a name that is already free is reported as false, not thrown.
    EXPECT_FALSE(wd::gRavo().Elimina_Tabela_Temporaria(wd::gConnEmpresa(), nome));
    EXPECT_TRUE(wd::gRavo().Cria_Tabela_Temporaria(outra, nome));
    EXPECT_TRUE(wd::gRavo().Elimina_Tabela_Temporaria(outra, nome));
    outra.Close();
}

class SingleUser : public wd::test::RulesServerTest {};

// The session that switches the database to single user keeps working in it, while any other
// session fails to open until SQL_MultiUser is called.
TEST_F(SingleUser, ASecondSessionIsRefusedUntilMultiUser)
{
    const QString base = QStringLiteral("Pravenor0001");
    const QString texto = wd::test::rulesCompanyText(server().adminPassword);
    wd::ado::Connection conn = wd::gConnEmpresa();
    ASSERT_TRUE(wd::gRavo().SQL_SingleUser(conn, base));
    wd::ado::Connection segunda;
    EXPECT_THROW(segunda.Open(texto), std::exception);
    EXPECT_EQ(rows(QStringLiteral("select count(*) from Clientes")), (QList<QStringList>{{QStringLiteral("0")}}));
    ASSERT_TRUE(wd::gRavo().SQL_MultiUser(conn, base));
    segunda.Open(texto);
    // The same connection object that was refused above can be opened once the database is back in
    // multi-user mode.
    EXPECT_EQ(segunda.State(), wd::ado::adStateOpen);
    // With another session open the change waits for it as long as the
    // command may, then gives up.
    conn.setCommandTimeout(1);
    // segunda is still open, so the change cannot go through; after the one-second limit the call
    // returns false instead of throwing.
    EXPECT_FALSE(wd::gRavo().SQL_SingleUser(conn, base));
    segunda.Close();
    EXPECT_TRUE(wd::gRavo().SQL_SingleUser(conn, base));
    // Leaves the database in multi-user mode, so that later sessions can open it.
    EXPECT_TRUE(wd::gRavo().SQL_MultiUser(conn, base));
    conn.setCommandTimeout(30);
    // A database nobody has, or a name that is no name.
    EXPECT_FALSE(wd::gRavo().SQL_SingleUser(conn, QStringLiteral("NaoExiste")));
    // The text after the bracket must count as part of the name. No database is called that, so
    // the answer is false and nothing is set offline.
    EXPECT_FALSE(wd::gRavo().SQL_MultiUser(conn, QStringLiteral("Pravenor0001] Set Offline --")));
    EXPECT_FALSE(wd::gRavo().SQL_SingleUser(conn, QString()));
}

} // namespace
