// More answers the server documents: conversions past their type (texts of
// digits, dates from numbers, smallmoney), the checks of a query before it
// runs (ORDER BY positions, Sum of a text, Coalesce of NULLs, the columns of a
// grouped HAVING and ORDER BY), widths of binary columns, Stuff, Replicate's
// limit, joins on texts equal but for case or trailing blanks, @@ROWCOUNT
// after each kind of statement, the type a failed conversion names, DEFAULT as
// a value, and $ numbers as money.

#include "embedded_fixture.h"

#include "platform/runtime/int128.h"

namespace {

using wd::test::EmbeddedFixture;

struct ServerAnswer {
    const char *query;
    const char *answer; // the one value, or "<number> <text>" of the error
};

class TsqlServerAnswers : public EmbeddedFixture {
protected:
    // Run once: the batches write.
    QString answer(const QString &query)
    {
        try {
            const std::vector<QStringList> r = rows(query);
            return r.empty() || r.front().isEmpty() ? QStringLiteral("(none)") : r.front().front();
        } catch (const wd::db::DbError &e) {
            return QStringLiteral("%1 %2").arg(e.first().nativeError).arg(e.first().description);
        }
    }

    template <size_t N>
    void check(const ServerAnswer (&cases)[N])
    {
        for (const ServerAnswer &c : cases) {
            SCOPED_TRACE(c.query);
            EXPECT_EQ(answer(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
        }
    }
};

TEST_F(TsqlServerAnswers, TextsOfDigitsPastTheirIntegerTypeOverflowByTheTextsNumbers)
{
    const ServerAnswer cases[] = {
        {"select Cast('2147483647' as int)", "2147483647"},
        {"select Cast(' -2147483648 ' as int)", "-2147483648"},
        {"select Cast('2147483648' as int)",
         "248 The conversion of the varchar value '2147483648' overflowed an int column. Use a larger integer column."},
        {"select Cast('99999999999999999999' as int)",
         "248 The conversion of the varchar value '99999999999999999999' overflowed an int column. Use a larger integer "
         "column."},
        {"select Cast('40000' as smallint)",
         "244 The conversion of the varchar value '40000' overflowed an INT2 column. Use a larger integer column."},
        {"select Cast('256' as tinyint)",
         "244 The conversion of the varchar value '256' overflowed an INT1 column. Use a larger integer column."},
        {"select Cast('-1' as tinyint)",
         "244 The conversion of the varchar value '-1' overflowed an INT1 column. Use a larger integer column."},
        {"select Cast('9223372036854775808' as bigint)", "8114 Error converting data type varchar to bigint."},
        {"select Cast('-9223372036854775808' as bigint)", "-9223372036854775808"},
        // Not digits: no number at all.
        {"select Cast('1e3' as int)", "245 Conversion failed when converting the varchar value '1e3' to data type int."},
        {"select Cast('1.5' as int)", "245 Conversion failed when converting the varchar value '1.5' to data type int."},
        // Blank is 0 for the integers and the floats, not for a decimal.
        {"select Cast(' ' as int)", "0"},
        {"select Cast('' as float)", "0"},
        {"select Cast('  ' as real)", "0"},
        {"select Cast('' as decimal(5,2))", "8114 Error converting data type varchar to numeric."},
    };
    check(cases);
    // Written into columns the same.
    run(QStringLiteral("create table Contagens (S smallint, I int)"));
    EXPECT_EQ(answer(QStringLiteral("insert into Contagens (S) values ('32768')")),
              QStringLiteral("244 The conversion of the varchar value '32768' overflowed an INT2 column. Use a larger "
                             "integer column."));
    EXPECT_EQ(answer(QStringLiteral("insert into Contagens (I) values ('12'); select I from Contagens")), QStringLiteral("12"));
    EXPECT_EQ(count(QStringLiteral("Contagens")), 1);
}

const char *const datetimeOverflow = "8115 Arithmetic overflow error converting expression to data type datetime.";

TEST_F(TsqlServerAnswers, NumbersAndDatetimesConvertByDaysAndTicks)
{
    const ServerAnswer cases[] = {
        // Days from 1 January 1900, within 1753-01-01 to 9999-12-31.
        {"select Convert(varchar(23), Cast(-53690 as datetime), 121)", "1753-01-01 00:00:00.000"},
        {"select Convert(varchar(23), Cast(2958463 as datetime), 121)", "9999-12-31 00:00:00.000"},
        {"select Cast(-53691 as datetime)", datetimeOverflow},
        {"select Cast(2958464 as datetime)", datetimeOverflow},
        {"select Cast(3000000 as datetime)", datetimeOverflow},
        {"select Cast(1e10 as datetime)", datetimeOverflow},
        // The fraction is the time of day, to the type's three-hundredths.
        {"select Convert(varchar(23), Cast(1.75 as datetime), 121)", "1900-01-02 18:00:00.000"},
        {"select Convert(varchar(23), Cast(-0.25 as datetime), 121)", "1899-12-31 18:00:00.000"},
        {"select Convert(varchar(23), Cast(0.5000001 as datetime), 121)", "1900-01-01 12:00:00.010"},
        {"select Convert(varchar(23), Cast(0.50000004 as datetime), 121)", "1900-01-01 12:00:00.003"},
        // A datetime made a number: its days, the time their fraction; an integer the nearest day.
        {"select Cast(Cast('2024-03-05 18:00' as datetime) as float)", "45354.75"},
        {"select Cast(Cast('2024-03-05 18:00' as datetime) as int)", "45355"},
        {"select Cast(Cast('2024-03-05 06:00' as datetime) as int)", "45354"},
        {"select Cast(Cast('1900-01-01' as datetime) as bigint)", "0"},
        {"select Cast(Cast('2024-03-05' as datetime) as smallint)",
         "8115 Arithmetic overflow error converting expression to data type smallint."},
        {"select Convert(varchar(23), Cast(Cast(Cast('2024-03-05 10:20:30.250' as datetime) as float) as datetime), 121)",
         "2024-03-05 10:20:30.250"},
    };
    check(cases);
}

const char *const smallmoneyOverflow = "8115 Arithmetic overflow error converting expression to data type smallmoney.";

TEST_F(TsqlServerAnswers, SmallmoneyHoldsItsOwnRangeMadeByCastOrWritten)
{
    const ServerAnswer cases[] = {
        {"select Cast(214748.3647 as smallmoney)", "214748.3647"},
        {"select Cast(-214748.3648 as smallmoney)", "-214748.3648"},
        {"select Cast(214748.3648 as smallmoney)", smallmoneyOverflow},
        {"select Cast(-214748.3649 as smallmoney)", smallmoneyOverflow},
        {"select Cast(300000 as smallmoney)", smallmoneyOverflow},
        {"select Cast('300000' as smallmoney)", smallmoneyOverflow},
        {"select Cast(Cast(300000 as money) as smallmoney)", smallmoneyOverflow},
        {"select Convert(smallmoney, 12.5)", "12.5"},
    };
    check(cases);
    run(QStringLiteral("create table Trocos (M smallmoney)"));
    EXPECT_EQ(answer(QStringLiteral("insert into Trocos values (214748.3648)")), QString::fromLatin1(smallmoneyOverflow));
    EXPECT_EQ(count(QStringLiteral("Trocos")), 0);
}

TEST_F(TsqlServerAnswers, QueriesTheServerRefusesBeforeTheyRun)
{
    run(QStringLiteral("create table Linhas (K int, V int, S varchar(10), D datetime)"));
    run(QStringLiteral("insert into Linhas values (1, 10, 'a', '2024-01-01'), (2, 20, 'a', '2024-01-02'), "
                       "(3, 30, 'b', '2024-01-03')"));
    const ServerAnswer cases[] = {
        {"select K from Linhas order by 2",
         "108 The ORDER BY position number 2 is out of range of the number of items in the select list."},
        {"select K, V from Linhas order by 0",
         "108 The ORDER BY position number 0 is out of range of the number of items in the select list."},
        {"select K, V from Linhas order by 2 desc", "3"},
        {"select * from Linhas order by 4 desc", "3"},
        {"select Sum(S) from Linhas", "8117 Operand data type varchar is invalid for sum operator."},
        {"select Avg(S) from Linhas", "8117 Operand data type varchar is invalid for avg operator."},
        {"select Sum(D) from Linhas", "8117 Operand data type datetime is invalid for sum operator."},
        {"select Sum(N'7')", "8117 Operand data type nvarchar is invalid for sum operator."},
        {"select Sum(Cast(S as int)) from Linhas where S = '7'", "NULL"},
        {"select Sum(Cast(K as bit)) from Linhas", "8117 Operand data type bit is invalid for sum operator."},
        {"select Avg(Cast(K as bit)) from Linhas", "8117 Operand data type bit is invalid for avg operator."},
        {"select Sum(Cast(Cast(K as bit) as int)) from Linhas", "3"},
        {"select Max(Cast(K as bit)) from Linhas", "8117 Operand data type bit is invalid for max operator."},
        {"select Count(Cast(K as bit)) from Linhas", "3"},
        {"select Coalesce(NULL, NULL)",
         "4127 At least one of the arguments to COALESCE must be an expression that is not the NULL constant."},
        {"select Coalesce(NULL, NULL, 3)", "3"},
        {"select Coalesce(Cast(NULL as int), NULL)", "NULL"},
        {"select S, Sum(V) from Linhas group by S having K > 1",
         "8121 Column 'K' is invalid in the HAVING clause because it is not contained in either an aggregate function or "
         "the GROUP BY clause."},
        {"select Count(*) from Linhas having V > 1",
         "8121 Column 'V' is invalid in the HAVING clause because it is not contained in either an aggregate function or "
         "the GROUP BY clause."},
        {"select S, Sum(V) from Linhas group by S having Sum(V) >= 30 and S <> 'b'", "a"},
        {"select Year(D), Count(*) from Linhas group by Year(D) having Year(D) > 2000", "2024"},
        {"select Count(*) from Linhas having Count(*) > 5", "(none)"},
        {"select S from Linhas group by S order by K",
         "8127 Column 'K' is invalid in the ORDER BY clause because it is not contained in either an aggregate function "
         "or the GROUP BY clause."},
        {"select Count(*) from Linhas order by V",
         "8127 Column 'V' is invalid in the ORDER BY clause because it is not contained in either an aggregate function "
         "or the GROUP BY clause."},
        {"select S, Count(*) from Linhas group by S order by Max(K) desc", "b"},
        {"select S, Count(*) from Linhas group by S order by Count(*) desc, S", "a"},
        {"select S as Letra from Linhas group by S order by Letra desc", "b"},
        {"select Year(D) from Linhas group by Year(D) order by Year(D)", "2024"},
        // & and | take integers and bits only.
        {"select 1.5 & 1", "402 The data types numeric and int are incompatible in the '&' operator."},
        {"select 1 | Cast(1 as money)", "402 The data types int and money are incompatible in the '|' operator."},
        {"select 2.5e0 & 1", "402 The data types float and int are incompatible in the '&' operator."},
        {"select 6 & 3", "2"},
        {"select Cast(1 as bit) | 4", "5"},
    };
    check(cases);
}

TEST_F(TsqlServerAnswers, BytesPastABinaryColumnAreRefused)
{
    run(QStringLiteral("create table Marcas (B varbinary(2), F binary(2), L varbinary(max))"));
    const ServerAnswer cases[] = {
        {"insert into Marcas (B) values (0x010203)", "8152 String or binary data would be truncated."},
        {"insert into Marcas (F) values (0x010203)", "8152 String or binary data would be truncated."},
        {"insert into Marcas (B, L) values (0x0102, 0x0102030405); select DataLength(L) from Marcas", "5"},
        {"update Marcas set B = 0x01020304", "8152 String or binary data would be truncated."},
        {"select B from Marcas", "0x0102"},
    };
    check(cases);
    EXPECT_EQ(count(QStringLiteral("Marcas")), 1);
}

TEST_F(TsqlServerAnswers, StuffPutsATextInPlaceOfAPartOfAnother)
{
    const ServerAnswer cases[] = {
        {"select Stuff('abcdef', 2, 3, 'XY')", "aXYef"},
        {"select Stuff('abc', 1, 0, 'X')", "Xabc"},
        {"select Stuff('abc', 3, 1, 'XY')", "abXY"},
        {"select Stuff('abc', 2, 10, 'X')", "aX"},
        {"select Stuff('abc', 2, 1, NULL)", "ac"},
        {"select Stuff('abc', 2, 1, 5)", "a5c"},
        // A start outside the text or a negative length: NULL.
        {"select Stuff('abc', 4, 1, 'X')", "NULL"},
        {"select Stuff('abc', 0, 1, 'X')", "NULL"},
        {"select Stuff('abc', 2, -1, 'X')", "NULL"},
        {"select Stuff(NULL, 1, 1, 'X')", "NULL"},
    };
    check(cases);
}

TEST_F(TsqlServerAnswers, ReplicateOfAPlainTextStopsAtEightThousandBytes)
{
    run(QStringLiteral("create table Textos (V varchar(10), N nvarchar(10), M varchar(max))"));
    run(QStringLiteral("insert into Textos values ('ab', N'ab', 'ab')"));
    const ServerAnswer cases[] = {
        {"select Len(Replicate('x', 9000))", "8000"},
        {"select Len(Replicate('abc', 3000))", "8000"},
        {"select Len(Replicate(N'x', 9000))", "4000"},
        {"select Len(Replicate(V, 5000)) from Textos", "8000"},
        {"select Len(Replicate(N, 5000)) from Textos", "4000"},
        {"select Len(Replicate(M, 5000)) from Textos", "10000"},
        {"select Len(Replicate(Cast('x' as varchar(max)), 9000))", "9000"},
        {"select Len(Replicate('x', 8000))", "8000"},
        {"select Replicate('ab', 3)", "ababab"},
    };
    check(cases);
}

TEST_F(TsqlServerAnswers, JoinsOnTextsMeetWhatTheCollationTakesAsEqual)
{
    // Unindexed columns: SQLite builds an automatic index for the join.
    run(QStringLiteral("create table Artigos (Codigo varchar(10), Nome varchar(20))"));
    run(QStringLiteral("insert into Artigos values ('a', 'um'), ('b', 'dois'), ('a  ', 'tres'), ('C', 'quatro')"));
    run(QStringLiteral("create table Pedidos (Artigo varchar(10), N int)"));
    run(QStringLiteral("insert into Pedidos values ('A', 1), ('b ', 2), ('c', 3), ('d', 4)"));
    const ServerAnswer cases[] = {
        // 'A' meets 'a' and 'a  ', 'b ' meets 'b', 'c' meets 'C'.
        {"select Count(*) from Pedidos p join Artigos a on a.Codigo = p.Artigo", "4"},
        {"select Count(*) from Pedidos p, Artigos a where p.Artigo = a.Codigo", "4"},
        {"select Count(*) from Pedidos p join Artigos a on a.Codigo = p.Artigo + ' '", "4"},
        {"select Sum(p.N) from Pedidos p join Artigos a on a.Codigo = p.Artigo where a.Nome = 'quatro'", "3"},
        {"select Count(*) from Pedidos p left join Artigos a on a.Codigo = p.Artigo where a.Codigo is null", "1"},
    };
    check(cases);
}

TEST_F(TsqlServerAnswers, RowCountIsWhatTheStatementBeforeDid)
{
    run(QStringLiteral("create table Contas (K int)"));
    run(QStringLiteral("insert into Contas values (1), (2), (3), (4)"));
    const ServerAnswer cases[] = {
        {"select K from Contas; select @@ROWCOUNT", "4"},
        {"select K from Contas where K > 2; select @@ROWCOUNT", "2"},
        {"select K from Contas where K > 9; select @@ROWCOUNT", "0"},
        {"select top 1 K from Contas; select @@ROWCOUNT", "1"},
        {"select 1 union select 2; select @@ROWCOUNT", "2"},
        {"select Count(*) from Contas; select @@ROWCOUNT", "1"},
        {"update Contas set K = K where K < 4; select @@ROWCOUNT", "3"},
        {"update Contas set K = K; select K from Contas where K = 1; select @@ROWCOUNT", "1"},
        // SET, BEGIN TRAN and COMMIT leave it at 0.
        {"update Contas set K = K; set nocount on; select @@ROWCOUNT", "0"},
        {"update Contas set K = K; begin tran; select @@ROWCOUNT; commit", "0"},
        {"begin tran; update Contas set K = K; commit; select @@ROWCOUNT", "0"},
        {"update Contas set K = K; select @@ROWCOUNT; select @@ROWCOUNT", "1"},
    };
    check(cases);
    EXPECT_FALSE(session->inTransaction());

    // The last query of a batch, read to its end by the caller: the next batch sees its rows.
    EXPECT_EQ(rows(QStringLiteral("select K from Contas where K > 1")).size(), 3u);
    EXPECT_EQ(answer(QStringLiteral("select @@ROWCOUNT")), QStringLiteral("3"));
    EXPECT_EQ(rows(QStringLiteral("select K from Contas where K > 9")).size(), 0u);
    EXPECT_EQ(answer(QStringLiteral("select @@ROWCOUNT")), QStringLiteral("0"));
    run(QStringLiteral("update Contas set K = K where K = 1"));
    EXPECT_EQ(answer(QStringLiteral("select @@ROWCOUNT")), QStringLiteral("1"));
}

TEST_F(TsqlServerAnswers, TextsThatAreNoNumberNameTheirOwnType)
{
    run(QStringLiteral("create table Codigos (U nvarchar(20), A varchar(20), I int, B bit)"));
    run(QStringLiteral("insert into Codigos (U, A) values (N'abc', 'abc')"));
    const ServerAnswer cases[] = {
        {"select Cast(N'abc' as int)", "245 Conversion failed when converting the nvarchar value 'abc' to data type int."},
        {"select Convert(smallint, N'1.5')",
         "245 Conversion failed when converting the nvarchar value '1.5' to data type smallint."},
        {"select Cast('abc' as int)", "245 Conversion failed when converting the varchar value 'abc' to data type int."},
        {"select Cast(N'x' as bit)", "245 Conversion failed when converting the nvarchar value 'x' to data type bit."},
        {"select Cast(N'2147483648' as int)",
         "248 The conversion of the nvarchar value '2147483648' overflowed an int column. Use a larger integer column."},
        {"select Cast(N'9223372036854775808' as bigint)", "8114 Error converting data type nvarchar to bigint."},
        {"select Cast(Cast('abc' as nvarchar(10)) as int)",
         "245 Conversion failed when converting the nvarchar value 'abc' to data type int."},
        {"select Cast(N' 42 ' as int)", "42"},
        // Columns: read, compared and written.
        {"select Cast(U as int) from Codigos", "245 Conversion failed when converting the nvarchar value 'abc' to data type int."},
        {"select Cast(A as int) from Codigos", "245 Conversion failed when converting the varchar value 'abc' to data type int."},
        {"select Count(*) from Codigos where U = 1",
         "245 Conversion failed when converting the nvarchar value 'abc' to data type int."},
        {"select Count(*) from Codigos where A = 1",
         "245 Conversion failed when converting the varchar value 'abc' to data type int."},
        {"insert into Codigos (I) values (N'dez')",
         "245 Conversion failed when converting the nvarchar value 'dez' to data type int."},
        {"update Codigos set B = U", "245 Conversion failed when converting the nvarchar value 'abc' to data type bit."},
        {"update Codigos set I = A", "245 Conversion failed when converting the varchar value 'abc' to data type int."},
    };
    check(cases);
    EXPECT_EQ(count(QStringLiteral("Codigos")), 1);
}

TEST_F(TsqlServerAnswers, DefaultAsAValueWritesTheColumnsDefault)
{
    run(QStringLiteral("create table Pedidos (N int identity(1,1) primary key, Estado varchar(10) not null default 'aberto', "
                       "Valor money default (2.5), Nota varchar(20), Quando datetime default getdate())"));
    const char *const statements[] = {
        "insert Pedidos (Estado, Valor, Nota) values (default, default, 'um')",
        "insert into Pedidos values ('fechado', DEFAULT, default, default)",
        "insert Pedidos default values",
        "insert Pedidos (Nota, Estado) values ('quatro', 'x'), (default, default)",
        "insert Pedidos (Estado, Valor, Nota, Quando) values ('seis', 7, 'seis', '2020-01-02')",
        "update Pedidos set Valor = default, Nota = DEFAULT, Quando = default where N = 6",
    };
    for (const char *statement : statements) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(answer(QString::fromLatin1(statement)), QStringLiteral("(none)"));
    }
    const std::vector<QStringList> expected = {
        {"1", "aberto", "2.5", "um", "2024-03-05 10:20:30.250"},
        {"2", "fechado", "2.5", "NULL", "2024-03-05 10:20:30.250"},
        {"3", "aberto", "2.5", "NULL", "2024-03-05 10:20:30.250"},
        {"4", "x", "2.5", "quatro", "2024-03-05 10:20:30.250"},
        {"5", "aberto", "2.5", "NULL", "2024-03-05 10:20:30.250"},
        {"6", "seis", "2.5", "NULL", "2024-03-05 10:20:30.250"},
    };
    EXPECT_EQ(rows(QStringLiteral("select N, Estado, Valor, Nota, Convert(varchar(23), Quando, 121) from Pedidos order by N")), expected);

    // No default: NULL, refused where the column takes none; nothing is written.
    run(QStringLiteral("create table Obrigatorios (K int not null, S varchar(5))"));
    const ServerAnswer cases[] = {
        {"insert Obrigatorios (K, S) values (1, default); select Count(*) from Obrigatorios where S is null", "1"},
        {"insert Obrigatorios (K, S) values (default, 'a')",
         "515 Cannot insert the value NULL into column 'K', table 'Pravenor0001.dbo.Obrigatorios'; column does not allow "
         "nulls. INSERT fails."},
        {"update Obrigatorios set K = default",
         "515 Cannot insert the value NULL into column 'K', table 'Pravenor0001.dbo.Obrigatorios'; column does not allow "
         "nulls. UPDATE fails."},
        {"update Pedidos set N = default", "8102 Cannot update identity column 'N'."},
        {"insert Pedidos (Estado) values (default + 'x')", "102 Incorrect syntax near '+'."},
    };
    check(cases);
    EXPECT_EQ(count(QStringLiteral("Obrigatorios")), 1);
    EXPECT_EQ(count(QStringLiteral("Pedidos")), 6);
}

TEST_F(TsqlServerAnswers, DollarNumbersAreMoney)
{
    // Each value of the first row; money with its four places and its type named.
    const auto shown = [this](const QString &query) {
        QStringList out;
        try {
            std::vector<wd::db::BoundParameter> none;
            auto r = session->execute(query, none);
            std::vector<wd::Variant> row;
            if (r.resultSets.empty() || !r.resultSets.back()->fetch(row))
                return QStringLiteral("(none)");
            for (const wd::Variant &v : row)
                out << (v.type() == wd::Variant::Type::Currency
                            ? wd::i128::toDecimalText(v.toCurrency().scaled(), 4, wd::i128::KeepTrailingZeros)
                                  + QStringLiteral(" money")
                            : render(v));
        } catch (const wd::db::DbError &e) {
            return QStringLiteral("%1 %2").arg(e.first().nativeError).arg(e.first().description);
        }
        return out.join(QLatin1String(" | "));
    };
    const ServerAnswer cases[] = {
        {"select $1.50", "1.5000 money"},
        {"select $-2", "-2.0000 money"},
        {"select -$3.25", "-3.2500 money"},
        {"select +$.5", "0.5000 money"},
        {"select $7.", "7.0000 money"},
        // Money's own arithmetic: a quotient cut at the fourth place.
        {"select $1 / 3", "0.3333 money"},
        {"select $2.00005", "2.0001 money"},
        {"select $922337203685477.5807", "922337203685477.5807 money"},
        {"select $922337203685477.5808", "8115 Arithmetic overflow error converting expression to data type money."},
        {"select -$922337203685477.5808", "8115 Arithmetic overflow error converting expression to data type money."},
        // Digits and one point only: what follows is the next token.
        {"select $1,000", "1.0000 money | 0"},
        {"select $1e3", "1.0000 money"},
        {"select $1 + 1", "2.0000 money"},
        {"select $", "0.0000 money"},
        {"select $ - 2", "-2.0000 money"},
    };
    for (const ServerAnswer &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(shown(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
    }
    // Written into a money column and compared with one.
    run(QStringLiteral("create table Precos (P money)"));
    run(QStringLiteral("insert into Precos values ($12.345), ($-1)"));
    EXPECT_EQ(answer(QStringLiteral("select Count(*) from Precos where P = $12.345")), QStringLiteral("1"));
    EXPECT_EQ(shown(QStringLiteral("select Sum(P) from Precos")), QStringLiteral("11.3450 money"));
}

} // namespace
