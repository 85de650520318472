// Parameters keep their places in the text whatever the order the statement's
// clauses are read in, and the lock hints the program's numbering reads use.

#include "embedded_fixture.h"

namespace {

using wd::test::EmbeddedFixture;
using wd::test::param;

class TsqlParameterOrder : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        createSampleTables();
    }
};

// The history insert of a first print: the values in the select list, the key
// of the look-up in its WHERE. Type and number are short columns, so values
// bound to the wrong places would not fit.
TEST_F(TsqlParameterOrder, InsertSelectWhereNotExistsBindsTheListBeforeTheLookUp)
{
    const QString insert = QStringLiteral(
        "Insert Into MovCliente (Tipo, Numero, Nome) Select ?, ?, ? Where Not Exists "
        "(Select NumRegisto From MovCliente With (UpdLock, HoldLock) Where Tipo = ? and Numero = ?)");
    const auto values = [](const char *numero) {
        return std::vector<wd::db::BoundParameter>{param(QStringLiteral("GTR")), param(QString::fromUtf8(numero)),
                                                   param(QStringLiteral("Guia de transporte longa")),
                                                   param(QStringLiteral("GTR")), param(QString::fromUtf8(numero))};
    };
    EXPECT_EQ(run(*session, insert, values("00000009")), 1);
    EXPECT_EQ(rows(QStringLiteral("select Tipo, Numero, Nome from MovCliente where Tipo='GTR'")),
              (std::vector<QStringList>{{QStringLiteral("GTR"), QStringLiteral("00000009"),
                                         QStringLiteral("Guia de transporte longa")}}));
    // The row exists now: the second insert writes nothing.
    EXPECT_EQ(run(*session, insert, values("00000009")), 0);
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 5);
}

TEST_F(TsqlParameterOrder, EachClauseTakesTheValueWrittenInItsPlace)
{
    // A select list, its FROM's subquery, WHERE, GROUP BY and HAVING, and a
    // TOP, each with its own parameter.
    EXPECT_EQ(rows(*session,
                   QStringLiteral("select top (?) ? as Marca, Tipo, count(*) from (select Tipo from MovCliente where "
                                  "Valor > ?) m where Tipo <> ? group by Tipo having count(*) >= ? order by Tipo"),
                   {param(5, wd::db::AdoType::Integer), param(QStringLiteral("m")), param(0, wd::db::AdoType::Integer),
                    param(QStringLiteral("NCR")), param(1, wd::db::AdoType::Integer)}),
              (std::vector<QStringList>{{QStringLiteral("m"), QStringLiteral("FAC"), QStringLiteral("3")}}));
    // The batch's second statement goes on from where the first left off.
    EXPECT_EQ(rows(*session,
                   QStringLiteral("update MovCliente set Estado=? where Numero=?; "
                                  "select ?, Estado from MovCliente where Tipo=? and Numero=?"),
                   {param(QStringLiteral("X")), param(QStringLiteral("00000002")), param(QStringLiteral("lida")),
                    param(QStringLiteral("FAC")), param(QStringLiteral("00000002"))}),
              (std::vector<QStringList>{{QStringLiteral("lida"), QStringLiteral("X")}}));
}

TEST_F(TsqlParameterOrder, LockHintsAreAcceptedInEveryStatement)
{
    const char *const texts[] = {
        "select Numero from MovCliente With (UpdLock) where NumRegisto=1",
        "select Numero from MovCliente WITH (UPDLOCK, ROWLOCK) where NumRegisto=1",
        "select m.Numero from MovCliente m with (updlock, holdlock) where m.NumRegisto=1",
        "select Numero from MovCliente as m With (XLock, RowLock) where NumRegisto=1",
        "select Numero from MovCliente With (NoLock, RowLock) where NumRegisto=1",
    };
    for (const char *t : texts) {
        SCOPED_TRACE(t);
        EXPECT_EQ(rows(QString::fromUtf8(t)), std::vector<QStringList>{{QStringLiteral("00000001")}});
    }
    EXPECT_EQ(run(QStringLiteral("update MovCliente With (RowLock) set Estado='Z' where NumRegisto=1")), 1);
    EXPECT_EQ(run(QStringLiteral("delete from TabPolos With (UpdLock, RowLock) where Codigo='P3'")), 1);
    // In a transaction the read under UPDLOCK and the write after it are one unit.
    run(QStringLiteral("begin transaction"));
    EXPECT_EQ(rows(QStringLiteral("select max(Numero) from MovCliente With (UpdLock, HoldLock) where Tipo='NCR'")),
              std::vector<QStringList>{{QStringLiteral("00000001")}});
    run(QStringLiteral("insert into MovCliente (Tipo, Numero) values ('NCR', '00000002')"));
    run(QStringLiteral("commit transaction"));
    EXPECT_EQ(count(QStringLiteral("MovCliente")), 5);
}

TEST_F(TsqlParameterOrder, OtherHintsStillSayWhatIsNotSupported)
{
    const auto e = errorOf(QStringLiteral("select * from MovCliente with (index(0))"));
    EXPECT_EQ(e.nativeError, 40000);
    EXPECT_EQ(e.description, QStringLiteral("The embedded server does not support the table hint INDEX."));
    EXPECT_EQ(errorOf(QStringLiteral("select * from MovCliente with (updlock, tablockx)")).description,
              QStringLiteral("The embedded server does not support the table hint TABLOCKX."));
}

} // namespace
