// Integer arithmetic on bound parameters over the embedded engine, as the
// server types a parameter by its declared type: int op int is int (smallint
// made int), bigint when either side is bigint, every step checked at that
// type's range (8115 past it, the statement doing nothing); NULL stays NULL.
// The answers are worked out here with 64-bit arithmetic and range checks.

#include "ado_api_suite.h"

#include "platform/db/ado/engines.h"
#include "platform/db/embedded/embedded_engine.h"

#include <QTemporaryDir>

#include <limits>
#include <optional>

namespace wd::test {

namespace ado_integer_parameters_test {

using namespace wd::ado;

// Checks integer arithmetic on bound parameters by comparing the engine with a small model of the
// typing rules. A case holds an optional literal, a run of operators and typed values; one helper
// turns it into SQL text and another folds the same steps into the expected value, type, NULL or
// overflow. The shared check then executes the text and compares the result, or the native error,
// with that expectation. Later tests give expectations by hand for negation, floating point and
// updates, where the model has no matching step.
constexpr qint64 intMax = std::numeric_limits<qint32>::max();
// The int limits are held in 64 bits so that results just past them can be written, such as
// -intMin, which is 2147483648.
constexpr qint64 intMin = std::numeric_limits<qint32>::min();
constexpr qint64 bigMax = std::numeric_limits<qint64>::max();
constexpr qint64 bigMin = std::numeric_limits<qint64>::min();

class AdoIntegerParameters : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("INTSRV"), dir.path()}});
        engine->createDatabase(QStringLiteral("INTSRV"), QStringLiteral("Pravenor0001"));
        Engines::registerEngine(QStringLiteral("INTSRV"), engine);
        conn.Open(QStringLiteral("Provider=SQLOLEDB.1;User ID=sa;Initial Catalog=Pravenor0001;Data Source=INTSRV"));
    }
    void TearDown() override
    {
        // The connection is closed while the engine is still registered; the test on State skips
        // this when Open did not succeed.
        if (conn.State() == adStateOpen)
            conn.Close();
        Engines::unregisterEngine(QStringLiteral("INTSRV"));
    }

    // A value bound as a parameter of `type`; no value: NULL.
    struct Bound {
        DataTypeEnum type;
        std::optional<qint64> value;
    };

    static wd::Variant variantOf(const Bound &b)
    {
        // NULL carries no type of its own here; the type reaches the command through
        // CreateParameter.
        if (!b.value)
            return wd::Variant::null();
        if (b.type == adBigInt)
            return wd::Variant(*b.value);
        // Types other than bigint are narrowed to 32 bits, so a case must give them values that
        // fit.
        return wd::Variant::fromLong(qint32(*b.value));
    }

    Command command(const QString &text, const std::vector<Bound> &params)
    {
        Command cmd;
        cmd.setActiveConnection(conn);
        cmd.setCommandType(adCmdText);
        cmd.setCommandText(text);
        // Parameters have no names, so their order must be that of the question marks in the text.
        for (const Bound &b : params)
            cmd.Parameters().Append(cmd.CreateParameter(QString(), b.type, adParamInput, 0, variantOf(b)));
        return cmd;
    }

    // The server's answer to a run of integer steps.
    struct Answer {
        // The tests fill this by position, so the field order matters: Answer{false, false, true,
        // -intMin} is a bigint value, and Answer{true} is an overflow.
        bool overflow = false;
        bool null = false;
        bool bigint = false;
        qint64 value = 0;
    };

    static Answer step(char op, Answer a, const Bound &b)
    {
        // Widening comes before the NULL test, so a NULL result still has the right column type.
        // Once bigint, the run stays bigint.
        a.bigint = a.bigint || b.type == adBigInt;
        if (a.null || !b.value) {
            a.null = true;
            return a;
        }
        const qint64 x = a.value, y = *b.value;
        qint64 r = 0;
        bool overflow = false;
        switch (op) {
        case '+':
            overflow = __builtin_add_overflow(x, y, &r);
            break;
        case '-':
            overflow = __builtin_sub_overflow(x, y, &r);
            break;
        case '*':
            overflow = __builtin_mul_overflow(x, y, &r);
            break;
        case '/':
            // The quotient 2^63 does not fit, and dividing would be undefined in C++, so it is
            // flagged without dividing. intMin / -1 divides normally to 2147483648 and is caught
            // by the range test below.
            overflow = x == bigMin && y == -1;
            r = overflow ? 0 : x / y;
            break;
        case '%':
            // Any number modulo -1 is 0; answering directly avoids bigMin % -1, which is undefined
            // in C++.
            r = y == -1 ? 0 : x % y;
            break;
        }
        const qint64 lo = a.bigint ? bigMin : intMin, hi = a.bigint ? bigMax : intMax;
        // Steps are worked out in 64 bits and then held to the type's range: 65536 * 32768 is
        // 2147483648, an overflow for two ints but a valid bigint if either side is one.
        a.overflow = overflow || r < lo || r > hi;
        a.value = r;
        return a;
    }

    struct Case {
        std::optional<qint64> literal; // an int written before the first operator
        // Without a literal, params needs one entry more than there are operators, because the
        // first entry is the starting value.
        const char *ops;               // one operator per step
        std::vector<Bound> params;
    };

    static Answer answerOf(const Case &c)
    {
        size_t next = 0;
        Answer a;
        if (c.literal) {
            // The literal leaves bigint false, so it counts as an int until a bigint parameter
            // joins.
            a.value = *c.literal;
        } else {
            const Bound &first = c.params.at(next++);
            a.bigint = first.type == adBigInt;
            a.null = !first.value;
            a.value = first.value.value_or(0);
        }
        // Steps go left to right with no operator precedence and stop at the first overflow, so a
        // later step cannot bring the value back into range.
        for (const char *op = c.ops; *op && !a.overflow; ++op)
            a = step(*op, a, c.params.at(next++));
        return a;
    }

    static QString textOf(const Case &c)
    {
        QString text = QStringLiteral("select ") + (c.literal ? QString::number(*c.literal) : QStringLiteral("?"));
        // No parentheses are written, so a case mixing + and * must have the same answer under SQL
        // precedence as left to right. The "+*" case does: 1 + intMax overflows, and so does
        // intMax * 2.
        for (const char *op = c.ops; *op; ++op)
            text += QStringLiteral(" %1 ?").arg(QLatin1Char(*op));
        return text;
    }

    // The statement's answer checked against `expected`.
    void check(const QString &text, const std::vector<Bound> &params, const Answer &expected)
    {
        SCOPED_TRACE(qPrintable(text));
        Command cmd = command(text, params);
        if (expected.overflow) {
            EXPECT_NE(rtErrorOf([&] { cmd.Execute(); }), 0);
            // Stops here if no error was recorded, since Item(0) needs one.
            ASSERT_GT(conn.Errors().Count(), 0);
            EXPECT_EQ(conn.Errors().Item(0).NativeError(), 8115);
            return;
        }
        Recordset rs;
        try {
            rs = cmd.Execute();
        } catch (const wd::RtError &e) {
            // An unexpected error becomes a failure of this case alone, so the caller's loop goes
            // on to the next.
            ADD_FAILURE() << qPrintable(e.description());
            return;
        }
        ASSERT_FALSE(rs.Eof());
        const wd::Variant v = rs.Fields(0).Value();
        if (expected.null) {
            EXPECT_TRUE(v.isNull());
        } else {
            ASSERT_FALSE(v.isNull());
            // Going through Decimal compares int and bigint results alike without rounding; a
            // scale of 0 shows the result has no fraction digits.
            const wd::Decimal d = v.toDecimal();
            EXPECT_EQ(d.scale(), 0);
            EXPECT_EQ(qint64(d.mantissa()), expected.value);
        }
        // The type is checked for NULL results too, since a NULL keeps the type of its expression.
        EXPECT_EQ(rs.Fields(0).Type(), expected.bigint ? adBigInt : adInteger);
    }

    long count(const QString &text) { return conn.Execute(text).Fields(0).Value().toLong(); }

    QTemporaryDir dir;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    Connection conn;
};

TEST_F(AdoIntegerParameters, StepsFollowTheBoundTypesAndOverflowAtTheirRange)
{
    // Twice this is 2^63 - 2, one below bigMax. So 1 plus two of them lands exactly on bigMax, and
    // adding a third overflows.
    const qint64 big62 = (qint64(1) << 62) - 1;
    // Several cases sit at the edge of a range: smallint 32767 times int 65538 is 2147483646, one
    // below intMax, while intMax + 1 overflows as int and is 2147483648 as bigint.
    const std::vector<Case> cases = {
        // int op int is int; the same values as bigint are bigint.
        {{}, "+", {{adInteger, intMax}, {adInteger, 1}}},
        {{}, "+", {{adBigInt, intMax}, {adBigInt, 1}}},
        {{}, "-", {{adInteger, intMin}, {adInteger, 1}}},
        {{}, "*", {{adInteger, 65536}, {adInteger, 32768}}},
        {{}, "*", {{adInteger, 65536}, {adBigInt, 32768}}},
        {{}, "/", {{adInteger, intMin}, {adInteger, -1}}},
        {{}, "/", {{adBigInt, intMin}, {adInteger, -1}}},
        {{}, "%", {{adInteger, intMin}, {adInteger, -1}}},
        {{}, "%", {{adInteger, -7}, {adInteger, 3}}},
        // bigint at its own range.
        {{}, "+", {{adBigInt, bigMax}, {adBigInt, 1}}},
        {{}, "+", {{adBigInt, bigMax}, {adInteger, 1}}},
        {{}, "-", {{adBigInt, bigMin}, {adInteger, 1}}},
        {{}, "*", {{adBigInt, big62}, {adInteger, 2}}},
        {{}, "*", {{adBigInt, big62}, {adInteger, -2}}},
        {{}, "/", {{adBigInt, bigMin}, {adBigInt, -1}}},
        {{}, "/", {{adBigInt, bigMin}, {adBigInt, 2}}},
        {{}, "+", {{adBigInt, big62}, {adBigInt, big62}}},
        // Mixed: int beside bigint is bigint.
        {{}, "+", {{adInteger, intMax}, {adBigInt, 1}}},
        {{}, "-", {{adInteger, intMin}, {adBigInt, intMax}}},
        // smallint is made int.
        {{}, "*", {{adSmallInt, 32767}, {adSmallInt, 32767}}},
        {{}, "*", {{adSmallInt, 32767}, {adInteger, 65538}}},
        // Beside an int written in the statement, over several steps.
        {1, "+", {{adInteger, intMax}}},
        {1, "+++", {{adBigInt, big62}, {adBigInt, big62}, {adBigInt, big62}}},
        {1, "++", {{adBigInt, big62}, {adBigInt, big62}}},
        {{}, "+*", {{adInteger, 1}, {adInteger, intMax}, {adInteger, 2}}},
        {{}, "+-", {{adInteger, intMax}, {adBigInt, 1}, {adInteger, 1}}},
        // NULL stays NULL, of its type.
        {{}, "+", {{adInteger, {}}, {adInteger, intMax}}},
        {{}, "*", {{adBigInt, bigMax}, {adBigInt, {}}}},
        {{}, "+-", {{adInteger, intMax}, {adInteger, {}}, {adInteger, 1}}},
    };
    for (const Case &c : cases)
        check(textOf(c), c.params, answerOf(c));
}

TEST_F(AdoIntegerParameters, OneTextBoundAsIntThenAsBigIntIsTypedEachTime)
{
    // Seen again, a text is run by its kept translation (with a literal: by its shape).
    for (int round = 0; round < 2; ++round) {
        // Coming back to int after bigint would show a type kept from the previous run: intMax + 1
        // must overflow, then give 2147483648, then overflow again.
        for (const DataTypeEnum type : {adInteger, adBigInt, adInteger}) {
            const Case plain{{}, "+", {{type, intMax}, {type, 1}}};
            // As int, 7 + intMax already overflows before the subtraction; as bigint the result is
            // 2147483648.
            const Case literal{7, "+-", {{type, intMax}, {type, 6}}};
            for (const Case &c : {plain, literal})
                check(textOf(c), c.params, answerOf(c));
        }
    }
}

TEST_F(AdoIntegerParameters, NegatedParameterOverflowsItsType)
{
    check(QStringLiteral("select -?"), {{adInteger, intMin}}, Answer{true});
    check(QStringLiteral("select -?"), {{adInteger, intMax}}, Answer{false, false, false, -intMax});
    // The same value that overflows as an int negates to 2147483648 when bound as bigint.
    check(QStringLiteral("select -?"), {{adBigInt, intMin}}, Answer{false, false, true, -intMin});
    check(QStringLiteral("select -?"), {{adBigInt, bigMin}}, Answer{true});
    check(QStringLiteral("select -?"), {{adInteger, {}}}, Answer{false, true, false, 0});
}

TEST_F(AdoIntegerParameters, FloatParametersKeepTheirArithmetic)
{
    // The helper's values are whole numbers, so the double is appended as NULL and given its
    // fraction afterwards.
    Command cmd = command(QStringLiteral("select ? + ?"), {{adDouble, {}}, {adInteger, intMax}});
    cmd.Parameters(0).setValue(wd::Variant(2147483647.5));
    Recordset rs = cmd.Execute();
    EXPECT_DOUBLE_EQ(rs.Fields(0).Value().toDouble(), 4294967294.5);
}

TEST_F(AdoIntegerParameters, AnUpdateThatOverflowsChangesNoRow)
{
    conn.Execute(QStringLiteral("create table Contas (K int, N int, G bigint)"));
    // Row 1 is far from any limit and row 2 sits at the maximum of both columns, so an update
    // without a where clause can overflow on row 2 only.
    conn.Execute(QStringLiteral("insert into Contas values (1, 5, 5), (2, 2147483647, 9223372036854775807)"));
    const struct {
        const char *text;
        Bound delta;
    } overflowing[] = {
        {"update Contas set N = N + ?", {adInteger, 1}},
        {"update Contas set G = G + ?", {adBigInt, 1}},
        {"update Contas set G = G + ?", {adInteger, 1}},
    };
    for (const auto &u : overflowing) {
        SCOPED_TRACE(u.text);
        Command cmd = command(QString::fromLatin1(u.text), {u.delta});
        EXPECT_NE(rtErrorOf([&] { cmd.Execute(); }), 0);
        ASSERT_GT(conn.Errors().Count(), 0);
        EXPECT_EQ(conn.Errors().Item(0).NativeError(), 8115);
        // Row 1 could have taken the increment by itself; finding it still at 5 shows that the
        // whole statement was dropped.
        EXPECT_EQ(count(QStringLiteral("select count(*) from Contas where K = 1 and N = 5 and G = 5")), 1);
        EXPECT_EQ(count(QStringLiteral("select count(*) from Contas where K = 2 and N = 2147483647 "
                                       "and G = 9223372036854775807")),
                  1);
    }
    // Within the range the rows are changed.
    long affected = 0;
    // Row 2 still holds both maximums after the failed updates, so subtracting them gives exactly
    // 0 in each column. The int parameter comes first because N is assigned first.
    command(QStringLiteral("update Contas set N = N - ?, G = G - ? where K = 2"), {{adInteger, intMax}, {adBigInt, bigMax}})
        .Execute(&affected);
    EXPECT_EQ(affected, 1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from Contas where K = 2 and N = 0 and G = 0")), 1);
}

} // namespace ado_integer_parameters_test

} // namespace wd::test
