#include "platform/db/tsql/tsql_translator.h"

#include "platform/db/sql_quote.h"
#include "platform/db/tsql/tsql_decimal.h"
#include "platform/db/tsql/tsql_decimal_type.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_integer.h"
#include "platform/db/tsql/tsql_key_names.h"
#include "platform/db/tsql/tsql_lexer.h"
#include "platform/db/tsql/tsql_literal_shape.h"
#include "platform/db/tsql/tsql_money.h"

#include <QRegularExpression>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace wd::db::tsql {

QString quoteName(const QString &name)
{
    QString out = name;
    out.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString catalogueCreateSql(const QString &schemaAlias)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1.%2 (table_name TEXT NOT NULL COLLATE NOCASE, column_name TEXT "
                          "NOT NULL COLLATE NOCASE, ordinal INTEGER NOT NULL, type_name TEXT NOT NULL, size INTEGER, "
                          "precision INTEGER, scale INTEGER, nullable INTEGER NOT NULL, is_identity INTEGER NOT NULL, "
                          "key_name TEXT, PRIMARY KEY (table_name, column_name))")
        .arg(quoteName(schemaAlias), QLatin1String(catalogueTable));
}

// File-local helpers; a named namespace (not an anonymous one) because the
// translator class below keeps them in its fields.
namespace translator_detail {

bool isNumericKind(ValueKind k)
{
    switch (k) {
    case ValueKind::Integer:
    case ValueKind::Bit:
    case ValueKind::Money:
    case ValueKind::Numeric:
    case ValueKind::Float:
    case ValueKind::Real:
        return true;
    default:
        return false;
    }
}

// The result kind of arithmetic on two numeric kinds (the server's type precedence).
ValueKind arithmeticKind(ValueKind a, ValueKind b)
{
    static const ValueKind order[] = {ValueKind::Float, ValueKind::Real, ValueKind::Numeric, ValueKind::Money,
                                      ValueKind::Integer, ValueKind::Bit};
    for (ValueKind k : order)
        if (a == k || b == k)
            return k == ValueKind::Bit ? ValueKind::Integer : k;
    return ValueKind::Unknown;
}

// Money with a number of lower precedence (int, bit) or with money: the other
// is made money first and the result is money, computed exactly on
// ten-thousandths as the server does (float and real outrank money; so does
// decimal, see isDecimalArithmetic, which a decimal of no known type misses).
bool isMoneyArithmetic(ValueKind a, ValueKind b)
{
    const auto exact = [](ValueKind k) {
        return k == ValueKind::Money || k == ValueKind::Integer || k == ValueKind::Bit || k == ValueKind::Numeric;
    };
    return (a == ValueKind::Money || b == ValueKind::Money) && exact(a) && exact(b);
}

// The money function for + - * / %.
const char *moneyFunction(const QString &op)
{
    if (op == QLatin1String("+"))
        return "tsql_money_add";
    if (op == QLatin1String("-"))
        return "tsql_money_subtract";
    if (op == QLatin1String("*"))
        return "tsql_money_multiply";
    if (op == QLatin1String("/"))
        return "tsql_money_divide";
    return "tsql_money_modulo";
}

enum class Collation { None, CI, CS, AI };

// How a query writes its money select items. Scaled: as money columns keep
// them (ten-thousandths). Units: as numbers in units, the result columns
// marked so (the arms of a UNION, whose other arms may hold plain numbers, and
// subqueries read as values). View: as Scaled, the view's money and numeric
// columns typed in the catalogue (a compound's money given in units stays so,
// untyped; see moneyCompoundView).
enum class MoneyItems { Scaled, Units, View };

QString collationName(Collation c)
{
    switch (c) {
    case Collation::CI:
        return QStringLiteral("tsql_ci");
    case Collation::CS:
        return QStringLiteral("tsql_cs");
    case Collation::AI:
        return QStringLiteral("tsql_ci_ai");
    default:
        return QString();
    }
}

// What a decimal operator's step wrote beside its left side (a kept numeric
// in its stored form): a run of them is given in one call (see operatorChain).
struct DecimalStep {
    QChar op;
    QString right;      // the right operand's SQL
    int rightMask = 0;  // its form, as tsql_dec_*'s mask gives the right side's
    int rightScale = 0;
    decimal::Type type; // of the result
};

// What an integer operator's step wrote beside its left side: a run of them
// is given in one call too.
struct IntegerStep {
    QChar op;
    QString right; // the right operand's SQL
    int width = 64;
};

// What a money operator's step wrote: tsql_money_<op>(left, right), both
// sides as ten-thousandths. A run of them is given in one call too.
struct MoneyStep {
    QChar op;
    QString left;
    QString right;
};

// What another operator's step wrote beside its left side: a tsql_add,
// tsql_div or tsql_mod call (op "+", "/" or "%", not infix) or SQLite's own
// operator, "(left op right)". A run of tsql_add steps is given in one call,
// a run of SQLite operators of one precedence with no brackets between.
struct PlainStep {
    bool infix = false;
    QString op;
    QString right;
};

// An expression made into SQLite text, with what is known of its type.
struct Expr {
    QString sql;
    ValueKind kind = ValueKind::Unknown;
    SqlType type;              // declared type when known
    const ColumnDef *column = nullptr; // a bare column of a table
    QString baseTable;
    bool stringLiteral = false;
    bool nationalLiteral = false; // N'...': two bytes a character
    bool integerLiteral = false;
    bool wideIntegerLiteral = false; // digits beyond bigint's range
    bool longDecimalLiteral = false; // more digits than a double keeps: given as its text
    bool numberLiteral = false; // a number with a point written in the statement
    bool nullLiteral = false;
    QString derivedName;       // a derived table's column: its qualified name
    Collation collation = Collation::None; // explicit COLLATE
    QString defaultName;       // the name a select item gets without alias
    // Money: `sql` gives its value in units (a double) to what takes any
    // number; `money`, when set, gives its exact count of ten-thousandths
    // (how money columns keep it).
    QString money;
    // Numeric: `exact`, when set, gives the value as a numeric column of
    // `type` keeps it (see tsql_decimal.h), `sql` then its value as a number.
    QString exact;
    QString exactValue;  // the `sql` that `exact` goes with (a later change of `sql` leaves it behind)
    // A "?": the type of the value bound to it, when the statement is run with
    // one (name empty: not known). Taken in arithmetic (see typedParameter).
    SqlType parameterType;
    // Set by a decimal operator on a kept numeric (the step that made `exact`).
    std::shared_ptr<const DecimalStep> decimalStep;
    // Set by an integer operator (the step that made `sql`).
    std::shared_ptr<const IntegerStep> integerStep;
    // Set by a money operator (the step that made `money`).
    std::shared_ptr<const MoneyStep> moneyStep;
    // Set by any other operator (the step that made `sql`).
    std::shared_ptr<const PlainStep> plainStep;

    bool isBareTextColumn() const { return column && kind == ValueKind::Text; }
    bool hasExact() const { return !exact.isEmpty() && sql == exactValue; }
};

// A text of a Unicode type (an N'...' literal or an nchar/nvarchar value).
bool isUnicodeText(const Expr &e)
{
    return e.kind == ValueKind::Text && (e.type.name.isEmpty() ? e.nationalLiteral : e.type.isUnicode());
}

// A money value from the SQL of its ten-thousandths.
Expr moneyOf(const QString &scaledSql)
{
    Expr out;
    out.money = scaledSql;
    out.sql = QStringLiteral("tsql_money_value(%1)").arg(scaledSql);
    out.kind = ValueKind::Money;
    out.type = SqlType::fromName(QStringLiteral("money"));
    return out;
}

// The SQL of a value's ten-thousandths: money's own, or the value made money.
QString scaledMoney(const Expr &e)
{
    if (!e.money.isEmpty())
        return e.money;
    if (e.hasExact())
        return QStringLiteral("tsql_decimal_money(%1, %2)").arg(e.exact, QString::number(e.type.scale));
    return QStringLiteral("tsql_to_money(%1)").arg(e.sql);
}

// A number type's place in the server's precedence (higher outranks lower); 0: not a number.
int numberPrecedence(const SqlType &t)
{
    if (t.kind() == ValueKind::Numeric)
        return 8;
    static const char *const ascending[] = {"bit", "tinyint", "smallint", "int", "bigint", "smallmoney", "money", "", "real", "float"};
    for (int i = 0; i < int(std::size(ascending)); ++i)
        if (*ascending[i] && t.name == QLatin1String(ascending[i]))
            return i + 1;
    return 0;
}

// Kinds the server makes money when compared with money.
bool comparesAsMoney(ValueKind k)
{
    return k == ValueKind::Money || k == ValueKind::Integer || k == ValueKind::Bit || k == ValueKind::Numeric;
}

Expr moneyArithmetic(const QString &op, const Expr &l, const Expr &r)
{
    const QString left = scaledMoney(l), right = scaledMoney(r);
    Expr out = moneyOf(QStringLiteral("%1(%2, %3)").arg(QLatin1String(moneyFunction(op)), left, right));
    out.moneyStep = std::make_shared<const MoneyStep>(MoneyStep{op.at(0), left, right});
    return out;
}

// A numeric type whose columns keep something other than the value itself
// (a count of 10^-scale, or a wide key): read through tsql_decimal_value.
bool keptAsCount(const SqlType &t)
{
    return t.kind() == ValueKind::Numeric && (t.scale > 0 || !decimal::isNarrow(t.precision));
}

// A kept numeric value from the SQL of its stored form.
Expr decimalOf(const QString &storedSql, const SqlType &type)
{
    Expr out;
    out.exact = storedSql;
    out.sql = QStringLiteral("tsql_decimal_value(%1, %2)").arg(storedSql, QString::number(type.scale));
    out.exactValue = out.sql;
    out.kind = ValueKind::Numeric;
    out.type = type;
    return out;
}

// The SQL of an expression's value in the form a numeric of `type` keeps, to
// compare with one (a literal from its digits, so no double stands between).
QString decimalKey(const Expr &e, const SqlType &type)
{
    const QString p = QString::number(type.precision), s = QString::number(type.scale);
    if (e.hasExact()) {
        if (e.type.scale == type.scale && decimal::isNarrow(e.type.precision) == decimal::isNarrow(type.precision))
            return e.exact;
        return QStringLiteral("tsql_decimal_rescale(%1, %2, %3, %4)").arg(e.exact, QString::number(e.type.scale), p, s);
    }
    return QStringLiteral("tsql_decimal_key(%1, %2, %3)").arg(e.sql, p, s);
}

// The type a comparison of two kept numerics is made in: every integer
// digit and every decimal of both. A value of no such type is put in the
// kept one's form (one with more decimals, or digits, still compares right).
SqlType decimalComparisonType(const Expr &kept, const Expr &other)
{
    if (!other.hasExact())
        return kept.type;
    const SqlType &o = other.type;
    if (o.scale == kept.type.scale && o.precision == kept.type.precision)
        return kept.type;
    const int scale = std::max(kept.type.scale, o.scale);
    const int integers = std::max(kept.type.precision - kept.type.scale, o.precision - o.scale);
    return SqlType::fromName(QStringLiteral("numeric"), std::min(integers + scale, 38), scale);
}

// The kinds a kept numeric is compared with in its exact form (a float or
// real outranks numeric; money takes numeric to money).
bool comparesAsDecimal(const Expr &e)
{
    switch (e.kind) {
    case ValueKind::Numeric:
    case ValueKind::Integer:
    case ValueKind::Bit:
    case ValueKind::Unknown:
    case ValueKind::Text:
        return true;
    default:
        return false;
    }
}

// Both sides of a comparison in one exact form, when one is a kept numeric.
std::optional<std::pair<QString, QString>> decimalComparison(const Expr &l, const Expr &r)
{
    const bool left = l.hasExact(), right = r.hasExact();
    if ((!left && !right) || !comparesAsDecimal(l) || !comparesAsDecimal(r))
        return std::nullopt;
    const SqlType type = left ? decimalComparisonType(l, r) : decimalComparisonType(r, l);
    return std::make_pair(decimalKey(l, type), decimalKey(r, type));
}

// The range integer arithmetic on an expression is checked against: 32 for
// int (and smallint, tinyint and bit, made int), 64 for bigint; 0 for no integer.
int integerWidth(const Expr &e)
{
    if (e.kind == ValueKind::Bit)
        return 32;
    if (e.kind != ValueKind::Integer)
        return 0;
    const QString &n = e.type.name;
    if (n == QLatin1String("int") || n == QLatin1String("smallint") || n == QLatin1String("tinyint")
        || n == QLatin1String("bit"))
        return 32;
    // bigint, or an integer of no known type: only bigint's range is sure.
    return 64;
}

SqlType integerType(int width)
{
    return SqlType::fromName(width >= 64 ? QStringLiteral("bigint") : QStringLiteral("int"));
}

// int op int is int, bigint when either side is: each step checked for overflow.
Expr integerArithmetic(const QString &op, const Expr &l, const Expr &r)
{
    const char *fn = op == QLatin1String("+")   ? "tsql_int_add"
                     : op == QLatin1String("-") ? "tsql_int_subtract"
                     : op == QLatin1String("*") ? "tsql_int_multiply"
                     : op == QLatin1String("/") ? "tsql_int_divide"
                                                : "tsql_int_modulo";
    const int width = std::max(integerWidth(l), integerWidth(r));
    Expr out;
    out.sql = QStringLiteral("%1(%2, %3, %4)").arg(QLatin1String(fn), l.sql, r.sql, QString::number(width));
    out.kind = ValueKind::Integer;
    out.type = integerType(width);
    out.integerStep = std::make_shared<const IntegerStep>(IntegerStep{op.at(0), r.sql, width});
    return out;
}

// Calls of a chain function (or other wrappings), each taking the one before
// as its first operand: written once around the first, so that their text
// costs its length.
class ChainCalls {
public:
    static constexpr size_t stepsPerCall = 100; // SQLite takes 127 arguments at most

    void add(const char *function, const QString &description, QString rights)
    {
        wrap(QLatin1String(function) + QLatin1Char('(') + sqlQuote(description) + QStringLiteral(", "),
             std::move(rights) + QLatin1Char(')'));
    }

    // A run's steps in calls of at most a hundred: each call's description
    // starts as `begin(first step's index)`, `describe` adds each step to it,
    // and the steps' right operands follow it.
    template <typename Steps, typename Begin, typename Describe>
    void addSteps(const char *function, const Steps &steps, Begin begin, Describe describe)
    {
        for (size_t start = 0; start < steps.size(); start += stepsPerCall) {
            const size_t end = std::min(steps.size(), start + stepsPerCall);
            QString description = begin(start);
            QString rights;
            for (size_t i = start; i < end; ++i) {
                describe(description, *steps[i]);
                rights += QStringLiteral(", ");
                rights += steps[i]->right;
            }
            add(function, description, std::move(rights));
        }
    }

    // `open` + the text so far + `close`.
    void wrap(QString open, QString close)
    {
        m_opens.push_back(std::move(open));
        m_closes.push_back(std::move(close));
    }

    bool empty() const { return m_opens.empty(); }

    QString around(const QString &first) const
    {
        qsizetype size = first.size();
        for (size_t i = 0; i < m_opens.size(); ++i)
            size += m_opens[i].size() + m_closes[i].size();
        QString sql;
        sql.reserve(size);
        for (auto it = m_opens.rbegin(); it != m_opens.rend(); ++it)
            sql += *it;
        sql += first;
        for (const QString &c : m_closes)
            sql += c;
        return sql;
    }

private:
    std::vector<QString> m_opens, m_closes;
};

// A run of integer steps as tsql_int_chain calls, each of at most a hundred steps.
void addIntegerChain(ChainCalls &calls, const std::vector<const IntegerStep *> &steps)
{
    calls.addSteps("tsql_int_chain", steps, [](size_t) { return QString(); },
                   [](QString &description, const IntegerStep &step) {
                       description += step.op;
                       description += QString::number(step.width);
                   });
}

// A run of money steps on `first` (ten-thousandths): one step as its
// tsql_money_<op> call, more as tsql_money_chain calls of at most a hundred.
QString moneyChainSql(const QString &first, const std::vector<std::shared_ptr<const MoneyStep>> &steps)
{
    if (steps.size() == 1)
        return QStringLiteral("%1(%2, %3)").arg(QLatin1String(moneyFunction(QString(steps.front()->op))), first, steps.front()->right);
    ChainCalls calls;
    calls.addSteps("tsql_money_chain", steps, [](size_t) { return QString(); },
                   [](QString &description, const MoneyStep &step) { description += step.op; });
    return calls.around(first);
}

// A run of tsql_add steps as tsql_add_chain calls of at most a hundred.
void addAddChain(ChainCalls &calls, const std::vector<const PlainStep *> &steps)
{
    for (size_t start = 0; start < steps.size(); start += ChainCalls::stepsPerCall) {
        const size_t end = std::min(steps.size(), start + ChainCalls::stepsPerCall);
        QString rights;
        for (size_t i = start; i < end; ++i)
            rights += QStringLiteral(", ") + steps[i]->right;
        calls.wrap(QStringLiteral("tsql_add_chain("), rights + QLatin1Char(')'));
    }
}

// A run of tsql_add steps and SQLite's + and - as tsql_op_chain calls of at
// most a hundred steps ("a" for a tsql_add step), so that it does not nest a
// level at each change between them.
void addAdditiveChain(ChainCalls &calls, const std::vector<const PlainStep *> &steps)
{
    calls.addSteps("tsql_op_chain", steps, [](size_t) { return QString(); },
                   [](QString &description, const PlainStep &step) {
                       description += step.infix ? step.op : QStringLiteral("a");
                   });
}

// SQLite's precedence of an infix operator the steps write: operators of one
// level read left to right, so a run of them needs no brackets between.
int sqlitePrecedence(const QString &op)
{
    if (op == QLatin1String("||"))
        return 4;
    if (op == QLatin1String("*") || op == QLatin1String("/") || op == QLatin1String("%"))
        return 3;
    if (op == QLatin1String("+") || op == QLatin1String("-"))
        return 2;
    if (op == QLatin1String("&") || op == QLatin1String("|"))
        return 1;
    return 0; // none that a run may leave unbracketed
}

// A run of infix steps of one precedence on the text so far, in one pair of
// brackets. A longer run than a call takes goes past the depth of SQLite's
// expression tree: one of a single associative operator (||, & or |) as
// groups of a hundred right operands, each in brackets; any other in
// tsql_op_chain calls of a hundred steps, as is a run holding tsql_div or
// tsql_mod steps (calls, which nest).
void addInfixRun(ChainCalls &calls, const std::vector<const PlainStep *> &steps)
{
    const QString &op = steps.front()->op;
    const bool associative = op == QLatin1String("||") || op == QLatin1String("&") || op == QLatin1String("|");
    const bool oneOperator = std::all_of(steps.begin(), steps.end(), [&](const PlainStep *s) { return s->op == op; });
    const bool longRun = steps.size() > ChainCalls::stepsPerCall;
    const bool nests = std::any_of(steps.begin(), steps.end(), [](const PlainStep *s) { return !s->infix; });
    if ((longRun && !(associative && oneOperator)) || nests) {
        for (size_t start = 0; start < steps.size(); start += ChainCalls::stepsPerCall) {
            const size_t end = std::min(steps.size(), start + ChainCalls::stepsPerCall);
            QString description;
            QString rights;
            for (size_t i = start; i < end; ++i) {
                description += steps[i]->op;
                rights += QStringLiteral(", ") + steps[i]->right;
            }
            calls.add("tsql_op_chain", description, std::move(rights));
        }
        return;
    }
    QString close;
    if (longRun && associative && oneOperator) {
        const QString joint = QLatin1Char(' ') + op + QLatin1Char(' ');
        for (size_t start = 0; start < steps.size(); start += ChainCalls::stepsPerCall) {
            const size_t end = std::min(steps.size(), start + ChainCalls::stepsPerCall);
            close += joint + QLatin1Char('(');
            for (size_t i = start; i < end; ++i)
                close += (i == start ? QString() : joint) + steps[i]->right;
            close += QLatin1Char(')');
        }
    } else {
        for (const PlainStep *s : steps)
            close += QLatin1Char(' ') + s->op + QLatin1Char(' ') + s->right;
    }
    calls.wrap(QStringLiteral("("), close + QLatin1Char(')'));
}

// The decimal an operand is taken as beside a decimal (int as decimal(10,0),
// money as decimal(19,4)...); nullopt when it is no exact number of a known type.
std::optional<decimal::Type> decimalOperand(const Expr &e)
{
    switch (e.kind) {
    case ValueKind::Bit:
        return decimal::operandType(SqlType::fromName(QStringLiteral("bit")));
    case ValueKind::Integer:
        if (const auto t = decimal::operandType(e.type))
            return t;
        return decimal::operandType(integerType(integerWidth(e)));
    case ValueKind::Money:
    case ValueKind::Numeric:
        return decimal::operandType(e.type);
    default:
        return std::nullopt;
    }
}

// A decimal with a decimal, an integer or money: decimal outranks them all, so
// the result is a decimal of the operator's precision and scale (money with
// money or with an integer stays money).
bool isDecimalArithmetic(const Expr &l, const Expr &r)
{
    return (l.kind == ValueKind::Numeric || r.kind == ValueKind::Numeric) && decimalOperand(l) && decimalOperand(r);
}

bool hasParameterType(const Expr &e)
{
    return !e.parameterType.name.isEmpty() && e.kind == ValueKind::Unknown;
}

// A "?" taken as the type of its bound value.
Expr asParameterType(const Expr &e)
{
    Expr out = e;
    out.kind = e.parameterType.kind();
    out.type = e.parameterType;
    return out;
}

// A "?" bound as an integer (int or bigint), whose arithmetic is checked at
// its type's range.
bool isIntegerParameter(const Expr &e)
{
    return hasParameterType(e) && e.parameterType.kind() == ValueKind::Integer;
}

// A "?" in arithmetic taken as the type of its bound value, as the server
// types a parameter: a decimal or money always (its digits kept, the result of
// the server's type), another number beside a decimal or money (an int stays
// exact there, a float outranks them), an integer beside an integer or bit
// (int op int is int, bigint when either side is). Anything else as it was.
Expr typedParameter(const Expr &e, const Expr &other)
{
    if (e.parameterType.name.isEmpty() || e.kind != ValueKind::Unknown)
        return e;
    const ValueKind kind = e.parameterType.kind();
    const auto otherKind = other.kind != ValueKind::Unknown ? other.kind : other.parameterType.kind();
    const bool exactOther = otherKind == ValueKind::Numeric || otherKind == ValueKind::Money;
    const bool integerOther = otherKind == ValueKind::Integer || otherKind == ValueKind::Bit;
    if (kind != ValueKind::Numeric && kind != ValueKind::Money && !exactOther
        && !(kind == ValueKind::Integer && integerOther))
        return e;
    return asParameterType(e);
}

// The SQL of an exact number's value with no double between: an integer
// beyond bigint written in the statement as its digits' text (SQLite would
// read it as a double).
QString exactValueSql(const Expr &e)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (e.wideIntegerLiteral && digits.match(e.sql).hasMatch())
        return sqlQuote(e.sql);
    return e.sql;
}

// A decimal literal or typed "?" (a value of a known numeric type with no
// stored form yet).
bool isDecimalValue(const Expr &e)
{
    return e.kind == ValueKind::Numeric && !e.hasExact() && e.type.kind() == ValueKind::Numeric && e.type.precision > 0
        && (e.numberLiteral || e.wideIntegerLiteral || !e.parameterType.name.isEmpty());
}

// A decimal written in the statement (a number with a point, or an integer
// beyond bigint), its sign changed or not.
bool isDecimalLiteral(const Expr &e)
{
    return e.parameterType.name.isEmpty()
        && (isDecimalValue(e)
            || (e.longDecimalLiteral && !e.hasExact() && e.type.kind() == ValueKind::Numeric && e.type.precision > 0));
}

// Its value in the form a numeric of its type keeps it, from its digits.
QString storedDecimalValue(const Expr &e)
{
    return QStringLiteral("tsql_decimal_store(%1, %2, %3)")
        .arg(exactValueSql(e), QString::number(e.type.precision), QString::number(e.type.scale));
}

// An operand of a tsql_dec_* function: money as its ten-thousandths, a kept
// numeric as its stored form (a count or a wide key: exact, no double
// between), flagged in the mask (`side` 1 for the left, 2 for the right).
QString decimalOperandSql(const Expr &e)
{
    return e.kind == ValueKind::Money ? scaledMoney(e) : e.hasExact() ? e.exact : exactValueSql(e);
}

int decimalOperandForm(const Expr &e, int side)
{
    return e.kind == ValueKind::Money ? side : e.hasExact() ? side << 2 : 0;
}

// The SQL of a tsql_dec_* function on two operands of decimalOperand() to `type`.
QString decimalCall(const char *function, const Expr &l, const Expr &r, decimal::Type type)
{
    const int moneyMask = decimalOperandForm(l, 1) | decimalOperandForm(r, 2);
    return QStringLiteral("%1(%2, %3, %4, %5, %6, %7, %8)")
        .arg(QLatin1String(function), decimalOperandSql(l), QString::number(decimalOperand(l)->scale),
             decimalOperandSql(r), QString::number(decimalOperand(r)->scale), QString::number(type.precision),
             QString::number(type.scale), QString::number(moneyMask));
}

// A run of decimal steps on `first` (a kept numeric's stored form at
// `scale`) as tsql_dec_chain calls, each of at most a hundred steps.
QString decimalChainSql(const QString &first, int scale, const std::vector<std::shared_ptr<const DecimalStep>> &steps)
{
    ChainCalls calls;
    // Each call starts at the scale the call before left.
    calls.addSteps("tsql_dec_chain", steps,
                   [&](size_t start) { return QString::number(start == 0 ? scale : steps[start - 1]->type.scale); },
                   [](QString &description, const DecimalStep &s) {
                       description += QLatin1Char(';') + s.op + QLatin1Char(',') + QString::number(s.rightMask)
                           + QLatin1Char(',') + QString::number(s.rightScale) + QLatin1Char(',')
                           + QString::number(s.type.precision) + QLatin1Char(',') + QString::number(s.type.scale);
                   });
    return calls.around(first);
}

Expr decimalArithmetic(const QString &op, const Expr &l, const Expr &r)
{
    struct Named {
        const char *op;
        decimal::Op value;
        const char *function;
    };
    static const Named ops[] = {
        {"+", decimal::Op::Add, "tsql_dec_add"},           {"-", decimal::Op::Subtract, "tsql_dec_subtract"},
        {"*", decimal::Op::Multiply, "tsql_dec_multiply"}, {"/", decimal::Op::Divide, "tsql_dec_divide"},
        {"%", decimal::Op::Modulo, "tsql_dec_modulo"},
    };
    const Named *named = &ops[0];
    for (const Named &n : ops)
        if (op == QLatin1String(n.op))
            named = &n;
    const decimal::Type type = decimal::resultType(named->value, *decimalOperand(l), *decimalOperand(r));
    // The result in its stored form: exact to the reader, to storage, to what follows.
    Expr out = decimalOf(decimalCall(named->function, l, r, type), decimal::sqlType(type));
    if (decimalOperandForm(l, 1) == 4)
        out.decimalStep = std::make_shared<const DecimalStep>(DecimalStep{
            QLatin1Char(named->op[0]), decimalOperandSql(r), decimalOperandForm(r, 2), decimalOperand(r)->scale, type});
    return out;
}

struct Source {
    QString lookup;        // alias, or the table's own name
    QString table;         // real table name ("" for a derived table)
    QString schemaAlias;
    const TableDef *def = nullptr;
    std::vector<ResultColumn> derived; // columns of a derived table
    bool known = true;     // every column name can be checked
};

struct Scope {
    std::vector<Source> sources;
    Scope *outer = nullptr;
    bool hasAggregate = false;
    const std::vector<ResultColumn> *selectItems = nullptr; // aliases usable in ORDER BY
    QStringList itemExpressions; // each item's expression as translated: what a DISTINCT may sort by
    bool grouping = false; // grouped or aggregated: ORDER BY reads only grouped columns outside aggregates
    QStringList grouped;   // the GROUP BY expressions as translated
};

// Wraps a value written into a column so it is converted and checked as the server would;
// `unicodeSource`: the value is a Unicode text (its errors name nvarchar).
QString wrapForColumn(const QString &sql, const ColumnDef &c, bool unicodeSource = false)
{
    const QString source = unicodeSource ? QStringLiteral(",'nvarchar'") : QString();
    const SqlType &t = c.type;
    switch (t.kind()) {
    case ValueKind::Text:
        if (t.size == -1 || t.name == QLatin1String("uniqueidentifier"))
            return QStringLiteral("tsql_to_text(%1,-1,0)").arg(sql);
        return QStringLiteral("tsql_to_text(%1,%2,%3)")
            .arg(sql, QString::number(t.size),
                 t.name == QLatin1String("char") || t.name == QLatin1String("nchar") ? QStringLiteral("1") : QStringLiteral("0"));
    case ValueKind::Integer:
        return QStringLiteral("tsql_to_int(%1,'%2'%3)").arg(sql, t.name, source);
    case ValueKind::Bit:
        return QStringLiteral("tsql_to_bit(%1%2)").arg(sql, source);
    case ValueKind::Money:
        if (t.name == QLatin1String("smallmoney"))
            return QStringLiteral("tsql_to_smallmoney(%1)").arg(sql);
        return QStringLiteral("tsql_to_money(%1)").arg(sql);
    case ValueKind::Numeric:
        return QStringLiteral("tsql_to_numeric(%1,%2,%3)").arg(sql, QString::number(t.precision), QString::number(t.scale));
    case ValueKind::Float:
        return QStringLiteral("tsql_to_float(%1,53)").arg(sql);
    case ValueKind::Real:
        return QStringLiteral("tsql_to_float(%1,24)").arg(sql);
    case ValueKind::DateTime:
        if (t.name == QLatin1String("smalldatetime"))
            return QStringLiteral("tsql_to_datetime(%1,0,1)").arg(sql);
        return QStringLiteral("tsql_to_datetime(%1,0)").arg(sql);
    default:
        return sql;
    }
}

// A value written into a column as the column keeps it (a numeric kept as a
// count takes the value's digits through tsql_decimal_store).
QString storeForColumn(const QString &sql, const ColumnDef &c)
{
    if (keptAsCount(c.type))
        return QStringLiteral("tsql_decimal_store(%1, %2, %3)")
            .arg(sql, QString::number(c.type.precision), QString::number(c.type.scale));
    return wrapForColumn(sql, c);
}

// A table's column of exactly the target's declared type holds only values
// the target takes, already in its stored form: copied as they stand.
bool storedAsTheTargetKeepsIt(const Expr &e, const ColumnDef &c)
{
    if (!e.column)
        return false;
    const SqlType &from = e.column->type;
    const SqlType &to = c.type;
    if (from.name != to.name || from.size != to.size || from.precision != to.precision || from.scale != to.scale)
        return false;
    switch (to.kind()) {
    case ValueKind::Text:
    case ValueKind::Integer:
    case ValueKind::Bit:
    case ValueKind::Float:
    case ValueKind::Real:
    case ValueKind::DateTime:
        return true;
    default:
        return false;
    }
}

// The value of an expression written into a column: money and numeric exact.
QString valueForColumn(const Expr &e, const ColumnDef &c)
{
    if (c.type.kind() == ValueKind::Money && !e.money.isEmpty()
        && (c.type.name == QLatin1String("money") || (e.column && e.column->type.name == c.type.name)))
        return e.money;
    if (keptAsCount(c.type)) {
        if (e.hasExact() && e.type.precision == c.type.precision && e.type.scale == c.type.scale)
            return e.exact;
        if (e.hasExact())
            return QStringLiteral("tsql_decimal_rescale(%1, %2, %3, %4)")
                .arg(e.exact, QString::number(e.type.scale), QString::number(c.type.precision), QString::number(c.type.scale));
        // A literal of up to 15 digits reaches it as the double it reads back
        // from (its shortest digits are the ones written); a longer one as its
        // text, and so does an integer beyond bigint written in the statement.
        return storeForColumn(exactValueSql(e), c);
    }
    if (storedAsTheTargetKeepsIt(e, c))
        return e.sql;
    // Bytes past a binary column's size are refused (a Cast cuts them, a write does not).
    if (c.type.kind() == ValueKind::Binary && c.type.size > 0)
        return QStringLiteral("tsql_to_binary(%1,%2)").arg(e.sql, QString::number(c.type.size));
    // Money made an integer is rounded (half away from zero), as a conversion does.
    if (c.type.kind() == ValueKind::Integer && e.kind == ValueKind::Money)
        return wrapForColumn(QStringLiteral("round(%1)").arg(e.sql), c);
    return wrapForColumn(e.sql, c, isUnicodeText(e));
}

bool isReserved(const Token &t)
{
    // Read for every name that may be a table or an alias: the lengths are
    // compared first, which rules out nearly every word at once.
    static const QLatin1String words[] = {
        QLatin1String("SELECT"), QLatin1String("FROM"),    QLatin1String("WHERE"),    QLatin1String("GROUP"),
        QLatin1String("ORDER"),  QLatin1String("HAVING"),  QLatin1String("UNION"),    QLatin1String("EXCEPT"),
        QLatin1String("INTERSECT"), QLatin1String("INTO"), QLatin1String("AS"),       QLatin1String("ON"),
        QLatin1String("JOIN"),   QLatin1String("INNER"),   QLatin1String("LEFT"),     QLatin1String("RIGHT"),
        QLatin1String("FULL"),   QLatin1String("OUTER"),   QLatin1String("CROSS"),    QLatin1String("WITH"),
        QLatin1String("AND"),    QLatin1String("OR"),      QLatin1String("NOT"),      QLatin1String("INSERT"),
        QLatin1String("UPDATE"), QLatin1String("DELETE"),  QLatin1String("CREATE"),   QLatin1String("ALTER"),
        QLatin1String("DROP"),   QLatin1String("USE"),     QLatin1String("SET"),      QLatin1String("EXEC"),
        QLatin1String("EXECUTE"), QLatin1String("VALUES"), QLatin1String("BEGIN"),    QLatin1String("COMMIT"),
        QLatin1String("ROLLBACK"), QLatin1String("DECLARE"), QLatin1String("IF"),     QLatin1String("WHILE"),
        QLatin1String("RETURN"), QLatin1String("PRINT"),   QLatin1String("WHEN"),     QLatin1String("THEN"),
        QLatin1String("ELSE"),   QLatin1String("END"),     QLatin1String("CASE"),     QLatin1String("BY"),
        QLatin1String("IS"),     QLatin1String("IN"),      QLatin1String("LIKE"),     QLatin1String("BETWEEN"),
        QLatin1String("COLLATE"), QLatin1String("TOP"),    QLatin1String("DISTINCT"), QLatin1String("ALL"),
        QLatin1String("NULL"),   QLatin1String("ASC"),     QLatin1String("DESC"),     QLatin1String("CHECKPOINT"),
        QLatin1String("OPTION"), QLatin1String("FOR"),     QLatin1String("GO")};
    if (t.kind != Token::Kind::Name)
        return false;
    const qsizetype n = t.text.size();
    for (const QLatin1String &w : words)
        if (w.size() == n && t.text.compare(w, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool startsStatement(const Token &t)
{
    static const char *const words[] = {"SELECT", "INSERT", "UPDATE", "DELETE", "CREATE",   "ALTER",  "DROP",
                                        "USE",    "SET",    "EXEC",   "EXECUTE", "BEGIN",   "COMMIT", "ROLLBACK",
                                        "DECLARE", "IF",    "WHILE",  "RETURN", "PRINT",    "CHECKPOINT", "DBCC",
                                        "TRUNCATE", "GO", "SAVE"};
    for (const char *w : words)
        if (t.isKeyword(w))
            return true;
    return false;
}

struct QueryResult {
    QString sql;
    std::vector<ResultColumn> columns;
};

// One statement's columns to convert values for (INSERT ... SELECT).
using TargetColumns = std::vector<const ColumnDef *>;

class Translator {
public:
    Translator(const QString &text, Schema &schema) : m_tokens(tokenize(text)), m_text(text), m_schema(schema)
    {
        requireParameterLimit(countParameters(m_tokens));
    }
    // With `bindLiterals`, a text or number read as a value becomes a parameter
    // numbered after the batch's own "?"s (see BatchTranslator::boundLiterals).
    Translator(std::vector<Token> tokens, Schema &schema, bool bindLiterals)
        : m_tokens(std::move(tokens)), m_schema(schema), m_bindLiterals(bindLiterals)
    {
        const int parameters = countParameters(m_tokens);
        requireParameterLimit(parameters);
        if (m_bindLiterals)
            m_literalBase = parameters;
    }
    const std::vector<int> &boundLiterals() const { return m_boundTokens; }
    void setParameterTypes(std::vector<SqlType> types) { m_parameterTypes = std::move(types); }

    static int countParameters(const std::vector<Token> &tokens)
    {
        return int(std::count_if(tokens.begin(), tokens.end(),
                                 [](const Token &t) { return t.kind == Token::Kind::Parameter; }));
    }

    // The server takes at most 2,100 parameters in one request.
    static void requireParameterLimit(int parameters)
    {
        if (parameters > MaxParameters)
            throw errors::make(8003, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("The incoming request has too many parameters. The server supports a "
                                              "maximum of 2100 parameters. Reduce the number of parameters and resend "
                                              "the request."));
    }

    bool next(TranslatedStatement &out)
    {
        while (peek().isSymbol(";"))
            ++m_pos;
        if (peek().kind == Token::Kind::End)
            return false;
        m_usesTemporary = false;
        try {
            out = statement();
        } catch (const DbError &e) {
            if (m_text.isEmpty() || !errors::isGrammar(e))
                throw;
            throw located(e);
        }
        out.usesTemporary = m_usesTemporary;
        return true;
    }
    int parameterCount() const { return m_parameters; }
    int position() const { return peek().pos; }

    // See BatchTranslator::checkSyntaxOfRest: a translator of its own reads
    // the rest, so this one's place and numbering stay as they are.
    void checkSyntaxOfRest(const BatchTranslator::StatementStop &stopAt) const
    {
        Translator check(std::vector<Token>(m_tokens.begin() + std::ptrdiff_t(m_pos), m_tokens.end()), m_schema, false);
        check.m_syntaxOnly = true;
        check.m_text = m_text;
        check.setParameterTypes(m_parameterTypes);
        check.checkSyntax(stopAt);
    }
    bool atEnd() const
    {
        size_t k = m_pos;
        while (k < m_tokens.size() && m_tokens[k].isSymbol(";"))
            ++k;
        return k >= m_tokens.size() || m_tokens[k].kind == Token::Kind::End;
    }

private:
    // An error of grammar names the line of the batch it was met on, as the server's do.
    DbError located(const DbError &e) const
    {
        if (m_text.isEmpty())
            return e;
        const qsizetype at = std::min<qsizetype>(peek().pos, m_text.size());
        const int line = 1 + int(QStringView(m_text).left(at).count(u'\n'));
        std::vector<NativeError> errors = e.errors();
        for (NativeError &n : errors)
            n.line = line;
        return DbError(std::move(errors));
    }

    void checkSyntax(const BatchTranslator::StatementStop &stopAt)
    {
        while (true) {
            while (peek().isSymbol(";"))
                ++m_pos;
            if (peek().kind == Token::Kind::End || (stopAt && stopAt(m_tokens, m_pos)))
                return;
            try {
                statement();
            } catch (const DbError &e) {
                if (errors::isGrammar(e))
                    throw located(e);
                return; // where this statement ends is not known: the rest waits for its turn
            }
        }
    }

    // A table the catalogue holds; none while only the syntax is checked (an
    // earlier statement of the batch may make or drop any).
    const TableDef *catalogued(const QString &schemaAlias, const QString &name)
    {
        return m_syntaxOnly ? nullptr : m_schema.table(schemaAlias, name);
    }

    // The table a statement works on; while only the syntax is checked, a
    // stand-in with whatever columns the statement names, of no known type.
    const TableDef *namedTable(const QString &schemaAlias, const QString &name)
    {
        if (!m_syntaxOnly)
            return m_schema.table(schemaAlias, name);
        TableDef &standIn = m_standInTables.emplace_back();
        standIn.name = name;
        return &standIn;
    }

    const ColumnDef *namedColumn(const TableDef &def, const QString &name)
    {
        if (!m_syntaxOnly)
            return def.column(name);
        ColumnDef &standIn = m_standInColumns.emplace_back();
        standIn.name = name;
        return &standIn;
    }

    // One level of nesting for as long as it lives; error 191 past the bound,
    // before the recursion could exhaust the stack.
    class Nesting {
    public:
        Nesting(int &depth, int max) : m_depth(depth)
        {
            if (m_depth >= max)
                throw errors::nestedTooDeeply();
            ++m_depth;
        }
        ~Nesting() { --m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        int &m_depth;
    };

    // ---- tokens -------------------------------------------------------------------
    const Token &peek(int ahead = 0) const
    {
        const size_t k = std::min(m_tokens.size() - 1, m_pos + size_t(ahead));
        return m_tokens[k];
    }
    const Token &next() { return m_tokens[m_pos < m_tokens.size() - 1 ? m_pos++ : m_pos]; }
    bool acceptKeyword(const char *kw)
    {
        if (peek().isKeyword(kw)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    bool acceptSymbol(const char *s)
    {
        if (peek().isSymbol(s)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    [[noreturn]] void failNear(const Token &t) const
    {
        if (t.kind == Token::Kind::End)
            throw errors::syntax(QStringLiteral("Incorrect syntax near the end of the statement."));
        if (isReserved(t) && !t.isKeyword("GO"))
            throw errors::syntax(QStringLiteral("Incorrect syntax near the keyword '%1'.").arg(t.text), 156);
        throw errors::syntaxNear(t.text);
    }
    void expectKeyword(const char *kw)
    {
        if (!acceptKeyword(kw))
            failNear(peek());
    }
    void expectSymbol(const char *s)
    {
        if (!acceptSymbol(s))
            failNear(peek());
    }
    QString expectName()
    {
        const Token &t = peek();
        if (!t.isName())
            failNear(t);
        ++m_pos;
        return t.text;
    }

    // ---- statements ---------------------------------------------------------------
    TranslatedStatement statement()
    {
        const Token &t = peek();
        if (t.isKeyword("SELECT") || t.isSymbol("(")) {
            TranslatedStatement st;
            st.kind = TranslatedStatement::Kind::Query;
            QueryResult q = queryExpression(nullptr, nullptr);
            if (peek().isKeyword("INTO"))
                throw errors::notSupported(QStringLiteral("SELECT ... INTO"));
            st.sql << q.sql;
            st.columns = std::move(q.columns);
            return st;
        }
        if (t.isKeyword("INSERT") || t.isKeyword("UPDATE") || t.isKeyword("DELETE")) {
            if (t.isKeyword("INSERT"))
                return insertStatement();
            if (t.isKeyword("UPDATE"))
                return updateStatement();
            return deleteStatement();
        }
        if (t.isKeyword("CREATE"))
            return createStatement();
        if (t.isKeyword("ALTER"))
            return alterStatement();
        if (t.isKeyword("DROP"))
            return dropStatement();
        if (t.isKeyword("USE")) {
            ++m_pos;
            TranslatedStatement st;
            st.kind = TranslatedStatement::Kind::Use;
            st.database = expectName();
            return st;
        }
        if (t.isKeyword("SET"))
            return setStatement();
        if (t.isKeyword("CHECKPOINT")) {
            ++m_pos;
            TranslatedStatement st;
            st.kind = TranslatedStatement::Kind::Session;
            return st;
        }
        if (t.isKeyword("BEGIN") || t.isKeyword("COMMIT") || t.isKeyword("ROLLBACK") || t.isKeyword("SAVE"))
            return transactionStatement();
        if (t.isKeyword("EXEC") || t.isKeyword("EXECUTE")) {
            ++m_pos;
            return execStatement();
        }
        if (t.kind == Token::Kind::Name
            && (t.text.startsWith(QLatin1String("sp_"), Qt::CaseInsensitive)
                || t.text.startsWith(QLatin1String("xp_"), Qt::CaseInsensitive)))
            return execStatement();
        if (t.isKeyword("DBCC"))
            return dbccStatement();
        if (t.isKeyword("DECLARE") || t.isKeyword("IF") || t.isKeyword("WHILE") || t.isKeyword("RETURN")
            || t.isKeyword("PRINT") || t.isKeyword("RAISERROR") || t.isKeyword("THROW") || t.isKeyword("TRUNCATE") || t.isKeyword("GO")
            || t.isKeyword("MERGE") || t.isKeyword("GRANT"))
            throw errors::notSupported(t.text.toUpper() + QStringLiteral(" statements"));
        failNear(t);
    }

    TranslatedStatement transactionStatement()
    {
        TranslatedStatement st;
        const Token &t = next();
        if (t.isKeyword("BEGIN")) {
            if (!acceptKeyword("TRAN") && !acceptKeyword("TRANSACTION"))
                throw errors::notSupported(QStringLiteral("BEGIN ... END blocks"));
            st.kind = TranslatedStatement::Kind::Begin;
            st.transactionName = transactionName();
            if (peek().isKeyword("WITH"))
                throw errors::notSupported(QStringLiteral("BEGIN TRANSACTION ... WITH MARK"));
        } else if (t.isKeyword("SAVE")) {
            if (!acceptKeyword("TRAN") && !acceptKeyword("TRANSACTION"))
                failNear(peek());
            st.kind = TranslatedStatement::Kind::Save;
            st.transactionName = transactionName();
            if (st.transactionName.isEmpty())
                failNear(peek());
        } else {
            st.kind = t.isKeyword("COMMIT") ? TranslatedStatement::Kind::Commit : TranslatedStatement::Kind::Rollback;
            if (acceptKeyword("TRAN") || acceptKeyword("TRANSACTION"))
                st.transactionName = transactionName();
            else
                acceptKeyword("WORK");
        }
        return st;
    }

    // The name after BEGIN, SAVE, COMMIT or ROLLBACK TRAN, if one is written (a
    // keyword that begins the next statement is none).
    QString transactionName()
    {
        const Token &t = peek();
        if (t.kind == Token::Kind::Variable)
            throw errors::notSupported(QStringLiteral("transaction names held in variables"));
        if (t.kind == Token::Kind::QuotedName || (t.kind == Token::Kind::Name && !isReserved(t) && !startsStatement(t))) {
            ++m_pos;
            return t.text;
        }
        return QString();
    }

    TranslatedStatement setStatement()
    {
        ++m_pos;
        if (acceptKeyword("TRANSACTION"))
            return isolationStatement();
        static const char *const harmless[] = {"QUOTED_IDENTIFIER", "LANGUAGE", "NOCOUNT", "ANSI_NULLS",
                                               "ANSI_WARNINGS", "ANSI_PADDING", "ARITHABORT",
                                               "CONCAT_NULL_YIELDS_NULL", "XACT_ABORT", "DEADLOCK_PRIORITY",
                                               "LOCK_TIMEOUT", "TEXTSIZE"};
        const Token &opt = peek();
        bool ok = false;
        for (const char *h : harmless)
            ok = ok || opt.isKeyword(h);
        if (!ok)
            throw errors::notSupported(QStringLiteral("SET ") + opt.text);
        ++m_pos;
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Session;
        if (opt.isKeyword("XACT_ABORT") && (peek().isKeyword("ON") || peek().isKeyword("OFF")))
            st.xactAbort = peek().isKeyword("ON");
        if (opt.isKeyword("NOCOUNT") && (peek().isKeyword("ON") || peek().isKeyword("OFF")))
            st.noCount = peek().isKeyword("ON");
        // The option's value: ON, OFF, a name or a number.
        if (peek().kind == Token::Kind::Name || peek().kind == Token::Kind::Number || peek().kind == Token::Kind::String
            || peek().kind == Token::Kind::QuotedName)
            ++m_pos;
        return st;
    }

    // SET TRANSACTION ISOLATION LEVEL READ UNCOMMITTED | READ COMMITTED |
    // REPEATABLE READ | SERIALIZABLE | SNAPSHOT
    TranslatedStatement isolationStatement()
    {
        expectKeyword("ISOLATION");
        expectKeyword("LEVEL");
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Isolation;
        if (acceptKeyword("READ")) {
            if (acceptKeyword("UNCOMMITTED"))
                st.isolation = Isolation::ReadUncommitted;
            else if (acceptKeyword("COMMITTED"))
                st.isolation = Isolation::ReadCommitted;
            else
                failNear(peek());
        } else if (acceptKeyword("REPEATABLE")) {
            expectKeyword("READ");
            st.isolation = Isolation::RepeatableRead;
        } else if (acceptKeyword("SERIALIZABLE")) {
            st.isolation = Isolation::Serializable;
        } else if (acceptKeyword("SNAPSHOT")) {
            st.isolation = Isolation::Snapshot;
        } else {
            failNear(peek());
        }
        return st;
    }

    // DBCC SHRINKDATABASE (database [, target_percent]) of the current database.
    TranslatedStatement dbccStatement()
    {
        expectKeyword("DBCC");
        if (!acceptKeyword("SHRINKDATABASE"))
            throw errors::notSupported(QStringLiteral("DBCC ") + peek().text.toUpper());
        expectSymbol("(");
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Shrink;
        if (peek().kind == Token::Kind::String || peek().kind == Token::Kind::NString)
            st.database = next().text;
        else if (peek().kind == Token::Kind::Number && peek().text == QLatin1String("0"))
            next(); // 0: the current database
        else
            st.database = expectName();
        if (acceptSymbol(",")) {
            if (peek().kind != Token::Kind::Number)
                failNear(peek());
            next();
        }
        expectSymbol(")");
        if (acceptKeyword("WITH"))
            expectKeyword("NO_INFOMSGS");
        return st;
    }

    TranslatedStatement execStatement()
    {
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Exec;
        if (peek().kind == Token::Kind::Variable)
            throw errors::notSupported(QStringLiteral("EXEC with a return variable"));
        QStringList parts{expectName()};
        while (acceptSymbol("."))
            parts << (peek().isSymbol(".") ? QString() : expectName());
        st.procedure = parts.last();
        if (parts.size() == 3 && !parts.first().isEmpty())
            st.database = parts.first();
        bool first = true;
        while (peek().kind != Token::Kind::End && !peek().isSymbol(";") && !(startsStatement(peek()) && !first)) {
            if (!first)
                expectSymbol(",");
            first = false;
            if (peek().kind == Token::Kind::Variable) {
                ++m_pos; // @name = value: bound by position as the program binds them
                expectSymbol("=");
            }
            const Token &v = next();
            bool negative = false;
            const Token *value = &v;
            if (v.isSymbol("-")) {
                negative = true;
                value = &next();
            }
            if (value->isKeyword("NULL")) {
                st.procedureArgs << QString();
                st.procedureArgNull.push_back(true);
            } else if (value->kind == Token::Kind::String || value->kind == Token::Kind::NString
                       || value->kind == Token::Kind::Number || value->kind == Token::Kind::Name
                       || value->kind == Token::Kind::QuotedName) {
                st.procedureArgs << (negative ? QStringLiteral("-") : QString()) + value->text;
                st.procedureArgNull.push_back(false);
            } else if (value->kind == Token::Kind::Parameter) {
                throw errors::notSupported(QStringLiteral("parameters in an EXEC text"));
            } else {
                failNear(*value);
            }
            if (peek().isKeyword("OUTPUT") || peek().isKeyword("OUT"))
                throw errors::notSupported(QStringLiteral("OUTPUT arguments in an EXEC text"));
        }
        return st;
    }

    // ---- names of tables ------------------------------------------------------------
    struct TableName {
        QString written;     // as written, for messages: "Master..SysLogins"
        QString database;    // empty: the current one
        QString name;
        QString temporary;   // "#name" as written, without trailing blanks; name is then its table
    };

    TableName tableName()
    {
        TableName tn;
        QStringList parts;
        QString written;
        if (isReserved(peek()))
            failNear(peek()); // a keyword names a table only in brackets
        parts << expectName();
        written = parts.last();
        while (peek().isSymbol(".")) {
            ++m_pos;
            written += QLatin1Char('.');
            if (peek().isSymbol(".")) {
                parts << QString();
                continue;
            }
            parts << expectName();
            written += parts.last();
        }
        if (parts.size() > 3)
            throw errors::notSupported(QStringLiteral("four-part names (linked servers)"));
        tn.written = written;
        tn.name = parts.last();
        if (parts.size() == 3)
            tn.database = parts.first();
        if (parts.size() >= 2) {
            const QString owner = parts.at(parts.size() - 2);
            if (!owner.isEmpty() && owner.compare(QLatin1String("dbo"), Qt::CaseInsensitive) != 0 && !m_syntaxOnly)
                throw errors::invalidObject(written);
        }
        if (tn.name.startsWith(QLatin1Char('#'))) {
            // "[#mark ]": trailing blanks are no part of a name.
            QString trimmed = tn.name;
            while (trimmed.endsWith(QLatin1Char(' ')))
                trimmed.chop(1);
            if (!tn.database.isEmpty() && tn.database.compare(QLatin1String("tempdb"), Qt::CaseInsensitive) != 0)
                throw errors::invalidObject(written);
            tn.database.clear();
            tn.temporary = trimmed;
            tn.name = m_syntaxOnly ? trimmed : m_schema.temporaryName(trimmed); // the catalogue is not read then
            m_usesTemporary = true;
        }
        return tn;
    }

    // The schema alias of a database, attaching it when needed; 208 when it is not there.
    QString schemaFor(const TableName &tn)
    {
        if (!tn.temporary.isEmpty())
            return tn.temporary.startsWith(QLatin1String("##")) && !m_syntaxOnly ? m_schema.globalTemporarySchema()
                                                                                : QStringLiteral("temp");
        if (tn.database.isEmpty() || m_syntaxOnly)
            return QStringLiteral("main");
        const QString alias = m_schema.attach(tn.database);
        if (alias.isEmpty())
            throw errors::invalidObject(tn.written);
        return alias;
    }

    QString qualified(const QString &schemaAlias, const QString &name) const
    {
        return schemaAlias == QLatin1String("main") ? quoteName(name) : quoteName(schemaAlias) + QLatin1Char('.') + quoteName(name);
    }

    // Table hints after a table: WITH (NOLOCK) in every spelling, or the old
    // (NOLOCK). The lock hints (UPDLOCK, HOLDLOCK, ROWLOCK, XLOCK) ask for no
    // more than the engine gives every transaction: it begins with the one
    // write lock on the database and keeps it until it commits, so a read
    // under UPDLOCK and the write after it see no other writer in between.
    // Outside a transaction the server keeps such a lock for the statement
    // only, which a single statement here has as well.
    void tableHints()
    {
        const bool withForm = peek().isKeyword("WITH") && peek(1).isSymbol("(");
        const bool oldForm = peek().isSymbol("(") && (peek(1).isKeyword("NOLOCK") || peek(1).isKeyword("READUNCOMMITTED"));
        if (!withForm && !oldForm)
            return;
        if (withForm)
            ++m_pos;
        expectSymbol("(");
        static const char *const accepted[] = {"NOLOCK", "READUNCOMMITTED", "UPDLOCK", "HOLDLOCK", "ROWLOCK", "XLOCK"};
        do {
            const Token &h = next();
            if (std::none_of(std::begin(accepted), std::end(accepted), [&](const char *k) { return h.isKeyword(k); }))
                throw errors::notSupported(QStringLiteral("the table hint %1").arg(h.text.toUpper()));
        } while (acceptSymbol(","));
        expectSymbol(")");
    }

    // ---- queries ------------------------------------------------------------------------
    QueryResult queryExpression(Scope *outer, const TargetColumns *targets)
    {
        const MoneyItems asked = m_moneyItems;
        const MoneyItemsScope money(m_moneyItems, compoundAhead() ? MoneyItems::Units : m_moneyItems);
        const Nesting query(m_queryNesting, MaxSubqueryNesting);
        struct Arm {
            QString sql;
            QString top;
            std::vector<ResultColumn> columns;
            Scope scope;
        };
        std::vector<Arm> arms;
        QStringList ops;
        const std::vector<SqlType> *compoundTypes = nullptr;
        std::function<void()> parseArm = [&]() {
            Arm arm;
            m_armTypes = nullptr;
            if (acceptSymbol("(")) {
                QueryResult inner = queryExpression(outer, targets);
                expectSymbol(")");
                arm.sql = QStringLiteral("SELECT * FROM (%1)").arg(inner.sql);
                arm.columns = inner.columns;
            } else {
                m_armTypes = compoundTypes;
                selectCore(outer, targets, arm.sql, arm.top, arm.columns, arm.scope);
            }
            arms.push_back(std::move(arm));
        };
        const auto parseArms = [&]() {
            parseArm();
            while (peek().isKeyword("UNION") || peek().isKeyword("EXCEPT") || peek().isKeyword("INTERSECT")) {
                QString op = next().text.toUpper();
                if (acceptKeyword("ALL"))
                    op += QStringLiteral(" ALL");
                ops << op;
                parseArm();
            }
        };
        // A column of a compound is of the highest type of its arms: where that
        // is a decimal, the arms are read again giving it in that type's stored
        // form (a query whose reader takes the stored form: the statement's
        // own, a derived table's, a value's). The types found are kept by the
        // compound's place: read again (inside a compound read again) it is
        // read once, so nested compounds cost their depth, not twice per level.
        const size_t start = m_pos;
        const int stars = m_starItems;
        const bool typed = !targets && asked != MoneyItems::Units;
        const auto known = typed ? m_compoundTypes.find(start) : m_compoundTypes.end();
        std::vector<SqlType> types;
        if (known != m_compoundTypes.end() && !known->second.empty()) {
            types = known->second;
            compoundTypes = &types;
        }
        parseArms();
        if (typed && known == m_compoundTypes.end() && arms.size() > 1 && m_starItems == stars) {
            types = m_compoundTypes[start] = compoundExactTypes(arms);
            if (!types.empty()) {
                m_pos = start;
                arms.clear();
                ops.clear();
                compoundTypes = &types;
                parseArms();
            }
        }
        QString order;
        if (peek().isKeyword("ORDER")) {
            ++m_pos;
            expectKeyword("BY");
            Scope &first = arms.front().scope;
            first.selectItems = &arms.front().columns;
            const bool distinct = arms.size() == 1 && arms.front().sql.startsWith(QLatin1String("SELECT DISTINCT "));
            order = orderByList(first, arms.front().columns, arms.size() > 1, distinct ? &arms.front().sql : nullptr);
        }
        QueryResult result;
        result.columns = arms.front().columns;
        if (arms.size() == 1) {
            result.sql = arms.front().sql;
            if (!order.isEmpty())
                result.sql += QStringLiteral(" ORDER BY ") + order;
            if (!arms.front().top.isEmpty())
                result.sql += QStringLiteral(" LIMIT ") + arms.front().top;
            return result;
        }
        for (size_t i = 0; i < arms.size(); ++i) {
            QString armSql = arms[i].sql;
            if (!arms[i].top.isEmpty())
                armSql = QStringLiteral("SELECT * FROM (%1 LIMIT %2)").arg(armSql, arms[i].top);
            if (i > 0)
                result.sql += QLatin1Char(' ') + ops.at(int(i) - 1) + QLatin1Char(' ');
            result.sql += armSql;
        }
        if (!order.isEmpty())
            result.sql += QStringLiteral(" ORDER BY ") + order;
        typeCompoundMoney(arms, result.columns, types);
        typeCompoundNumbers(arms, result.columns, types);
        if (asked == MoneyItems::View)
            result.sql = moneyCompoundView(arms, result);
        return result;
    }

    // Per column of a compound whose arms give a decimal beside exact numbers
    // (or values of no known type), the decimal that holds every arm's; whose
    // arms give money beside integers, money (smallmoney when no arm is
    // money); whose arms give texts beside numbers, the highest of those
    // numbers' types (the texts made that type); name empty elsewhere. Empty
    // when no column is such.
    template <typename Arms>
    static std::vector<SqlType> compoundExactTypes(const Arms &arms)
    {
        const size_t n = arms.front().columns.size();
        for (const auto &arm : arms)
            if (arm.columns.size() != n)
                return {};
        std::vector<SqlType> out(n);
        bool any = false;
        for (size_t i = 0; i < n; ++i) {
            bool text = false;
            const SqlType *highest = highestNumberType(arms, i, &text);
            if (!highest)
                continue;
            if (highest->kind() == ValueKind::Numeric) {
                std::optional<decimal::Type> common;
                for (const auto &arm : arms)
                    if (const auto operand = decimal::operandType(arm.columns[i].type))
                        common = common ? decimal::commonType(*common, *operand) : *operand;
                out[i] = decimal::sqlType(*common);
            } else if (highest->kind() == ValueKind::Money) {
                out[i] = SqlType::fromName(highest->name);
            } else if (text) {
                out[i] = *highest;
            } else {
                continue;
            }
            any = true;
        }
        return any ? out : std::vector<SqlType>();
    }

    // The highest number type of a compound's column in the server's
    // precedence, NULLs and values of no known type aside; with `text`, texts
    // rank below every number (and set it), else they make it none. Null
    // when no arm gives a number or one gives another type.
    template <typename Arms>
    static const SqlType *highestNumberType(const Arms &arms, size_t i, bool *text)
    {
        const SqlType *highest = nullptr;
        for (const auto &arm : arms) {
            if (i >= arm.columns.size())
                return nullptr;
            const SqlType &t = arm.columns[i].type;
            if (t.name.isEmpty() || t.kind() == ValueKind::Null)
                continue;
            if (text && t.kind() == ValueKind::Text) {
                *text = true;
                continue;
            }
            const int rank = numberPrecedence(t);
            if (!rank)
                return nullptr;
            if (!highest || rank > numberPrecedence(*highest))
                highest = &t;
        }
        return highest;
    }

    // A compound's column is money when one arm gives money and the others
    // numbers of lower precedence or NULL; the arms give it in units.
    // (A column the arms give in its exact type, `exactTypes`, is left as it is.)
    template <typename Arms>
    static void typeCompoundMoney(const Arms &arms, std::vector<ResultColumn> &columns, const std::vector<SqlType> &exactTypes)
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i < exactTypes.size() && !exactTypes[i].name.isEmpty())
                continue;
            bool money = false;
            bool compatible = true;
            for (const auto &arm : arms) {
                if (i >= arm.columns.size())
                    return;
                const ValueKind k = arm.columns[i].type.kind();
                money = money || k == ValueKind::Money;
                compatible = compatible && (comparesAsMoney(k) || k == ValueKind::Null || k == ValueKind::Unknown);
            }
            if (!money || !compatible)
                continue;
            if (columns[i].type.kind() != ValueKind::Money) {
                columns[i].type = SqlType::fromName(QStringLiteral("money"));
                columns[i].baseTable.clear();
                columns[i].baseColumn.clear();
            }
            columns[i].moneyUnits = true;
        }
    }

    // A compound's column whose arms give numbers (or NULL) of which the
    // highest is a float, a real or an integer type is of that type: a float
    // outranks money and decimals, bigint int, int bit. (A decimal or money
    // column is typed above; the arms give a float's values as numbers.)
    template <typename Arms>
    static void typeCompoundNumbers(const Arms &arms, std::vector<ResultColumn> &columns, const std::vector<SqlType> &exactTypes)
    {
        for (size_t i = 0; i < columns.size(); ++i) {
            if (i < exactTypes.size() && !exactTypes[i].name.isEmpty())
                continue;
            const SqlType *highest = highestNumberType(arms, i, nullptr);
            if (!highest || highest->kind() == ValueKind::Money || highest->kind() == ValueKind::Numeric)
                continue;
            ResultColumn &c = columns[i];
            c.compoundNumber = true;
            if (c.type.name != highest->name) {
                c.type = *highest;
                c.baseTable.clear();
                c.baseColumn.clear();
            }
            if (highest->kind() == ValueKind::Float || highest->kind() == ValueKind::Real) {
                c.moneyUnits = false;
                c.decimalStored = false;
            }
        }
    }

    // A view over a compound keeps no flag of how its columns are written: its
    // money columns go out as ten-thousandths, typed by an empty first arm that
    // reads a money column of a table (SQLite types a view's column by its
    // first arm). A money column no table column types stays in units.
    template <typename Arms>
    static QString moneyCompoundView(const Arms &arms, QueryResult &compound)
    {
        QStringList typed, values;
        std::vector<bool> converted;
        bool scaled = false;
        for (size_t i = 0; i < compound.columns.size(); ++i) {
            ResultColumn &c = compound.columns[i];
            if (c.name.isEmpty() || c.star)
                return compound.sql;
            const QString ref = QStringLiteral("u.") + quoteName(c.name);
            const ResultColumn *base = nullptr;
            if (c.moneyUnits) {
                for (const auto &arm : arms)
                    if (!base && i < arm.columns.size() && !arm.columns[i].baseTable.isEmpty() && arm.columns[i].type.kind() == ValueKind::Money
                        && arm.columns[i].type.name == QLatin1String("money"))
                        base = &arm.columns[i];
            } else if (!arms.front().columns[i].baseTable.isEmpty()) {
                base = &arms.front().columns[i];
            }
            typed << (base ? QStringLiteral("(SELECT %1 FROM %2)").arg(quoteName(base->baseColumn), quoteName(base->baseTable))
                           : QStringLiteral("NULL"))
                         + QStringLiteral(" AS ") + quoteName(c.name);
            const bool toScaled = c.moneyUnits && base;
            scaled = scaled || toScaled;
            converted.push_back(toScaled);
            values << (toScaled ? QStringLiteral("tsql_to_money(%1)").arg(ref) : ref) + QStringLiteral(" AS ") + quoteName(c.name);
        }
        if (!scaled)
            return compound.sql;
        for (size_t i = 0; i < converted.size(); ++i)
            compound.columns[i].moneyUnits = compound.columns[i].moneyUnits && !converted[i];
        return QStringLiteral("SELECT %1 WHERE 0 UNION ALL SELECT %2 FROM (%3) AS u")
            .arg(typed.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")), compound.sql);
    }

    QString topValue()
    {
        const bool paren = acceptSymbol("(");
        const Token &v = next();
        QString value;
        if (v.kind == Token::Kind::Number && !v.text.contains(QLatin1Char('.')))
            value = v.text;
        else if (v.kind == Token::Kind::Parameter)
            value = parameter();
        else
            failNear(v);
        if (paren)
            expectSymbol(")");
        if (peek().isKeyword("PERCENT"))
            throw errors::notSupported(QStringLiteral("TOP ... PERCENT"));
        if (peek().isKeyword("WITH") && peek(1).isKeyword("TIES"))
            throw errors::notSupported(QStringLiteral("TOP ... WITH TIES"));
        return value;
    }

    // Skips to the end of a select list, to read FROM first (the list needs its names).
    size_t selectListEnd() const
    {
        int depth = 0;
        size_t k = m_pos;
        while (k < m_tokens.size()) {
            const Token &t = m_tokens[k];
            if (t.kind == Token::Kind::End)
                return k;
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")")) {
                if (depth == 0)
                    return k;
                --depth;
            } else if (depth == 0
                       && (t.isSymbol(";") || t.isKeyword("FROM") || t.isKeyword("WHERE") || t.isKeyword("GROUP")
                           || t.isKeyword("HAVING") || t.isKeyword("ORDER") || t.isKeyword("UNION")
                           || t.isKeyword("EXCEPT") || t.isKeyword("INTERSECT") || t.isKeyword("INTO")
                           || (startsStatement(t) && k > m_pos)))
                return k;
            ++k;
        }
        return k;
    }

    void selectCore(Scope *outer, const TargetColumns *targets, QString &sql, QString &top,
                    std::vector<ResultColumn> &columns, Scope &scope)
    {
        // A compound's arm: its items in the compound's decimal types (see queryExpression).
        const std::vector<SqlType> *armTypes = std::exchange(m_armTypes, nullptr);
        expectKeyword("SELECT");
        bool distinct = false;
        if (acceptKeyword("DISTINCT"))
            distinct = true;
        else
            acceptKeyword("ALL");
        if (acceptKeyword("TOP"))
            top = topValue();
        const size_t listStart = m_pos;
        const size_t listEnd = selectListEnd();
        scope.outer = outer;
        m_pos = listEnd;
        QString from, where, group, having;
        if (acceptKeyword("FROM"))
            from = fromClause(scope);
        if (acceptKeyword("WHERE"))
            where = expression(scope).sql;
        QStringList grouped;
        m_selects.push_back(&scope);
        if (peek().isKeyword("GROUP")) {
            ++m_pos;
            expectKeyword("BY");
            QStringList items;
            do {
                Expr e = expression(scope);
                grouped << e.sql;
                items << (!e.money.isEmpty() ? e.money : e.hasExact() ? e.exact : withCollation(e));
            } while (acceptSymbol(","));
            group = items.join(QStringLiteral(", "));
        }
        const size_t havingUses = m_columnUses.size();
        if (acceptKeyword("HAVING"))
            having = expression(scope).sql;
        const size_t afterClauses = m_pos;
        checkHavingGrouped(scope, grouped, having, havingUses);

        m_pos = listStart;
        QStringList items;
        size_t targetIndex = 0;
        std::vector<std::pair<size_t, QString>> itemUses; // first column use of each item, and the item's text
        do {
            const size_t uses = m_columnUses.size();
            m_lastItemSql.clear();
            selectItem(scope, distinct, targets, targetIndex, items, columns, armTypes);
            itemUses.emplace_back(uses, m_lastItemSql);
            scope.itemExpressions << m_lastItemSql;
        } while (acceptSymbol(","));
        m_selects.pop_back();
        if (m_pos != listEnd)
            failNear(peek());
        if (!group.isEmpty() || scope.hasAggregate) {
            // A column outside the aggregates must be one the rows are grouped by.
            for (size_t i = 0; i < itemUses.size(); ++i) {
                if (grouped.contains(itemUses[i].second))
                    continue;
                const size_t end = i + 1 < itemUses.size() ? itemUses[i + 1].first : m_columnUses.size();
                refuseUngroupedColumn(scope, grouped, itemUses[i].first, end, 8120, QStringLiteral("select list"));
            }
        }
        scope.grouping = !group.isEmpty() || scope.hasAggregate;
        scope.grouped = grouped;
        m_pos = afterClauses;
        if (targets && targetIndex != targets->size())
            throw errors::syntax(QStringLiteral("The select list for the INSERT statement contains %1 items than the "
                                                "insert list. The number of SELECT values must match the number of "
                                                "INSERT columns.")
                                     .arg(targetIndex < targets->size() ? QStringLiteral("fewer") : QStringLiteral("more")),
                                 targetIndex < targets->size() ? 120 : 121);

        sql = QStringLiteral("SELECT ") + (distinct ? QStringLiteral("DISTINCT ") : QString()) + items.join(QStringLiteral(", "));
        if (!from.isEmpty())
            sql += QStringLiteral(" FROM ") + from;
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        if (!group.isEmpty())
            sql += QStringLiteral(" GROUP BY ") + group;
        if (!having.isEmpty())
            sql += QStringLiteral(" HAVING ") + having;
    }

    // A column HAVING reads outside its aggregates must be one the rows are
    // grouped by (an expression grouped by as a whole is left to SQLite).
    void checkHavingGrouped(const Scope &scope, const QStringList &grouped, const QString &having, size_t firstUse) const
    {
        if (having.isEmpty()
            || std::any_of(grouped.begin(), grouped.end(),
                           [&having](const QString &g) { return g.contains(QLatin1Char('(')) && having.contains(g); }))
            return;
        refuseUngroupedColumn(scope, grouped, firstUse, m_columnUses.size(), 8121, QStringLiteral("HAVING clause"));
    }

    void selectItem(Scope &scope, bool distinct, const TargetColumns *targets, size_t &targetIndex, QStringList &items,
                    std::vector<ResultColumn> &columns, const std::vector<SqlType> *armTypes)
    {
        // *, table.*
        if (peek().isSymbol("*")) {
            ++m_pos;
            ++m_starItems;
            if (targets)
                throw errors::notSupported(QStringLiteral("INSERT ... SELECT *"));
            const size_t first = columns.size();
            expandStar(scope, QString(), columns);
            items << starItems(scope, QString(), columns, first, QStringLiteral("*"));
            m_lastItemSql = QStringLiteral("*");
            if (!scope.sources.empty())
                m_columnUses.push_back({&scope, QStringLiteral("*"), QStringLiteral("*"), 0});
            return;
        }
        if (peek().isName() && peek(1).isSymbol(".") && peek(2).isSymbol("*")) {
            const QString qualifier = peek().text;
            m_pos += 3;
            ++m_starItems;
            if (targets)
                throw errors::notSupported(QStringLiteral("INSERT ... SELECT *"));
            const Source *src = findSource(scope, qualifier);
            if (!src)
                throw errors::syntax(QStringLiteral("The column prefix '%1' does not match with a table name or alias "
                                                    "name used in the query.")
                                         .arg(qualifier),
                                     107);
            const size_t first = columns.size();
            expandStar(scope, qualifier, columns);
            items << starItems(scope, qualifier, columns, first, quoteName(src->lookup) + QStringLiteral(".*"));
            return;
        }
        QString alias;
        // The server's alias form: name = expression.
        if ((peek().isName() || peek().kind == Token::Kind::String) && peek(1).isSymbol("=")) {
            alias = peek().text;
            m_pos += 2;
        }
        Expr e = expression(scope);
        m_lastItemSql = e.sql;
        if (alias.isEmpty()) {
            if (acceptKeyword("AS")) {
                const Token &a = next();
                if (!a.isName() && a.kind != Token::Kind::String)
                    failNear(a);
                alias = a.text;
            } else if ((peek().isName() && !isReserved(peek())) || peek().kind == Token::Kind::String) {
                alias = next().text;
            }
        }
        QString sql = e.sql;
        bool storedLiteral = false;
        if (targets) {
            if (targetIndex < targets->size())
                sql = valueForColumn(e, *(*targets)[targetIndex]);
            ++targetIndex;
        } else if (distinct && !e.column && (e.kind == ValueKind::Text || e.kind == ValueKind::Unknown)) {
            sql = QStringLiteral("(%1) COLLATE tsql_ci").arg(sql);
        } else if (e.kind == ValueKind::Money) {
            sql = moneyItem(e);
        } else if (e.hasExact()) {
            sql = decimalItem(e);
        } else if (m_moneyItems != MoneyItems::Units && isDecimalLiteral(e)) {
            // Its digits to the reader in its type's stored form (no double
            // between: an integer beyond bigint, places past a Decimal's).
            sql = storedDecimalValue(e);
            storedLiteral = true;
        }
        const SqlType *armType = armTypes && columns.size() < armTypes->size() && !(*armTypes)[columns.size()].name.isEmpty()
                                     ? &(*armTypes)[columns.size()]
                                     : nullptr;
        const bool moneyArm = armType && armType->kind() == ValueKind::Money;
        const bool decimalArm = armType && armType->kind() == ValueKind::Numeric;
        if (armType && !targets) // the compound's exact type, every arm alike
            sql = moneyArm ? scaledMoney(e) : decimalArm ? storedAs(e, *armType) : numberOfText(e, sql, *armType);
        ResultColumn rc;
        rc.moneyUnits = e.kind == ValueKind::Money && m_moneyItems == MoneyItems::Units && !armType;
        rc.decimalStored = !targets && ((e.hasExact() && sql == e.exact) || decimalArm || storedLiteral);
        rc.compoundNumber = armType && !moneyArm && !decimalArm;
        rc.name = alias.isEmpty() ? e.defaultName : alias;
        rc.type = armType ? *armType : e.type.name.isEmpty() ? typeForKind(e.kind) : e.type;
        if (e.column) {
            rc.baseTable = e.baseTable;
            rc.baseColumn = e.column->name;
            rc.nullable = e.column->nullable;
            rc.identity = e.column->identity;
            rc.isKey = e.column->isKey;
        }
        columns.push_back(rc);
        // A column read as it is keeps its name; money made units is named.
        const bool bareColumn = e.column && sql == (!e.money.isEmpty() ? e.money : e.hasExact() ? e.exact : e.sql);
        if (!alias.isEmpty() || !bareColumn)
            sql += QStringLiteral(" AS ") + quoteName(rc.name);
        items << sql;
    }

    // A compound's arm item in the integer, float or real type of its column:
    // a text converted as the server converts it (245 when it is no number).
    static QString numberOfText(const Expr &e, const QString &sql, const SqlType &type)
    {
        if (e.kind != ValueKind::Text)
            return sql;
        ColumnDef c;
        c.type = type;
        return wrapForColumn(sql, c);
    }

    // A money select item as the query's readers take it (see MoneyItems).
    QString moneyItem(const Expr &e) const
    {
        if (m_moneyItems != MoneyItems::Units)
            return scaledMoney(e);
        return QStringLiteral("tsql_money_value(%1)").arg(scaledMoney(e));
    }

    // A kept numeric select item: as its column keeps it, or (in a compound's
    // arm, a value read as such) its value.
    QString decimalItem(const Expr &e) const
    {
        if (m_moneyItems != MoneyItems::Units)
            return e.exact;
        return e.sql;
    }

    // The way money select items are written while `items` holds.
    struct MoneyItemsScope {
        MoneyItemsScope(MoneyItems &field, MoneyItems items) : m_field(field), m_saved(field) { m_field = items; }
        ~MoneyItemsScope() { m_field = m_saved; }
        MoneyItemsScope(const MoneyItemsScope &) = delete;
        MoneyItemsScope &operator=(const MoneyItemsScope &) = delete;
        MoneyItems &m_field;
        MoneyItems m_saved;
    };

    // A UNION, EXCEPT or INTERSECT ahead in this query (or, harmlessly, a later one).
    bool compoundAhead() const
    {
        int depth = 0;
        for (size_t k = m_pos; k < m_tokens.size(); ++k) {
            const Token &t = m_tokens[k];
            if (t.isSymbol("("))
                ++depth;
            else if (t.isSymbol(")") && --depth < 0)
                return false;
            else if (depth == 0 && (t.isKeyword("UNION") || t.isKeyword("EXCEPT") || t.isKeyword("INTERSECT")))
                return true;
            else if (depth == 0 && k > m_pos && (t.isSymbol(";") || startsNextStatement(t, m_tokens[k - 1])))
                return false;
        }
        return false;
    }

    // A keyword at the outer level that begins the batch's next statement (a
    // SELECT after UNION or "(" goes on this one).
    static bool startsNextStatement(const Token &t, const Token &before)
    {
        if (t.isKeyword("SELECT"))
            return !before.isKeyword("UNION") && !before.isKeyword("ALL") && !before.isKeyword("EXCEPT")
                && !before.isKeyword("INTERSECT") && !before.isSymbol("(");
        return startsStatement(t);
    }

    // A star's items: as written, or, where money goes out in units (a
    // union's arm), each column named with its money made units.
    QString starItems(const Scope &scope, const QString &qualifier, std::vector<ResultColumn> &columns, size_t first,
                      const QString &written) const
    {
        if (m_moneyItems != MoneyItems::Units)
            return written;
        bool money = false;
        for (size_t i = first; i < columns.size(); ++i) {
            if (columns[i].star)
                return written;
            money = money || (columns[i].type.kind() == ValueKind::Money && !columns[i].moneyUnits) || columns[i].decimalStored;
        }
        if (!money)
            return written;
        QStringList items;
        size_t i = first;
        for (const Source &s : scope.sources) {
            if (!qualifier.isEmpty() && s.lookup.compare(qualifier, Qt::CaseInsensitive) != 0)
                continue;
            const size_t count = s.def ? s.def->columns.size() : s.derived.size();
            for (size_t k = 0; k < count && i < columns.size(); ++k, ++i) {
                ResultColumn &c = columns[i];
                const QString ref = quoteName(s.lookup) + QLatin1Char('.') + quoteName(c.name);
                if (c.type.kind() == ValueKind::Money && !c.moneyUnits) {
                    items << QStringLiteral("tsql_money_value(%1) AS %2").arg(ref, quoteName(c.name));
                    c.moneyUnits = true;
                } else if (c.decimalStored) {
                    items << QStringLiteral("tsql_decimal_value(%1, %2) AS %3").arg(ref, QString::number(c.type.scale), quoteName(c.name));
                    c.decimalStored = false;
                } else {
                    items << ref;
                }
            }
        }
        return items.join(QStringLiteral(", "));
    }

    void expandStar(Scope &scope, const QString &qualifier, std::vector<ResultColumn> &columns)
    {
        for (const Source &s : scope.sources) {
            if (!qualifier.isEmpty() && s.lookup.compare(qualifier, Qt::CaseInsensitive) != 0)
                continue;
            if (!s.def && s.derived.empty()) {
                ResultColumn rc;
                rc.star = true;
                columns.push_back(rc);
                continue;
            }
            if (s.def) {
                for (const ColumnDef &c : s.def->columns) {
                    ResultColumn rc;
                    rc.name = c.name;
                    rc.type = c.type;
                    rc.baseTable = s.def->isView ? QString() : s.def->name;
                    rc.baseColumn = s.def->isView ? QString() : c.name;
                    rc.nullable = c.nullable;
                    rc.identity = c.identity;
                    rc.isKey = c.isKey;
                    rc.decimalStored = keptAsCount(c.type);
                    columns.push_back(rc);
                }
            } else {
                columns.insert(columns.end(), s.derived.begin(), s.derived.end());
            }
        }
    }

    // The place of the first item that is the column `e`, -1 when none is.
    static int selectedPlace(const Expr &e, const std::vector<ResultColumn> &items)
    {
        for (size_t i = 0; i < items.size(); ++i) {
            const ResultColumn &rc = items[i];
            if (!rc.star && rc.baseColumn.compare(e.column->name, Qt::CaseInsensitive) == 0
                && !rc.baseTable.isEmpty() && rc.baseTable.compare(e.baseTable, Qt::CaseInsensitive) == 0)
                return int(i);
        }
        return -1;
    }

    // A column a SELECT DISTINCT sorts by must be one of its items.
    static bool isSelected(const Expr &e, const std::vector<ResultColumn> &items)
    {
        return std::any_of(items.begin(), items.end(), [&e](const ResultColumn &rc) {
            return rc.star
                || (rc.baseColumn.compare(e.column->name, Qt::CaseInsensitive) == 0
                    && (rc.baseTable.isEmpty() || e.baseTable.isEmpty()
                        || rc.baseTable.compare(e.baseTable, Qt::CaseInsensitive) == 0));
        });
    }

    // A derived table's column a SELECT DISTINCT sorts by: one of its items
    // names it (its text is the select's own, which names every column it reads).
    static bool derivedIsSelected(const Expr &e, const std::vector<ResultColumn> &items, const QString &selectSql)
    {
        return selectSql.contains(e.derivedName)
            || std::any_of(items.begin(), items.end(), [&e](const ResultColumn &rc) {
                   return rc.star || rc.name.compare(e.defaultName, Qt::CaseInsensitive) == 0;
               });
    }

    // distinctSql: the text of a SELECT DISTINCT being sorted, else null.
    QString orderByList(Scope &scope, const std::vector<ResultColumn> &items, bool compound,
                        const QString *distinctSql = nullptr)
    {
        QStringList out;
        do {
            QString term;
            const Token &t = peek();
            if (t.kind == Token::Kind::Number && !t.text.contains(QLatin1Char('.'))) {
                term = next().text; // by position
                // Where names are not known a position cannot be checked either.
                if (!m_syntaxOnly)
                    checkOrderPosition(term, items);
            } else if (t.isName() && !peek(1).isSymbol(".") && !peek(1).isSymbol("(") && !m_syntaxOnly
                       && aliasIndex(items, t.text) >= 0 && (compound || !resolvesAsColumn(scope, t.text))) {
                // A union's bare names are its result columns, whatever its tables hold.
                // (Where names are not known, the expression below reads either.)
                ++m_pos;
                const ResultColumn &rc = items[size_t(aliasIndex(items, t.text))];
                term = quoteName(rc.name);
                if (rc.type.kind() == ValueKind::Text && rc.baseColumn.isEmpty() && !compound)
                    term += QStringLiteral(" COLLATE tsql_ci");
            } else {
                const size_t uses = m_columnUses.size();
                Expr e = expression(scope);
                if (!compound)
                    checkOrderGrouped(scope, e.sql, uses);
                // Any other expression must be one of the items' own.
                if (distinctSql && ((e.column && !isSelected(e, items))
                                    || (!e.derivedName.isEmpty() && !derivedIsSelected(e, items, *distinctSql))
                                    || (!e.column && e.derivedName.isEmpty() && !scope.itemExpressions.contains(e.sql))))
                    throw errors::syntax(
                        QStringLiteral("ORDER BY items must appear in the select list if SELECT DISTINCT is specified."), 145);
                // A union's term is one of its items: a column by its place (the
                // item may give it in another form), else its text.
                const int place = compound && e.column ? selectedPlace(e, items) : -1;
                term = place >= 0 ? QString::number(place + 1)
                       : compound ? e.sql
                       : !e.money.isEmpty() ? e.money
                       : e.hasExact() ? e.exact
                                      : withCollation(e);
            }
            if (acceptKeyword("DESC"))
                term += QStringLiteral(" DESC");
            else
                acceptKeyword("ASC");
            out << term;
        } while (acceptSymbol(","));
        return out.join(QStringLiteral(", "));
    }

    // A grouped select is sorted by what it groups by, its items and aggregates.
    void checkOrderGrouped(const Scope &scope, const QString &term, size_t firstUse) const
    {
        if (!scope.grouping || scope.grouped.contains(term) || scope.itemExpressions.contains(term))
            return;
        refuseUngroupedColumn(scope, scope.grouped, firstUse, m_columnUses.size(), 8127, QStringLiteral("ORDER BY clause"));
    }

    // A column the uses [from, to) of `scope` read outside any aggregate and
    // the rows are not grouped by: refused with `number`, naming `where`.
    void refuseUngroupedColumn(const Scope &scope, const QStringList &grouped, size_t from, size_t to, long number,
                               const QString &where) const
    {
        for (size_t k = from; k < to; ++k) {
            const ColumnUse &u = m_columnUses[k];
            if (u.scope == &scope && u.aggregateDepth == 0 && !grouped.contains(u.sql))
                throw errors::make(number, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                   QStringLiteral("Column '%1' is invalid in the %2 because it is not contained in "
                                                  "either an aggregate function or the GROUP BY clause.")
                                       .arg(u.written, where));
        }
    }

    // Replicate of a text not of a max type stops at 8,000 bytes (4,000 Unicode characters).
    static QString replicateWithinItsType(const std::vector<Expr> &list)
    {
        const Expr &text = list[0];
        const bool known = !text.type.name.isEmpty() || text.stringLiteral;
        if (!known || text.type.size == -1 || (!text.type.name.isEmpty() && !text.type.isText()))
            return QStringLiteral("tsql_replicate(%1, %2)").arg(text.sql, list[1].sql);
        const bool unicode = text.type.name.isEmpty() ? text.nationalLiteral : text.type.isUnicode();
        return QStringLiteral("tsql_replicate(%1, %2, %3)").arg(text.sql, list[1].sql, unicode ? QStringLiteral("4000") : QStringLiteral("8000"));
    }

    // A sort by position names one of the items (a star of unknown columns counts them all).
    static void checkOrderPosition(const QString &position, const std::vector<ResultColumn> &items)
    {
        bool ok = false;
        const qint64 place = position.toLongLong(&ok);
        const bool unknownWidth = std::any_of(items.begin(), items.end(), [](const ResultColumn &rc) { return rc.star; });
        if (!ok || unknownWidth || (place >= 1 && place <= qint64(items.size())))
            return;
        throw errors::make(108, QStringLiteral("42000"), hresult::ErrorsInCommand,
                           QStringLiteral("The ORDER BY position number %1 is out of range of the number of items in "
                                          "the select list.")
                               .arg(position));
    }

    static int aliasIndex(const std::vector<ResultColumn> &items, const QString &name)
    {
        for (size_t i = 0; i < items.size(); ++i)
            if (!items[i].star && items[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    }

    // An expression compared or sorted as text gets the server's collation unless it is
    // a bare text column (which has it already) or a number.
    QString withCollation(const Expr &e) const
    {
        if (e.collation != Collation::None)
            return e.sql;
        if (e.column || isNumericKind(e.kind) || e.kind == ValueKind::DateTime || e.integerLiteral)
            return e.sql;
        return e.sql + QStringLiteral(" COLLATE tsql_ci");
    }

    // ---- FROM ---------------------------------------------------------------------------
    QString fromClause(Scope &scope)
    {
        QString sql = tableSource(scope);
        while (true) {
            if (acceptSymbol(",")) {
                sql += QStringLiteral(", ") + tableSource(scope);
                continue;
            }
            QString join;
            if (acceptKeyword("JOIN")) {
                join = QStringLiteral("JOIN");
            } else if (peek().isKeyword("INNER")) {
                m_pos += 1;
                expectKeyword("JOIN");
                join = QStringLiteral("JOIN");
            } else if (peek().isKeyword("LEFT") || peek().isKeyword("RIGHT") || peek().isKeyword("FULL")) {
                join = next().text.toUpper();
                acceptKeyword("OUTER");
                expectKeyword("JOIN");
                join += QStringLiteral(" OUTER JOIN");
            } else if (peek().isKeyword("CROSS")) {
                ++m_pos;
                if (peek().isKeyword("APPLY"))
                    throw errors::notSupported(QStringLiteral("CROSS APPLY"));
                expectKeyword("JOIN");
                sql += QStringLiteral(" CROSS JOIN ") + tableSource(scope);
                continue;
            } else if (peek().isKeyword("OUTER") && peek(1).isKeyword("APPLY")) {
                throw errors::notSupported(QStringLiteral("OUTER APPLY"));
            } else {
                break;
            }
            sql += QLatin1Char(' ') + join + QLatin1Char(' ') + tableSource(scope);
            expectKeyword("ON");
            sql += QStringLiteral(" ON ") + expression(scope).sql;
        }
        return sql;
    }

    // A derived table's list of column names: its columns renamed in order.
    QString derivedColumnNames(const QString &query, Source &src)
    {
        expectSymbol("(");
        QStringList names;
        do
            names << expectName();
        while (acceptSymbol(","));
        expectSymbol(")");
        if (names.size() != qsizetype(src.derived.size()))
            throw errors::syntax(QStringLiteral("'%1' has %2 columns than were specified in the column list.")
                                     .arg(src.lookup, names.size() > qsizetype(src.derived.size()) ? QStringLiteral("fewer")
                                                                                                   : QStringLiteral("more")),
                                 8158);
        QStringList items;
        for (qsizetype i = 0; i < names.size(); ++i) {
            ResultColumn &c = src.derived[size_t(i)];
            items << QStringLiteral("d.%1 AS %2").arg(quoteName(c.name), quoteName(names.at(i)));
            c.name = names.at(i);
        }
        return QStringLiteral("SELECT %1 FROM (%2) AS d").arg(items.join(QStringLiteral(", ")), query);
    }

    QString tableSource(Scope &scope)
    {
        Source src;
        QString sql;
        if (peek().isSymbol("(")) {
            ++m_pos;
            if (!peek().isKeyword("SELECT"))
                throw errors::notSupported(QStringLiteral("parenthesised joins"));
            // Its columns as tables keep them: the query reading it takes
            // each by what it is (see columnExpr).
            const MoneyItemsScope stored(m_moneyItems, MoneyItems::Scaled);
            QueryResult q = queryExpression(scope.outer, nullptr);
            expectSymbol(")");
            acceptKeyword("AS");
            src.lookup = expectName();
            src.derived = q.columns;
            for (const ResultColumn &c : q.columns)
                src.known = src.known && !c.star;
            if (peek().isSymbol("(") && src.known)
                q.sql = derivedColumnNames(q.sql, src);
            sql = QStringLiteral("(%1) AS %2").arg(q.sql, quoteName(src.lookup));
            scope.sources.push_back(std::move(src));
            return sql;
        }
        const TableName tn = tableName();
        if (peek().isSymbol("(") && !(peek(1).isKeyword("NOLOCK") || peek(1).isKeyword("READUNCOMMITTED")))
            throw errors::notSupported(QStringLiteral("table-valued functions (%1)").arg(tn.written));
        src.schemaAlias = schemaFor(tn);
        src.def = catalogued(src.schemaAlias, tn.name);
        if (!src.def && !m_syntaxOnly)
            throw errors::invalidObject(tn.written);
        src.table = src.def ? src.def->name : tn.name;
        src.lookup = src.table;
        src.known = src.def != nullptr;
        tableHints();
        if (acceptKeyword("AS"))
            src.lookup = expectName();
        else if (peek().isName() && !isReserved(peek()) && !peek().isKeyword("NOLOCK"))
            src.lookup = next().text;
        tableHints();
        sql = qualified(src.schemaAlias, src.table) + QStringLiteral(" AS ") + quoteName(src.lookup);
        scope.sources.push_back(std::move(src));
        return sql;
    }

    // The source a qualifier names, innermost scope first. A table given an
    // alias answers to its alias only: inside "from W x" the name W is the
    // outer query's W.
    const Source *findSource(Scope &scope, const QString &qualifier, Scope **found = nullptr) const
    {
        for (Scope *s = &scope; s; s = s->outer)
            for (const Source &src : s->sources)
                if (src.lookup.compare(qualifier, Qt::CaseInsensitive) == 0) {
                    if (found)
                        *found = s;
                    return &src;
                }
        return nullptr;
    }

    Expr usedColumn(Scope *where, Expr e, const QString &written)
    {
        m_columnUses.push_back({where, e.sql, written, m_aggregateDepth});
        return e;
    }

    bool resolvesAsColumn(Scope &scope, const QString &name) const
    {
        for (const Source &src : scope.sources) {
            if (src.def && src.def->column(name))
                return true;
            for (const ResultColumn &c : src.derived)
                if (c.name.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    }

    // A money column read: a table's holds ten-thousandths; a view's or a
    // derived table's may hold a value in units (a view written before).
    static void keptMoney(Expr &e, bool tableColumn)
    {
        e.money = tableColumn ? e.sql : QStringLiteral("tsql_money(%1)").arg(e.sql);
        e.sql = QStringLiteral("tsql_money_value(%1)").arg(tableColumn ? e.money : e.sql);
    }

    // Sum, Avg, Min and Max of a kept numeric, on its counts: Sum is a
    // numeric(38,s), Avg a numeric(38,max(s,6)), both kept as wide keys.
    static Expr decimalAggregate(const QString &fn, const QString &distinct, const Expr &arg)
    {
        if (fn == QLatin1String("min") || fn == QLatin1String("max"))
            return decimalOf(QStringLiteral("%1(%2%3)").arg(fn, distinct, arg.exact), arg.type);
        const bool sum = fn == QLatin1String("sum");
        const SqlType type = SqlType::fromName(QStringLiteral("numeric"), 38, sum ? arg.type.scale : std::max(arg.type.scale, 6));
        if (!distinct.isEmpty()) {
            // SQLite's DISTINCT takes one argument: the sum of the distinct stored
            // counts (a count at the argument's scale whatever it is), Avg that
            // sum over their number, cut at its scale as the server divides.
            const QString total = QStringLiteral("tsql_decimal_sum(DISTINCT %1)").arg(arg.exact);
            if (sum)
                return decimalOf(total, type);
            return decimalOf(QStringLiteral("tsql_dec_divide(%1, %2, count(DISTINCT %3), 0, 38, %4, 4)")
                                 .arg(total, QString::number(arg.type.scale), arg.exact, QString::number(type.scale)),
                             type);
        }
        return decimalOf(QStringLiteral("%1(%2%3, %4)")
                             .arg(sum ? QStringLiteral("tsql_decimal_sum") : QStringLiteral("tsql_decimal_avg"), distinct,
                                  arg.exact, QString::number(arg.type.scale)),
                         type);
    }

    // A numeric column read that its table keeps as a count or a key.
    static void keptDecimal(Expr &e)
    {
        const Expr kept = decimalOf(e.sql, e.type);
        e.exact = kept.exact;
        e.sql = kept.sql;
        e.exactValue = kept.exactValue;
    }

    Expr columnExpr(const Source &src, const QString &name, const QString &written)
    {
        Expr e;
        e.sql = quoteName(src.lookup) + QLatin1Char('.') + quoteName(name);
        e.defaultName = name;
        if (src.def) {
            const ColumnDef *c = src.def->column(name);
            if (!c)
                throw errors::invalidColumn(written);
            e.sql = quoteName(src.lookup) + QLatin1Char('.') + quoteName(c->name);
            e.defaultName = c->name;
            e.type = c->type;
            e.kind = c->type.kind();
            if (!src.def->isView) {
                e.column = c;
                e.baseTable = src.def->name;
            }
            if (e.kind == ValueKind::Money)
                keptMoney(e, !src.def->isView);
            if (keptAsCount(e.type))
                keptDecimal(e);
            return e;
        }
        for (const ResultColumn &rc : src.derived) {
            if (rc.name.compare(name, Qt::CaseInsensitive) == 0) {
                e.derivedName = e.sql;
                e.type = rc.type;
                e.kind = rc.type.kind();
                if (e.kind == ValueKind::Money && !rc.moneyUnits)
                    keptMoney(e, false);
                if (rc.decimalStored)
                    keptDecimal(e);
                return e;
            }
        }
        if (src.known)
            throw errors::invalidColumn(written);
        return e;
    }

    Expr columnReference(Scope *scope, const QStringList &parts, const QString &written)
    {
        const QString name = parts.last();
        if (!scope)
            throw errors::invalidColumn(written);
        if (parts.size() >= 2) {
            const QString qualifier = parts.at(parts.size() - 2);
            Scope *where = nullptr;
            const Source *src = findSource(*scope, qualifier, &where);
            if (!src)
                throw errors::syntax(QStringLiteral("The multi-part identifier \"%1\" could not be bound.").arg(written), 4104);
            return usedColumn(where, columnExpr(*src, name, written), written);
        }
        bool allKnown = true;
        for (Scope *s = scope; s; s = s->outer) {
            const Source *found = nullptr;
            for (const Source &src : s->sources) {
                bool has = false;
                if (src.def)
                    has = src.def->column(name) != nullptr;
                else {
                    for (const ResultColumn &rc : src.derived)
                        has = has || rc.name.compare(name, Qt::CaseInsensitive) == 0;
                    allKnown = allKnown && src.known;
                }
                if (has) {
                    if (found)
                        throw errors::ambiguousColumn(name);
                    found = &src;
                }
            }
            if (found)
                return usedColumn(s, columnExpr(*found, name, written), written);
        }
        // An ORDER BY may name a select item by its alias.
        for (Scope *s = scope; s; s = s->outer) {
            if (!s->selectItems)
                continue;
            const int i = aliasIndex(*s->selectItems, name);
            if (i >= 0) {
                Expr e;
                e.sql = quoteName((*s->selectItems)[size_t(i)].name);
                e.type = (*s->selectItems)[size_t(i)].type;
                e.kind = e.type.kind();
                if (e.kind == ValueKind::Money && !(*s->selectItems)[size_t(i)].moneyUnits)
                    keptMoney(e, false);
                if ((*s->selectItems)[size_t(i)].decimalStored)
                    keptDecimal(e);
                return e;
            }
        }
        if (allKnown)
            throw errors::invalidColumn(written);
        Expr e;
        e.sql = quoteName(name);
        e.defaultName = name;
        return e;
    }

    // The query of "left IN (SELECT ...)": its values as numbers, or, beside a
    // kept numeric, read again in their stored form and both sides put in one
    // exact form (left.sql then gives the left side's).
    QString inSubquery(Scope *scope, Expr &left)
    {
        const size_t start = m_pos;
        QueryResult q;
        {
            const MoneyItemsScope money(m_moneyItems, MoneyItems::Units);
            q = queryExpression(scope, nullptr);
        }
        if (!left.hasExact() || !comparesAsDecimal(left) || q.columns.size() != 1 || q.columns.front().star
            || !keptAsCount(q.columns.front().type))
            return q.sql;
        const size_t end = m_pos;
        m_pos = start;
        QueryResult stored;
        {
            const MoneyItemsScope money(m_moneyItems, MoneyItems::Scaled);
            stored = queryExpression(scope, nullptr);
        }
        if (m_pos != end || stored.columns.size() != 1 || !stored.columns.front().decimalStored)
            return q.sql;
        const Expr value = decimalOf(QStringLiteral("v"), stored.columns.front().type);
        const SqlType type = decimalComparisonType(left, value);
        left.sql = decimalKey(left, type);
        return QStringLiteral("WITH tsql_in(v) AS (%1) SELECT %2 FROM tsql_in").arg(stored.sql, decimalKey(value, type));
    }

    // ---- expressions ----------------------------------------------------------------------
    Expr expression(Scope &scope) { return orExpr(&scope); }
    Expr expressionNoScope() { return orExpr(nullptr); }

    static Expr boolean(const QString &sql)
    {
        Expr e;
        e.sql = sql;
        e.kind = ValueKind::Integer;
        return e;
    }

    // Every nested expression starts here: one level of nesting each.
    Expr orExpr(Scope *scope)
    {
        const Nesting level(m_nesting, MaxNesting);
        return chain("OR", &Translator::andExpr, scope);
    }

    Expr andExpr(Scope *scope) { return chain("AND", &Translator::notExpr, scope); }

    // Operands joined by OR (or AND) stay one flat group: nested groups would
    // make SQLite's parser as deep as the chain is long.
    Expr chain(const char *keyword, Expr (Translator::*operand)(Scope *), Scope *scope)
    {
        Expr first = (this->*operand)(scope);
        if (!peek().isKeyword(keyword))
            return first;
        QStringList terms{first.sql};
        while (acceptKeyword(keyword))
            terms << (this->*operand)(scope).sql;
        return boolean(QLatin1Char('(') + terms.join(QLatin1Char(' ') + QLatin1String(keyword) + QLatin1Char(' '))
                       + QLatin1Char(')'));
    }

    Expr notExpr(Scope *scope)
    {
        if (acceptKeyword("NOT")) {
            const Nesting level(m_nesting, MaxNesting);
            return boolean(QStringLiteral("(NOT %1)").arg(notExpr(scope).sql));
        }
        return predicate(scope);
    }

    Collation comparisonCollation(const Expr &l, const Expr &r) const
    {
        if (l.collation != Collation::None)
            return l.collation;
        if (r.collation != Collation::None)
            return r.collation;
        if (l.isBareTextColumn() || r.isBareTextColumn())
            return Collation::None;
        if ((isNumericKind(l.kind) || l.kind == ValueKind::DateTime) && (isNumericKind(r.kind) || r.kind == ValueKind::DateTime))
            return Collation::None;
        return Collation::CI;
    }

    // A text compared with a number is read as that number, as the server converts
    // it (and fails on a text that is no number, as the server does).
    static void numberOperands(Expr &l, Expr &r)
    {
        auto convert = [](Expr &text, const Expr &number) {
            switch (number.kind) {
            case ValueKind::Integer:
            case ValueKind::Bit:
                text.sql = QStringLiteral("tsql_to_int(%1,'%2'%3)")
                               .arg(text.sql, number.type.name == QLatin1String("bigint") ? QStringLiteral("bigint") : QStringLiteral("int"),
                                    isUnicodeText(text) ? QStringLiteral(",'nvarchar'") : QString());
                break;
            case ValueKind::Money:
                text = moneyOf(QStringLiteral("tsql_to_money(%1)").arg(text.sql));
                return;
            case ValueKind::Numeric:
                text.sql = QStringLiteral("tsql_to_numeric(%1,38,10)").arg(text.sql);
                break;
            case ValueKind::Float:
            case ValueKind::Real:
                text.sql = QStringLiteral("tsql_to_float(%1,53)").arg(text.sql);
                break;
            default:
                return;
            }
            text.kind = number.kind;
            text.column = nullptr;
            text.stringLiteral = false;
        };
        if (l.kind == ValueKind::Text && isNumericKind(r.kind))
            convert(l, r);
        else if (r.kind == ValueKind::Text && isNumericKind(l.kind))
            convert(r, l);
    }

    // A numeric compared with money is made money first, as the server converts
    // it: the comparison is then exact on ten-thousandths.
    static void moneyOperands(Expr &l, Expr &r)
    {
        auto convert = [](Expr &number) { number = moneyOf(scaledMoney(number)); };
        if (l.kind == ValueKind::Money && r.kind == ValueKind::Numeric)
            convert(r);
        else if (r.kind == ValueKind::Money && l.kind == ValueKind::Numeric)
            convert(l);
    }

    // Money met with a decimal of more than money's four places: the money is
    // the decimal (decimal outranks it), so the places beyond four count.
    static bool hasPlacesBeyondMoney(const Expr &l, const Expr &r)
    {
        const auto finer = [](const Expr &money, const Expr &number) {
            return money.kind == ValueKind::Money && number.kind == ValueKind::Numeric && decimalOperand(money)
                && decimalOperand(number) && decimalOperand(number)->scale > 4;
        };
        return finer(l, r) || finer(r, l);
    }

    // The SQL of l - r as decimals, exact at the larger scale (its sign compares them).
    static QString exactDifference(const Expr &l, const Expr &r)
    {
        const int scale = std::max(decimalOperand(l)->scale, decimalOperand(r)->scale);
        // As a number: its sign is exact (no nonzero difference reads as 0).
        return decimalOf(decimalCall("tsql_dec_subtract", l, r, decimal::Type{decimal::MaxPrecision, scale}),
                         decimal::sqlType(decimal::Type{decimal::MaxPrecision, scale}))
            .sql;
    }

    // Money with money (or with what is made money: a number of lower
    // precedence, a parameter): compared on ten-thousandths.
    static bool isMoneyComparison(const Expr &l, const Expr &r)
    {
        const auto asMoney = [](ValueKind k) { return comparesAsMoney(k) || k == ValueKind::Unknown; };
        return (l.kind == ValueKind::Money || r.kind == ValueKind::Money) && asMoney(l.kind) && asMoney(r.kind);
    }

    static void dateOperands(Expr &l, Expr &r)
    {
        // A text compared with a datetime is read as a datetime, as the server converts it.
        if (l.kind == ValueKind::DateTime && r.kind == ValueKind::Text)
            r.sql = QStringLiteral("tsql_to_datetime(%1,0)").arg(r.sql);
        else if (r.kind == ValueKind::DateTime && l.kind == ValueKind::Text)
            l.sql = QStringLiteral("tsql_to_datetime(%1,0)").arg(l.sql);
    }

    Expr predicate(Scope *scope)
    {
        Expr left = additive(scope);
        const Token &t = peek();
        static const char *const ops[] = {"=", "<>", "!=", "<=", ">=", "<", ">", "!<", "!>"};
        for (const char *op : ops) {
            if (t.isSymbol(op)) {
                ++m_pos;
                Expr right = additive(scope);
                dateOperands(left, right);
                numberOperands(left, right);
                QString sqlOp = QString::fromLatin1(op);
                if (sqlOp == QLatin1String("!="))
                    sqlOp = QStringLiteral("<>");
                else if (sqlOp == QLatin1String("!<"))
                    sqlOp = QStringLiteral(">=");
                else if (sqlOp == QLatin1String("!>"))
                    sqlOp = QStringLiteral("<=");
                if (hasPlacesBeyondMoney(left, right))
                    return boolean(QStringLiteral("(%1 %2 0)").arg(exactDifference(left, right), sqlOp));
                moneyOperands(left, right);
                const Collation c = comparisonCollation(left, right);
                QString sql = QStringLiteral("(%1 %2 %3").arg(left.sql, sqlOp, right.sql);
                if (isMoneyComparison(left, right))
                    sql = QStringLiteral("(%1 %2 %3").arg(scaledMoney(left), sqlOp, scaledMoney(right));
                else if (const auto exact = decimalComparison(left, right))
                    sql = QStringLiteral("(%1 %2 %3").arg(exact->first, sqlOp, exact->second);
                if (c != Collation::None)
                    sql += QStringLiteral(" COLLATE ") + collationName(c);
                return boolean(sql + QLatin1Char(')'));
            }
        }
        bool negated = false;
        if (t.isKeyword("NOT") && (peek(1).isKeyword("LIKE") || peek(1).isKeyword("IN") || peek(1).isKeyword("BETWEEN"))) {
            negated = true;
            ++m_pos;
        }
        const QString notText = negated ? QStringLiteral("NOT ") : QString();
        if (acceptKeyword("LIKE")) {
            // Like matches texts: a number or a date on either side is made text first.
            left = readAsText(left);
            const Expr pattern = readAsText(additive(scope));
            QString escape;
            if (acceptKeyword("ESCAPE"))
                escape = additive(scope).sql;
            const Collation c = left.collation != Collation::None ? left.collation : pattern.collation;
            QString fn = c == Collation::AI ? QStringLiteral("tsql_like_ai") : c == Collation::CS ? QStringLiteral("tsql_like_cs") : QStringLiteral("like");
            QString call = escape.isEmpty() ? QStringLiteral("%1(%2, %3)").arg(fn, pattern.sql, left.sql)
                                            : QStringLiteral("%1(%2, %3, %4)").arg(fn, pattern.sql, left.sql, escape);
            return boolean(QStringLiteral("(%1%2)").arg(notText, call));
        }
        if (acceptKeyword("IN")) {
            expectSymbol("(");
            QString inner;
            if (peek().isKeyword("SELECT")) {
                inner = inSubquery(scope, left);
            } else {
                std::vector<Expr> items;
                bool exact = left.kind == ValueKind::Money;
                bool decimal = left.hasExact() && comparesAsDecimal(left);
                do {
                    Expr item = additive(scope);
                    dateOperands(left, item);
                    moneyOperands(left, item);
                    exact = exact && isMoneyComparison(left, item);
                    decimal = decimal && comparesAsDecimal(item);
                    items.push_back(std::move(item));
                } while (acceptSymbol(","));
                QStringList texts;
                for (const Expr &item : items)
                    texts << (exact ? scaledMoney(item) : decimal ? decimalKey(item, left.type) : item.sql);
                inner = texts.join(QStringLiteral(", "));
                if (exact)
                    left.sql = scaledMoney(left);
                else if (decimal)
                    left.sql = left.exact;
            }
            expectSymbol(")");
            const QString lhs = left.isBareTextColumn() || isNumericKind(left.kind) ? left.sql : withCollation(left);
            return boolean(QStringLiteral("(%1 %2IN (%3))").arg(lhs, notText, inner));
        }
        if (acceptKeyword("BETWEEN")) {
            Expr low = additive(scope);
            expectKeyword("AND");
            Expr high = additive(scope);
            dateOperands(left, low);
            dateOperands(left, high);
            if ((hasPlacesBeyondMoney(left, low) || hasPlacesBeyondMoney(left, high)) && decimalOperand(left)
                && decimalOperand(low) && decimalOperand(high))
                return boolean(QStringLiteral("(%1(%2 >= 0 AND %3 <= 0))")
                                   .arg(notText, exactDifference(left, low), exactDifference(left, high)));
            moneyOperands(left, low);
            moneyOperands(left, high);
            if (isMoneyComparison(left, low) && isMoneyComparison(left, high))
                return boolean(QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                                   .arg(scaledMoney(left), notText, scaledMoney(low), scaledMoney(high)));
            if (left.hasExact() && comparesAsDecimal(left) && comparesAsDecimal(low) && comparesAsDecimal(high))
                return boolean(QStringLiteral("(%1 %2BETWEEN %3 AND %4)")
                                   .arg(left.exact, notText, decimalKey(low, left.type), decimalKey(high, left.type)));
            const QString lhs = left.isBareTextColumn() || isNumericKind(left.kind) ? left.sql : withCollation(left);
            return boolean(QStringLiteral("(%1 %2BETWEEN %3 AND %4)").arg(lhs, notText, low.sql, high.sql));
        }
        if (negated)
            failNear(peek());
        if (acceptKeyword("IS")) {
            const bool isNot = acceptKeyword("NOT");
            expectKeyword("NULL");
            return boolean(QStringLiteral("(%1 IS %2NULL)").arg(left.sql, isNot ? QStringLiteral("NOT ") : QString()));
        }
        return left;
    }

    // The text a chain step puts where its left side goes (see operatorChain).
    static const QString &leftSide()
    {
        static const QString text = QStringLiteral("\x01<left>\x01");
        return text;
    }

    // A run of operators of one precedence, read left to right. Each step
    // wraps the text so far; the wrappings are kept apart and joined once at
    // the end, so that a long run costs its length and not its square. Every
    // step writes its left side once, before its right side. A kept numeric's
    // run does the same with its stored form (its value is made of that form).
    template <class Operand, class Step>
    Expr operatorChain(bool (*isOperator)(const Token &), Operand operand, Step step)
    {
        Expr left = operand();
        if (!isOperator(peek()))
            return left;
        QString first;
        std::vector<QString> opens;
        QString closes; // a kept numeric's steps around first, while marked
        bool marked = false; // left.sql is leftSide(): its text is first and run
        bool markedExact = false; // left.exact is leftSide(), the same way
        Expr unmarked;            // left before its stored form was marked, until a step takes it
        bool taken = false;
        std::vector<std::shared_ptr<const DecimalStep>> steps; // taken, while each says what it did
        bool chained = true;
        std::vector<RunStep> run; // marked: the steps taken on it
        bool moneyMarked = false; // left.money is leftSide(): its text is moneyFirst and moneySteps
        QString moneyFirst;
        Expr moneyUnmarked; // left before its ten-thousandths were marked, until a step takes them
        std::vector<std::shared_ptr<const MoneyStep>> moneySteps;
        const auto joinedMoney = [&] {
            left = moneySteps.empty() ? std::move(moneyUnmarked) : moneyOf(moneyChainSql(moneyFirst, moneySteps));
            moneySteps.clear();
            moneyMarked = false;
        };
        const auto wrapped = [&] {
            QString sql;
            qsizetype size = first.size() + closes.size();
            for (const QString &o : opens)
                size += o.size();
            sql.reserve(size);
            for (auto it = opens.rbegin(); it != opens.rend(); ++it)
                sql += *it;
            sql += first;
            sql += closes;
            opens.clear();
            closes.clear();
            return sql;
        };
        const auto joined = [&] {
            if (markedExact) {
                QString stored = wrapped();
                if (chained && steps.size() > 1)
                    stored = decimalChainSql(first, unmarked.type.scale, steps);
                left = taken ? decimalOf(stored, left.type) : std::move(unmarked);
                markedExact = false;
                steps.clear();
                return;
            }
            left.sql = runSql(first, run);
            run.clear();
            marked = false;
        };
        while (isOperator(peek())) {
            const Token &t = next();
            Expr right = operand();
            if (markedExact || (left.kind == ValueKind::Numeric && left.hasExact() && !marked)) {
                if (!markedExact) {
                    first = left.exact;
                    unmarked = std::move(left);
                    left = decimalOf(leftSide(), unmarked.type);
                    markedExact = true;
                    taken = false;
                    chained = true;
                }
                Expr out = step(t, left, right);
                if (takesStoredFormOnce(out)) {
                    chained = chained && out.decimalStep;
                    steps.push_back(out.decimalStep);
                    const qsizetype at = out.exact.indexOf(leftSide());
                    opens.push_back(out.exact.left(at));
                    closes += QStringView(out.exact).mid(at + leftSide().size());
                    left = decimalOf(leftSide(), out.type);
                    taken = true;
                    continue;
                }
                joined();
                left = step(t, left, right);
                continue;
            }
            if (moneyMarked || (left.kind == ValueKind::Money && !left.money.isEmpty() && !marked)) {
                // A run of money steps on money's ten-thousandths, taken as
                // the decimal ones are.
                if (!moneyMarked) {
                    moneyFirst = left.money;
                    moneyUnmarked = left;
                    left.money = leftSide();
                    left.sql = moneyOf(leftSide()).sql;
                    moneyMarked = true;
                }
                Expr out = step(t, left, right);
                if (out.moneyStep && out.moneyStep->left == leftSide() && !out.moneyStep->right.contains(leftSide())) {
                    moneySteps.push_back(out.moneyStep);
                    left = moneyOf(leftSide());
                    continue;
                }
                joinedMoney();
                left = step(t, left, right);
                continue;
            }
            if (left.kind == ValueKind::Money || right.kind == ValueKind::Money || left.hasExact() || right.hasExact()
                || left.wideIntegerLiteral) {
                // Money keeps two texts (its units and its ten-thousandths), a
                // kept numeric beside another value its value and its stored
                // form, an integer beyond bigint its digits (given as their
                // text): a step on it takes the texts whole.
                if (marked)
                    joined();
                left = step(t, left, right);
                continue;
            }
            if (!marked) {
                first = left.sql;
                left.sql = leftSide();
                marked = true;
            }
            Expr out = step(t, left, right);
            if (out.hasExact() || !out.money.isEmpty()) {
                // A step that made two texts of plain operands (decimal
                // literals give a stored form): the left side's text put back in both.
                joined();
                const QString &text = left.sql;
                const bool exact = out.hasExact();
                out.sql.replace(leftSide(), text);
                out.exact.replace(leftSide(), text);
                out.money.replace(leftSide(), text);
                if (exact)
                    out.exactValue = out.sql;
                left = std::move(out);
                continue;
            }
            const qsizetype at = out.sql.indexOf(leftSide());
            Q_ASSERT(at >= 0);
            run.push_back(RunStep{out.integerStep, out.plainStep, std::move(out.sql), at});
            out.sql = leftSide();
            left = std::move(out);
        }
        if (moneyMarked)
            joinedMoney();
        if (marked || markedExact)
            joined();
        return left;
    }

    // A step of a run of plain operands: its own text, its left side at `at`.
    struct RunStep {
        std::shared_ptr<const IntegerStep> integer;
        std::shared_ptr<const PlainStep> plain;
        QString sql;
        qsizetype at = 0;
    };

    // The run's text on `first`: its integer steps in tsql_int_chain calls,
    // its tsql_add steps in tsql_add_chain calls, its SQLite operators of one
    // precedence in one pair of brackets; a step of none of them alone (and a
    // step alone as it wrote itself).
    static QString runSql(const QString &first, const std::vector<RunStep> &run)
    {
        enum class Kind { Integer, Add, Infix, Alone };
        const auto kindOf = [](const RunStep &s) {
            if (s.integer)
                return Kind::Integer;
            if (s.plain && !s.plain->infix && s.plain->op == QLatin1String("+"))
                return Kind::Add;
            if (s.plain && sqlitePrecedence(s.plain->op))
                return Kind::Infix; // or a tsql_div or tsql_mod call, beside SQLite's *
            return Kind::Alone;
        };
        // tsql_add's + beside SQLite's + and -: one run of one level.
        const auto additive = [&](const RunStep &s) {
            return kindOf(s) == Kind::Add || (kindOf(s) == Kind::Infix && sqlitePrecedence(s.plain->op) == 2);
        };
        const auto sameGroup = [&](const RunStep &a, const RunStep &b) {
            const Kind k = kindOf(a);
            if (additive(a) && additive(b))
                return true;
            return k != Kind::Alone && k == kindOf(b)
                && (k != Kind::Infix || sqlitePrecedence(a.plain->op) == sqlitePrecedence(b.plain->op));
        };
        ChainCalls calls;
        for (size_t i = 0; i < run.size();) {
            size_t end = i + 1;
            while (end < run.size() && sameGroup(run[i], run[end]))
                ++end;
            if (end - i == 1) {
                const RunStep &s = run[i];
                calls.wrap(s.sql.left(s.at), s.sql.mid(s.at + leftSide().size()));
            } else if (kindOf(run[i]) == Kind::Integer) {
                std::vector<const IntegerStep *> steps;
                for (size_t k = i; k < end; ++k)
                    steps.push_back(run[k].integer.get());
                addIntegerChain(calls, steps);
            } else {
                std::vector<const PlainStep *> steps;
                for (size_t k = i; k < end; ++k)
                    steps.push_back(run[k].plain.get());
                const bool adds = std::any_of(run.begin() + qsizetype(i), run.begin() + qsizetype(end),
                                              [&](const RunStep &s) { return kindOf(s) == Kind::Add; });
                const bool infixes = std::any_of(run.begin() + qsizetype(i), run.begin() + qsizetype(end),
                                                 [&](const RunStep &s) { return kindOf(s) == Kind::Infix; });
                if (adds && infixes)
                    addAdditiveChain(calls, steps);
                else if (adds)
                    addAddChain(calls, steps);
                else
                    addInfixRun(calls, steps);
            }
            i = end;
        }
        return calls.around(first);
    }

    // A step on a marked stored form that gave a kept numeric made of it
    // alone, written once (a decimal operator's): the run goes on marked.
    static bool takesStoredFormOnce(const Expr &out)
    {
        return out.hasExact() && out.money.isEmpty() && out.exact.count(leftSide()) == 1
            && out.sql == decimalOf(out.exact, out.type).sql;
    }

    static bool isAdditiveOperator(const Token &t)
    {
        return t.isSymbol("+") || t.isSymbol("-") || t.isSymbol("&") || t.isSymbol("|") || t.isSymbol("^");
    }

    static bool isMultiplicativeOperator(const Token &t)
    {
        return t.isSymbol("*") || t.isSymbol("/") || t.isSymbol("%");
    }

    static Expr additiveStep(const Token &t, const Expr &left, const Expr &right)
    {
        if (hasParameterType(left) || hasParameterType(right))
            return additiveStepOf(t, typedParameter(left, right), typedParameter(right, left));
        return additiveStepOf(t, left, right);
    }

    static Expr additiveStepOf(const Token &t, const Expr &left, const Expr &right)
    {
        if (left.kind == ValueKind::DateTime || right.kind == ValueKind::DateTime)
            throw errors::notSupported(QStringLiteral("date arithmetic with + and -"));
        if (t.isSymbol("^"))
            throw errors::notSupported(QStringLiteral("the ^ operator"));
        if (t.isSymbol("&") || t.isSymbol("|"))
            checkBitwiseOperands(t.text, left, right);
        const bool arithmetic = t.isSymbol("+") || t.isSymbol("-");
        if (arithmetic && isDecimalArithmetic(left, right))
            return decimalArithmetic(t.text, left, right);
        if (arithmetic && isMoneyArithmetic(left.kind, right.kind))
            return moneyArithmetic(t.text, left, right);
        if (arithmetic && integerWidth(left) && integerWidth(right))
            return integerArithmetic(t.text, left, right);
        Expr out;
        if (!t.isSymbol("+")) {
            out = infix(left, t.text, right);
            out.kind = t.isSymbol("-") ? arithmeticKind(left.kind, right.kind) : ValueKind::Integer;
        } else if (isNumericKind(left.kind) && isNumericKind(right.kind)) {
            out = infix(left, t.text, right);
            out.kind = arithmeticKind(left.kind, right.kind);
        } else if (left.kind == ValueKind::Text && right.kind == ValueKind::Text) {
            out = infix(left, QStringLiteral("||"), right);
            out.kind = ValueKind::Text;
        } else {
            out.sql = QStringLiteral("tsql_add(%1, %2)").arg(left.sql, right.sql);
            out.plainStep = std::make_shared<const PlainStep>(PlainStep{false, QStringLiteral("+"), right.sql});
            const auto textLike = [](ValueKind k) {
                return k == ValueKind::Text || k == ValueKind::Null || k == ValueKind::Unknown;
            };
            const bool anyText = left.kind == ValueKind::Text || right.kind == ValueKind::Text;
            out.kind = anyText && textLike(left.kind) && textLike(right.kind) ? ValueKind::Text : ValueKind::Unknown;
        }
        return out;
    }

    // & and | take integers and bits: a decimal, money, float or date beside them is refused.
    static void checkBitwiseOperands(const QString &op, const Expr &left, const Expr &right)
    {
        const auto refused = [](const Expr &e) {
            const ValueKind k = e.kind;
            return k == ValueKind::Numeric || k == ValueKind::Money || k == ValueKind::Float || k == ValueKind::Real
                || k == ValueKind::DateTime;
        };
        if (!refused(left) && !refused(right))
            return;
        const auto name = [](const Expr &e) {
            return !e.type.name.isEmpty() ? e.type.name : e.kind == ValueKind::Integer ? QStringLiteral("int") : sourceKindName(e);
        };
        if (name(left).isEmpty() || name(right).isEmpty())
            return;
        throw errors::make(402, QStringLiteral("42000"), hresult::ErrorsInCommand,
                           QStringLiteral("The data types %1 and %2 are incompatible in the '%3' operator.")
                               .arg(name(left), name(right), op));
    }

    static Expr multiplicativeStep(const Token &t, const Expr &left, const Expr &right)
    {
        if (hasParameterType(left) || hasParameterType(right))
            return multiplicativeStepOf(t, typedParameter(left, right), typedParameter(right, left));
        return multiplicativeStepOf(t, left, right);
    }

    static Expr multiplicativeStepOf(const Token &t, const Expr &left, const Expr &right)
    {
        if (isDecimalArithmetic(left, right))
            return decimalArithmetic(t.text, left, right);
        if (isMoneyArithmetic(left.kind, right.kind))
            return moneyArithmetic(t.text, left, right);
        if (integerWidth(left) && integerWidth(right))
            return integerArithmetic(t.text, left, right);
        Expr out;
        out.kind = arithmeticKind(left.kind, right.kind);
        if (t.isSymbol("/") || t.isSymbol("%")) {
            out.sql = QStringLiteral("%1(%2, %3)").arg(t.isSymbol("/") ? QLatin1String("tsql_div") : QLatin1String("tsql_mod"),
                                                       left.sql, right.sql);
            out.plainStep = std::make_shared<const PlainStep>(PlainStep{false, t.text, right.sql});
        } else {
            const ValueKind kind = out.kind;
            out = infix(left, t.text, right);
            out.kind = kind;
        }
        return out;
    }

    // left op right with SQLite's own operator.
    static Expr infix(const Expr &left, const QString &op, const Expr &right)
    {
        Expr out;
        out.sql = QLatin1Char('(') + left.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + right.sql + QLatin1Char(')');
        out.plainStep = std::make_shared<const PlainStep>(PlainStep{true, op, right.sql});
        return out;
    }

    Expr additive(Scope *scope)
    {
        return operatorChain(isAdditiveOperator, [&] { return multiplicative(scope); }, additiveStep);
    }

    Expr multiplicative(Scope *scope)
    {
        return operatorChain(isMultiplicativeOperator, [&] { return unary(scope); }, multiplicativeStep);
    }

    Expr unary(Scope *scope)
    {
        if (peek().isSymbol("-") || peek().isSymbol("+") || peek().isSymbol("~")) {
            const Nesting level(m_nesting, MaxNesting);
            const QString op = next().text;
            Expr e = unary(scope);
            if (op == QLatin1String("+"))
                return e;
            if (op == QLatin1String("-") && e.wideIntegerLiteral && e.sql == QLatin1String("9223372036854775808")) {
                // bigint's smallest value, written as a literal.
                e.sql = QStringLiteral("(-9223372036854775808)");
                e.kind = ValueKind::Integer;
                e.type = integerType(64);
                e.wideIntegerLiteral = false;
                e.integerLiteral = false;
                e.defaultName.clear();
                return e;
            }
            if (op == QLatin1String("-") && e.wideIntegerLiteral) {
                // Digits beyond bigint: negated as their text (SQLite would read a double).
                e.sql = QStringLiteral("tsql_negate_text(%1)").arg(exactValueSql(e));
                e.wideIntegerLiteral = false;
                e.longDecimalLiteral = true;
                e.defaultName.clear();
                return e;
            }
            if (op == QLatin1String("-") && isIntegerParameter(e))
                e = asParameterType(e); // -? of int's smallest value overflows int
            if (op == QLatin1String("-") && integerWidth(e) && !e.integerLiteral) {
                // A literal's negation always fits its type (2147483648 is already bigint).
                e.sql = QStringLiteral("tsql_int_negate(%1, %2)").arg(e.sql, QString::number(integerWidth(e)));
                e.type = integerType(integerWidth(e));
                e.column = nullptr;
                e.stringLiteral = false;
                e.defaultName.clear();
                return e;
            }
            if (op == QLatin1String("-") && e.hasExact()) {
                // Negated on its stored form, of its own type (always fits).
                const QString s = QString::number(e.type.scale);
                e = decimalOf(QStringLiteral("tsql_dec_subtract(0, %1, %2, %1, %3, %1, 8)")
                                  .arg(s, e.exact, QString::number(e.type.precision)),
                              e.type);
                return e;
            }
            if (op == QLatin1String("-") && e.longDecimalLiteral) {
                // Its digits kept: the text with the sign changed.
                e.sql = QStringLiteral("tsql_negate_text(%1)").arg(e.sql);
                e.defaultName.clear();
                return e;
            }
            if (op == QLatin1String("~") && e.kind == ValueKind::Bit) {
                // A bit's complement is a bit: 1 for 0, 0 for 1.
                e.sql = QStringLiteral("((%1) = 0)").arg(e.sql);
                e.column = nullptr;
                e.defaultName.clear();
                return e;
            }
            if (!e.money.isEmpty()) {
                // Money negated exactly (the smallest value has no opposite: 8115).
                if (op == QLatin1String("-"))
                    return moneyOf(QStringLiteral("tsql_money_subtract(0, %1)").arg(e.money));
                e.money.clear();
            }
            e.sql = QStringLiteral("(%1%2)").arg(op, e.sql);
            e.column = nullptr;
            e.stringLiteral = false;
            e.defaultName.clear();
            return e;
        }
        Expr e = primary(scope);
        if (acceptKeyword("COLLATE")) {
            const QString name = expectName();
            const QString upper = name.toUpper();
            if (upper.contains(QLatin1String("_CI_AI")))
                e.collation = Collation::AI;
            else if (upper.contains(QLatin1String("_CI_AS")) || upper == QLatin1String("DATABASE_DEFAULT"))
                e.collation = Collation::CI;
            else if (upper.contains(QLatin1String("_CS_")) || upper.endsWith(QLatin1String("_BIN")) || upper.endsWith(QLatin1String("_BIN2")))
                e.collation = Collation::CS;
            else
                throw errors::notSupported(QStringLiteral("the collation %1").arg(name));
            e.sql = QStringLiteral("(%1 COLLATE %2)").arg(e.sql, collationName(e.collation));
        }
        return e;
    }

    // "(SELECT ...)" as a value: its money and kept numerics given as their
    // columns keep them, read so (exact), anything else as it is.
    Expr scalarSubquery(Scope *scope)
    {
        const MoneyItemsScope money(m_moneyItems, MoneyItems::Scaled);
        QueryResult q = queryExpression(scope, nullptr);
        expectSymbol(")");
        const QString sql = QStringLiteral("(%1)").arg(q.sql);
        if (!q.columns.empty() && !q.columns.front().star) {
            const ResultColumn &c = q.columns.front();
            if (c.type.kind() == ValueKind::Money && !c.moneyUnits)
                return moneyOf(sql);
            if (c.decimalStored && c.type.kind() == ValueKind::Numeric)
                return decimalOf(sql, c.type);
        }
        Expr e;
        e.sql = sql;
        if (!q.columns.empty()) {
            e.type = q.columns.front().type;
            e.kind = e.type.kind(); // money here is given in units (a compound's arms of plain numbers)
        }
        return e;
    }

    Expr literal(const QString &sql, ValueKind kind)
    {
        Expr e;
        e.sql = sql;
        e.kind = kind;
        return e;
    }

    // The "?" token just read is the n-th of the batch whatever the order the
    // clauses are read in (a select list is read after its FROM and WHERE), and
    // the same one when it is read again.
    QString parameter()
    {
        if (m_parameterOrdinals.empty()) {
            m_parameterOrdinals.resize(m_tokens.size(), 0);
            int n = 0;
            for (size_t k = 0; k < m_tokens.size(); ++k)
                if (m_tokens[k].kind == Token::Kind::Parameter)
                    m_parameterOrdinals[k] = ++n;
        }
        const int ordinal = m_parameterOrdinals.at(m_pos - 1);
        m_parameters = std::max(m_parameters, ordinal);
        return QStringLiteral("?%1").arg(ordinal);
    }

    // The parameter that stands for the literal token just read (the same one
    // when a token is read again).
    QString boundLiteral()
    {
        const int token = int(m_pos) - 1;
        if (m_boundPlaces.empty())
            m_boundPlaces.resize(m_tokens.size(), -1);
        int &place = m_boundPlaces[size_t(token)];
        if (place < 0) {
            place = int(m_boundTokens.size());
            m_boundTokens.push_back(token);
        }
        return QStringLiteral("?%1").arg(m_literalBase + 1 + place);
    }

    Expr primary(Scope *scope)
    {
        const Token &t = peek();
        switch (t.kind) {
        case Token::Kind::Number:
            return numberLiteral(t);
        case Token::Kind::Money:
            return moneyLiteral(t);
        case Token::Kind::String:
        case Token::Kind::NString: {
            ++m_pos;
            Expr e = literal(m_bindLiterals ? boundLiteral() : sqlQuote(t.text), ValueKind::Text);
            e.stringLiteral = true;
            e.nationalLiteral = t.kind == Token::Kind::NString;
            return e;
        }
        case Token::Kind::Binary: {
            ++m_pos;
            QString hex = t.text;
            if (hex.size() % 2)
                hex.prepend(QLatin1Char('0'));
            return literal(QStringLiteral("X'%1'").arg(hex), ValueKind::Binary);
        }
        case Token::Kind::Parameter: {
            ++m_pos;
            Expr e = literal(parameter(), ValueKind::Unknown);
            const int ordinal = m_parameterOrdinals.at(m_pos - 1);
            if (size_t(ordinal) <= m_parameterTypes.size())
                e.parameterType = m_parameterTypes[size_t(ordinal) - 1];
            return e;
        }
        case Token::Kind::SysVariable:
            return systemVariable(t);
        case Token::Kind::Variable:
            throw errors::notSupported(QStringLiteral("variables (%1)").arg(t.text));
        case Token::Kind::Symbol:
            if (t.isSymbol("("))
                return parenthesised(scope);
            failNear(t);
        case Token::Kind::End:
            failNear(t);
        default:
            break;
        }
        return nameOrKeyword(scope, t);
    }

    Expr numberLiteral(const Token &t)
    {
        ++m_pos;
        Expr e = literal(t.text, ValueKind::Integer);
        if (t.text.contains(QLatin1Char('e')) || t.text.contains(QLatin1Char('E')))
            e.kind = ValueKind::Float;
        else if (t.text.contains(QLatin1Char('.'))) {
            e.kind = ValueKind::Numeric;
            e.numberLiteral = true;
        }
        else
            e.integerLiteral = true;
        if (e.integerLiteral) {
            // int when it fits, else bigint; beyond bigint a number (kept in the SQL).
            bool ok = false;
            const qint64 v = t.text.toLongLong(&ok);
            if (!ok) {
                e.integerLiteral = false;
                e.wideIntegerLiteral = true;
                e.kind = ValueKind::Numeric;
                e.type = SqlType::fromName(QStringLiteral("numeric"), std::min<int>(38, int(t.text.size())), 0);
                return e;
            }
            e.type = integerType(integer::fits(v, 32) ? 32 : 64);
        }
        if (e.kind == ValueKind::Numeric)
            e.type = decimal::sqlType(decimal::literalType(t.text));
        if (t.text.startsWith(QLatin1Char('.')))
            e.sql = QLatin1Char('0') + t.text;
        if (e.kind == ValueKind::Numeric && e.sql.endsWith(QLatin1Char('.')))
            e.sql += QLatin1Char('0');
        if (e.kind == ValueKind::Numeric && hasMoreDigitsThanADouble(t.text)) {
            e.sql = sqlQuote(e.sql);
            e.longDecimalLiteral = true;
        }
        if (m_bindLiterals)
            e.sql = boundLiteral();
        return e;
    }

    // Money of its digits, rounded at the fourth decimal as the server's.
    Expr moneyLiteral(const Token &t)
    {
        ++m_pos;
        // The lexer gives digits only: nothing but a value past money's range fails.
        const std::optional<qint64> scaled = t.text.isEmpty() ? std::optional<qint64>(0) : money::fromText(t.text);
        if (!scaled)
            throw errors::numericOverflow(QStringLiteral("expression to data type money"));
        return moneyOf(QString::number(*scaled));
    }

    Expr systemVariable(const Token &t)
    {
        ++m_pos;
        if (t.text.compare(QLatin1String("@@IDENTITY"), Qt::CaseInsensitive) == 0) {
            Expr e = literal(QStringLiteral("tsql_identity()"), ValueKind::Numeric);
            e.type = SqlType::fromName(QStringLiteral("numeric"), 38, 0);
            return e;
        }
        if (t.text.compare(QLatin1String("@@ROWCOUNT"), Qt::CaseInsensitive) == 0)
            return literal(QStringLiteral("tsql_rowcount()"), ValueKind::Integer);
        if (t.text.compare(QLatin1String("@@TRANCOUNT"), Qt::CaseInsensitive) == 0) {
            Expr e = literal(QStringLiteral("tsql_trancount()"), ValueKind::Integer);
            e.type = integerType(32);
            return e;
        }
        throw errors::notSupported(t.text.toUpper());
    }

    // "(" a scalar subquery or an expression ")".
    Expr parenthesised(Scope *scope)
    {
        ++m_pos;
        if (peek().isKeyword("SELECT"))
            return scalarSubquery(scope);
        Expr inner = orExpr(scope);
        expectSymbol(")");
        if (inner.wideIntegerLiteral) {
            // Its digits kept as their text once it is no bare literal.
            inner.sql = exactValueSql(inner);
            inner.longDecimalLiteral = true;
        }
        const bool exact = inner.hasExact();
        inner.sql = QStringLiteral("(%1)").arg(inner.sql);
        if (exact)
            inner.exactValue = inner.sql;
        inner.integerLiteral = false;
        inner.wideIntegerLiteral = false;
        return inner;
    }

    // Names: keywords, functions, columns.
    Expr nameOrKeyword(Scope *scope, const Token &t)
    {
        if (t.kind == Token::Kind::Name) {
            if (t.isKeyword("NULL")) {
                ++m_pos;
                Expr e = literal(QStringLiteral("NULL"), ValueKind::Null);
                e.nullLiteral = true;
                return e;
            }
            if (t.isKeyword("CASE"))
                return caseExpr(scope);
            if (t.isKeyword("EXISTS")) {
                ++m_pos;
                expectSymbol("(");
                QueryResult q = queryExpression(scope, nullptr);
                expectSymbol(")");
                return boolean(QStringLiteral("EXISTS (%1)").arg(q.sql));
            }
            if (t.isKeyword("CURRENT_TIMESTAMP")) {
                ++m_pos;
                Expr e = literal(QStringLiteral("tsql_getdate()"), ValueKind::DateTime);
                e.type = SqlType::fromName(QStringLiteral("datetime"));
                return e;
            }
            if (isReserved(t) && !peek(1).isSymbol("("))
                failNear(t);
        }
        const QString written0 = t.text;
        if (peek(1).isSymbol("(") && t.kind == Token::Kind::Name) {
            m_pos += 2;
            return functionCall(scope, written0);
        }
        QStringList parts{next().text};
        QString written = written0;
        while (peek().isSymbol(".")) {
            ++m_pos;
            written += QLatin1Char('.');
            if (peek().isSymbol(".")) {
                parts << QString();
                continue;
            }
            if (!peek().isName())
                failNear(peek());
            parts << next().text;
            written += parts.last();
            if (peek().isSymbol("("))
                throw errors::notSupported(QStringLiteral("user-defined functions (%1)").arg(written));
        }
        if (parts.size() > 2) {
            // db.dbo.table.column or dbo.table.column: the table part qualifies.
            QStringList trimmed{parts.at(parts.size() - 2), parts.last()};
            return columnReference(scope, trimmed, written);
        }
        return columnReference(scope, parts, written);
    }

    Expr caseExpr(Scope *scope)
    {
        expectKeyword("CASE");
        QString head = QStringLiteral("CASE");
        if (!peek().isKeyword("WHEN")) {
            Expr base = orExpr(scope);
            head += QLatin1Char(' ') + (base.isBareTextColumn() || isNumericKind(base.kind) ? base.sql : withCollation(base));
        }
        QStringList conditions;      // each WHEN's text
        std::vector<Expr> branches;  // each THEN's value, then the ELSE's
        while (acceptKeyword("WHEN")) {
            conditions << orExpr(scope).sql;
            expectKeyword("THEN");
            branches.push_back(orExpr(scope));
        }
        if (conditions.isEmpty())
            failNear(peek());
        if (acceptKeyword("ELSE"))
            branches.push_back(orExpr(scope));
        expectKeyword("END");
        const Expr out = convertTextChoices(branches);
        const auto whole = [&](const auto &valueOf) {
            QString sql = head;
            for (qsizetype i = 0; i < conditions.size(); ++i)
                sql += QStringLiteral(" WHEN %1 THEN %2").arg(conditions[i], valueOf(branches[size_t(i)]));
            if (branches.size() > size_t(conditions.size()))
                sql += QStringLiteral(" ELSE ") + valueOf(branches.back());
            return sql + QStringLiteral(" END");
        };
        if (anyExactChoice(branches, out))
            // Each branch in the stored form of the Case's type.
            return decimalOf(whole([&](const Expr &b) { return storedAs(b, out.type); }), out.type);
        Expr e = out;
        e.sql = whole([](const Expr &b) { return b.sql; });
        return e;
    }

    // The type of a choice among `values` (see caseType), its texts converted
    // to it when it is a number, as the server converts the one chosen.
    static Expr convertTextChoices(std::vector<Expr> &values)
    {
        const Expr type = caseType(values);
        if (isNumericKind(type.kind) || type.kind == ValueKind::DateTime)
            for (Expr &value : values)
                if (value.kind == ValueKind::Text)
                    value = conversion(type.type, value, QString());
        return type;
    }

    // A Case's type: the highest of its branches' types (a number or a date
    // outranks a text, which is then converted to it); else the first
    // branch's that is not Null.
    static Expr caseType(const std::vector<Expr> &branches)
    {
        Expr out;
        std::vector<Expr> values; // kind and type only
        for (const Expr &value : branches) {
            if (values.empty() || out.kind == ValueKind::Null) {
                out.kind = value.kind;
                out.type = value.type;
            }
            Expr t;
            t.kind = value.kind;
            t.type = value.type;
            values.push_back(t);
        }
        const auto isText = [](const Expr &v) { return v.kind == ValueKind::Text; };
        const auto isNumber = [](const Expr &v) { return isNumericKind(v.kind); };
        const bool mixed = std::any_of(values.begin(), values.end(), isText)
                        && std::any_of(values.begin(), values.end(), isNumber)
                        && std::all_of(values.begin(), values.end(), [&](const Expr &v) {
                               return isText(v) || isNumber(v) || v.kind == ValueKind::Null;
                           });
        const auto isDate = [](const Expr &v) { return v.kind == ValueKind::DateTime; };
        const bool dated = std::any_of(values.begin(), values.end(), isText)
                        && std::any_of(values.begin(), values.end(), isDate)
                        && std::all_of(values.begin(), values.end(), [&](const Expr &v) {
                               return isText(v) || isDate(v) || v.kind == ValueKind::Null;
                           });
        if (dated) {
            // A date outranks a text too; datetime outranks smalldatetime.
            const bool small = std::all_of(values.begin(), values.end(), [&](const Expr &v) {
                return !isDate(v) || v.type.name == QLatin1String("smalldatetime");
            });
            out = Expr();
            out.kind = ValueKind::DateTime;
            out.type = SqlType::fromName(small ? QStringLiteral("smalldatetime") : QStringLiteral("datetime"));
            return out;
        }
        if (mixed)
            values.erase(std::remove_if(values.begin(), values.end(), isText), values.end());
        highestNumericType(values, out);
        if (out.kind == ValueKind::Text)
            out.type = SqlType();
        if (mixed && std::all_of(values.begin(), values.end(), [](const Expr &v) {
                return v.kind == ValueKind::Bit || v.kind == ValueKind::Null;
            }))
            out.kind = ValueKind::Bit; // bits alone beside texts: a bit, not the int of arithmetic
        if (mixed && out.type.kind() != out.kind)
            out.type = typeForKind(out.kind);
        return out;
    }

    // A length left out is 1, but 30 in Cast and Convert (as the server has it).
    // DataLength counts the bytes of the value's type: fixed for numbers and
    // dates, two a character for Unicode text.
    static Expr dataLength(const Expr &arg, const QString &counted)
    {
        Expr e;
        e.kind = ValueKind::Integer;
        e.type = SqlType::fromName(QStringLiteral("int"));
        e.sql = counted;
        const SqlType &t = arg.type;
        static const std::pair<const char *, int> fixed[] = {
            {"bigint", 8}, {"int", 4}, {"smallint", 2}, {"tinyint", 1}, {"bit", 1}, {"money", 8},
            {"smallmoney", 4}, {"datetime", 8}, {"smalldatetime", 4}, {"float", 8}, {"real", 4}};
        int bytes = 0;
        for (const auto &[name, size] : fixed)
            if (t.name == QLatin1String(name))
                bytes = size;
        if (t.name == QLatin1String("numeric") && t.precision > 0)
            bytes = t.precision <= 9 ? 5 : t.precision <= 19 ? 9 : t.precision <= 28 ? 13 : 17;
        if (bytes > 0 && t.kind() == arg.kind)
            e.sql = QStringLiteral("(CASE WHEN (%1) IS NULL THEN NULL ELSE %2 END)").arg(arg.sql).arg(bytes);
        else if ((t.isText() && t.isUnicode()) || arg.nationalLiteral)
            e.sql = QStringLiteral("(%1 * 2)").arg(counted);
        return e;
    }

    SqlType typeSpec(bool inConversion = false)
    {
        const QString name = expectName();
        int a = -2, b = -2;
        if (acceptSymbol("(")) {
            if (acceptKeyword("MAX")) {
                a = -1;
            } else {
                const Token &n1 = next();
                if (n1.kind != Token::Kind::Number)
                    failNear(n1);
                a = n1.text.toInt();
                if (acceptSymbol(",")) {
                    const Token &n2 = next();
                    if (n2.kind != Token::Kind::Number)
                        failNear(n2);
                    b = n2.text.toInt();
                }
            }
            expectSymbol(")");
        }
        if (inConversion && a == -2) {
            const SqlType bare = SqlType::fromName(name);
            if ((bare.kind() == ValueKind::Text || bare.kind() == ValueKind::Binary) && bare.size != -1 &&
                bare.name != QLatin1String("uniqueidentifier"))
                a = 30;
        }
        SqlType type = SqlType::fromName(name, a, b);
        if (!type.isValid())
            throw errors::make(2715, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("Column, parameter, or variable #1: Cannot find data type %1.").arg(name));
        return type;
    }

    static QString sourceKindName(const Expr &e)
    {
        switch (e.kind) {
        case ValueKind::Money:
            return QStringLiteral("money");
        case ValueKind::Numeric:
            return QStringLiteral("numeric");
        case ValueKind::Float:
            return QStringLiteral("float");
        case ValueKind::Real:
            return QStringLiteral("real");
        case ValueKind::Integer:
            return QStringLiteral("int");
        case ValueKind::Bit:
            return QStringLiteral("bit");
        case ValueKind::DateTime:
            return QStringLiteral("datetime");
        case ValueKind::Text:
            return QStringLiteral("varchar");
        default:
            return QString();
        }
    }

    // CONVERT(type, value [, style]) and CAST(value AS type).
    static Expr conversion(const SqlType &type, const Expr &value, const QString &style)
    {
        Expr e;
        e.type = type;
        e.kind = type.kind();
        const QString st = style.isEmpty() ? QStringLiteral("0") : style;
        switch (type.kind()) {
        case ValueKind::Text: {
            const int size = type.size == -2 ? 30 : type.size;
            QString source = sourceKindName(value);
            if (value.kind == ValueKind::Numeric && value.type.kind() == ValueKind::Numeric && value.type.scale > 0)
                source += QLatin1Char(':') + QString::number(value.type.scale);
            QString given = value.sql;
            if (value.kind == ValueKind::Numeric && value.hasExact()) {
                // Its stored form: every digit of a numeric past a double's.
                source = QStringLiteral("kept:%1").arg(value.type.scale);
                given = value.exact;
            }
            e.sql = QStringLiteral("tsql_convert_text(%1, '%2', %3, %4, '%5')")
                        .arg(given, source, st, QString::number(size), type.name);
            break;
        }
        case ValueKind::DateTime:
            e.sql = type.name == QLatin1String("smalldatetime")
                        ? QStringLiteral("tsql_to_datetime(%1, %2, 1)").arg(value.sql, st)
                        : QStringLiteral("tsql_to_datetime(%1, %2)").arg(value.sql, st);
            break;
        default: {
            ColumnDef c;
            c.type = type;
            if (type.kind() == ValueKind::Text)
                c.type.size = -1;
            if (type.kind() == ValueKind::Money) {
                // smallmoney too: its ten-thousandths, as its columns keep them, within its range.
                e = type.name == QLatin1String("smallmoney")
                        ? moneyOf(QStringLiteral("tsql_small_money(%1)").arg(scaledMoney(value)))
                        : moneyOf(scaledMoney(value));
                e.type = type;
                break;
            }
            if (type.kind() == ValueKind::Numeric) {
                e = decimalOf(storedAs(value, type), type);
                break;
            }
            if (value.kind == ValueKind::DateTime && (type.kind() == ValueKind::Integer || type.kind() == ValueKind::Float
                                                      || type.kind() == ValueKind::Real)) {
                // Its days since 1900 with the time of day as their fraction;
                // an integer takes the nearest day.
                const QString days = QStringLiteral("tsql_datetime_days(%1)").arg(value.sql);
                e.sql = type.kind() == ValueKind::Integer
                            ? QStringLiteral("tsql_to_int(round(%1),'%2','datetime')").arg(days, type.name)
                            : wrapForColumn(days, c);
                break;
            }
            if (type.kind() == ValueKind::Integer && (value.hasExact() || isDecimalValue(value) || isDecimalLiteral(value))) {
                // Cut toward zero on every digit, then checked against the integer type.
                e.sql = QStringLiteral("tsql_to_int(tsql_decimal_int(%1, %2, '%3'),'%3','numeric')")
                            .arg(value.hasExact() ? value.exact : storedDecimalValue(value), QString::number(value.type.scale),
                                 type.name);
                break;
            }
            if (type.kind() == ValueKind::Integer && (value.kind == ValueKind::Money || value.kind == ValueKind::Numeric)) {
                // Beyond the type a decimal's overflow, not a float's. Money is
                // rounded (half away from zero), a decimal cut.
                e.sql = QStringLiteral("tsql_to_int(%1,'%2','%3')")
                            .arg(value.kind == ValueKind::Money ? QStringLiteral("round(%1)").arg(value.sql) : value.sql,
                                 type.name, value.kind == ValueKind::Money ? QStringLiteral("money") : QStringLiteral("numeric"));
                break;
            }
            // Money made an integer is rounded (half away from zero); floats and decimals are cut.
            const bool rounded = value.kind == ValueKind::Money && type.kind() == ValueKind::Integer;
            e.sql = wrapForColumn(rounded ? QStringLiteral("round(%1)").arg(value.sql) : value.sql, c, isUnicodeText(value));
            if (e.sql == value.sql || (rounded && e.sql == QStringLiteral("round(%1)").arg(value.sql)))
                throw errors::notSupported(QStringLiteral("CONVERT to %1").arg(type.name));
            break;
        }
        }
        return e;
    }

    // The part DatePart, DateDiff and DateAdd name first ("yy", "month", "dd"...), by its full name.
    QString datePartName()
    {
        static const char *const names[][4] = {
            {"year", "yy", "yyyy", nullptr}, {"quarter", "qq", "q", nullptr},   {"month", "mm", "m", nullptr},
            {"dayofyear", "dy", "y", nullptr}, {"day", "dd", "d", nullptr},   {"hour", "hh", nullptr, nullptr},
            {"minute", "mi", "n", nullptr},  {"second", "ss", "s", nullptr},   {"millisecond", "ms", nullptr, nullptr},
        };
        // Weeks and weekdays follow the login's language; the finer parts datetime does not hold.
        static const char *const lacking[] = {"week", "wk", "ww", "weekday", "dw", "w", "iso_week", "isowk", "isoww",
                                              "microsecond", "mcs", "nanosecond", "ns", "tzoffset", "tz"};
        const QString written = expectName();
        const QString name = written.toLower();
        for (const auto &part : names)
            for (const char *n : part)
                if (n && name == QLatin1String(n))
                    return QLatin1String(part[0]);
        for (const char *n : lacking)
            if (name == QLatin1String(n))
                throw errors::notSupported(QStringLiteral("the datepart %1").arg(written));
        throw errors::make(155, QStringLiteral("42000"), hresult::ErrorsInCommand,
                           QStringLiteral("'%1' is not a recognized datepart option.").arg(written));
    }

    // tsql_datepart(part, date), tsql_datediff(part, start, end) or
    // tsql_dateadd(part, number, date); a text or a number where a date is read
    // is made a datetime first. DateAdd gives its date's type, the others an int.
    Expr datePartCall(const QString &target, const QString &part, std::vector<Expr> list)
    {
        const bool adding = target == QLatin1String("tsql_dateadd");
        const SqlType datetime = SqlType::fromName(QStringLiteral("datetime"));
        for (size_t i = adding ? 1 : 0; i < list.size(); ++i)
            if (list[i].kind != ValueKind::DateTime)
                list[i] = conversion(datetime, list[i], QString());
        QStringList sql{QStringLiteral("'%1'").arg(part)};
        for (const Expr &a : list)
            sql << a.sql;
        Expr e;
        e.sql = QStringLiteral("%1(%2)").arg(target, sql.join(QStringLiteral(", ")));
        if (!adding) {
            e.kind = ValueKind::Integer;
            e.type = integerType(32);
            return e;
        }
        e.kind = ValueKind::DateTime;
        e.type = list[1].type.kind() == ValueKind::DateTime ? list[1].type : datetime;
        if (e.type.name == QLatin1String("smalldatetime"))
            e.sql = QStringLiteral("tsql_to_datetime(%1, 0, 1)").arg(e.sql);
        return e;
    }

    // The arguments of a function that reads text, a number or a date among
    // them made text first as Convert makes it (a decimal with its places,
    // money with two, a float with six digits), as the server converts it implicitly.
    std::vector<Expr> numbersReadAsText(const QString &fn, std::vector<Expr> list)
    {
        static const char *const readingText[] = {"len",   "left",      "right", "substring", "ltrim",    "rtrim",
                                                  "upper", "lower",     "replicate", "replace", "charindex", "reverse",
                                                  "stuff"};
        if (std::none_of(std::begin(readingText), std::end(readingText), [&](const char *f) { return fn == QLatin1String(f); }))
            return list;
        // Replace reads its three arguments as text, Charindex its first two, the others their first.
        const size_t texts = fn == QLatin1String("replace") ? 3 : fn == QLatin1String("charindex") ? 2 : 1;
        for (size_t i = 0; i < std::min(texts, list.size()); ++i)
            list[i] = readAsText(list[i]);
        return list;
    }

    // A decimal, money, a float or a date where text is read: the text Convert
    // makes of it (a date as "Feb  9 2024  1:05PM").
    Expr readAsText(const Expr &value)
    {
        const ValueKind k = value.kind;
        if (k == ValueKind::Numeric || k == ValueKind::Money || k == ValueKind::Float || k == ValueKind::Real
            || k == ValueKind::DateTime)
            return conversion(SqlType::fromName(QStringLiteral("varchar"), 8000), value, QString());
        return value;
    }

    // A choice (Coalesce, IsNull, Case) of decimal type among whose values a
    // kept numeric is: made on the values' stored forms, so that no digit is lost.
    static bool anyExactChoice(const std::vector<Expr> &values, const Expr &choice)
    {
        if (choice.kind != ValueKind::Numeric || choice.type.kind() != ValueKind::Numeric || choice.type.precision <= 0)
            return false;
        bool exact = false;
        for (const Expr &v : values) {
            if (v.kind != ValueKind::Null && !decimalOperand(v))
                return false;
            exact = exact || v.hasExact();
        }
        return exact;
    }

    // Round, Floor and Ceiling of a decimal or of money, exact: Round keeps the
    // argument's type (8115 when the rounded value does not fit it), Floor and
    // Ceiling give a decimal of the argument's precision and no places (money
    // stays money). nullopt for other arguments.
    static std::optional<Expr> exactRounding(const QString &fn, const std::vector<Expr> &list)
    {
        const Expr &arg = list.front();
        const bool decimal = arg.kind == ValueKind::Numeric && arg.type.kind() == ValueKind::Numeric && arg.type.precision > 0;
        if (fn == QLatin1String("round")) {
            const QString cut = list.size() > 2 ? QStringLiteral(", ") + list[2].sql : QString();
            // Round of money or smallmoney is money.
            if (arg.kind == ValueKind::Money)
                return moneyOf(QStringLiteral("tsql_money_round(%1, %2%3)").arg(scaledMoney(arg), list[1].sql, cut));
            if (!decimal)
                return std::nullopt;
            return decimalOf(QStringLiteral("tsql_decimal_round(%1, %2, %3, %4%5)")
                                 .arg(storedAs(arg, arg.type), QString::number(arg.type.precision),
                                      QString::number(arg.type.scale), list[1].sql, cut),
                             arg.type);
        }
        const QString up = fn == QLatin1String("ceiling") ? QStringLiteral("1") : QStringLiteral("0");
        if (arg.kind == ValueKind::Money) {
            // Of the argument's own type (smallmoney stays smallmoney).
            Expr out = moneyOf(QStringLiteral("tsql_money_floor(%1, %2)").arg(scaledMoney(arg), up));
            out.type = arg.type;
            return out;
        }
        if (!decimal)
            return std::nullopt;
        const SqlType type = SqlType::fromName(QStringLiteral("numeric"), arg.type.precision, 0);
        return decimalOf(QStringLiteral("tsql_decimal_floor(%1, %2, %3, %4)")
                             .arg(storedAs(arg, arg.type), QString::number(arg.type.precision),
                                  QString::number(arg.type.scale), up),
                         type);
    }

    // The SQL of a value in the form a numeric of `type` keeps, made so exactly
    // (rounded half away from zero at its scale, 8115 beyond its digits): a kept
    // numeric from its stored form, money from its ten-thousandths, anything
    // else from its value (an integer, a literal's digits, a text).
    static QString storedAs(const Expr &value, const SqlType &type)
    {
        const QString p = QString::number(type.precision), s = QString::number(type.scale);
        if (value.hasExact()) {
            if (value.type.precision == type.precision && value.type.scale == type.scale)
                return value.exact;
            return QStringLiteral("tsql_decimal_rescale(%1, %2, %3, %4)").arg(value.exact, QString::number(value.type.scale), p, s);
        }
        if (value.kind == ValueKind::Money)
            return QStringLiteral("tsql_decimal_rescale(%1, 4, %2, %3)").arg(scaledMoney(value), p, s);
        return QStringLiteral("tsql_decimal_store(%1, %2, %3)").arg(exactValueSql(value), p, s);
    }

    // IsNull's replacement takes the first argument's type: a longer text is
    // cut to its length (a number made a text as Cast makes it, a char padded
    // to it), a number made an integer is cut to it.
    static QString asTypeOfFirst(const Expr &first, const Expr &replacement)
    {
        if (first.type.kind() == ValueKind::Text && first.type.size > 0) {
            if (isNumericKind(replacement.kind) || first.type.isFixedLength())
                return conversion(first.type, replacement, QString()).sql;
            return QStringLiteral("substr(%1, 1, %2)").arg(replacement.sql, QString::number(first.type.size));
        }
        if (integerWidth(first) && !integerWidth(replacement) && isNumericKind(replacement.kind)) {
            ColumnDef c;
            c.type = integerType(integerWidth(first));
            return wrapForColumn(replacement.kind == ValueKind::Money ? QStringLiteral("round(%1)").arg(replacement.sql)
                                                                      : replacement.sql,
                                 c);
        }
        // An integer of another type: checked against the first's range (an
        // int or narrower always fits int and bigint).
        const bool typedFirst = first.kind == ValueKind::Integer && !first.type.name.isEmpty();
        const bool alwaysFits = integerWidth(replacement) == 32
                                && (first.type.name == QLatin1String("int") || first.type.name == QLatin1String("bigint"));
        if (typedFirst && integerWidth(replacement) && replacement.type.name != first.type.name && !alwaysFits) {
            ColumnDef c;
            c.type = first.type;
            return wrapForColumn(replacement.sql, c);
        }
        if (first.kind == ValueKind::Numeric && first.type.kind() == ValueKind::Numeric && isNumericKind(replacement.kind)) {
            // Rounded to the first's scale, 8115 beyond its precision.
            ColumnDef c;
            c.type = first.type;
            return wrapForColumn(replacement.sql, c);
        }
        return replacement.sql;
    }

    // Coalesce of numbers has the highest type of its arguments (an int and a
    // decimal give the decimal, its fraction kept).
    static void highestNumericType(const std::vector<Expr> &list, Expr &e)
    {
        ValueKind kind = ValueKind::Unknown;
        for (const Expr &a : list) {
            if (a.kind == ValueKind::Null)
                continue;
            if (!isNumericKind(a.kind))
                return;
            kind = kind == ValueKind::Unknown ? a.kind : arithmeticKind(kind, a.kind);
        }
        if (kind == ValueKind::Unknown)
            return;
        const Expr *pick = nullptr;
        for (const Expr &a : list)
            if (a.kind == kind && (!pick || a.type.scale > pick->type.scale || integerWidth(a) > integerWidth(*pick)))
                pick = &a;
        e.kind = kind;
        e.type = pick ? pick->type : typeForKind(kind);
        if (kind == ValueKind::Numeric)
            if (const auto common = commonDecimal(list))
                e.type = decimal::sqlType(*common);
    }

    // The decimal that holds every argument of a choice (Null ones aside);
    // nullopt when one is of no known exact type.
    static std::optional<decimal::Type> commonDecimal(const std::vector<Expr> &list)
    {
        std::optional<decimal::Type> common;
        for (const Expr &a : list) {
            if (a.kind == ValueKind::Null)
                continue;
            const auto t = decimalOperand(a);
            if (!t)
                return std::nullopt;
            common = common ? decimal::commonType(*common, *t) : *t;
        }
        return common;
    }

    // Abs: of int for int, smallint and tinyint, bigint for bigint,
    // decimal(38,s) for decimal(p,s), money for money and smallmoney, float
    // for float, real and bit; a "?" bound as an integer of its type.
    static Expr absoluteValue(Expr arg)
    {
        if (isIntegerParameter(arg))
            arg = asParameterType(arg);
        const SqlType wide = SqlType::fromName(QStringLiteral("numeric"), 38, arg.type.scale);
        if (arg.hasExact()) {
            const Expr absolute = decimalOf(QStringLiteral("tsql_decimal_abs(%1, %2, %3)")
                                                .arg(arg.exact, QString::number(arg.type.precision),
                                                     QString::number(arg.type.scale)),
                                            arg.type);
            return decimalOf(storedAs(absolute, wide), wide);
        }
        Expr e;
        if (const int width = integerWidth(arg); width && arg.kind != ValueKind::Bit) {
            e.sql = QStringLiteral("tsql_int_abs(%1, %2)").arg(arg.sql, QString::number(width));
            e.kind = ValueKind::Integer;
            e.type = integerType(width);
            return e;
        }
        e.sql = QStringLiteral("abs(%1)").arg(arg.sql);
        e.kind = arg.kind;
        e.type = arg.type;
        if (arg.kind == ValueKind::Bit || arg.kind == ValueKind::Real) {
            e.kind = ValueKind::Float;
            e.type = SqlType::fromName(QStringLiteral("float"));
        } else if (arg.kind == ValueKind::Numeric && arg.type.kind() == ValueKind::Numeric && arg.type.precision > 0) {
            e.type = wide;
        } else if (arg.kind == ValueKind::Money) {
            e.type = SqlType::fromName(QStringLiteral("money"));
        }
        return e;
    }

    // Sum and Avg take numbers: a text, date, binary or bit value is refused as the server refuses it.
    static void checkSummable(const Expr &arg, const QString &fn)
    {
        if (arg.kind != ValueKind::Text && arg.kind != ValueKind::DateTime && arg.kind != ValueKind::Binary
            && arg.kind != ValueKind::Bit)
            return;
        const QString type = !arg.type.name.isEmpty() ? arg.type.name
                             : !arg.stringLiteral     ? QString()
                             : arg.nationalLiteral    ? QStringLiteral("nvarchar")
                                                      : QStringLiteral("varchar");
        if (hasParameterType(arg) || type.isEmpty())
            return;
        throw errors::make(8117, QStringLiteral("42000"), hresult::ErrorsInCommand,
                           QStringLiteral("Operand data type %1 is invalid for %2 operator.").arg(type, fn));
    }

    Expr functionCall(Scope *scope, const QString &name)
    {
        const QString fn = name.toLower();
        if (fn == QLatin1String("count") || fn == QLatin1String("sum") || fn == QLatin1String("avg")
            || fn == QLatin1String("min") || fn == QLatin1String("max"))
            return aggregateCall(scope, fn);
        if (fn == QLatin1String("isnull") || fn == QLatin1String("coalesce") || fn == QLatin1String("nullif"))
            return nullChoiceCall(scope, name, fn);
        if (fn == QLatin1String("year") || fn == QLatin1String("month") || fn == QLatin1String("day"))
            return datePartCall(QStringLiteral("tsql_datepart"), fn, functionArguments(scope, name, 1, 1));
        if (fn == QLatin1String("datepart") || fn == QLatin1String("datediff") || fn == QLatin1String("dateadd")) {
            const QString part = datePartName();
            expectSymbol(",");
            const int given = fn == QLatin1String("datepart") ? 1 : 2;
            return datePartCall(QStringLiteral("tsql_") + fn, part, functionArguments(scope, name, given, given));
        }
        if (fn == QLatin1String("convert")) {
            const SqlType type = typeSpec(true);
            expectSymbol(",");
            Expr value = orExpr(scope);
            QString style;
            if (acceptSymbol(","))
                style = orExpr(scope).sql;
            expectSymbol(")");
            return conversion(type, value, style);
        }
        if (fn == QLatin1String("cast")) {
            Expr value = orExpr(scope);
            expectKeyword("AS");
            const SqlType type = typeSpec(true);
            expectSymbol(")");
            return conversion(type, value, QString());
        }
        if (fn == QLatin1String("abs"))
            return absoluteValue(functionArguments(scope, name, 1, 1).front());
        return simpleFunctionCall(scope, name, fn);
    }

    // A call's arguments up to its ")": from `min` to `max` of them.
    std::vector<Expr> functionArguments(Scope *scope, const QString &name, int min, int max)
    {
        std::vector<Expr> list;
        if (!peek().isSymbol(")")) {
            do {
                list.push_back(orExpr(scope));
            } while (acceptSymbol(","));
        }
        expectSymbol(")");
        if (int(list.size()) < min || int(list.size()) > max)
            throw errors::make(174, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("The %1 function requires %2 argument(s).").arg(name).arg(min));
        return list;
    }

    static QString callSql(const QString &f, const std::vector<Expr> &list)
    {
        QStringList parts;
        for (const Expr &e : list)
            parts << e.sql;
        return QStringLiteral("%1(%2)").arg(f, parts.join(QStringLiteral(", ")));
    }

    // Count, Sum, Avg, Min and Max, read after their "(".
    Expr aggregateCall(Scope *scope, const QString &fn)
    {
        QString distinct;
        if (acceptKeyword("DISTINCT"))
            distinct = QStringLiteral("DISTINCT ");
        else
            acceptKeyword("ALL");
        if (!m_selects.empty())
            m_selects.back()->hasAggregate = true;
        if (fn == QLatin1String("count") && acceptSymbol("*")) {
            expectSymbol(")");
            Expr e;
            e.sql = QStringLiteral("count(*)");
            e.kind = ValueKind::Integer;
            e.type = integerType(32);
            return e;
        }
        ++m_aggregateDepth;
        Expr arg = typedParameter(orExpr(scope), Expr());
        --m_aggregateDepth;
        if ((fn == QLatin1String("sum") || fn == QLatin1String("avg")) && isIntegerParameter(arg))
            arg = asParameterType(arg); // int summed as int, bigint as bigint
        expectSymbol(")");
        if (fn == QLatin1String("sum") || fn == QLatin1String("avg"))
            checkSummable(arg, fn);
        else if (fn != QLatin1String("count") && arg.kind == ValueKind::Bit)
            checkSummable(arg, fn); // Min and Max of a bit too
        if ((fn == QLatin1String("sum") || fn == QLatin1String("avg")) && isDecimalValue(arg))
            arg = decimalOf(storedDecimalValue(arg), arg.type); // summed on its exact digits
        QString argSql = arg.sql;
        if (fn == QLatin1String("count") && arg.hasExact())
            argSql = arg.exact; // distinct values told apart by every digit
        if (!distinct.isEmpty() || fn == QLatin1String("min") || fn == QLatin1String("max"))
            if (!arg.column && (arg.kind == ValueKind::Text || arg.kind == ValueKind::Unknown))
                argSql = withCollation(arg);
        return aggregateOf(fn, distinct, arg, argSql);
    }

    // The aggregate's SQL and its type, of its argument read (`argSql` as it goes in).
    Expr aggregateOf(const QString &fn, const QString &distinct, const Expr &arg, const QString &argSql)
    {
        Expr e;
        e.sql = QStringLiteral("%1(%2%3)").arg(fn == QLatin1String("sum") ? QStringLiteral("tsql_sum") : fn, distinct, argSql);
        if (fn == QLatin1String("count")) {
            e.kind = ValueKind::Integer;
            e.type = integerType(32);
            return e;
        }
        e.kind = arg.kind == ValueKind::Bit ? ValueKind::Integer : arg.kind;
        e.type = arg.type;
        if (fn == QLatin1String("avg") && arg.kind == ValueKind::Integer) {
            // Avg of int sums in int (of bigint in bigint, which tsql_sum checks)
            // and divides cut toward zero.
            const QString sum = QStringLiteral("tsql_sum(%1%2)").arg(distinct, argSql);
            e.sql = QStringLiteral("CAST(%1 / count(%2%3) AS INTEGER)")
                        .arg(integerWidth(arg) == 32 ? QStringLiteral("tsql_int_check(%1, 32)").arg(sum) : sum,
                             distinct, argSql);
        }
        if (arg.kind == ValueKind::Money && fn != QLatin1String("count")) {
            const QString aggregate = fn == QLatin1String("avg")   ? QStringLiteral("tsql_money_avg")
                                      : fn == QLatin1String("sum") ? QStringLiteral("tsql_money_sum")
                                                                   : fn;
            e = moneyOf(QStringLiteral("%1(%2%3)").arg(aggregate, distinct, scaledMoney(arg)));
        }
        if (fn == QLatin1String("sum") && integerWidth(arg) == 32 && arg.kind == ValueKind::Integer) {
            // Sum of int is int.
            e.sql = QStringLiteral("tsql_int_check(%1, 32)").arg(e.sql);
            e.type = integerType(32);
        }
        if (fn == QLatin1String("sum") && arg.kind == ValueKind::Numeric)
            e.type = SqlType::fromName(QStringLiteral("numeric"), 38, arg.type.scale);
        if (fn == QLatin1String("avg") && arg.kind == ValueKind::Numeric)
            e.type = SqlType::fromName(QStringLiteral("numeric"), 38, std::max(arg.type.scale, decimal::MinCappedScale));
        if (arg.hasExact())
            e = decimalAggregate(fn, distinct, arg);
        return e;
    }

    // IsNull, Coalesce and NullIf, read after their "(".
    Expr nullChoiceCall(Scope *scope, const QString &name, const QString &fn)
    {
        auto list = functionArguments(scope, name, 2, fn == QLatin1String("coalesce") ? 64 : 2);
        if (fn == QLatin1String("coalesce")
            && std::all_of(list.begin(), list.end(), [](const Expr &a) { return a.kind == ValueKind::Null; }))
            throw errors::make(4127, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("At least one of the arguments to COALESCE must be an expression that "
                                              "is not the NULL constant."));
        if (fn == QLatin1String("coalesce"))
            convertTextChoices(list); // a Case of its arguments
        const std::vector<Expr> given = list;
        if (fn == QLatin1String("isnull"))
            list[1].sql = asTypeOfFirst(list[0], list[1]);
        Expr e;
        e.sql = callSql(fn == QLatin1String("isnull") ? QStringLiteral("ifnull") : fn, list);
        e.kind = list[0].kind == ValueKind::Null ? list[1].kind : list[0].kind;
        e.type = list[0].kind == ValueKind::Null ? list[1].type : list[0].type;
        if (e.kind == ValueKind::Text)
            e.type = list[0].type.kind() == ValueKind::Text ? list[0].type : SqlType();
        if (fn == QLatin1String("coalesce"))
            highestNumericType(list, e);
        if (fn != QLatin1String("nullif") && anyExactChoice(given, e)) {
            // Each argument in the stored form of the result's type (IsNull's: its first argument's).
            QStringList stored;
            for (const Expr &a : given)
                stored << storedAs(a, e.type);
            return decimalOf(QStringLiteral("%1(%2)").arg(fn == QLatin1String("isnull") ? QStringLiteral("ifnull") : fn,
                                                            stored.join(QStringLiteral(", "))),
                             e.type);
        }
        return e;
    }

    // The functions that map to one of ours (or SQLite's) by name, read after their "(".
    Expr simpleFunctionCall(Scope *scope, const QString &name, const QString &fn)
    {
        struct Simple {
            const char *name;
            const char *target;
            int min, max;
            ValueKind kind;
        };
        static const Simple simple[] = {
            {"len", "tsql_len", 1, 1, ValueKind::Integer},
            {"datalength", "tsql_datalength", 1, 1, ValueKind::Integer},
            {"substring", "tsql_substring", 3, 3, ValueKind::Text},
            {"left", "tsql_left", 2, 2, ValueKind::Text},
            {"right", "tsql_right", 2, 2, ValueKind::Text},
            {"ltrim", "tsql_ltrim", 1, 1, ValueKind::Text},
            {"rtrim", "tsql_rtrim", 1, 1, ValueKind::Text},
            {"upper", "tsql_upper", 1, 1, ValueKind::Text},
            {"lower", "tsql_lower", 1, 1, ValueKind::Text},
            {"replicate", "tsql_replicate", 2, 2, ValueKind::Text},
            {"space", "tsql_space", 1, 1, ValueKind::Text},
            {"reverse", "tsql_reverse", 1, 1, ValueKind::Text},
            {"replace", "tsql_replace", 3, 3, ValueKind::Text},
            {"stuff", "tsql_stuff", 4, 4, ValueKind::Text},
            {"charindex", "tsql_charindex", 2, 3, ValueKind::Integer},
            {"isnumeric", "tsql_isnumeric", 1, 1, ValueKind::Integer},
            {"getdate", "tsql_getdate", 0, 0, ValueKind::DateTime},
            {"scope_identity", "tsql_identity", 0, 0, ValueKind::Numeric},
            {"db_id", "tsql_db_id", 0, 1, ValueKind::Integer},
            {"databaseproperty", "tsql_databaseproperty", 2, 2, ValueKind::Integer},
            {"floor", "floor", 1, 1, ValueKind::Unknown},
            {"ceiling", "ceiling", 1, 1, ValueKind::Unknown},
            {"round", "tsql_round", 2, 3, ValueKind::Unknown},
        };
        for (const Simple &s : simple) {
            if (fn != QLatin1String(s.name))
                continue;
            const auto list = numbersReadAsText(fn, functionArguments(scope, name, s.min, s.max));
            if (fn == QLatin1String("datalength"))
                return dataLength(list[0], callSql(QString::fromLatin1(s.target), list));
            if (fn == QLatin1String("round") || fn == QLatin1String("floor") || fn == QLatin1String("ceiling"))
                if (auto exact = exactRounding(fn, list))
                    return *exact;
            Expr e;
            e.sql = fn == QLatin1String("replicate") ? replicateWithinItsType(list)
                                                     : callSql(QString::fromLatin1(s.target), list);
            e.kind = s.kind;
            if (s.kind == ValueKind::Unknown && !list.empty()) {
                e.kind = list[0].kind;
                e.type = list[0].type;
            }
            if (s.kind == ValueKind::DateTime)
                e.type = SqlType::fromName(QStringLiteral("datetime"));
            if (fn == QLatin1String("scope_identity"))
                e.type = SqlType::fromName(QStringLiteral("numeric"), 38, 0);
            if (fn == QLatin1String("round") && !list.empty() && list[0].type.isValid()
                && (list[0].kind == ValueKind::Numeric || list[0].kind == ValueKind::Money || integerWidth(list[0]))) {
                // The argument's type and scale kept: a rounded value beyond them raises 8115.
                ColumnDef c;
                c.type = list[0].type;
                if (integerWidth(list[0]))
                    c.type = integerType(integerWidth(list[0]));
                e.sql = wrapForColumn(e.sql, c);
                if (c.type.kind() == ValueKind::Money)
                    e = moneyOf(e.sql);
            }
            return e;
        }
        throw errors::unknownFunction(name);
    }

    // ---- INSERT / UPDATE / DELETE --------------------------------------------------------
    const TableDef &targetTable(const TableName &tn, QString &schemaAlias)
    {
        schemaAlias = schemaFor(tn);
        const TableDef *def = namedTable(schemaAlias, tn.name);
        if (!def)
            throw errors::invalidObject(tn.written);
        if (def->isView)
            throw errors::notSupported(QStringLiteral("writing through a view (%1)").arg(tn.written));
        return *def;
    }

    // DEFAULT as a value (just read): the column's default as the table keeps
    // it, NULL when it has none; refused where the schema does not tell it.
    static QString defaultValue(const ColumnDef &c)
    {
        if (!c.defaultSql)
            throw errors::notSupported(QStringLiteral("DEFAULT as a value"));
        return c.defaultSql->isEmpty() ? QStringLiteral("NULL") : QStringLiteral("(%1)").arg(*c.defaultSql);
    }

    TranslatedStatement insertStatement()
    {
        expectKeyword("INSERT");
        if (peek().isKeyword("TOP"))
            throw errors::notSupported(QStringLiteral("INSERT TOP"));
        acceptKeyword("INTO");
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Insert;
        const TableDef &def = targetTable(tn, st.schemaAlias);
        st.table = def.name;
        st.targetHasIdentity = def.identityColumn() != nullptr;
        tableHints();
        TargetColumns targets;
        // Without a list, a stand-in takes any number of values.
        bool anyCount = false;
        if (peek().isSymbol("(") && !peek(1).isKeyword("SELECT")) {
            ++m_pos;
            do {
                const QString c = expectName();
                const ColumnDef *col = namedColumn(def, c);
                if (!col)
                    throw errors::invalidColumn(c);
                if (col->identity)
                    throw errors::identityInsert(def.name);
                targets.push_back(col);
            } while (acceptSymbol(","));
            expectSymbol(")");
        } else {
            for (const ColumnDef &c : def.columns)
                if (!c.identity)
                    targets.push_back(&c);
            anyCount = m_syntaxOnly;
        }
        QStringList names;
        for (const ColumnDef *c : targets)
            names << quoteName(c->name);
        QString sql = QStringLiteral("INSERT INTO ") + qualified(st.schemaAlias, def.name);
        if (acceptKeyword("DEFAULT")) {
            expectKeyword("VALUES");
            st.sql << sql + QStringLiteral(" DEFAULT VALUES");
            return st;
        }
        sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QStringLiteral(") ");
        if (acceptKeyword("VALUES")) {
            QStringList rows;
            do {
                expectSymbol("(");
                QStringList values;
                size_t i = 0;
                do {
                    if (acceptKeyword("DEFAULT")) {
                        if (i < targets.size())
                            values << defaultValue(*targets[i]);
                    } else {
                        Expr v = expressionNoScope();
                        if (i < targets.size())
                            values << valueForColumn(v, *targets[i]);
                    }
                    ++i;
                } while (acceptSymbol(","));
                expectSymbol(")");
                if (i != targets.size() && !anyCount)
                    throw errors::syntax(i > targets.size()
                                             ? QStringLiteral("There are more columns in the INSERT statement than values "
                                                              "specified in the VALUES clause. The number of values in the "
                                                              "VALUES clause must match the number of columns specified in "
                                                              "the INSERT statement.")
                                             : QStringLiteral("There are fewer columns in the INSERT statement than values "
                                                              "specified in the VALUES clause. The number of values in the "
                                                              "VALUES clause must match the number of columns specified in "
                                                              "the INSERT statement."),
                                         i > targets.size() ? 110 : 109);
                rows << QStringLiteral("(") + values.join(QStringLiteral(", ")) + QStringLiteral(")");
            } while (acceptSymbol(","));
            st.sql << sql + QStringLiteral("VALUES ") + rows.join(QStringLiteral(", "));
            return st;
        }
        bool paren = false;
        if (peek().isSymbol("(")) {
            paren = true;
            ++m_pos;
        }
        if (!peek().isKeyword("SELECT")) {
            if (peek().isKeyword("EXEC") || peek().isKeyword("EXECUTE"))
                throw errors::notSupported(QStringLiteral("INSERT ... EXEC"));
            failNear(peek());
        }
        QueryResult q = queryExpression(nullptr, anyCount ? nullptr : &targets);
        if (paren)
            expectSymbol(")");
        st.sql << sql + q.sql;
        return st;
    }

    // The table an UPDATE or DELETE writes, as its WHERE reads it (a stand-in's
    // columns are any the statement names).
    Source targetSource(const TableDef &def, const QString &schemaAlias) const
    {
        Source src;
        src.lookup = def.name;
        src.table = def.name;
        src.schemaAlias = schemaAlias;
        src.def = m_syntaxOnly ? nullptr : &def;
        src.known = !m_syntaxOnly;
        return src;
    }

    TranslatedStatement updateStatement()
    {
        expectKeyword("UPDATE");
        QString top;
        if (acceptKeyword("TOP"))
            top = topValue();
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Update;
        const TableDef &def = targetTable(tn, st.schemaAlias);
        st.table = def.name;
        tableHints();
        expectKeyword("SET");
        Scope scope;
        scope.sources.push_back(targetSource(def, st.schemaAlias));
        QStringList sets;
        do {
            QStringList parts{expectName()};
            while (acceptSymbol("."))
                parts << expectName();
            const ColumnDef *col = namedColumn(def, parts.last());
            if (!col)
                throw errors::invalidColumn(parts.join(QLatin1Char('.')));
            if (col->identity)
                throw errors::make(8102, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                   QStringLiteral("Cannot update identity column '%1'.").arg(col->name));
            expectSymbol("=");
            const QString value = acceptKeyword("DEFAULT") ? defaultValue(*col) : valueForColumn(expression(scope), *col);
            sets << quoteName(col->name) + QStringLiteral(" = ") + value;
        } while (acceptSymbol(","));
        if (peek().isKeyword("FROM"))
            throw errors::notSupported(QStringLiteral("UPDATE ... FROM"));
        QString sql = QStringLiteral("UPDATE ") + qualified(st.schemaAlias, def.name) + QStringLiteral(" AS ")
            + quoteName(def.name) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "));
        if (acceptKeyword("WHERE"))
            sql += QStringLiteral(" WHERE ") + expression(scope).sql;
        if (!top.isEmpty())
            sql += QStringLiteral(" LIMIT ") + top;
        st.sql << sql;
        return st;
    }

    TranslatedStatement deleteStatement()
    {
        expectKeyword("DELETE");
        QString top;
        if (acceptKeyword("TOP"))
            top = topValue();
        acceptKeyword("FROM");
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Delete;
        const TableDef &def = targetTable(tn, st.schemaAlias);
        st.table = def.name;
        tableHints();
        if (peek().isKeyword("FROM"))
            throw errors::notSupported(QStringLiteral("DELETE ... FROM with joins"));
        Scope scope;
        scope.sources.push_back(targetSource(def, st.schemaAlias));
        QString sql = QStringLiteral("DELETE FROM ") + qualified(st.schemaAlias, def.name) + QStringLiteral(" AS ")
            + quoteName(def.name);
        if (acceptKeyword("WHERE"))
            sql += QStringLiteral(" WHERE ") + expression(scope).sql;
        if (!top.isEmpty())
            sql += QStringLiteral(" LIMIT ") + top;
        st.sql << sql;
        return st;
    }

    // ---- DDL ---------------------------------------------------------------------------
    void skipFileGroup()
    {
        // ON [PRIMARY], TEXTIMAGE_ON [PRIMARY]: the server's file groups mean nothing here.
        while (true) {
            if (peek().isKeyword("ON") && peek(1).isName() && !peek(2).isSymbol("(")) {
                m_pos += 2;
            } else if (peek().isKeyword("TEXTIMAGE_ON")) {
                m_pos += 1;
                expectName();
            } else {
                return;
            }
        }
    }

    void skipIndexOptions()
    {
        if (peek().isKeyword("WITH") && peek(1).isSymbol("(")) {
            m_pos += 2;
            int depth = 1;
            while (depth > 0 && peek().kind != Token::Kind::End) {
                if (peek().isSymbol("("))
                    ++depth;
                else if (peek().isSymbol(")"))
                    --depth;
                ++m_pos;
            }
        } else if (peek().isKeyword("WITH") && (peek(1).isKeyword("FILLFACTOR") || peek(1).isKeyword("PAD_INDEX"))) {
            m_pos += 2;
            if (acceptSymbol("="))
                ++m_pos;
        }
    }

    QStringList columnList()
    {
        QStringList cols;
        expectSymbol("(");
        do {
            cols << expectName();
            if (!acceptKeyword("ASC") && acceptKeyword("DESC"))
                cols.last() += QStringLiteral("\x01");
        } while (acceptSymbol(","));
        expectSymbol(")");
        return cols;
    }

    struct ColumnSpec {
        ColumnDef def;
        QString defaultSql;
        QString defaultLiteral; // the default when it is a plain literal: NULL, 'text', -1.5
        bool unique = false;
        QString uniqueName; // the UNIQUE constraint's, when it is named
        bool primaryKey = false;
        int seed = 1;
    };

    ColumnSpec columnSpec()
    {
        ColumnSpec spec;
        spec.def.name = expectName();
        if (peek().isKeyword("AS"))
            throw errors::notSupported(QStringLiteral("computed columns"));
        spec.def.type = typeSpec();
        QString constraintName;
        while (true) {
            if (acceptKeyword("IDENTITY")) {
                spec.def.identity = true;
                if (acceptSymbol("(")) {
                    const Token &s = next();
                    expectSymbol(",");
                    const Token &inc = next();
                    expectSymbol(")");
                    spec.seed = s.text.toInt();
                    if (inc.text != QLatin1String("1"))
                        throw errors::notSupported(QStringLiteral("identity increments other than 1"));
                }
                spec.def.nullable = false;
            } else if (acceptKeyword("NOT")) {
                expectKeyword("NULL");
                spec.def.nullable = false;
            } else if (acceptKeyword("NULL")) {
                if (!spec.def.identity)
                    spec.def.nullable = true;
            } else if (acceptKeyword("COLLATE")) {
                const QString c = expectName();
                if (!c.toUpper().contains(QLatin1String("_CI_AS")))
                    throw errors::notSupported(QStringLiteral("the column collation %1").arg(c));
            } else if (acceptKeyword("CONSTRAINT")) {
                // The name belongs to the constraint that follows it alone.
                constraintName = expectName();
                continue;
            } else if (acceptKeyword("PRIMARY")) {
                expectKeyword("KEY");
                if (!acceptKeyword("CLUSTERED"))
                    acceptKeyword("NONCLUSTERED");
                spec.primaryKey = true;
                spec.def.keyName = constraintName;
                spec.def.nullable = false;
            } else if (acceptKeyword("UNIQUE")) {
                if (!acceptKeyword("CLUSTERED"))
                    acceptKeyword("NONCLUSTERED");
                spec.unique = true;
                spec.uniqueName = constraintName;
            } else if (acceptKeyword("DEFAULT")) {
                // A plain literal, with its parentheses and sign.
                size_t k = m_pos;
                int parens = 0;
                while (m_tokens[k].isSymbol("(")) {
                    ++parens;
                    ++k;
                }
                QString sign;
                if (m_tokens[k].isSymbol("-") || m_tokens[k].isSymbol("+"))
                    sign = m_tokens[k++].text;
                const Token &lit = m_tokens[k];
                bool closed = true;
                for (int i = 1; i <= parens; ++i)
                    closed = closed && m_tokens[k + size_t(i)].isSymbol(")");
                if (closed && lit.kind == Token::Kind::Number)
                    spec.defaultLiteral = (sign == QLatin1String("-") ? sign : QString()) + lit.text;
                else if (closed && sign.isEmpty() && (lit.kind == Token::Kind::String || lit.kind == Token::Kind::NString))
                    spec.defaultLiteral = sqlQuote(lit.text);
                else if (closed && sign.isEmpty() && lit.isKeyword("NULL"))
                    spec.defaultLiteral = QStringLiteral("NULL");
                Expr d = unary(nullptr);
                spec.defaultSql = d.sql.startsWith(QLatin1Char('(')) ? d.sql : QStringLiteral("(%1)").arg(d.sql);
            } else if (acceptKeyword("ROWGUIDCOL")) {
            } else if (peek().isKeyword("REFERENCES") || peek().isKeyword("CHECK") || peek().isKeyword("FOREIGN")) {
                throw errors::notSupported(QStringLiteral("%1 constraints").arg(peek().text.toUpper()));
            } else {
                break;
            }
            constraintName.clear();
        }
        return spec;
    }

    QString columnSql(const ColumnSpec &spec, const QString &table, bool adding = false)
    {
        QString sql = quoteName(spec.def.name) + QLatin1Char(' ');
        if (spec.def.identity) {
            if (spec.def.type.kind() != ValueKind::Integer
                && !(spec.def.type.kind() == ValueKind::Numeric && spec.def.type.scale == 0))
                throw errors::make(2749, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                   QStringLiteral("Identity column '%1' must be of data type int, bigint, smallint, "
                                                  "tinyint, or decimal or numeric with a scale of 0, and constrained to be "
                                                  "nonnullable.")
                                       .arg(spec.def.name));
            return sql + QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL");
        }
        Q_UNUSED(table);
        sql += spec.def.type.sqliteType();
        if (!spec.def.nullable)
            sql += QStringLiteral(" NOT NULL");
        if (!spec.defaultSql.isEmpty()) {
            if (!adding)
                sql += QStringLiteral(" DEFAULT ") + wrapDefault(spec);
            else if (!spec.defaultLiteral.isEmpty())
                sql += QStringLiteral(" DEFAULT ") + spec.defaultLiteral;
            else
                throw errors::notSupported(QStringLiteral("defaults other than literals on added columns (%1)").arg(spec.def.name));
        }
        return sql;
    }

    static QString wrapDefault(const ColumnSpec &spec)
    {
        return QStringLiteral("(") + storeForColumn(spec.defaultSql, spec.def) + QStringLiteral(")");
    }

    QString catalogueInsert(const QString &schemaAlias, const QString &table, const ColumnDef &c, int ordinal)
    {
        const QStringList values{sqlQuote(table),
                                 sqlQuote(c.name),
                                 QString::number(ordinal),
                                 sqlQuote(c.type.name),
                                 QString::number(c.type.size),
                                 QString::number(c.type.precision),
                                 QString::number(c.type.scale),
                                 QString::number(c.nullable ? 1 : 0),
                                 QString::number(c.identity ? 1 : 0),
                                 c.keyName.isEmpty() ? QStringLiteral("NULL") : sqlQuote(c.keyName)};
        return QStringLiteral("INSERT INTO ") + quoteName(schemaAlias) + QLatin1Char('.') + QLatin1String(catalogueTable)
            + QStringLiteral(" VALUES (") + values.join(QStringLiteral(", ")) + QLatin1Char(')');
    }

    TranslatedStatement createStatement()
    {
        expectKeyword("CREATE");
        bool unique = false;
        if (acceptKeyword("UNIQUE"))
            unique = true;
        if (!acceptKeyword("CLUSTERED"))
            acceptKeyword("NONCLUSTERED");
        if (acceptKeyword("INDEX"))
            return createIndex(unique);
        if (acceptKeyword("TABLE"))
            return createTable();
        if (acceptKeyword("VIEW"))
            return createView();
        throw errors::notSupported(QStringLiteral("CREATE ") + peek().text.toUpper());
    }

    TranslatedStatement createTable()
    {
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Schema;
        st.schemaAlias = schemaFor(tn);
        st.table = tn.name;
        if (catalogued(st.schemaAlias, tn.name))
            throw errors::objectExists(tn.temporary.isEmpty() ? tn.name : tn.temporary);
        if (!tn.temporary.isEmpty())
            st.createdTemporary << tn.temporary;
        expectSymbol("(");
        std::vector<ColumnSpec> specs;
        QStringList constraints;
        QStringList keyColumns;
        QString keyName;
        std::vector<UniqueKeyDef> uniques;
        do {
            if (peek().isKeyword("CONSTRAINT") || peek().isKeyword("PRIMARY") || peek().isKeyword("UNIQUE")) {
                QString name;
                if (acceptKeyword("CONSTRAINT"))
                    name = expectName();
                if (acceptKeyword("PRIMARY")) {
                    expectKeyword("KEY");
                    if (!acceptKeyword("CLUSTERED"))
                        acceptKeyword("NONCLUSTERED");
                    keyColumns = columnList();
                    keyName = name;
                } else if (acceptKeyword("UNIQUE")) {
                    if (!acceptKeyword("CLUSTERED"))
                        acceptKeyword("NONCLUSTERED");
                    uniques.push_back({name, columnList()});
                } else {
                    throw errors::notSupported(QStringLiteral("%1 constraints").arg(peek().text.toUpper()));
                }
                skipIndexOptions();
                skipFileGroup();
                continue;
            }
            specs.push_back(columnSpec());
            for (size_t i = 0; i + 1 < specs.size(); ++i)
                if (specs[i].def.name.compare(specs.back().def.name, Qt::CaseInsensitive) == 0)
                    throw errors::columnExists(tn.name, specs.back().def.name);
        } while (acceptSymbol(","));
        expectSymbol(")");
        skipFileGroup();

        const ColumnSpec *identity = nullptr;
        for (ColumnSpec &s : specs) {
            if (s.def.identity) {
                if (identity)
                    throw errors::make(2744, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                       QStringLiteral("Multiple identity columns specified for table '%1'. Only one identity "
                                                      "column per table is allowed.")
                                           .arg(tn.name));
                identity = &s;
            }
            if (s.primaryKey) {
                keyColumns = QStringList{s.def.name};
                keyName = s.def.keyName;
            }
        }
        for (QString &k : keyColumns)
            k.remove(QChar(1));
        // Constraints declared without a name get the server's kind of name.
        const QString nameOfTable = tn.temporary.isEmpty() ? tn.name : tn.temporary;
        if (keyName.isEmpty() && !keyColumns.isEmpty())
            keyName = systemKeyName(QStringLiteral("PK"), nameOfTable, keyColumns, 0);
        for (ColumnSpec &s : specs) {
            s.def.keyName.clear();
            for (const QString &k : keyColumns) {
                if (k.compare(s.def.name, Qt::CaseInsensitive) == 0) {
                    s.def.isKey = true;
                    s.def.keyName = keyName;
                    s.def.nullable = false;
                }
            }
            if (s.def.identity)
                s.def.isKey = true;
        }
        QStringList defs;
        for (const ColumnSpec &s : specs)
            defs << columnSql(s, tn.name);
        if (!keyColumns.isEmpty()) {
            const bool identityKey = identity && keyColumns.size() == 1
                && keyColumns.first().compare(identity->def.name, Qt::CaseInsensitive) == 0;
            if (!identityKey) {
                if (identity)
                    throw errors::notSupported(QStringLiteral("a primary key apart from the identity column"));
                QStringList quoted;
                for (const QString &k : keyColumns) {
                    bool found = false;
                    for (const ColumnSpec &s : specs)
                        found = found || s.def.name.compare(k, Qt::CaseInsensitive) == 0;
                    if (!found)
                        throw errors::make(1911, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                           QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(k));
                    quoted << quoteName(k);
                }
                defs << QStringLiteral("PRIMARY KEY (%1)").arg(quoted.join(QStringLiteral(", ")));
                // A lone INTEGER key would be SQLite's rowid, which makes up a value for a
                // NULL instead of refusing it; INT has the same affinity and is no rowid.
                if (keyColumns.size() == 1)
                    for (qsizetype i = 0; i < qsizetype(specs.size()); ++i) {
                        const QString integerColumn = quoteName(specs[size_t(i)].def.name) + QStringLiteral(" INTEGER");
                        if (specs[size_t(i)].def.name.compare(keyColumns.first(), Qt::CaseInsensitive) == 0
                            && defs[i].startsWith(integerColumn))
                            defs[i] = quoteName(specs[size_t(i)].def.name) + QStringLiteral(" INT") + defs[i].mid(integerColumn.size());
                    }
            }
        }
        for (const ColumnSpec &s : specs)
            if (s.unique)
                uniques.push_back({s.uniqueName, QStringList{s.def.name}});
        int uniqueOrdinal = 0;
        for (UniqueKeyDef &u : uniques) {
            for (QString &k : u.columns)
                k.remove(QChar(1));
            ++uniqueOrdinal;
            if (u.name.isEmpty())
                u.name = systemKeyName(QStringLiteral("UQ"), nameOfTable, u.columns, uniqueOrdinal);
            defs << uniqueKeySql(u.name, u.columns);
        }
        st.sql << catalogueCreateSql(st.schemaAlias);
        st.sql << QStringLiteral("CREATE TABLE ") + qualified(st.schemaAlias, tn.name) + QStringLiteral(" (")
                + defs.join(QStringLiteral(", ")) + QStringLiteral(")");
        int ordinal = 1;
        for (const ColumnSpec &s : specs)
            st.sql << catalogueInsert(st.schemaAlias, tn.name, s.def, ordinal++);
        if (identity && identity->seed != 1)
            st.sql << QStringLiteral("INSERT INTO %1.sqlite_sequence (name, seq) VALUES (%2, %3)")
                          .arg(quoteName(st.schemaAlias), sqlQuote(tn.name), QString::number(identity->seed - 1));
        return st;
    }

    TranslatedStatement createIndex(bool unique)
    {
        const QString index = expectName();
        expectKeyword("ON");
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Schema;
        st.schemaAlias = schemaFor(tn);
        const TableDef *def = namedTable(st.schemaAlias, tn.name);
        if (!def || def->isView)
            throw errors::invalidObject(tn.written);
        st.table = def->name;
        if (!m_syntaxOnly && m_schema.indexExists(st.schemaAlias, def->name, index))
            throw errors::indexExists(def->name, index);
        const QStringList cols = columnList();
        QStringList quoted;
        for (QString c : cols) {
            const bool desc = c.endsWith(QChar(1));
            c.remove(QChar(1));
            const ColumnDef *column = namedColumn(*def, c);
            if (!column)
                throw errors::make(1911, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                   QStringLiteral("Column name '%1' does not exist in the target table or view.").arg(c));
            quoted << quoteName(column->name) + (desc ? QStringLiteral(" DESC") : QString());
        }
        skipIndexOptions();
        skipFileGroup();
        if (unique)
            st.uniqueIndex = index;
        st.sql << QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                      .arg(unique ? QStringLiteral("UNIQUE ") : QString(),
                           qualified(st.schemaAlias, def->name + QLatin1Char('$') + index), quoteName(def->name),
                           quoted.join(QStringLiteral(", ")));
        return st;
    }

    TranslatedStatement createView()
    {
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Schema;
        st.schemaAlias = schemaFor(tn);
        if (catalogued(st.schemaAlias, tn.name))
            throw errors::objectExists(tn.name);
        if (peek().isSymbol("("))
            throw errors::notSupported(QStringLiteral("column lists on views"));
        expectKeyword("AS");
        const MoneyItemsScope money(m_moneyItems, MoneyItems::View);
        QueryResult q = queryExpression(nullptr, nullptr);
        st.sql << QStringLiteral("CREATE VIEW ") + qualified(st.schemaAlias, tn.name) + QStringLiteral(" AS ") + q.sql;
        viewColumnTypes(st, tn.name, q.columns);
        return st;
    }

    // A view's money, numeric and integer columns given as tables keep them, and the
    // number columns of a compound (SQLite declares its first arm's type),
    // have their types in the catalogue (SQLite declares none for a computed
    // column), by which they are read; its other columns are typed as SQLite
    // declares them.
    void viewColumnTypes(TranslatedStatement &st, const QString &view, const std::vector<ResultColumn> &columns)
    {
        st.sql << catalogueCreateSql(st.schemaAlias)
               << QStringLiteral("DELETE FROM %1.%2 WHERE table_name = %3")
                      .arg(quoteName(st.schemaAlias), QLatin1String(catalogueTable), sqlQuote(view));
        int ordinal = 0;
        for (const ResultColumn &rc : columns) {
            ++ordinal;
            const bool money = rc.type.kind() == ValueKind::Money && !rc.moneyUnits;
            const bool numeric = rc.type.kind() == ValueKind::Numeric && rc.decimalStored;
            // SQLite declares every integer alike: the width is the catalogue's.
            const bool integer = rc.type.kind() == ValueKind::Integer && !rc.type.name.isEmpty();
            if (rc.star || rc.name.isEmpty() || (!money && !numeric && !integer && !rc.compoundNumber))
                continue;
            ColumnDef c;
            c.name = rc.name;
            c.type = rc.type;
            c.nullable = rc.nullable;
            st.sql << catalogueInsert(st.schemaAlias, view, c, ordinal);
        }
    }

    TranslatedStatement alterStatement()
    {
        expectKeyword("ALTER");
        if (!acceptKeyword("TABLE"))
            throw errors::notSupported(QStringLiteral("ALTER ") + peek().text.toUpper());
        const TableName tn = tableName();
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Schema;
        st.schemaAlias = schemaFor(tn);
        const TableDef *def = namedTable(st.schemaAlias, tn.name);
        if (!def || def->isView)
            throw errors::invalidObject(tn.written);
        st.table = def->name;
        if (acceptKeyword("ALTER")) {
            expectKeyword("COLUMN");
            return alterColumn(std::move(st), *def);
        }
        if (peek().isKeyword("ENABLE") || peek().isKeyword("DISABLE")) {
            st.kind = TranslatedStatement::Kind::Trigger;
            st.enableTrigger = next().isKeyword("ENABLE");
            expectKeyword("TRIGGER");
            if (!acceptKeyword("ALL"))
                st.trigger = expectName();
            return st;
        }
        if (!acceptKeyword("ADD"))
            throw errors::notSupported(QStringLiteral("ALTER TABLE ... ") + peek().text.toUpper());
        int ordinal = int(def->columns.size()) + 1;
        QStringList added;
        st.sql << catalogueCreateSql(st.schemaAlias);
        do {
            if (peek().isKeyword("CONSTRAINT") || peek().isKeyword("PRIMARY"))
                throw errors::notSupported(QStringLiteral("adding constraints"));
            ColumnSpec spec = columnSpec();
            if (def->column(spec.def.name))
                throw errors::columnExists(def->name, spec.def.name);
            for (const QString &a : added)
                if (a.compare(spec.def.name, Qt::CaseInsensitive) == 0)
                    throw errors::columnExists(def->name, spec.def.name);
            if (spec.def.identity || spec.primaryKey || spec.unique)
                throw errors::notSupported(QStringLiteral("adding identity, key or unique columns"));
            if (!spec.def.nullable && spec.defaultSql.isEmpty())
                throw errors::make(4901, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                   QStringLiteral("ALTER TABLE only allows columns to be added that can contain nulls, or "
                                                  "have a DEFAULT definition specified, or the column being added is an "
                                                  "identity or timestamp column, or alternatively if none of the previous "
                                                  "conditions are satisfied the table must be empty to allow addition of "
                                                  "this column. Column '%1' cannot be added to non-empty table '%2' because "
                                                  "it does not satisfy these conditions.")
                                       .arg(spec.def.name, def->name));
            added << spec.def.name;
            spec.def.keyName.clear(); // a named default, not a key
            st.sql << QStringLiteral("ALTER TABLE ") + qualified(st.schemaAlias, def->name) + QStringLiteral(" ADD COLUMN ")
                    + columnSql(spec, def->name, true);
            st.sql << catalogueInsert(st.schemaAlias, def->name, spec.def, ordinal++);
        } while (acceptSymbol(","));
        return st;
    }

    // A change of type that leaves every stored value as it is: the same
    // type as wide or wider (a variable-length text may become (max)).
    static bool keepsValues(const SqlType &was, const SqlType &now)
    {
        if (now.name != was.name || now.scale != was.scale || now.precision < was.precision
            || now.sqliteType() != was.sqliteType())
            return false;
        if (was.size == -1)
            return now.size == -1;
        return now.size == -1 ? !was.isFixedLength() : now.size >= was.size && !(was.isFixedLength() && now.size != was.size);
    }

    // ALTER COLUMN: the catalogue takes the new definition and every value is
    // converted to it, refused where the server refuses it (a text too long,
    // a number beyond the precision, NULLs in a column made NOT NULL). SQLite
    // keeps its declared types and NOT NULL in the table itself: a change of
    // either rebuilds the table first.
    TranslatedStatement alterColumn(TranslatedStatement st, const TableDef &def)
    {
        const QString written = expectName();
        const ColumnDef *old = namedColumn(def, written);
        if (!old)
            throw errors::make(4924, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("ALTER TABLE ALTER COLUMN failed because column '%1' does not exist in "
                                              "table '%2'.")
                                   .arg(written, def.name));
        ColumnDef changed = *old;
        changed.type = typeSpec();
        // As on the server (ANSI_NULL_DFLT_ON), a column altered without
        // NOT NULL allows NULL.
        changed.nullable = true;
        if (acceptKeyword("NOT")) {
            expectKeyword("NULL");
            changed.nullable = false;
        } else {
            acceptKeyword("NULL");
        }
        if (m_syntaxOnly)
            return st; // what follows converts the values of a column known
        if (old->identity || old->isKey || !old->keyName.isEmpty())
            throw errors::notSupported(QStringLiteral("altering an identity or key column"));
        const SqlType &was = old->type;
        const SqlType &now = changed.type;
        const QString column = quoteName(old->name);
        QString values; // what the column's values become; empty: as they are
        if (!keepsValues(was, now)) {
            // A number or date becomes the text the server writes for its type.
            Expr source;
            source.sql = column;
            source.kind = was.kind();
            source.type = was;
            if (source.kind == ValueKind::Money)
                keptMoney(source, true);
            if (keptAsCount(source.type))
                keptDecimal(source);
            QString converted = source.sql;
            if (now.kind() == ValueKind::Text && was.kind() != ValueKind::Text) {
                SqlType anyLength = now;
                anyLength.size = -1;
                converted = conversion(anyLength, source, QString()).sql;
            }
            values = storeForColumn(converted, changed);
        }
        // SQLite's own declared type and NOT NULL: the rebuilt table's copy
        // converts the values as it takes them.
        if (now.sqliteType() != was.sqliteType() || changed.nullable != old->nullable)
            st.rebuild = TableRebuild{old->name, now.sqliteType(), !changed.nullable, values};
        else if (!values.isEmpty())
            st.sql << QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT NULL")
                          .arg(qualified(st.schemaAlias, def.name), column, values);
        st.sql << QStringLiteral("UPDATE %1.%2 SET type_name = %3, size = %4, precision = %5, scale = %6, nullable = %7 "
                                 "WHERE table_name = %8 AND column_name = %9")
                      .arg(quoteName(st.schemaAlias), QLatin1String(catalogueTable), sqlQuote(now.name),
                           QString::number(now.size), QString::number(now.precision), QString::number(now.scale),
                           QString::number(changed.nullable ? 1 : 0), sqlQuote(def.name), sqlQuote(old->name));
        // A change of the schema's version, so that the server's other
        // processes read the catalogue again.
        st.sql << QStringLiteral("CREATE TABLE %1.__wd_alter_column (x INTEGER)").arg(quoteName(st.schemaAlias));
        st.sql << QStringLiteral("DROP TABLE %1.__wd_alter_column").arg(quoteName(st.schemaAlias));
        return st;
    }

    TranslatedStatement dropStatement()
    {
        expectKeyword("DROP");
        TranslatedStatement st;
        st.kind = TranslatedStatement::Kind::Schema;
        if (acceptKeyword("TABLE") || acceptKeyword("VIEW")) {
            const bool view = m_tokens[m_pos - 1].isKeyword("VIEW");
            do {
                const TableName tn = tableName();
                st.schemaAlias = schemaFor(tn);
                const TableDef *def = namedTable(st.schemaAlias, tn.name);
                if (!def || (def->isView != view && !m_syntaxOnly))
                    throw view ? errors::make(3701, QStringLiteral("42S02"), hresult::NoSuchTable,
                                              QStringLiteral("Cannot drop the view '%1', because it does not exist or you "
                                                             "do not have permission.")
                                                  .arg(tn.written))
                               : errors::cannotDropTable(tn.written);
                st.sql << QStringLiteral("DROP %1 ").arg(view ? QStringLiteral("VIEW") : QStringLiteral("TABLE"))
                        + qualified(st.schemaAlias, def->name);
                if (!tn.temporary.isEmpty())
                    st.droppedTemporary << tn.temporary;
                if (view)
                    st.sql << catalogueCreateSql(st.schemaAlias); // its column types, if it has any
                st.sql << QStringLiteral("DELETE FROM %1.%2 WHERE table_name = %3")
                                  .arg(quoteName(st.schemaAlias), QLatin1String(catalogueTable), sqlQuote(def->name));
            } while (acceptSymbol(","));
            return st;
        }
        if (acceptKeyword("INDEX")) {
            QString table, index;
            QString written;
            const QString first = expectName();
            if (acceptSymbol(".")) {
                table = first;
                index = expectName();
                written = table + QLatin1Char('.') + index;
            } else {
                index = first;
                expectKeyword("ON");
                const TableName tn = tableName();
                table = tn.name;
                written = table + QLatin1Char('.') + index;
            }
            st.schemaAlias = QStringLiteral("main");
            const TableDef *def = namedTable(st.schemaAlias, table);
            if (!def || (!m_syntaxOnly && !m_schema.indexExists(st.schemaAlias, def->name, index)))
                throw errors::cannotDropIndex(written);
            st.sql << QStringLiteral("DROP INDEX ") + quoteName(def->name + QLatin1Char('$') + index);
            return st;
        }
        if (acceptKeyword("PROCEDURE") || acceptKeyword("PROC"))
            throw errors::notSupported(QStringLiteral("DROP PROCEDURE"));
        throw errors::notSupported(QStringLiteral("DROP ") + peek().text.toUpper());
    }

    struct ColumnUse {
        const Scope *scope;
        QString sql;
        QString written;
        int aggregateDepth;
    };

    std::vector<Token> m_tokens;
    QString m_text; // the batch, when translated from its text (for the lines of errors)
    size_t m_pos = 0;
    std::vector<ColumnUse> m_columnUses;   // every column named, to check grouped selects
    std::vector<Scope *> m_selects;        // the selects being read, innermost last
    int m_aggregateDepth = 0;
    int m_nesting = 0;       // expressions and queries being read
    int m_queryNesting = 0;  // queries being read
    QString m_lastItemSql;
    Schema &m_schema;
    int m_parameters = 0;              // the highest "?" translated so far
    std::vector<int> m_parameterOrdinals; // each "?" token's place among the batch's
    std::vector<SqlType> m_parameterTypes; // per "?" of the batch: its bound value's type
    bool m_bindLiterals = false;
    MoneyItems m_moneyItems = MoneyItems::Scaled;
    int m_literalBase = 0;             // the batch's "?"s come first
    std::vector<int> m_boundTokens;    // the literal tokens bound, in parameter order
    std::vector<int> m_boundPlaces;    // per token: its place in m_boundTokens, or -1
    bool m_usesTemporary = false;
    int m_starItems = 0; // "*" items read so far
    bool m_syntaxOnly = false; // reading for the grammar alone (see checkSyntaxOfRest)
    std::deque<TableDef> m_standInTables;   // what namedTable gave, while m_syntaxOnly
    std::deque<ColumnDef> m_standInColumns; // what namedColumn gave, while m_syntaxOnly
    const std::vector<SqlType> *m_armTypes = nullptr; // for the next select core (a compound's arm)
    std::unordered_map<size_t, std::vector<SqlType>> m_compoundTypes; // by the token a compound starts at
};

} // namespace translator_detail

BatchTranslator::BatchTranslator(const QString &text, Schema &schema)
    : d(std::make_unique<translator_detail::Translator>(text, schema))
{
}

BatchTranslator::BatchTranslator(std::vector<Token> tokens, Schema &schema, bool bindLiterals)
    : d(std::make_unique<translator_detail::Translator>(std::move(tokens), schema, bindLiterals))
{
}

const std::vector<int> &BatchTranslator::boundLiterals() const
{
    return d->boundLiterals();
}

BatchTranslator::~BatchTranslator() = default;

bool BatchTranslator::next(TranslatedStatement &statement)
{
    return d->next(statement);
}

void BatchTranslator::setParameterTypes(std::vector<SqlType> types)
{
    d->setParameterTypes(std::move(types));
}

void BatchTranslator::checkSyntaxOfRest(const StatementStop &stopAt) const
{
    d->checkSyntaxOfRest(stopAt);
}

bool BatchTranslator::atEnd() const
{
    return d->atEnd();
}

int BatchTranslator::position() const
{
    return d->position();
}

int BatchTranslator::parameterCount() const
{
    return d->parameterCount();
}

bool TranslatedStatement::cacheable() const
{
    // A "#name" is another table for each session.
    if (usesTemporary)
        return false;
    return kind == Kind::Query || kind == Kind::Insert || kind == Kind::Update || kind == Kind::Delete;
}

} // namespace wd::db::tsql
