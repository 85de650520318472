// Answers the server documents for a few edges: a COMMIT or ROLLBACK with no
// transaction, the last instant of datetime, the ranges of smalldatetime, Avg
// of integers, decimals and money made integers, and what a SELECT DISTINCT
// may be sorted by.

#include "embedded_fixture.h"

#include "platform/db/tsql/tsql_errors.h"

namespace {

using wd::test::EmbeddedFixture;

// Each test sends SQL text through the fixture's session and compares one string, so a value and a
// refusal are checked in the same way. The tables of cases below rest on this: their expected
// answer is either the plain value or the error's number, a space and its text.
class TsqlServerRules : public EmbeddedFixture {
protected:
    // The one value a query gives, or its error's number and text.
    QString answer(const QString &query)
    {
        // The query runs first only to see whether it fails, and again further down for its rows.
        // A statement that succeeds therefore takes effect twice, so only statements that read, or
        // that are expected to fail, belong here.
        const wd::db::NativeError e = errorOf(query);
        // A native error number of 0 stands for "no error"; with any other number the rows are not
        // asked for.
        if (e.nativeError != 0)
            return QStringLiteral("%1 %2").arg(e.nativeError).arg(e.description);
        const std::vector<QStringList> r = rows(query);
        // Only the first column of the first row counts, so where a query gives several rows its
        // ORDER BY decides what is compared. A result without rows gives "(none)", which keeps it
        // apart from the "NULL" that the Avg cases expect for a null value.
        return r.empty() || r.front().isEmpty() ? QStringLiteral("(none)") : r.front().front();
    }
};

// One row of a test's table. Both texts are Latin-1 literals and are converted with fromLatin1
// when the case runs, so accented text in another encoding would not compare as written.
struct AnswerCase {
    const char *query;
    const char *answer;
};

// Number and text are joined by a single space, just as the checks build them from the error, so
// the match has to be exact down to the full stop.
const char *const commitText = "3902 The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.";
const char *const rollbackText = "3903 The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.";

TEST_F(TsqlServerRules, CommitOrRollbackWithoutATransactionIsRefusedByItsOwnNumber)
{
    // The table is made once and emptied before each batch, so rowsAfter counts only what that
    // batch itself left.
    run(QStringLiteral("create table Marcas (K int)"));
    struct Case {
        const char *batch;
        const char *error;
        int rowsAfter; // rows of Marcas the batch leaves
    };
    const Case cases[] = {
        {"commit", commitText, 0},
        {"commit transaction", commitText, 0},
        {"rollback", rollbackText, 0},
        {"rollback tran", rollbackText, 0},
        // The second of each has no transaction left to end.
        {"begin tran; insert into Marcas values (1); commit; commit", commitText, 1},
        {"begin tran; insert into Marcas values (1); rollback; rollback", rollbackText, 0},
        // A nested BEGIN counts: two COMMITs end it, the third has none.
        {"begin tran; begin tran; insert into Marcas values (1); commit; commit; commit", commitText, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.batch);
        run(QStringLiteral("delete from Marcas"));
        // The whole batch goes as one text, and the error comes from its last statement. With
        // "begin tran; insert; commit; commit" the first COMMIT has already kept the row, so the
        // failing second one must still leave a count of 1.
        const wd::db::NativeError e = errorOf(QString::fromLatin1(c.batch));
        EXPECT_EQ(QStringLiteral("%1 %2").arg(e.nativeError).arg(e.description), QString::fromLatin1(c.error));
        // No batch may leave a transaction open: the next case's delete would then run inside it
        // and its counts would mean nothing.
        EXPECT_FALSE(session->inTransaction());
        EXPECT_EQ(count(QStringLiteral("Marcas")), c.rowsAfter);
    }
    // The severity is looked up by the number alone, without running a statement.
    EXPECT_EQ(wd::db::tsql::errors::severity(3902), 16);
    EXPECT_EQ(wd::db::tsql::errors::severity(3903), 16);
}

TEST_F(TsqlServerRules, TheSessionsOwnCommitWithoutATransactionKeepsItsMessage)
{
    // The connection's CommitTrans/RollbackTrans are not statements: they keep
    // the provider's answer.
    for (const bool commit : {true, false}) {
        SCOPED_TRACE(commit);
        try {
            if (commit)
                session->commitTransaction();
            else
                session->rollbackTransaction();
            // Reached only when the call returns without throwing; without this line a silent
            // success would pass, since the other check sits in the catch block.
            ADD_FAILURE() << "no error";
        } catch (const wd::db::DbError &e) {
            EXPECT_EQ(e.first().description, QStringLiteral("No transaction is active."));
        }
    }
}

// Shared by the casts and the column inserts, because both ways of converting must give the same
// number and text. The two constants differ only in the type they name.
const char *const datetimeRange =
    "242 The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.";
const char *const smalldatetimeRange =
    "242 The conversion of a varchar data type to a smalldatetime data type resulted in an out-of-range value.";

// Rounding comes before the range check, so a text that names a day within the range can still be
// refused. For smalldatetime, 23:59:30 on 6 June 2079 rounds up to midnight of 7 June and is out,
// while 23:59:29.998 rounds down to 23:59 and stays.
TEST_F(TsqlServerRules, DatesPastTheirTypesRangeAreRefusedNamingTheType)
{
    // With 300 ticks to a second, .999 is 299.7 ticks and rounds to 300, which is the next day; on
    // 30 December that gives 31 December at midnight, on 31 December there is no next day. At .998
    // it is 299.4 ticks, which rounds to 299 and is shown as .997. Convert with style 121 is used
    // where those milliseconds must be seen.
    const AnswerCase cases[] = {
        // datetime keeps three-hundredths: .999 of the last day rounds past it.
        {"select Cast('9999-12-31 23:59:59.999' as datetime)", datetimeRange},
        {"select Cast('99991231 23:59:59.999' as datetime)", datetimeRange},
        {"select Convert(datetime, '31/12/9999 23:59:59.999', 103)", datetimeRange},
        {"select Convert(varchar(23), Cast('9999-12-31 23:59:59.998' as datetime), 121)", "9999-12-31 23:59:59.997"},
        {"select Convert(varchar(23), Cast('9999-12-31 23:59:59.997' as datetime), 121)", "9999-12-31 23:59:59.997"},
        {"select Cast('9999-12-30 23:59:59.999' as datetime)", "9999-12-31T00:00:00"},
        {"select Cast('1752-12-31' as datetime)", datetimeRange},
        // smalldatetime: 1 January 1900 to 6 June 2079 23:59, to the minute.
        {"select Cast('2079-06-07' as smalldatetime)", smalldatetimeRange},
        {"select Cast('2079-06-06 23:59:30' as smalldatetime)", smalldatetimeRange},
        {"select Cast('1899-12-31 23:59' as smalldatetime)", smalldatetimeRange},
        {"select Cast('1700-01-01' as smalldatetime)", smalldatetimeRange},
        {"select Convert(smalldatetime, '07/06/2079', 103)", smalldatetimeRange},
        {"select Cast('2079-06-06 23:59:29.998' as smalldatetime)", "2079-06-06T23:59:00"},
        {"select Cast('1900-01-01' as smalldatetime)", "1900-01-01T00:00:00"},
        // A sum past the last tick is still refused as DateAdd's overflow.
        {"select DateAdd(millisecond, 2, Cast('9999-12-31 23:59:59.997' as datetime))",
         "517 Adding a value to a 'datetime' column caused an overflow."},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(answer(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
    }
    // Written into columns, as the server converts them.
    run(QStringLiteral("create table Prazos (D datetime, P smalldatetime)"));
    // Each insert names a single column, so the error can come only from that column's conversion.
    EXPECT_EQ(answer(QStringLiteral("insert into Prazos (D) values ('9999-12-31 23:59:59.999')")),
              QString::fromLatin1(datetimeRange));
    EXPECT_EQ(answer(QStringLiteral("insert into Prazos (P) values ('2079-06-07')")), QString::fromLatin1(smalldatetimeRange));
    // A refused conversion must leave no row behind, not even one with a null in the column.
    EXPECT_EQ(count(QStringLiteral("Prazos")), 0);
}

const char *const intOverflow = "8115 Arithmetic overflow error converting expression to data type int.";
const char *const bigintOverflow = "8115 Arithmetic overflow error converting expression to data type bigint.";

// The sum has to fit before it is divided, even when the average would fit: 2147483647 and 1
// overflow int, while 2147483647 and -1 give 2147483646 / 2 = 1073741823. Two smallints of 32767
// add up to 65534 and still answer, so their sum is held in a wider type than the column's.
TEST_F(TsqlServerRules, AvgOfIntegersSumsInTheirTypeAndCutsTowardZero)
{
    struct Case {
        const char *type;
        const char *values;
        const char *query; // over the values, in V
        const char *answer;
    };
    // Division drops the fraction: 11 / 2 gives 5 and -15 / 2 gives -7, where rounding down would
    // give -8. Nulls count neither in the sum nor in the divisor, so one 4 among nulls averages 4,
    // and nulls alone give NULL. Distinct leaves a single 2147483647, which is why that sum fits
    // and the plain one does not.
    const Case cases[] = {
        {"int", "(2147483647), (1)", "select Avg(V) from Medias", intOverflow},
        {"int", "(-2147483648), (-1)", "select Avg(V) from Medias", intOverflow},
        {"int", "(2147483647), (-1)", "select Avg(V) from Medias", "1073741823"},
        {"int", "(2147483647), (2147483647)", "select Avg(Distinct V) from Medias", "2147483647"},
        {"int", "(2147483647), (2147483647)", "select Avg(V) from Medias", intOverflow},
        {"int", "(5), (6)", "select Avg(V) from Medias", "5"},
        {"int", "(-7), (-8)", "select Avg(V) from Medias", "-7"},
        {"int", "(NULL), (4), (NULL)", "select Avg(V) from Medias", "4"},
        {"int", "(NULL)", "select Avg(V) from Medias", "NULL"},
        {"smallint", "(32767), (32767)", "select Avg(V) from Medias", "32767"},
        {"bigint", "(3000000000), (3000000000)", "select Avg(V) from Medias", "3000000000"},
        {"bigint", "(9223372036854775807), (1)", "select Avg(V) from Medias", bigintOverflow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.values);
        SCOPED_TRACE(c.query);
        // The column's type changes from case to case, so the table is made anew each time.
        run(QStringLiteral("create table Medias (V %1)").arg(QString::fromLatin1(c.type)));
        run(QStringLiteral("insert into Medias (V) values %1").arg(QString::fromLatin1(c.values)));
        EXPECT_EQ(answer(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
        // The name must be free again for the next case and for the grouped table after the loop.
        run(QStringLiteral("drop table Medias"));
    }
    // By groups: each its own average.
    run(QStringLiteral("create table Medias (G int, V int)"));
    run(QStringLiteral("insert into Medias values (1, 1), (1, 2), (2, 10), (2, 13)"));
    // Group 1 is 3 / 2 = 1 and group 2 is 23 / 2 = 11, so the cut applies to each group
    // separately.
    EXPECT_EQ(rows(QStringLiteral("select G, Avg(V) from Medias group by G order by G")),
              (std::vector<QStringList>{{"1", "1"}, {"2", "11"}}));
}

// The range is checked after the fraction is gone. As a decimal, 2147483647.9 is cut to 2147483647
// and fits, and -0.5 becomes 0 and fits tinyint; as money, 2147483647.5 rounds up to 2147483648
// and overflows. The source type also picks the error: 40000.0 made smallint gives 8115, the
// integer 40000 gives 220.
TEST_F(TsqlServerRules, DecimalsAndMoneyMadeIntegersAreCutOrRoundedAndOverflowAsExpressions)
{
    const AnswerCase cases[] = {
        // A decimal is cut toward zero on every digit.
        {"select Cast(2147483648.0 as int)", intOverflow},
        {"select Cast(-2147483649.0 as int)", intOverflow},
        {"select Convert(int, 99999999999999999999.5)", intOverflow},
        {"select Cast(2147483647.9 as int)", "2147483647"},
        {"select Cast(-2147483648.9 as int)", "-2147483648"},
        {"select Cast(40000.0 as smallint)", "8115 Arithmetic overflow error converting expression to data type smallint."},
        {"select Cast(255.9 as tinyint)", "255"},
        {"select Cast(-0.5 as tinyint)", "0"},
        {"select Cast(256.0 as tinyint)", "8115 Arithmetic overflow error converting expression to data type tinyint."},
        {"select Cast(9223372036854775807.5 as bigint)", "9223372036854775807"},
        {"select Cast(-9223372036854775808.9 as bigint)", "-9223372036854775808"},
        {"select Cast(9223372036854775808.0 as bigint)", bigintOverflow},
        {"select Cast(Cast(12.5 as numeric(10,2)) as int)", "12"},
        // Money is rounded half away from zero.
        {"select Cast(Cast(3000000000 as money) as int)", intOverflow},
        {"select Cast(Cast(-3000000000 as money) as int)", intOverflow},
        {"select Cast(Cast(2147483647.4999 as money) as int)", "2147483647"},
        {"select Cast(Cast(2147483647.5 as money) as int)", intOverflow},
        {"select Cast(Cast(-2.5 as money) as int)", "-3"},
        {"select Cast(Cast(40000 as money) as smallint)", "8115 Arithmetic overflow error converting expression to data type smallint."},
        // Integers and floats keep their own answers.
        {"select Cast(40000 as smallint)", "220 Arithmetic overflow error for data type smallint, value = 40000."},
        {"select Cast(Cast(3000000000 as float) as int)", "232 Arithmetic overflow error for type int, value = 3000000000.000000."},
        {"select Cast(3000000000 as int)", intOverflow},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(answer(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
    }
    // A column's decimals and money, as their values are kept.
    run(QStringLiteral("create table Valores (D numeric(12,2), M money)"));
    // The first row is past int in both columns, the second is negative with a fraction; together
    // they cover overflow and the two ways of losing the fraction.
    run(QStringLiteral("insert into Valores values (3000000000.75, 3000000000), (-12.75, -12.5)"));
    EXPECT_EQ(answer(QStringLiteral("select Cast(D as int) from Valores where D > 0")), QString::fromLatin1(intOverflow));
    EXPECT_EQ(answer(QStringLiteral("select Cast(M as int) from Valores where M > 0")), QString::fromLatin1(intOverflow));
    // Bigint holds both rows, so no filter is needed. From the second row, -12.75 is cut to -12 as
    // a decimal while -12.5 rounds to -13 as money.
    EXPECT_EQ(rows(QStringLiteral("select Cast(D as bigint), Cast(M as bigint) from Valores order by D")),
              (std::vector<QStringList>{{"-12", "-13"}, {"3000000000", "3000000000"}}));
    EXPECT_EQ(rows(QStringLiteral("select Cast(D as int), Cast(M as smallint) from Valores where D < 0")),
              (std::vector<QStringList>{{"-12", "-13"}}));
}

// A sort item is accepted when it repeats a selected expression, names its alias or gives its
// position. Being computable from selected columns is not enough: Len(V) is refused although V is
// selected, and accepted once Len(V) itself is in the list.
TEST_F(TsqlServerRules, ASelectDistinctIsSortedOnlyByWhatItSelects)
{
    run(QStringLiteral("create table Nomes (V varchar(10), N int)"));
    // All four names have four letters, so sorting by Len(V) is a tie and V desc alone puts "gama"
    // first. The largest N is 3, which gives the 6 expected of N * 2.
    run(QStringLiteral("insert into Nomes values ('beta', 2), ('Alfa', 1), ('alfa', 1), ('gama', 3)"));
    const char *const notSelected = "145 ORDER BY items must appear in the select list if SELECT DISTINCT is specified.";
    const AnswerCase cases[] = {
        {"select distinct V from Nomes order by Upper(V)", notSelected},
        {"select distinct V from Nomes order by N", notSelected},
        {"select distinct V from Nomes order by V + 'x'", notSelected},
        {"select distinct N from Nomes order by N * 2", notSelected},
        {"select distinct V, N from Nomes order by Len(V)", notSelected},
        {"select distinct Upper(V) from Nomes order by Upper(V) desc", "GAMA"},
        {"select distinct N * 2 from Nomes order by N * 2 desc", "6"},
        {"select distinct V, Len(V) from Nomes order by Len(V) desc, V desc", "gama"},
        {"select distinct V from Nomes order by V desc", "gama"},
        {"select distinct V as W from Nomes order by W desc", "gama"},
        {"select distinct V from Nomes order by 1 desc", "gama"},
        // Without DISTINCT any expression sorts.
        {"select V from Nomes order by Upper(V) desc, N", "gama"},
    };
    // Only the first row is compared, so the accepted queries sort their main key in descending
    // order: the last row inserted has to come out first.
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(answer(QString::fromLatin1(c.query)), QString::fromLatin1(c.answer));
    }
}

} // namespace
