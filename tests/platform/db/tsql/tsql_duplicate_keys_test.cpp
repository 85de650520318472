// A write refused over a duplicate key answers as the server does: 2627 for a
// PRIMARY KEY or UNIQUE constraint, 2601 for a unique index, level 14, the key
// named as the catalogue lists it (a name of the server's kind for one declared
// without a name) and the refused row's key value; the statement does nothing
// and the batch goes on. A unique index over rows that already repeat its key
// is not made (1505, naming the lowest key repeated). An update meets a unique
// index as the server checks it, once the statement is done.

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_key_names.h"

#include <QRegularExpression>

namespace {

using wd::test::EmbeddedFixture;

class TsqlDuplicateKeys : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Clientes (Codigo int not null, Nome varchar(20), "
                           "constraint PK_Clientes primary key (Codigo))"));
        run(QStringLiteral("create table Linhas (Doc varchar(5) not null, Linha smallint not null, Valor money, "
                           "primary key (Doc, Linha))"));
        run(QStringLiteral("create table Contas (Id int primary key, Iban varchar(30) constraint UQ_Contas_Iban unique, "
                           "Banco varchar(5), Numero int, unique (Banco, Numero))"));
        run(QStringLiteral("create table Artigos (Id int constraint PK_Artigos primary key, Codigo varchar(10), "
                           "Data datetime, Preco money, Peso float, Taxa numeric(7,3), Foto varbinary(4), Activo bit)"));
        for (const char *index : {"IX_Artigos_Codigo on Artigos (Codigo)", "IX_Artigos_DataPreco on Artigos (Data, Preco)",
                                  "IX_Artigos_Peso on Artigos (Peso)", "IX_Artigos_Taxa on Artigos (Taxa)",
                                  "IX_Artigos_Foto on Artigos (Foto)"})
            run(QStringLiteral("create unique index ") + QLatin1String(index));
        run(QStringLiteral("create table #Vistos (K int constraint PK_Vistos primary key, Nome varchar(5) unique)"));
        run(QStringLiteral("insert into #Vistos values (1, 'a')"));
        run(QStringLiteral("insert into Clientes values (1, 'Ana'), (2, 'Rui'), (12, 'Eva')"));
        run(QStringLiteral("insert into Linhas values ('A1', 1, 10), ('A1', 2, 20)"));
        run(QStringLiteral("insert into Contas values (1, 'PT50000201231234567890154', 'CGD', 7)"));
        run(QStringLiteral("insert into Artigos values (1, 'x1', '2024-02-09 13:05', 12.3456, 1.5, 3.1, 0x0A0B, 1), "
                           "(2, 'x2', '2024-02-10', 1, 2.5, 4, 0x01, 0)"));
    }

    // The name sp_helpindex lists for the key over these columns.
    QString listedKey(const QString &table, const QString &columns)
    {
        for (const QStringList &row : rows(QStringLiteral("sp_helpindex ") + table))
            if (row.value(2) == columns)
                return row.value(0);
        return {};
    }
};

TEST_F(TsqlDuplicateKeys, TheRefusedWriteIsNamedWithItsKeyValue)
{
    const QString linhasKey = listedKey(QStringLiteral("Linhas"), QStringLiteral("Doc, Linha"));
    const QString bancoKey = listedKey(QStringLiteral("Contas"), QStringLiteral("Banco, Numero"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PK__Linhas__[0-9A-F]{16}$")).match(linhasKey).hasMatch()) << linhasKey.toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^UQ__Contas__[0-9A-F]{16}$")).match(bancoKey).hasMatch()) << bancoKey.toStdString();
    struct Case {
        const char *statement;
        long error;
        QString text;
    };
    const QString clientes = QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Clientes'. Cannot insert duplicate key "
                                            "in object 'dbo.Clientes'. The duplicate key value is (%1).");
    const QString artigos = QStringLiteral("Cannot insert duplicate key row in object 'dbo.Artigos' with unique index '%1'. "
                                           "The duplicate key value is (%2).");
    const Case cases[] = {
        {"insert into Clientes values (1, 'Outro')", 2627, clientes.arg(1)},
        {"update Clientes set Codigo = 1 where Codigo = 2", 2627, clientes.arg(1)},
        // The row the statement stops at, of those it makes itself.
        {"insert into Clientes (Codigo, Nome) select Codigo + 10, Nome from Clientes", 2627, clientes.arg(12)},
        {"insert into Clientes values (30, 'a'), (31, 'b'), (30, 'c')", 2627, clientes.arg(30)},
        {"insert into Linhas (Doc, Linha) values ('A1', 2)", 2627,
         QStringLiteral("Violation of PRIMARY KEY constraint '%1'. Cannot insert duplicate key in object 'dbo.Linhas'. "
                        "The duplicate key value is (A1, 2).")
             .arg(linhasKey)},
        {"insert into Contas (Id, Iban) values (2, 'PT50000201231234567890154')", 2627,
         QStringLiteral("Violation of UNIQUE KEY constraint 'UQ_Contas_Iban'. Cannot insert duplicate key in object "
                        "'dbo.Contas'. The duplicate key value is (PT50000201231234567890154).")},
        {"insert into Contas (Id, Banco, Numero) values (3, 'CGD', 7)", 2627,
         QStringLiteral("Violation of UNIQUE KEY constraint '%1'. Cannot insert duplicate key in object 'dbo.Contas'. "
                        "The duplicate key value is (CGD, 7).")
             .arg(bancoKey)},
        // Texts as the row gives them, dates in the server's default form, money with two places.
        {"insert into Artigos (Id, Codigo) values (3, 'X1')", 2601, artigos.arg(QStringLiteral("IX_Artigos_Codigo"), QStringLiteral("X1"))},
        {"update Artigos set Codigo = 'x1' where Id = 2", 2601, artigos.arg(QStringLiteral("IX_Artigos_Codigo"), QStringLiteral("x1"))},
        {"insert into Artigos (Id, Data, Preco) values (3, '20240209 13:05', 12.3456)", 2601,
         artigos.arg(QStringLiteral("IX_Artigos_DataPreco"), QStringLiteral("Feb  9 2024  1:05PM, 12.35"))},
        {"insert into Artigos (Id, Peso) values (3, 2.5)", 2601, artigos.arg(QStringLiteral("IX_Artigos_Peso"), QStringLiteral("2.5"))},
        {"insert into Artigos (Id, Taxa) values (3, 3.1)", 2601, artigos.arg(QStringLiteral("IX_Artigos_Taxa"), QStringLiteral("3.100"))},
        {"insert into Artigos (Id, Foto) values (3, 0x0A0B)", 2601, artigos.arg(QStringLiteral("IX_Artigos_Foto"), QStringLiteral("0x0a0b"))},
        {"insert into #Vistos values (1, 'b')", 2627,
         QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Vistos'. Cannot insert duplicate key in object "
                        "'dbo.#Vistos'. The duplicate key value is (1).")},
        {"insert into Artigos (Id) values (2)", 2627,
         QStringLiteral("Violation of PRIMARY KEY constraint 'PK_Artigos'. Cannot insert duplicate key in object "
                        "'dbo.Artigos'. The duplicate key value is (2).")},
    };
    const int before = count(QStringLiteral("Clientes"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.statement);
        // The batch goes on past the refused statement, which writes nothing.
        const wd::db::NativeError e =
            errorOf(QStringLiteral("%1; insert into Clientes values (99, 'depois')").arg(QLatin1String(c.statement)));
        EXPECT_EQ(e.nativeError, c.error);
        EXPECT_EQ(wd::db::tsql::errors::severity(e.nativeError), 14);
        EXPECT_EQ(e.sqlState, QStringLiteral("23000"));
        EXPECT_EQ(e.description, c.text);
        EXPECT_EQ(count(QStringLiteral("Clientes")), before + 1);
        run(QStringLiteral("delete from Clientes where Codigo = 99"));
    }
    EXPECT_EQ(rows(QStringLiteral("select Codigo from Artigos where Id = 2")), std::vector<QStringList>{{QStringLiteral("x2")}});
    EXPECT_EQ(count(QStringLiteral("Artigos")), 2);
}

TEST_F(TsqlDuplicateKeys, BoundValuesAndTransactionsAreKept)
{
    // A prepared write refused names the value bound to it.
    try {
        std::vector<wd::db::BoundParameter> params{wd::test::param(wd::Variant(2), wd::db::AdoType::Integer),
                                                   wd::test::param(wd::Variant(QStringLiteral("x")))};
        session->execute(QStringLiteral("insert into Clientes (Codigo, Nome) values (?, ?)"), params);
        ADD_FAILURE() << "the duplicate was written";
    } catch (const wd::db::DbError &e) {
        EXPECT_TRUE(e.first().description.endsWith(QStringLiteral("The duplicate key value is (2).")))
            << e.first().description.toStdString();
    }
    // Inside a transaction what came before stays, until the transaction rolls back.
    EXPECT_EQ(errorOf(QStringLiteral("begin tran; insert into Clientes values (50, 'a'); insert into Clientes values (1, 'b')"))
                  .nativeError,
              2627);
    EXPECT_TRUE(session->inTransaction());
    EXPECT_EQ(rows(QStringLiteral("select Nome from Clientes where Codigo in (1, 50) order by Codigo")),
              (std::vector<QStringList>{{QStringLiteral("Ana")}, {QStringLiteral("a")}}));
    run(QStringLiteral("rollback"));
    EXPECT_EQ(count(QStringLiteral("Clientes")), 3);
    EXPECT_EQ(run(QStringLiteral("insert into Clientes values (3, 'Rita'), (4, 'Luís')")), 2);
}

TEST_F(TsqlDuplicateKeys, AnUpdateMeetsAUniqueIndexOnceItIsDone)
{
    run(QStringLiteral("insert into Artigos (Id, Codigo) values (3, 'x3')"));
    // Keys swapped or moved along: on the way a row meets another's old key, at the end none repeats.
    EXPECT_EQ(run(QStringLiteral("update Artigos set Codigo = case Codigo when 'x1' then 'x2' when 'x2' then 'x1' "
                                 "else Codigo end")),
              3);
    EXPECT_EQ(run(QStringLiteral("update Artigos set Codigo = 'x' + cast(Id + 1 as varchar(5))")), 3);
    EXPECT_EQ(rows(QStringLiteral("select Id, Codigo from Artigos order by Id")),
              (std::vector<QStringList>{{QStringLiteral("1"), QStringLiteral("x2")},
                                        {QStringLiteral("2"), QStringLiteral("x3")},
                                        {QStringLiteral("3"), QStringLiteral("x4")}}));
    // The index is there as it was.
    EXPECT_EQ(errorOf(QStringLiteral("insert into Artigos (Id, Codigo) values (4, 'x2')")).nativeError, 2601);
    EXPECT_EQ(listedKey(QStringLiteral("Artigos"), QStringLiteral("Codigo")), QStringLiteral("IX_Artigos_Codigo"));
    // Keys that do repeat at the end are refused, and the statement changes nothing.
    const wd::db::NativeError e = errorOf(QStringLiteral("update Artigos set Codigo = 'x9' where Id >= 2"));
    EXPECT_EQ(e.nativeError, 2601);
    EXPECT_EQ(e.description, QStringLiteral("Cannot insert duplicate key row in object 'dbo.Artigos' with unique index "
                                            "'IX_Artigos_Codigo'. The duplicate key value is (x9)."));
    EXPECT_EQ(count(QStringLiteral("Artigos where Codigo = 'x9'")), 0);
    // The key named is one the rows repeat at the end, not one met on the way.
    EXPECT_TRUE(errorOf(QStringLiteral("update Artigos set Codigo = case Id when 1 then 'x3' else 'x4' end"))
                    .description.endsWith(QStringLiteral("The duplicate key value is (x4).")));
    EXPECT_EQ(rows(QStringLiteral("select Codigo from Artigos where Id = 1")), std::vector<QStringList>{{QStringLiteral("x2")}});
    // Inside a transaction too, which goes on afterwards.
    run(QStringLiteral("begin tran"));
    EXPECT_EQ(run(QStringLiteral("update Artigos set Codigo = case Id when 1 then 'x3' when 2 then 'x2' else Codigo end")), 3);
    run(QStringLiteral("rollback"));
    EXPECT_EQ(rows(QStringLiteral("select Codigo from Artigos where Id = 1")), std::vector<QStringList>{{QStringLiteral("x2")}});
}

TEST_F(TsqlDuplicateKeys, AUniqueIndexOverRepeatedKeysIsNotMade)
{
    run(QStringLiteral("create table Moradas (Cliente int, Codigo varchar(3), Desde datetime)"));
    run(QStringLiteral("insert into Moradas values (7, 'a', '20240301'), (5, 'b', '20240301'), (5, 'B', null), "
                       "(9, null, null), (9, null, null)"));
    struct Case {
        const char *index;
        const char *value;
    };
    // The lowest key repeated, without regard to case; rows with a NULL in the key do not repeat it.
    const Case cases[] = {
        {"IX_Cliente on Moradas (Cliente)", "5"},
        {"IX_Codigo on Moradas (Codigo)", "b"},
        {"IX_ClienteCodigo on Moradas (Cliente, Codigo)", "5, b"},
        {"IX_Desde on Moradas (Desde)", "Mar  1 2024 12:00AM"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.index);
        const QString name = QString::fromLatin1(c.index).section(QLatin1Char(' '), 0, 0);
        const wd::db::NativeError e =
            errorOf(QStringLiteral("create unique index %1; insert into Moradas values (1, 'z', null)").arg(QLatin1String(c.index)));
        EXPECT_EQ(e.nativeError, 1505);
        EXPECT_EQ(wd::db::tsql::errors::severity(e.nativeError), 16);
        EXPECT_EQ(e.description, QStringLiteral("The CREATE UNIQUE INDEX statement terminated because a duplicate key was "
                                                "found for the object name 'dbo.Moradas' and the index name '%1'. The "
                                                "duplicate key value is (%2).")
                                     .arg(name, QLatin1String(c.value)));
        EXPECT_TRUE(rows(QStringLiteral("sp_helpindex Moradas")).empty());
        EXPECT_EQ(count(QStringLiteral("Moradas where Cliente = 1")), 1);
        run(QStringLiteral("delete from Moradas where Cliente = 1"));
    }
}

TEST_F(TsqlDuplicateKeys, NamesOfTheServersKind)
{
    using wd::db::tsql::systemKeyName;
    using wd::db::tsql::uniqueKeys;
    const QString name = systemKeyName(QStringLiteral("PK"), QStringLiteral("Clientes_Moradas"), {QStringLiteral("Codigo")}, 0);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^PK__Clientes__[0-9A-F]{16}$")).match(name).hasMatch()) << name.toStdString();
    EXPECT_EQ(name, systemKeyName(QStringLiteral("PK"), QStringLiteral("Clientes_Moradas"), {QStringLiteral("CODIGO")}, 0));
    EXPECT_NE(name, systemKeyName(QStringLiteral("PK"), QStringLiteral("Clientes_Outros"), {QStringLiteral("Codigo")}, 0));
    // A table made before names were kept: its unnamed constraints get the
    // name a table made now would, by their place among the table's.
    const auto keys = uniqueKeys(QStringLiteral("T"), QStringLiteral("CREATE TABLE \"T\" (\"a\" INT, \"b\" TEXT, \"c,d\" INT, "
                                                                     "PRIMARY KEY (\"a\"), UNIQUE (\"b\"), "
                                                                     "CONSTRAINT \"UQ_x\"\"y\" UNIQUE (\"b\", \"c,d\"))"));
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].name, systemKeyName(QStringLiteral("UQ"), QStringLiteral("T"), {QStringLiteral("b")}, 1));
    EXPECT_EQ(keys[0].columns, QStringList{QStringLiteral("b")});
    EXPECT_EQ(keys[1].name, QStringLiteral("UQ_x\"y"));
    EXPECT_EQ(keys[1].columns, (QStringList{QStringLiteral("b"), QStringLiteral("c,d")}));
}

} // namespace
