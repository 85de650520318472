// Long runs of integer operators answer as short ones do: each step typed and
// checked as the server checks it (int, with smallint and tinyint made int;
// bigint once either side is bigint), an overflow (8115) or a division by zero
// (8134) at any step an error, a NULL anywhere a NULL, however many terms the
// run has. The answers are reckoned here step by step on plain 64-bit
// integers, apart from the engine.

#include "embedded_fixture.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using wd::test::EmbeddedFixture;

// A value, its type's width (32 int, 64 bigint) and the error that made it.
struct Value {
    std::optional<qint64> value; // nullopt: NULL
    int width = 32;
    // When this is not 0 the value is nullopt too, so a reader must look at the error first:
    // nullopt alone means NULL only while the error is 0.
    long error = 0;
};

// The SQL text and its reckoned answer travel together, so one Chain yields both the statement to
// send and the result to expect.
struct Operand {
    QString sql;
    Value value;
};

struct Step {
    char op;
    Operand right;
};

// An operand followed by steps of one precedence.
struct Chain {
    Operand first;
    // sql() writes no parentheses and reckon() goes strictly left to right, so the two agree only
    // while the steps share one precedence. Products inside a sum come in as one operand made by
    // group().
    std::vector<Step> steps;

    QString sql() const
    {
        QString text = first.sql;
        for (const Step &s : steps)
            text += QStringLiteral(" %1 ").arg(QLatin1Char(s.op)) + s.right.sql;
        return text;
    }
};

bool fits(qint64 v, int width)
{
    // A qint64 is within 64 bits by its nature, so for bigint this says nothing about overflow;
    // apply() has to catch that during the operation itself.
    return width == 64 || (v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max());
}

Value overflow(int width)
{
    return Value{std::nullopt, width, 8115};
}

// a op b as the server reckons it.
Value apply(const Value &a, char op, const Value &b)
{
    // Errors are looked at before NULLs, so an operand that failed is not hidden by a NULL on the
    // other side: NULL + (7 % 0) is 8134. With an error on both sides the left one is kept.
    if (a.error)
        return a;
    if (b.error)
        return b;
    // Settled before the NULL test, because a NULL answer has a type as well, and expectAnswer
    // checks it.
    const int width = std::max(a.width, b.width);
    // Comes before the division tests, so NULL / 0 is NULL and not 8134.
    if (!a.value || !b.value)
        return Value{std::nullopt, width, 0};
    const qint64 x = *a.value, y = *b.value;
    qint64 r = 0;
    switch (op) {
    case '+':
        // Catches only what leaves 64 bits. An int sum such as 2147483647 + 1 passes here as
        // 2147483648 and is turned into 8115 by the fits() test at the end.
        if (__builtin_add_overflow(x, y, &r))
            return overflow(width);
        break;
    case '-':
        if (__builtin_sub_overflow(x, y, &r))
            return overflow(width);
        break;
    case '*':
        if (__builtin_mul_overflow(x, y, &r))
            return overflow(width);
        break;
    case '/':
        if (y == 0)
            return Value{std::nullopt, width, 8134};
        // The quotient 9223372036854775808 has no qint64, and the division would be undefined in
        // C++. The int counterpart, -2147483648 / -1, divides normally here and is then refused by
        // fits().
        if (x == std::numeric_limits<qint64>::min() && y == -1)
            return overflow(width);
        r = x / y; // truncated toward zero
        break;
    case '%':
        if (y == 0)
            return Value{std::nullopt, width, 8134};
        // The remainder by -1 is 0 for any dividend; computing it for the lowest qint64 would be
        // undefined in C++, so it is not computed.
        r = y == -1 ? 0 : x % y; // the sign of the dividend
        break;
    default:
        ADD_FAILURE() << "no operator " << op;
    }
    // Run after each step and not once at the end, so a later step cannot bring an int that went
    // out of range back into it.
    if (!fits(r, width))
        return overflow(width);
    return Value{r, width, 0};
}

// The run's answer. Every operand is computed before the steps, as a
// statement does, so a run holds at most one error of its own.
Value reckon(const Chain &run)
{
    // A run without steps answers with its first operand unchanged. Operands made by group()
    // arrive already reckoned, errors included.
    Value v = run.first.value;
    for (const Step &s : run.steps)
        v = apply(v, s.op, s.right.value);
    return v;
}

Operand literal(qint64 v)
{
    // The width follows the magnitude: 2147483647 is an int, 2147483648 a bigint.
    return {QString::number(v), Value{v, fits(v, 32) ? 32 : 64, 0}};
}

Operand bigint(qint64 v)
{
    // Width 64 whatever the magnitude, so even bigint(0) turns the rest of a run into bigint.
    return {QStringLiteral("Cast(%1 as bigint)").arg(v), Value{v, 64, 0}};
}

// A multiplicative run as an operand of an additive one.
Operand group(const Chain &run)
{
    // The text goes in without parentheses and relies on * / % binding tighter than + and -. An
    // additive run passed here would be regrouped by the server and no longer match its reckoned
    // value.
    return {run.sql(), reckon(run)};
}

// The rows of the table below, as the chains read them.
struct Row {
    int n;
    qint64 i, b, s, t;
};
// The first row holds the top of smallint and tinyint, the second their bottom, and B is outside
// int in both. SetUp inserts these same values, so the table and the reckoning cannot drift apart.
const Row Rows[] = {{1, 7, 3000000000LL, 32767, 255}, {2, -5, -3000000000LL, -32768, 0}};

Operand column(const char *name, const Row &row)
{
    const QString n = QString::fromLatin1(name);
    if (n == QLatin1String("I"))
        return {n, Value{row.i, 32, 0}};
    if (n == QLatin1String("B"))
        return {n, Value{row.b, 64, 0}};
    // Width 32 for a smallint, and for the tinyint below: these columns stand in runs with at
    // least one operator, which makes them int.
    if (n == QLatin1String("S"))
        return {n, Value{row.s, 32, 0}};
    if (n == QLatin1String("T"))
        return {n, Value{row.t, 32, 0}};
    if (n == QLatin1String("Z"))
        return {n, Value{0, 32, 0}};
    // A name not matched above also ends here and is reckoned as NULL, so a new column of the
    // table needs its own branch.
    return {n, Value{std::nullopt, 32, 0}}; // Nul
}

// A small generator of its own, the same numbers on every run.
struct Numbers {
    quint32 state = 12345;
    int next(int below)
    {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every platform.
        state = state * 1103515245u + 12345u;
        // Gives 0 to below - 1 from the upper 16 bits; below must be positive. From the starting
        // state the upper bits are 54236, so a first next(30) is 54236 % 30 = 26.
        return int((state >> 16) % quint32(below));
    }
};

Chain repeated(Operand first, char op, const Operand &right, int terms)
{
    Chain run{std::move(first), {}};
    // Starts at 1 because the first operand counts as a term: three terms make two steps, as in 1
    // + 1 + 1.
    for (int k = 1; k < terms; ++k)
        run.steps.push_back({op, right});
    return run;
}

// The cases: each makes a run of `terms` terms over the row.
struct ChainCase {
    // Also the key by which the test of the cases finds them, so a name changed here must be
    // changed there.
    const char *name;
    // Must give the same run each time for the same terms and row, since two tests build the cases
    // independently.
    std::function<Chain(int terms, const Row &row)> make;
};

const ChainCase Cases[] = {
    {"int ones", [](int terms, const Row &) { return repeated(literal(1), '+', literal(1), terms); }},
    {"bigint from the first term",
     [](int terms, const Row &) { return repeated(bigint(2147483647), '+', literal(2147483647), terms); }},
    {"bigint from a middle term",
     [](int terms, const Row &) {
         // With 1000 terms the ones reach 500 as an int, the bigint 0 widens the run without
         // changing it, and the next step, 500 + 2147483647, fits only because the width was
         // carried on.
         Chain run = repeated(literal(1), '+', literal(1), terms / 2);
         run.steps.push_back({'-', bigint(0)});
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'+', literal(2147483647)});
         return run;
     }},
    {"smallint and tinyint made int",
     [](int terms, const Row &row) {
         Chain run{column("S", row), {}};
         // The very first step can leave smallint, 32767 + 32767 = 65534 in row 1, while even 1000
         // such terms stay under 33 million, well inside int.
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({k % 3 ? '+' : '-', column(k % 2 ? "S" : "T", row)});
         return run;
     }},
    {"columns of each type",
     [](int terms, const Row &row) {
         // Picked by k % 5, so B first comes in at the third step: the run starts as int and turns
         // bigint on the way.
         static const char *const names[] = {"I", "S", "T", "B", "I"};
         Chain run{column("I", row), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({k % 2 ? '+' : '-', column(names[k % 5], row)});
         return run;
     }},
    {"mixed + - * / % over products",
     [](int terms, const Row &row) {
         Numbers n;
         // Takes the generator by reference, so each product continues the sequence instead of
         // repeating the first one.
         const auto product = [&] {
             Chain p{literal(n.next(30) + 1), {}};
             for (int f = n.next(3); f > 0; --f)
                 p.steps.push_back({"*/%"[n.next(3)], n.next(7) ? literal(n.next(30) + 1) : column("I", row)});
             return group(p);
         };
         Chain run{product(), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({n.next(2) ? '+' : '-', product()});
         return run;
     }},
    {"a long run of * / %",
     [](int terms, const Row &) {
         Numbers n;
         Chain run{literal(1000), {}};
         for (int k = 1; k < terms; ++k) {
             // Two multiplications by at most 9, a division, then a modulo that brings the value
             // back under 1000003. The peak is about 1000002 * 81 = 81000162, so the run never
             // leaves int however long it is.
             const int kind = k % 4;
             run.steps.push_back(kind == 0   ? Step{'%', literal(1000003)}
                                 : kind == 3 ? Step{'/', literal(n.next(3) + 1)}
                                             : Step{'*', literal(n.next(8) + 2)});
         }
         return run;
     }},
    {"int overflows at a middle step",
     [](int terms, const Row &) {
         // Starts at 2147483637, so the eleventh + 1 overflows; the shortest run, 40 terms, has 19
         // such steps in its first half.
         Chain run = repeated(literal(2147483647 - 10), '+', literal(1), terms / 2);
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'-', literal(1)}); // would bring it back in range
         return run;
     }},
    {"bigint overflows at a middle step",
     [](int terms, const Row &) {
         // The same at the bottom of bigint: the eleventh - 1 passes the lowest value.
         Chain run = repeated(bigint(std::numeric_limits<qint64>::min() + 10), '-', literal(1), terms / 2);
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'+', literal(1)});
         return run;
     }},
    {"a product overflows at a middle step",
     [](int terms, const Row &) {
         // 65536 is 2^16, so the fifteenth doubling reaches 2^31, one past int. The divisions
         // after it would bring the value back.
         Chain run = repeated(literal(65536), '*', literal(2), terms / 2);
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'/', literal(2)});
         return run;
     }},
    {"a division by zero at a middle step",
     [](int terms, const Row &row) {
         Chain run = repeated(literal(5), '*', literal(1), terms / 2);
         run.steps.push_back({'/', column("Z", row)});
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'*', literal(1)});
         return run;
     }},
    {"a modulo by zero in a middle term",
     [](int terms, const Row &row) {
         Chain run = repeated(literal(5), '+', literal(1), terms / 2);
         // Here the error arises inside an operand and not in a step of the run itself, so it
         // reaches the answer through the right side of apply().
         run.steps.push_back({'+', group(Chain{literal(7), {{'%', column("Z", row)}}})});
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'+', literal(1)});
         return run;
     }},
    {"NULL in the middle",
     [](int terms, const Row &row) {
         Chain run = repeated(literal(1), '+', literal(1), terms / 2);
         run.steps.push_back({'+', column("Nul", row)});
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'+', literal(1)});
         return run;
     }},
    {"NULL before a step that would overflow",
     [](int terms, const Row &row) {
         // The NULL comes in at the first step; without it the next + 1 would already overflow.
         Chain run{literal(2147483647), {{'-', column("Nul", row)}}};
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'+', literal(1)});
         return run;
     }},
    {"NULL before a division by zero",
     [](int terms, const Row &row) {
         Chain run = repeated(column("Nul", row), '*', literal(3), terms / 2);
         // The divisor is a literal zero and the dividend a NULL column, so a zero check that
         // ignores the NULL would wrongly give 8134.
         run.steps.push_back({'/', literal(0)});
         while (int(run.steps.size()) < terms - 1)
             run.steps.push_back({'*', literal(3)});
         return run;
     }},
};

class TsqlIntegerChain : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Cadeia (N int, I int, B bigint, S smallint, T tinyint, Z int, Nul int)"));
        for (const Row &r : Rows)
            run(QStringLiteral("insert into Cadeia values (%1, %2, %3, %4, %5, 0, NULL)")
                    .arg(r.n)
                    .arg(r.i)
                    .arg(r.b)
                    .arg(r.s)
                    .arg(r.t));
    }

    // The engine's answer to the run over the row, against the one reckoned here.
    void expectAnswer(const Chain &run, const Row &row)
    {
        const QString text = QStringLiteral("select %1 from Cadeia where N = %2").arg(run.sql()).arg(row.n);
        const Value expected = reckon(run);
        // A failing run has no column to look at, so only the error number is compared and the
        // type check below is skipped.
        if (expected.error) {
            const wd::db::NativeError e = errorOf(text);
            EXPECT_EQ(e.nativeError, expected.error) << e.description.toStdString();
            return;
        }
        std::vector<wd::db::BoundParameter> none;
        wd::db::StatementResult r;
        // An exception let through would end the whole test at this run; caught, it counts as one
        // failure and the remaining cases still go.
        try {
            r = session->execute(text, none);
        } catch (const wd::db::DbError &e) {
            ADD_FAILURE() << e.what();
            return;
        }
        ASSERT_EQ(r.resultSets.size(), 1u);
        // Holds for a NULL answer too: a NULL in a bigint run must still come back as a bigint
        // column.
        EXPECT_EQ(r.resultSets.front()->columns().at(0).type,
                  expected.width == 64 ? wd::db::AdoType::BigInt : wd::db::AdoType::Integer);
        std::vector<wd::Variant> values;
        ASSERT_TRUE(r.resultSets.front()->fetch(values));
        EXPECT_EQ(render(values.at(0)), expected.value ? QString::number(*expected.value) : QStringLiteral("NULL"));
    }
};

TEST_F(TsqlIntegerChain, RunsOfAnyLengthAnswerAsEachStepWouldAlone)
{
    for (const ChainCase &c : Cases) {
        // The cases put their turning point near the middle, so it moves from about step 20 to
        // step 75 and step 500 with the length.
        for (int terms : {40, 150, 1000}) {
            for (const Row &row : Rows) {
                SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(terms) + " terms, row " + std::to_string(row.n));
                expectAnswer(c.make(terms, row), row);
            }
        }
    }
}

// The fixture's own cases reach the answers they are named for.
TEST(TsqlIntegerChainCases, EachCaseMeetsWhatItIsNamedFor)
{
    // Reckons without a database, over the first row. This guards the expectations themselves: a
    // case that no longer overflows, say, would otherwise go on passing in the test above while
    // checking nothing of the kind.
    const auto answer = [](const char *name, int terms) {
        for (const ChainCase &c : Cases)
            if (std::string_view(c.name) == name)
                return reckon(c.make(terms, Rows[0]));
        ADD_FAILURE() << name;
        return Value{};
    };
    EXPECT_EQ(answer("int ones", 1000).value.value_or(0), 1000);
    EXPECT_EQ(answer("bigint from the first term", 150).width, 64);
    EXPECT_EQ(answer("bigint from a middle term", 1000).width, 64);
    for (const char *overflowing :
         {"int overflows at a middle step", "bigint overflows at a middle step", "a product overflows at a middle step"})
        for (int terms : {40, 150, 1000})
            EXPECT_EQ(answer(overflowing, terms).error, 8115) << overflowing << terms;
    EXPECT_EQ(answer("a division by zero at a middle step", 40).error, 8134);
    EXPECT_EQ(answer("a modulo by zero in a middle term", 150).error, 8134);
    for (const char *null : {"NULL in the middle", "NULL before a step that would overflow", "NULL before a division by zero"}) {
        EXPECT_FALSE(answer(null, 150).value.has_value()) << null;
        EXPECT_EQ(answer(null, 150).error, 0) << null;
    }
    // These two must be free of errors, or a long run would be compared by its error number alone.
    EXPECT_EQ(answer("mixed + - * / % over products", 1000).error, 0);
    EXPECT_EQ(answer("a long run of * / %", 1000).error, 0);
    EXPECT_EQ(answer("columns of each type", 1000).width, 64);
    EXPECT_EQ(answer("smallint and tinyint made int", 1000).width, 32);
}

// A long run in an update writes its answer; one that overflows midway
// changes no row.
TEST_F(TsqlIntegerChain, AnUpdateThatOverflowsMidwayChangesNothing)
{
    QString rising = QStringLiteral("I");
    // 150 additions and 149 subtractions leave 7 + 2147483 = 2147490; the peak, 322122457, stays
    // within int.
    for (int k = 0; k < 299; ++k)
        rising += k < 150 ? QStringLiteral(" + 2147483") : QStringLiteral(" - 2147483");
    EXPECT_EQ(run(QStringLiteral("update Cadeia set I = %1 where N = 1").arg(rising)), 1);
    EXPECT_EQ(rows(QStringLiteral("select I from Cadeia where N = 1")).front().value(0), QStringLiteral("2147490"));

    QString past = QStringLiteral("I");
    // 600 additions overflow both rows: the one at 2147490 on the 500th, the one at -5 on the
    // 501st. The net of the run, 201 * 4294967, would fit, so an engine checking only the end
    // result would not notice.
    for (int k = 0; k < 999; ++k)
        past += k < 600 ? QStringLiteral(" + 4294967") : QStringLiteral(" - 4294967");
    EXPECT_EQ(errorOf(QStringLiteral("update Cadeia set I = %1").arg(past)).nativeError, 8115);
    // Row 1 still has the answer of the first update, not the original 7.
    EXPECT_EQ(rows(QStringLiteral("select I from Cadeia order by N")),
              (std::vector<QStringList>{{QStringLiteral("2147490")}, {QStringLiteral("-5")}}));
}

} // namespace
