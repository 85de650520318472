// Long runs of money, float, text, bitwise and untyped operators answer as
// short ones do: each step typed and checked as alone (money exact on
// ten-thousandths, an overflow 8115 and a division by zero 8134 at any step,
// a NULL anywhere a NULL, text joined with NULL giving NULL), however many
// terms the run has. The answers are reckoned here step by step apart from
// the engine: money on plain 64-bit ten-thousandths with explicit range
// checks, floats left to right on doubles, texts on std::string.

#include "embedded_fixture.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

using wd::db::AdoType;
using wd::db::BoundParameter;
using wd::test::EmbeddedFixture;
using wd::test::param;

// What a run answers: a value of one kind, NULL, or the error that stopped it.
struct Answer {
    enum class Kind { Money, Integer, Float, Text } kind = Kind::Integer;
    bool null = false;
    qint64 integer = 0; // money as its ten-thousandths
    double real = 0;
    std::string text;
    long error = 0;
};

// The row the runs read (see the fixture's table).
constexpr qint64 M = 12345; // 1.2345
constexpr qint64 I = 7;
constexpr double F = 0.1;
const std::string V = "ab";

// A run written as a person writes it, with what it answers.
struct Statement {
    QString sql;
    std::vector<BoundParameter> params;
    Answer answer;
};

// ---- money reckoned on ten-thousandths --------------------------------------------------
struct Money {
    std::optional<qint64> scaled; // nullopt: NULL
    long error = 0;
};

Money inMoneyRange(__int128 v)
{
    if (v > std::numeric_limits<qint64>::max() || v < std::numeric_limits<qint64>::min())
        return Money{std::nullopt, 8115};
    return Money{qint64(v), 0};
}

// a op b as money: sums exact, a product rounded half to even at the fourth
// decimal, a quotient cut toward zero there.
Money moneyStep(const Money &a, char op, const Money &b)
{
    if (a.error)
        return a;
    if (b.error)
        return b;
    if (!a.scaled || !b.scaled)
        return Money{};
    const __int128 x = *a.scaled, y = *b.scaled;
    switch (op) {
    case '+':
        return inMoneyRange(x + y);
    case '-':
        return inMoneyRange(x - y);
    case '*': {
        const __int128 p = x * y;
        __int128 q = p / 10000, r = p % 10000;
        if (r < 0) {
            r = -r;
        }
        if (r > 5000 || (r == 5000 && q % 2 != 0))
            q += p < 0 ? -1 : 1;
        return inMoneyRange(q);
    }
    case '/':
        if (y == 0)
            return Money{std::nullopt, 8134};
        return inMoneyRange(x * 10000 / y);
    default:
        ADD_FAILURE() << "no operator " << op;
        return Money{};
    }
}

struct MoneyTerm {
    QString sql;
    Money value;
};

MoneyTerm moneyColumn() { return {QStringLiteral("M"), Money{M, 0}}; }
MoneyTerm zeroMoney() { return {QStringLiteral("Z"), Money{0, 0}}; }
MoneyTerm nullMoney() { return {QStringLiteral("NulM"), Money{}}; }
MoneyTerm castMoney(qint64 units)
{
    return {QStringLiteral("Cast(%1 as money)").arg(units), Money{units * 10000, 0}};
}
// An int beside money is made money.
MoneyTerm intLiteral(qint64 units) { return {QString::number(units), Money{units * 10000, 0}}; }
MoneyTerm intColumn() { return {QStringLiteral("I"), Money{I * 10000, 0}}; }

struct MoneyRun {
    MoneyTerm first;
    std::vector<std::pair<char, MoneyTerm>> steps;

    MoneyTerm term() const
    {
        MoneyTerm t = first;
        for (const auto &[op, right] : steps) {
            t.sql += QStringLiteral(" %1 ").arg(QLatin1Char(op)) + right.sql;
            t.value = moneyStep(t.value, op, right.value);
        }
        return t;
    }
};

Statement moneyAnswer(const MoneyRun &run)
{
    const MoneyTerm t = run.term();
    Answer a;
    a.kind = Answer::Kind::Money;
    a.null = !t.value.scaled;
    a.integer = t.value.scaled.value_or(0);
    a.error = t.value.error;
    return {t.sql, {}, a};
}

// ---- the cases ------------------------------------------------------------------------
struct RunCase {
    const char *name;
    std::function<Statement(int terms)> make;
};

Statement textRun(const std::vector<std::pair<QString, std::optional<std::string>>> &terms)
{
    Statement r;
    Answer a;
    a.kind = Answer::Kind::Text;
    for (size_t k = 0; k < terms.size(); ++k) {
        r.sql += (k ? QStringLiteral(" + ") : QString()) + terms[k].first;
        if (!terms[k].second)
            a.null = true;
        else
            a.text += *terms[k].second;
    }
    r.answer = a;
    return r;
}

Statement floatRun(int terms, const std::function<std::pair<QString, std::optional<double>>(int k)> &term,
             const std::function<char(int k)> &op)
{
    Statement r;
    Answer a;
    a.kind = Answer::Kind::Float;
    for (int k = 0; k < terms; ++k) {
        const auto [sql, value] = term(k);
        const char o = k ? op(k) : ' ';
        r.sql += k ? QStringLiteral(" %1 ").arg(QLatin1Char(o)) + sql : sql;
        a.null = a.null || !value;
        const double x = value.value_or(0);
        a.real = k == 0 ? x
                 : o == '+' ? a.real + x
                 : o == '-' ? a.real - x
                 : o == '*' ? a.real * x
                 : o == '/' ? a.real / x
                            : std::fmod(a.real, x);
    }
    r.answer = a;
    return r;
}

Statement bitwiseRun(int terms, const std::function<std::pair<QString, std::optional<qint64>>(int k)> &term,
               const std::function<char(int k)> &op)
{
    Statement r;
    Answer &a = r.answer;
    for (int k = 0; k < terms; ++k) {
        const auto [sql, value] = term(k);
        const char o = k ? op(k) : ' ';
        r.sql += k ? QStringLiteral(" %1 ").arg(QLatin1Char(o)) + sql : sql;
        a.null = a.null || !value;
        const qint64 x = value.value_or(0);
        a.integer = k == 0 ? x : o == '&' ? (a.integer & x) : (a.integer | x);
    }
    return r;
}

// `1 + ? + ? ...`: untyped markers, bound through the API.
Statement parameterRun(int terms, const std::function<std::pair<BoundParameter, std::optional<qint64>>(int k)> &bound)
{
    Statement r;
    r.sql = QStringLiteral("1");
    Answer &a = r.answer;
    a.integer = 1;
    for (int k = 1; k < terms; ++k) {
        auto [p, value] = bound(k);
        r.sql += QStringLiteral(" + ?");
        r.params.push_back(std::move(p));
        if (a.error || a.null)
            continue; // NULL from here on, with no step checked
        a.null = !value;
        if (value && __builtin_add_overflow(a.integer, *value, &a.integer))
            a.error = 8115;
    }
    return r;
}

std::pair<QString, std::optional<qint64>> bits(QString sql, qint64 v) { return {std::move(sql), v}; }

const RunCase Cases[] = {
    {"a money column",
     [](int terms) {
         MoneyRun run{moneyColumn(), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({'+', moneyColumn()});
         return moneyAnswer(run);
     }},
    {"money casts",
     [](int terms) {
         MoneyRun run{castMoney(1), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({k % 3 ? '+' : '-', castMoney(k % 5 + 1)});
         return moneyAnswer(run);
     }},
    {"money and int mixed, with products",
     [](int terms) {
         MoneyRun run{intLiteral(3), {}};
         for (int k = 1; k < terms; ++k) {
             const char op = k % 4 == 1 ? '-' : '+';
             if (k % 3 == 0)
                 run.steps.push_back({op, MoneyRun{moneyColumn(), {{'*', intLiteral(k % 7)}}}.term()});
             else
                 run.steps.push_back({op, k % 2 ? moneyColumn() : intColumn()});
         }
         return moneyAnswer(run);
     }},
    {"money products and quotients rounded at each step",
     [](int terms) {
         MoneyRun run{castMoney(2), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back(k % 4 == 0   ? std::pair{'/', intLiteral(3)}
                                 : k % 4 == 1 ? std::pair{'*', moneyColumn()}
                                 : k % 4 == 2 ? std::pair{'*', intLiteral(3)}
                                              : std::pair{'/', moneyColumn()});
         return moneyAnswer(run);
     }},
    {"money overflows at a middle step",
     [](int terms) {
         MoneyRun run{castMoney(922337203685477 - terms / 4), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({k <= terms / 2 ? '+' : '-', intLiteral(1)});
         return moneyAnswer(run);
     }},
    {"money divided by zero at a middle step",
     [](int terms) {
         MoneyRun run{moneyColumn(), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back(k == terms / 2 ? std::pair{'/', zeroMoney()} : std::pair{'*', intLiteral(1)});
         return moneyAnswer(run);
     }},
    {"money NULL in the middle",
     [](int terms) {
         MoneyRun run{moneyColumn(), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back({'+', k == terms / 2 ? nullMoney() : moneyColumn()});
         return moneyAnswer(run);
     }},
    {"money NULL before a division by zero",
     [](int terms) {
         MoneyRun run{moneyColumn(), {}};
         for (int k = 1; k < terms; ++k)
             run.steps.push_back(k == 1 ? std::pair{'*', nullMoney()}
                                 : k == terms / 2 ? std::pair{'/', zeroMoney()}
                                                  : std::pair{'*', moneyColumn()});
         return moneyAnswer(run);
     }},
    {"int markers",
     [](int terms) {
         return parameterRun(terms, [](int k) {
             return std::pair{param(wd::Variant(k % 9 - 3), AdoType::Integer), std::optional<qint64>(k % 9 - 3)};
         });
     }},
    {"a NULL marker in the middle",
     [](int n) {
         return parameterRun(n, [n](int k) {
             if (k == n / 2)
                 return std::pair{param(wd::Variant::null(), AdoType::Integer), std::optional<qint64>()};
             return std::pair{param(wd::Variant(k), AdoType::Integer), std::optional<qint64>(k)};
         });
     }},
    {"a text marker read as a number",
     [](int n) {
         return parameterRun(n, [n](int k) {
             if (k == n / 2)
                 return std::pair{param(wd::Variant(QStringLiteral("25"))), std::optional<qint64>(25)};
             return std::pair{param(wd::Variant(-k), AdoType::Integer), std::optional<qint64>(-k)};
         });
     }},
    {"a text marker that is no number at a middle step",
     [](int n) {
         Statement s = parameterRun(n, [n](int k) {
             if (k == n / 2)
                 return std::pair{param(wd::Variant(QStringLiteral("x"))), std::optional<qint64>(0)};
             return std::pair{param(wd::Variant(k), AdoType::Integer), std::optional<qint64>(k)};
         });
         s.answer.error = 245; // the conversion of 'x' to int fails
         return s;
     }},
    {"float literals",
     [](int terms) {
         return floatRun(
             terms, [](int) { return std::pair{QStringLiteral("1e0"), std::optional<double>(1.0)}; },
             [](int) { return '+'; });
     }},
    {"a float column with + and -",
     [](int terms) {
         return floatRun(
             terms,
             [](int k) {
                 return k % 3 == 2 ? std::pair{QStringLiteral("0.5e0"), std::optional<double>(0.5)}
                                   : std::pair{QStringLiteral("F"), std::optional<double>(F)};
             },
             [](int k) { return k % 2 ? '-' : '+'; });
     }},
    {"a float product",
     [](int terms) {
         return floatRun(
             terms,
             [](int k) {
                 return k % 2 ? std::pair{QStringLiteral("F"), std::optional<double>(F)}
                              : std::pair{QStringLiteral("1.1e1"), std::optional<double>(11.0)};
             },
             [](int) { return '*'; });
     }},
    {"float products, quotients and remainders",
     [](int terms) {
         return floatRun(
             terms,
             [](int k) {
                 return k % 3 == 0 ? std::pair{QStringLiteral("F"), std::optional<double>(F)}
                        : k % 3 == 1 ? std::pair{QStringLiteral("3.3e1"), std::optional<double>(33.0)}
                                     : std::pair{QStringLiteral("7e0"), std::optional<double>(7.0)};
             },
             [](int k) { return k % 3 == 0 ? '/' : k % 3 == 1 ? '*' : '%'; });
     }},
    {"a float divided by zero at a middle step",
     [](int n) {
         Statement s = floatRun(
             n,
             [n](int k) {
                 return k == n / 2 ? std::pair{QStringLiteral("0e0"), std::optional<double>(0.0)}
                                   : std::pair{QStringLiteral("F"), std::optional<double>(F)};
             },
             [n](int k) { return k == n / 2 ? '/' : '*'; });
         s.answer.error = 8134;
         return s;
     }},
    {"float NULL in the middle",
     [](int terms) {
         return floatRun(
             terms,
             [terms](int k) {
                 return k == terms / 2 ? std::pair{QStringLiteral("NulF"), std::optional<double>()}
                                       : std::pair{QStringLiteral("F"), std::optional<double>(F)};
             },
             [](int) { return '+'; });
     }},
    {"varchar literals",
     [](int terms) {
         std::vector<std::pair<QString, std::optional<std::string>>> t;
         for (int k = 0; k < terms; ++k)
             t.push_back({QStringLiteral("'%1'").arg(QChar(u'a' + k % 26)), std::string(1, char('a' + k % 26))});
         return textRun(t);
     }},
    {"a varchar column",
     [](int terms) {
         std::vector<std::pair<QString, std::optional<std::string>>> t;
         for (int k = 0; k < terms; ++k)
             t.push_back(k % 2 ? std::pair{QStringLiteral("V"), std::optional<std::string>(V)}
                               : std::pair{QStringLiteral("'-'"), std::optional<std::string>("-")});
         return textRun(t);
     }},
    {"varchar NULL in the middle",
     [](int terms) {
         std::vector<std::pair<QString, std::optional<std::string>>> t;
         for (int k = 0; k < terms; ++k)
             t.push_back(k == terms / 2 ? std::pair{QStringLiteral("NulV"), std::optional<std::string>()}
                                        : std::pair{QStringLiteral("V"), std::optional<std::string>(V)});
         return textRun(t);
     }},
    {"a NULL literal in the middle of a concatenation",
     [](int terms) {
         std::vector<std::pair<QString, std::optional<std::string>>> t;
         for (int k = 0; k < terms; ++k)
             t.push_back(k == terms / 2 ? std::pair{QStringLiteral("NULL"), std::optional<std::string>()}
                                        : std::pair{QStringLiteral("'x'"), std::optional<std::string>("x")});
         return textRun(t);
     }},
    {"one | after another",
     [](int terms) {
         return bitwiseRun(
             terms, [](int k) { return bits(k ? QString::number(qint64(1) << (k % 30)) : QStringLiteral("I"), k ? qint64(1) << (k % 30) : I); },
             [](int) { return '|'; });
     }},
    {"one & after another",
     [](int terms) {
         return bitwiseRun(
             terms, [](int k) { return k % 2 ? bits(QStringLiteral("I"), I) : bits(QStringLiteral("15"), 15); },
             [](int) { return '&'; });
     }},
    {"& and | mixed, left to right",
     [](int terms) {
         return bitwiseRun(
             terms, [](int k) { return bits(QString::number(k % 13), k % 13); },
             [](int k) { return k % 3 ? '|' : '&'; });
     }},
    {"a NULL in the middle of a | run",
     [](int terms) {
         return bitwiseRun(
             terms,
             [terms](int k) {
                 return k == terms / 2 ? std::pair{QStringLiteral("NulI"), std::optional<qint64>()} : bits(QStringLiteral("I"), I);
             },
             [](int) { return '|'; });
     }},
};

class TsqlOperatorRuns : public EmbeddedFixture {
protected:
    void SetUp() override
    {
        EmbeddedFixture::SetUp();
        run(QStringLiteral("create table Corrida (N int, M money, Z money, NulM money, I int, NulI int, F float, "
                           "NulF float, V varchar(10), NulV varchar(10))"));
        run(QStringLiteral("insert into Corrida values (1, 1.2345, 0, NULL, 7, NULL, 0.1, NULL, 'ab', NULL)"));
    }

    void expectAnswer(const Statement &r)
    {
        const QString text = QStringLiteral("select %1 from Corrida").arg(r.sql);
        const Answer &expected = r.answer;
        std::vector<wd::Variant> values;
        try {
            std::vector<BoundParameter> params = r.params;
            wd::db::StatementResult result = session->execute(text, params);
            ASSERT_EQ(result.resultSets.size(), 1u);
            ASSERT_TRUE(result.resultSets.front()->fetch(values));
        } catch (const wd::db::DbError &e) {
            EXPECT_EQ(e.first().nativeError, expected.error) << e.what();
            return;
        }
        ASSERT_EQ(expected.error, 0) << "no error raised: " << render(values.at(0)).toStdString();
        const wd::Variant &v = values.at(0);
        if (expected.null) {
            EXPECT_EQ(v.type(), wd::Variant::Type::Null) << render(v).toStdString();
            return;
        }
        switch (expected.kind) {
        case Answer::Kind::Money:
            ASSERT_EQ(v.type(), wd::Variant::Type::Currency) << render(v).toStdString();
            EXPECT_EQ(v.toCurrency().scaled(), expected.integer);
            break;
        case Answer::Kind::Integer:
            EXPECT_EQ(render(v), QString::number(expected.integer));
            break;
        case Answer::Kind::Float:
            EXPECT_EQ(v.toDouble(), expected.real);
            break;
        case Answer::Kind::Text:
            EXPECT_EQ(v.toString().toStdString(), expected.text);
            break;
        }
    }
};

TEST_F(TsqlOperatorRuns, RunsOfAnyLengthAnswerAsEachStepWouldAlone)
{
    for (const RunCase &c : Cases) {
        for (int terms : {40, 150, 1000}) {
            SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(terms) + " terms");
            expectAnswer(c.make(terms));
        }
    }
}

// The cases reach what they are named for.
TEST(TsqlOperatorRunCases, EachCaseMeetsWhatItIsNamedFor)
{
    const auto answer = [](const char *name, int terms) {
        for (const RunCase &c : Cases)
            if (std::string(c.name) == name)
                return c.make(terms).answer;
        ADD_FAILURE() << name;
        return Answer{};
    };
    for (int terms : {40, 150, 1000}) {
        EXPECT_EQ(answer("a money column", terms).integer, M * terms);
        EXPECT_EQ(answer("money overflows at a middle step", terms).error, 8115);
        EXPECT_EQ(answer("money divided by zero at a middle step", terms).error, 8134);
        EXPECT_EQ(answer("a text marker that is no number at a middle step", terms).error, 245);
        EXPECT_EQ(answer("float literals", terms).real, double(terms));
        EXPECT_EQ(answer("varchar literals", terms).text.size(), size_t(terms));
        for (const char *null : {"money NULL in the middle", "money NULL before a division by zero",
                                 "a NULL marker in the middle", "float NULL in the middle",
                                 "varchar NULL in the middle", "a NULL literal in the middle of a concatenation",
                                 "a NULL in the middle of a | run"}) {
            EXPECT_TRUE(answer(null, terms).null) << null;
            EXPECT_EQ(answer(null, terms).error, 0) << null;
        }
    }
    // 2 * 1.2345 = 2.4690, then * 3 = 7.4070, / 1.2345 cut at the fourth decimal.
    EXPECT_EQ(answer("money products and quotients rounded at each step", 4).integer, 74070 * 10000 / 12345);
}

// Operators of T-SQL's one level that SQLite ranks apart keep T-SQL's order,
// and a run of - reads left to right.
TEST_F(TsqlOperatorRuns, MixedOperatorsKeepTheirOrder)
{
    const struct {
        const char *sql;
        const char *answer;
    } cases[] = {
        {"6 & 3 + 1", "3"},           // (6 & 3) + 1, not 6 & 4
        {"12 & 7 | 8", "12"},         // (12 & 7) | 8
        {"1 | 6 & 3", "3"},           // (1 | 6) & 3
        {"I - 3 & 1 | 4", "4"},       // ((7 - 3) & 1) | 4
        {"F - F - F", "-0.1"},        // (F - F) - F
        {"1e0 - 2e0 + 3e0 - 4e0", "-2"},
        {"2e0 * F * 1e1", "2"},
        {"V + 'c' + V", "abcab"},
        {"M - M - M", "-1.2345"},
        {"M * 2 - M / 5 * 3", "1.7283"}, // 2.4690 - 0.2469 * 3
    };
    for (const auto &c : cases)
        EXPECT_EQ(rows(QStringLiteral("select %1 from Corrida").arg(QLatin1String(c.sql))),
                  (std::vector<QStringList>{{QLatin1String(c.answer)}}))
            << c.sql;

    // Untyped markers take SQLite's own - beside & and |.
    const struct {
        const char *sql;
        int a, b;
        const char *answer;
    } marked[] = {
        {"1 - ? & ?", 6, 3, "3"},   // (1 - 6) & 3
        {"? | 1 - ?", 4, 2, "3"},   // (4 | 1) - 2
        {"? - 1 - ?", 10, 3, "6"},  // (10 - 1) - 3
        {"? & 7 | ?", 12, 8, "12"}, // (12 & 7) | 8
    };
    for (const auto &c : marked)
        EXPECT_EQ(rows(*session, QStringLiteral("select %1").arg(QLatin1String(c.sql)),
                       {param(wd::Variant(c.a), AdoType::Integer), param(wd::Variant(c.b), AdoType::Integer)}),
                  (std::vector<QStringList>{{QLatin1String(c.answer)}}))
            << c.sql;
}

// Untyped markers (bound as texts) switching between + and - make one run:
// each + as the server's + reads a text beside a number or a text, each - as
// SQLite's, however often the operator changes.
TEST_F(TsqlOperatorRuns, UntypedMarkersSwitchingBetweenPlusAndMinusMakeOneRun)
{
    const auto texts = [](std::initializer_list<const char *> values) {
        std::vector<BoundParameter> out;
        for (const char *v : values)
            out.push_back(v ? param(wd::Variant(QString::fromLatin1(v))) : param(wd::Variant::null()));
        return out;
    };
    const struct {
        const char *sql;
        std::vector<BoundParameter> params;
        const char *answer; // nullptr: 245
    } cases[] = {
        {"? + ? - ?", texts({"1", "2", "3"}), "9"},   // '12' - 3
        {"? + ? - ?", texts({"a", "b", "1"}), "-1"},  // 'ab' read as 0
        {"1 + ? - ?", texts({"25", "5"}), "21"},
        {"? - ? + ?", texts({"10", "4", "x"}), nullptr}, // 6 + 'x': no int
        {"1 + ? - ? + ?", texts({"2", nullptr, "x"}), "NULL"},
    };
    for (const auto &c : cases) {
        const QString text = QStringLiteral("select %1").arg(QLatin1String(c.sql));
        if (!c.answer) {
            try {
                std::vector<BoundParameter> params = c.params;
                session->execute(text, params);
                ADD_FAILURE() << c.sql << ": no error";
            } catch (const wd::db::DbError &e) {
                EXPECT_EQ(e.first().nativeError, 245) << c.sql;
            }
            continue;
        }
        EXPECT_EQ(rows(*session, text, c.params), (std::vector<QStringList>{{QLatin1String(c.answer)}})) << c.sql;
    }

    // 1 + ? - ? + ? ... of a thousand terms, the operator changing at each.
    QString sql = QStringLiteral("select 1");
    std::vector<BoundParameter> params;
    qint64 expected = 1;
    for (int k = 1; k < 1000; ++k) {
        const bool plus = k % 2 == 1;
        sql += plus ? QStringLiteral(" + ?") : QStringLiteral(" - ?");
        params.push_back(param(wd::Variant(QString::number(k % 13))));
        expected += plus ? k % 13 : -(k % 13);
    }
    EXPECT_EQ(rows(*session, sql, params), (std::vector<QStringList>{{QString::number(expected)}}));
}

// A money run in an update that overflows midway changes no row; one in
// range writes its answer.
TEST_F(TsqlOperatorRuns, AnUpdateThatOverflowsMidwayChangesNothing)
{
    QString past = QStringLiteral("M");
    for (int k = 0; k < 999; ++k)
        past += k < 600 ? QStringLiteral(" + Cast(100000000000000 as money)") : QStringLiteral(" - Cast(100000000000000 as money)");
    EXPECT_EQ(errorOf(QStringLiteral("update Corrida set M = %1").arg(past)).nativeError, 8115);
    EXPECT_EQ(rows(QStringLiteral("select M from Corrida")), (std::vector<QStringList>{{QStringLiteral("1.2345")}}));

    QString rising = QStringLiteral("M");
    for (int k = 0; k < 299; ++k)
        rising += k % 2 ? QStringLiteral(" - 1") : QStringLiteral(" + M");
    EXPECT_EQ(run(QStringLiteral("update Corrida set M = %1").arg(rising)), 1);
    // 151 times 1.2345, less 149.
    EXPECT_EQ(rows(QStringLiteral("select M from Corrida")), (std::vector<QStringList>{{QStringLiteral("37.4095")}}));
}

} // namespace
