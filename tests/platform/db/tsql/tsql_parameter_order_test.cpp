// Parameters keep their places in the text whatever the order the statement's
// clauses are read in.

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

} // namespace
