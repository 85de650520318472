#include "platform/db/tsql/tsql_functions.h"

#include "platform/db/tsql/sqlite_text.h"

#include "platform/db/tsql/tsql_decimal.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/db/tsql/tsql_integer.h"
#include "platform/db/tsql/tsql_money.h"
#include "platform/runtime/int128.h"

#include <sqlite3.h>

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <vector>

namespace wd::db::tsql {

namespace functions_detail {
namespace {

FunctionContext *contextOf(sqlite3_context *ctx)
{
    return static_cast<FunctionContext *>(sqlite3_user_data(ctx));
}

void fail(sqlite3_context *ctx, DbError error)
{
    // The text carries the error too, for a connection that only passes SQLite's text on.
    const QByteArray text = functionErrorText(error.first()).toUtf8();
    contextOf(ctx)->error = std::move(error);
    sqlite3_result_error(ctx, text.constData(), int(text.size()));
}

QString textOf(sqlite3_value *v)
{
    const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context *ctx, const QString &s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

bool isNull(sqlite3_value *v)
{
    return sqlite3_value_type(v) == SQLITE_NULL;
}

QString rtrimmed(const QString &s)
{
    int n = int(s.size());
    while (n > 0 && s.at(n - 1) == QLatin1Char(' '))
        --n;
    return s.left(n);
}

using sqlite_text::numberText;

QString valueText(sqlite3_value *v)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(v));
    default:
        return textOf(v);
    }
}

// The length in UTF-16 units of a text SQLite holds, when a QString made of it
// gives its bytes back unchanged (well-formed UTF-8 without a leading
// byte-order mark, which QString drops); -1 otherwise.
qsizetype roundTripLength(const unsigned char *p, int n)
{
    if (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)
        return -1;
    qsizetype units = 0;
    for (int i = 0; i < n;) {
        // Plain ASCII 32 and then eight bytes at a time: one unit each.
        if (n - i >= 32) {
            quint64 words[4];
            std::memcpy(words, p + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                i += 32;
                units += 32;
                continue;
            }
        }
        if (n - i >= 8) {
            quint64 word = 0;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                units += 8;
                continue;
            }
        }
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            ++units;
            continue;
        }
        int length = 0;
        char32_t code = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            code = c & 0x07;
        } else {
            return -1;
        }
        if (i + length > n)
            return -1;
        for (int k = 1; k < length; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return -1;
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF))
            || (code >= 0xD800 && code <= 0xDFFF))
            return -1;
        units += code >= 0x10000 ? 2 : 1;
        i += length;
    }
    return units;
}

// The stored form of an ISO date text of plain ASCII, read and written
// without texts of their own; false for any other text (the general path).
bool storedIsoDateTime(sqlite3_value *v, char *stored);

// ---- numbers read from texts ---------------------------------------------------------
std::optional<qint64> parseInteger(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 v = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

bool isIntegerText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?[0-9]+$"));
    return re.match(text.trimmed()).hasMatch();
}

std::optional<double> parseDecimal(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

std::optional<double> parseFloat(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression re(QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
    if (!re.match(t).hasMatch())
        return std::nullopt;
    return t.toDouble();
}

// Half away from zero at `decimals` places, as the server rounds.
double roundHalfAway(double v, int decimals)
{
    return money::roundedHalfAway(v, decimals);
}

// ---- SQL functions -------------------------------------------------------------------
// A value as tsql_add reads and gives it.
struct AddValue {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;
    QByteArray bytes; // a text's UTF-8, a blob's bytes

    QString text() const { return QString::fromUtf8(bytes); }
};

AddValue addValueOf(sqlite3_value *v)
{
    AddValue out;
    out.type = sqlite3_value_type(v);
    switch (out.type) {
    case SQLITE_INTEGER:
        out.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        out.real = sqlite3_value_double(v);
        break;
    case SQLITE_TEXT:
        out.bytes = textOf(v).toUtf8();
        break;
    case SQLITE_BLOB:
        out.bytes = QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v));
        break;
    default:
        break;
    }
    return out;
}

void resultAddValue(sqlite3_context *ctx, const AddValue &v)
{
    switch (v.type) {
    case SQLITE_INTEGER:
        return sqlite3_result_int64(ctx, v.integer);
    case SQLITE_FLOAT:
        return sqlite3_result_double(ctx, v.real);
    case SQLITE_TEXT:
        return sqlite3_result_text(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    case SQLITE_BLOB:
        return sqlite3_result_blob(ctx, v.bytes.constData(), int(v.bytes.size()), SQLITE_TRANSIENT);
    default:
        return sqlite3_result_null(ctx);
    }
}

// A text beside a number read as a number of the number's kind; false (the
// error given to ctx) when it is none.
bool addNumber(sqlite3_context *ctx, const AddValue &v, bool otherIsInteger, bool &isInt, qint64 &i, double &d)
{
    if (v.type == SQLITE_INTEGER) {
        isInt = true;
        i = v.integer;
        return true;
    }
    if (v.type == SQLITE_FLOAT) {
        isInt = false;
        d = v.real;
        return true;
    }
    const QString s = v.text();
    if (otherIsInteger) {
        const auto n = parseInteger(s);
        if (!n) {
            fail(ctx, errors::conversionFailed(s, QStringLiteral("int")));
            return false;
        }
        isInt = true;
        i = *n;
        return true;
    }
    const auto n = parseFloat(s);
    if (!n) {
        fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
        return false;
    }
    isInt = false;
    d = *n;
    return true;
}

// a + b into a as the server's + reads its operands: texts joined, numbers
// added (a text beside one read as a number); false when it failed (the
// error given to ctx).
bool addStep(sqlite3_context *ctx, AddValue &a, const AddValue &b)
{
    const int ta = a.type, tb = b.type;
    if (ta == SQLITE_NULL || tb == SQLITE_NULL) {
        a = AddValue{};
        return true;
    }
    if ((ta == SQLITE_TEXT && tb == SQLITE_TEXT) || (ta == SQLITE_BLOB && tb == SQLITE_BLOB)) {
        a.bytes += b.bytes;
        return true;
    }
    const bool aNum = ta == SQLITE_INTEGER || ta == SQLITE_FLOAT;
    const bool bNum = tb == SQLITE_INTEGER || tb == SQLITE_FLOAT;
    if (!aNum && !bNum) {
        fail(ctx, errors::make(402, QStringLiteral("42000"), hresult::ErrorsInCommand,
                               QStringLiteral("The data types are incompatible in the add operator.")));
        return false;
    }
    bool ia = false, ib = false;
    qint64 xa = 0, xb = 0;
    double da = 0, db = 0;
    if (!addNumber(ctx, a, tb == SQLITE_INTEGER, ia, xa, da) || !addNumber(ctx, b, ta == SQLITE_INTEGER, ib, xb, db))
        return false;
    a = AddValue{};
    if (ia && ib) {
        if (__builtin_add_overflow(xa, xb, &a.integer)) {
            fail(ctx, errors::make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                                   QStringLiteral("Arithmetic overflow error converting expression to data type bigint.")));
            return false;
        }
        a.type = SQLITE_INTEGER;
        return true;
    }
    a.real = (ia ? double(xa) : da) + (ib ? double(xb) : db);
    // SQLite makes a result that is no number NULL.
    a.type = std::isnan(a.real) ? SQLITE_NULL : SQLITE_FLOAT;
    return true;
}

void fnAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    AddValue a = addValueOf(argv[0]);
    if (addStep(ctx, a, addValueOf(argv[1])))
        resultAddValue(ctx, a);
}

// tsql_add_chain(a, b1, b2, ...): a run of tsql_add steps read left to
// right, as tsql_add nested step by step would compute it, in one call.
void fnAddChain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (argc < 2)
        return fail(ctx, errors::internal(QStringLiteral("tsql_add_chain: no steps")));
    AddValue current = addValueOf(argv[0]);
    for (int i = 1; i < argc && current.type != SQLITE_NULL; ++i)
        if (!addStep(ctx, current, addValueOf(argv[i])))
            return;
    resultAddValue(ctx, current);
}

void fnDiv(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const qint64 b = sqlite3_value_int64(argv[1]);
        if (b == 0) {
            fail(ctx, errors::divideByZero());
            return;
        }
        const auto r = integer::apply(integer::Op::Divide, sqlite3_value_int64(argv[0]), b, 64);
        if (!r) {
            fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type bigint")));
            return;
        }
        sqlite3_result_int64(ctx, *r);
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        fail(ctx, errors::divideByZero());
        return;
    }
    sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) / b);
}

void fnMod(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1])) {
        sqlite3_result_null(ctx);
        return;
    }
    const int ta = sqlite3_value_numeric_type(argv[0]);
    const int tb = sqlite3_value_numeric_type(argv[1]);
    if (ta == SQLITE_INTEGER && tb == SQLITE_INTEGER) {
        const qint64 b = sqlite3_value_int64(argv[1]);
        if (b == 0) {
            fail(ctx, errors::divideByZero());
            return;
        }
        const auto r = integer::apply(integer::Op::Modulo, sqlite3_value_int64(argv[0]), b, 64);
        if (!r) {
            fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type bigint")));
            return;
        }
        sqlite3_result_int64(ctx, *r);
        return;
    }
    const double b = sqlite3_value_double(argv[1]);
    if (b == 0) {
        fail(ctx, errors::divideByZero());
        return;
    }
    sqlite3_result_double(ctx, std::fmod(sqlite3_value_double(argv[0]), b));
}

// ---- integer arithmetic ---------------------------------------------------------------
DbError integerOverflow(int width)
{
    return errors::numericOverflow(QStringLiteral("expression to data type %1").arg(integer::typeName(width)));
}

// An operand of integer arithmetic: an integer, or a value that is no integer
// (a float kept in the column), reckoned as a double.
struct IntegerOperand {
    enum class Kind { Null, Integer, Real } kind = Kind::Null;
    qint64 integer = 0;
    double real = 0;

    double asReal() const { return kind == Kind::Integer ? double(integer) : real; }
};

IntegerOperand integerOperand(sqlite3_value *v)
{
    if (isNull(v))
        return {};
    if (sqlite3_value_numeric_type(v) == SQLITE_INTEGER)
        return {IntegerOperand::Kind::Integer, sqlite3_value_int64(v), 0};
    return {IntegerOperand::Kind::Real, 0, sqlite3_value_double(v)};
}

// a op b into a, on int (width 32) or bigint (64), checked as the server
// checks it; false when it failed (the error given to ctx). A double that is
// no number is NULL, as SQLite makes it when it is a function's result.
bool integerStep(sqlite3_context *ctx, integer::Op op, IntegerOperand &a, const IntegerOperand &b, int width)
{
    using Kind = IntegerOperand::Kind;
    if (a.kind == Kind::Null || b.kind == Kind::Null) {
        a = {};
        return true;
    }
    const bool divides = op == integer::Op::Divide || op == integer::Op::Modulo;
    if (a.kind == Kind::Real || b.kind == Kind::Real) {
        const double x = a.asReal(), y = b.asReal();
        if (divides && y == 0) {
            fail(ctx, errors::divideByZero());
            return false;
        }
        double r = 0;
        switch (op) {
        case integer::Op::Add:
            r = x + y;
            break;
        case integer::Op::Subtract:
            r = x - y;
            break;
        case integer::Op::Multiply:
            r = x * y;
            break;
        case integer::Op::Divide:
            r = x / y;
            break;
        case integer::Op::Modulo:
            r = std::fmod(x, y);
            break;
        }
        a = std::isnan(r) ? IntegerOperand{} : IntegerOperand{Kind::Real, 0, r};
        return true;
    }
    if (divides && b.integer == 0) {
        fail(ctx, errors::divideByZero());
        return false;
    }
    const auto r = integer::apply(op, a.integer, b.integer, width);
    if (!r) {
        fail(ctx, integerOverflow(width));
        return false;
    }
    a.integer = *r;
    return true;
}

void resultInteger(sqlite3_context *ctx, const IntegerOperand &v)
{
    switch (v.kind) {
    case IntegerOperand::Kind::Null:
        return sqlite3_result_null(ctx);
    case IntegerOperand::Kind::Integer:
        return sqlite3_result_int64(ctx, v.integer);
    case IntegerOperand::Kind::Real:
        return sqlite3_result_double(ctx, v.real);
    }
}

// tsql_int_<op>(a, b, width).
template <integer::Op op>
void fnInteger(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    IntegerOperand a = integerOperand(argv[0]);
    if (integerStep(ctx, op, a, integerOperand(argv[1]), sqlite3_value_int(argv[2])))
        resultInteger(ctx, a);
}

// One step of a run of integer operators (see fnIntegerChain).
struct IntegerChainStep {
    integer::Op op = integer::Op::Add;
    int width = 64;
};

// "+32-32*64" (see fnIntegerChain); empty when it is no such text.
std::vector<IntegerChainStep> parseIntegerChain(const QByteArray &text)
{
    static const char ops[] = "+-*/%";
    std::vector<IntegerChainStep> out;
    qsizetype i = 0;
    while (i < text.size()) {
        const char *at = std::strchr(ops, text.at(i));
        if (!at || !*at)
            return {};
        qsizetype end = ++i;
        while (end < text.size() && text.at(end) >= '0' && text.at(end) <= '9')
            ++end;
        const int width = text.mid(i, end - i).toInt();
        if (width != 32 && width != 64)
            return {};
        out.push_back({static_cast<integer::Op>(at - ops), width});
        i = end;
    }
    return out;
}

// tsql_int_chain(steps, a, b1, b2, ...): a run of integer operators read left
// to right, as tsql_int_* nested step by step would compute it, in one call
// (SQLite's parser takes calls nested a few dozen deep only). `steps`: per
// step its operator and the width it is checked at ("+32-32*64").
void fnIntegerChain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    using Steps = std::vector<IntegerChainStep>;
    auto *steps = argc > 2 ? static_cast<Steps *>(sqlite3_get_auxdata(ctx, 0)) : nullptr;
    if (!steps) {
        if (argc < 3)
            return fail(ctx, errors::internal(QStringLiteral("tsql_int_chain: no steps")));
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        Steps parsed = parseIntegerChain(QByteArray(p ? p : "", sqlite3_value_bytes(argv[0])));
        if (parsed.empty() || int(parsed.size()) != argc - 2)
            return fail(ctx, errors::internal(QStringLiteral("tsql_int_chain: a bad description of its steps")));
        sqlite3_set_auxdata(ctx, 0, new Steps(std::move(parsed)), [](void *s) { delete static_cast<Steps *>(s); });
        steps = static_cast<Steps *>(sqlite3_get_auxdata(ctx, 0));
        if (!steps)
            return sqlite3_result_error_nomem(ctx);
    }
    IntegerOperand current = integerOperand(argv[1]);
    for (size_t i = 0; i < steps->size() && current.kind != IntegerOperand::Kind::Null; ++i)
        if (!integerStep(ctx, (*steps)[i].op, current, integerOperand(argv[2 + i]), (*steps)[i].width))
            return;
    resultInteger(ctx, current);
}

// One operand of SQLite's own + - *: an integer, a double, or NULL (a text
// read as SQLite reads a number from it).
struct SqliteNumber {
    int type = SQLITE_NULL;
    qint64 integer = 0;
    double real = 0;

    double asReal() const { return type == SQLITE_INTEGER ? double(integer) : real; }
};

SqliteNumber sqliteNumber(sqlite3_value *v)
{
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return {SQLITE_INTEGER, sqlite3_value_int64(v), 0};
    default:
        return {SQLITE_FLOAT, 0, sqlite3_value_double(v)};
    }
}

// a op b into a as SQLite's operator computes it: integers exact until they
// overflow, then doubles; a result that is no number NULL.
void sqliteStep(char op, SqliteNumber &a, const SqliteNumber &b)
{
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
        a = {};
        return;
    }
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) {
        qint64 r = 0;
        const bool overflow = op == '+'   ? __builtin_add_overflow(a.integer, b.integer, &r)
                              : op == '-' ? __builtin_sub_overflow(a.integer, b.integer, &r)
                                          : __builtin_mul_overflow(a.integer, b.integer, &r);
        if (!overflow) {
            a.integer = r;
            return;
        }
    }
    const double x = a.asReal(), y = b.asReal();
    const double r = op == '+' ? x + y : op == '-' ? x - y : x * y;
    a = std::isnan(r) ? SqliteNumber{} : SqliteNumber{SQLITE_FLOAT, 0, r};
}

// a / b or a % b into a as tsql_div and tsql_mod compute them; false when it
// failed (the error given to ctx).
bool divisionStep(sqlite3_context *ctx, char op, SqliteNumber &a, const SqliteNumber &b)
{
    if (a.type == SQLITE_NULL || b.type == SQLITE_NULL) {
        a = {};
        return true;
    }
    if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) {
        if (b.integer == 0) {
            fail(ctx, errors::divideByZero());
            return false;
        }
        const auto r = integer::apply(op == '/' ? integer::Op::Divide : integer::Op::Modulo, a.integer, b.integer, 64);
        if (!r) {
            fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type bigint")));
            return false;
        }
        a.integer = *r;
        return true;
    }
    const double y = b.asReal();
    if (y == 0) {
        fail(ctx, errors::divideByZero());
        return false;
    }
    const double r = op == '/' ? a.asReal() / y : std::fmod(a.asReal(), y);
    a = std::isnan(r) ? SqliteNumber{} : SqliteNumber{SQLITE_FLOAT, 0, r};
    return true;
}

// A text as SQLite's + and - read it: a number written whole (blanks about
// it aside) an integer when it is one that fits, else a double; any other
// text the double of the number it starts with (0 when none).
SqliteNumber sqliteNumberOfText(const QByteArray &utf8)
{
    static const QRegularExpression number(
        QStringLiteral("^[ \\t\\n\\f\\r\\v]*([+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?)([ \\t\\n\\f\\r\\v]*$)?"));
    static const QRegularExpression integerText(QStringLiteral("^[+-]?[0-9]+$"));
    const QString text = QString::fromUtf8(utf8);
    const auto m = number.match(text);
    if (!m.hasMatch())
        return {SQLITE_FLOAT, 0, 0.0};
    const QString written = m.captured(1);
    if (m.capturedStart(4) >= 0 && integerText.match(written).hasMatch()) {
        bool ok = false;
        const qint64 v = written.toLongLong(&ok);
        if (ok)
            return {SQLITE_INTEGER, v, 0};
    }
    return {SQLITE_FLOAT, 0, QLocale::c().toDouble(written)};
}

// A value of a run mixing tsql_add's + with SQLite's + and - as SQLite's read it.
SqliteNumber sqliteNumberOf(const AddValue &v)
{
    switch (v.type) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return {SQLITE_INTEGER, v.integer, 0};
    case SQLITE_FLOAT:
        return {SQLITE_FLOAT, 0, v.real};
    default:
        return sqliteNumberOfText(v.bytes);
    }
}

// A run of tsql_add's + ("a") and SQLite's + and - read left to right, each
// step as it computes alone.
void additiveChain(sqlite3_context *ctx, const char *ops, int count, sqlite3_value **argv)
{
    AddValue current = addValueOf(argv[1]);
    for (int i = 0; i < count && current.type != SQLITE_NULL; ++i) {
        if (ops[i] == 'a') {
            if (!addStep(ctx, current, addValueOf(argv[2 + i])))
                return;
            continue;
        }
        SqliteNumber n = sqliteNumberOf(current);
        sqliteStep(ops[i], n, sqliteNumber(argv[2 + i]));
        current = AddValue{};
        current.type = n.type;
        current.integer = n.integer;
        current.real = n.real;
    }
    resultAddValue(ctx, current);
}

// tsql_op_chain(ops, a, b1, b2, ...): a run of operators of one precedence
// (SQLite's own + and -, with tsql_add's + or not; & and |; or * with
// tsql_div's / and tsql_mod's %) read left to right in one call, so that
// SQLite's expression tree is not as deep as the run is long. `ops`: per step
// its operator ("+-", "+-a", "&|", "*/%").
void fnOperatorChain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const auto *ops = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int count = ops ? sqlite3_value_bytes(argv[0]) : 0;
    const bool bitwise = count > 0 && (ops[0] == '&' || ops[0] == '|');
    const bool adds = count > 0 && std::memchr(ops, 'a', size_t(count));
    if (count != argc - 2 || count == 0
        || std::strspn(ops, bitwise ? "&|" : adds ? "+-a" : "+-*/%") != size_t(count))
        return fail(ctx, errors::internal(QStringLiteral("tsql_op_chain: a bad description of its steps")));
    if (adds)
        return additiveChain(ctx, ops, count, argv);
    if (bitwise) {
        // As SQLite's & and |: NULL beside anything NULL, else both read as integers.
        for (int i = 1; i < argc; ++i)
            if (isNull(argv[i]))
                return sqlite3_result_null(ctx);
        qint64 current = sqlite3_value_int64(argv[1]);
        for (int i = 0; i < count; ++i)
            current = ops[i] == '&' ? current & sqlite3_value_int64(argv[2 + i]) : current | sqlite3_value_int64(argv[2 + i]);
        return sqlite3_result_int64(ctx, current);
    }
    SqliteNumber current = sqliteNumber(argv[1]);
    for (int i = 0; i < count && current.type != SQLITE_NULL; ++i) {
        if (ops[i] == '/' || ops[i] == '%') {
            if (!divisionStep(ctx, ops[i], current, sqliteNumber(argv[2 + i])))
                return;
        } else {
            sqliteStep(ops[i], current, sqliteNumber(argv[2 + i]));
        }
    }
    if (current.type == SQLITE_INTEGER)
        sqlite3_result_int64(ctx, current.integer);
    else if (current.type == SQLITE_FLOAT)
        sqlite3_result_double(ctx, current.real);
    else
        sqlite3_result_null(ctx);
}

// Unary minus and Abs on int or bigint.
template <bool absolute>
void fnIntegerSign(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int width = sqlite3_value_int(argv[1]);
    if (sqlite3_value_numeric_type(argv[0]) != SQLITE_INTEGER) {
        const double d = sqlite3_value_double(argv[0]);
        return sqlite3_result_double(ctx, absolute ? std::fabs(d) : -d);
    }
    const qint64 v = sqlite3_value_int64(argv[0]);
    const auto r = absolute ? integer::absolute(v, width) : integer::negate(v, width);
    if (!r)
        return fail(ctx, integerOverflow(width));
    sqlite3_result_int64(ctx, *r);
}

// An int result (a Sum of int) that must fit its type.
void fnIntegerCheck(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int width = sqlite3_value_int(argv[1]);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER && !integer::fits(sqlite3_value_int64(argv[0]), width))
        return fail(ctx, integerOverflow(width));
    sqlite3_result_value(ctx, argv[0]);
}

// ---- money arithmetic -----------------------------------------------------------------
DbError moneyOverflow()
{
    return errors::numericOverflow(QStringLiteral("expression to data type money"));
}

// The digits of a money text ("$1,234.5", "-12") exactly as ten-thousandths;
// nullopt (with `overflow` set beyond money's range) when it is no money text.
std::optional<qint64> parseMoneyScaled(const QString &text, bool &overflow)
{
    overflow = false;
    const QString t = text.trimmed();
    static const QRegularExpression re(
        QStringLiteral("^([+-]?)[$\u20AC\u00A3]?\\s*([+-]?)([0-9,]*\\.?[0-9]*)$"));
    const auto m = re.match(t);
    if (!m.hasMatch() || (!m.captured(1).isEmpty() && !m.captured(2).isEmpty()))
        return std::nullopt;
    QString digits = m.captured(3);
    digits.remove(QLatin1Char(','));
    if (digits.isEmpty() || digits == QLatin1String("."))
        return t.isEmpty() ? std::optional<qint64>(0) : std::nullopt;
    if (digits.startsWith(QLatin1Char('.')))
        digits.prepend(QLatin1Char('0'));
    if (digits.endsWith(QLatin1Char('.')))
        digits.chop(1);
    const bool negative = m.captured(1) == QLatin1String("-") || m.captured(2) == QLatin1String("-");
    return money::fromText(negative ? QLatin1Char('-') + digits : digits, &overflow);
}

// A value made money for the server's money arithmetic; false (the error
// raised) when it is none or beyond money's range.
bool moneyValue(sqlite3_context *ctx, sqlite3_value *v, qint64 &scaled)
{
    std::optional<qint64> m;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        m = money::fromInteger(sqlite3_value_int64(v));
        break;
    case SQLITE_FLOAT:
        m = money::fromDouble(sqlite3_value_double(v));
        break;
    case SQLITE_TEXT: {
        bool overflow = false;
        m = parseMoneyScaled(textOf(v), overflow);
        if (!m && !overflow) {
            fail(ctx, errors::moneyConversion());
            return false;
        }
        break;
    }
    default:
        fail(ctx, errors::moneyConversion());
        return false;
    }
    if (!m) {
        fail(ctx, moneyOverflow());
        return false;
    }
    scaled = *m;
    return true;
}

// A money value as the layer keeps it: an integer is its count of
// ten-thousandths, a double (a file written before money was exact) or a text
// its value in units.
bool storedMoney(sqlite3_context *ctx, sqlite3_value *v, qint64 &scaled)
{
    if (sqlite3_value_type(v) == SQLITE_INTEGER) {
        scaled = sqlite3_value_int64(v);
        return true;
    }
    return moneyValue(ctx, v, scaled);
}

// tsql_negate_text(x): a decimal written with more digits than a double
// keeps, negated as its text; any other value as a number.
void fnNegateText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) != SQLITE_TEXT)
        return sqlite3_result_double(ctx, -sqlite3_value_double(argv[0]));
    QString text = textOf(argv[0]).trimmed();
    if (text.startsWith(QLatin1Char('-')))
        text.remove(0, 1);
    else
        text.prepend(QLatin1Char('-'));
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

// tsql_money(x): a kept money value as its ten-thousandths.
void fnMoneyScaled(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (storedMoney(ctx, argv[0], scaled))
        sqlite3_result_int64(ctx, scaled);
}

// tsql_money_value(x): a kept money value as a number in units.
void fnMoneyUnits(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (storedMoney(ctx, argv[0], scaled))
        sqlite3_result_double(ctx, money::toDouble(scaled));
}

template <money::Op op>
void fnMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 a = 0, b = 0;
    if (!storedMoney(ctx, argv[0], a) || !storedMoney(ctx, argv[1], b))
        return;
    if ((op == money::Op::Divide || op == money::Op::Modulo) && b == 0)
        return fail(ctx, errors::divideByZero());
    const auto r = money::apply(op, a, b);
    if (!r)
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, *r);
}

// "+-*" (see fnMoneyChain) as its operators; empty when it is no such text.
std::vector<money::Op> parseMoneyChain(const char *text, int size)
{
    static const char ops[] = "+-*/%";
    std::vector<money::Op> out;
    for (int i = 0; i < size; ++i) {
        const char *at = std::strchr(ops, text[i]);
        if (!at || !*at)
            return {};
        out.push_back(static_cast<money::Op>(at - ops));
    }
    return out;
}

// tsql_money_chain(ops, a, b1, b2, ...): a run of money operators on
// ten-thousandths read left to right, as tsql_money_* nested step by step
// would compute it, in one call. `ops`: per step its operator ("+-*/%").
void fnMoneyChain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    using Ops = std::vector<money::Op>;
    auto *ops = argc > 2 ? static_cast<Ops *>(sqlite3_get_auxdata(ctx, 0)) : nullptr;
    if (!ops) {
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
        Ops parsed = parseMoneyChain(p ? p : "", p ? sqlite3_value_bytes(argv[0]) : 0);
        if (argc < 3 || parsed.empty() || int(parsed.size()) != argc - 2)
            return fail(ctx, errors::internal(QStringLiteral("tsql_money_chain: a bad description of its steps")));
        sqlite3_set_auxdata(ctx, 0, new Ops(std::move(parsed)), [](void *o) { delete static_cast<Ops *>(o); });
        ops = static_cast<Ops *>(sqlite3_get_auxdata(ctx, 0));
        if (!ops)
            return sqlite3_result_error_nomem(ctx);
    }
    qint64 current = 0;
    for (size_t i = 0; i < ops->size(); ++i) {
        const money::Op op = (*ops)[i];
        sqlite3_value *right = argv[2 + i];
        if (isNull(argv[1]) || isNull(right))
            return sqlite3_result_null(ctx); // NULL from here on, with no step checked
        qint64 b = 0;
        if ((i == 0 && !storedMoney(ctx, argv[1], current)) || !storedMoney(ctx, right, b))
            return;
        if ((op == money::Op::Divide || op == money::Op::Modulo) && b == 0)
            return fail(ctx, errors::divideByZero());
        const auto r = money::apply(op, current, b);
        if (!r)
            return fail(ctx, moneyOverflow());
        current = *r;
    }
    sqlite3_result_int64(ctx, current);
}

// An operand of decimal arithmetic, exact: an integer as it is (money's
// ten-thousandths when `tenThousandths`), a double at its type's scale, a text (a long
// literal) as written. nullopt: no exact form (the caller computes in doubles).
std::optional<__int128> storedDecimal(sqlite3_value *v, int scale);
double decimalToDouble(__int128 scaled, int scale);

// How an operand of tsql_dec_* comes: its value, money's ten-thousandths, or
// a kept numeric's stored form (a count of 10^-scale or a wide key).
enum class OperandForm { Value, TenThousandths, Stored };

OperandForm operandForm(int mask, int side)
{
    if (mask & (side << 2))
        return OperandForm::Stored;
    return mask & side ? OperandForm::TenThousandths : OperandForm::Value;
}

std::optional<decimal::Value> decimalOperand(sqlite3_value *v, int scale, OperandForm form)
{
    if (form == OperandForm::Stored) {
        if (const auto scaled = storedDecimal(v, scale))
            return decimal::Value{*scaled, scale};
        return std::nullopt;
    }
    const bool tenThousandths = form == OperandForm::TenThousandths;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return decimal::Value{sqlite3_value_int64(v), tenThousandths ? 4 : 0};
    case SQLITE_FLOAT:
        if (const auto scaled = money::scaledHalfAway(sqlite3_value_double(v), scale))
            return decimal::Value{*scaled, scale};
        return std::nullopt;
    case SQLITE_TEXT:
        return decimal::parse(textOf(v).trimmed());
    default:
        return std::nullopt;
    }
}

void resultStoredDecimal(sqlite3_context *ctx, __int128 scaled, int precision);

DbError decimalExpressionOverflow()
{
    return errors::numericOverflow(QStringLiteral("expression to data type numeric"));
}

// A decimal result as a numeric of its type keeps it (a count of 10^-scale or
// a wide key): exact to storage and to the reader; 8115 beyond its digits.
void decimalResult(sqlite3_context *ctx, __int128 mantissa, decimal::Type type)
{
    if (!decimal::fits(mantissa, type.precision))
        return fail(ctx, decimalExpressionOverflow());
    resultStoredDecimal(ctx, mantissa, type.precision);
}

// tsql_dec_*(a, a's scale, b, b's scale, result precision, result scale,
// form mask): decimal arithmetic to the result type, given in its stored form. Bit 1 of the mask: a is
// money's ten-thousandths; bit 2: b is; bit 4: a is a kept numeric's stored
// form at its scale; bit 8: b is.
// A kept operand in units, for a step past 38 digits.
double operandUnits(sqlite3_value *v, int scale, OperandForm form)
{
    if (form == OperandForm::Stored) {
        const auto scaled = storedDecimal(v, scale);
        return scaled ? decimalToDouble(*scaled, scale) : sqlite3_value_double(v);
    }
    return form == OperandForm::TenThousandths && sqlite3_value_type(v) == SQLITE_INTEGER
               ? money::toDouble(sqlite3_value_int64(v))
               : sqlite3_value_double(v);
}

// a op b to `type`, its count at the type's scale; nullopt when the step
// failed (the error given to ctx). An operand that is no exact number, or a
// step that needs more than 38 digits, is computed in doubles from x and y
// (callables giving the operands in units).
template <class Units, class OtherUnits>
std::optional<__int128> decimalStep(sqlite3_context *ctx, decimal::Op op, const std::optional<decimal::Value> &a,
                                    const std::optional<decimal::Value> &b, decimal::Type type, Units xUnits,
                                    OtherUnits yUnits)
{
    if (a && b) {
        const decimal::Outcome r = decimal::apply(op, *a, *b, type);
        switch (r.kind) {
        case decimal::Outcome::Kind::Done:
            if (!decimal::fits(r.mantissa, type.precision))
                break;
            return r.mantissa;
        case decimal::Outcome::Kind::Overflow:
            fail(ctx, decimalExpressionOverflow());
            return std::nullopt;
        case decimal::Outcome::Kind::DivideByZero:
            fail(ctx, errors::divideByZero());
            return std::nullopt;
        case decimal::Outcome::Kind::TooWide:
            break;
        }
        if (r.kind == decimal::Outcome::Kind::Done) {
            fail(ctx, decimalExpressionOverflow());
            return std::nullopt;
        }
    }
    // Digits beyond 38: in doubles.
    const double x = xUnits();
    const double y = yUnits();
    if ((op == decimal::Op::Divide || op == decimal::Op::Modulo) && y == 0) {
        fail(ctx, errors::divideByZero());
        return std::nullopt;
    }
    double value = 0;
    switch (op) {
    case decimal::Op::Add:
        value = x + y;
        break;
    case decimal::Op::Subtract:
        value = x - y;
        break;
    case decimal::Op::Multiply:
        value = x * y;
        break;
    case decimal::Op::Divide:
        value = x / y;
        break;
    case decimal::Op::Modulo:
        value = std::fmod(x, y);
        break;
    }
    const auto scaled = money::scaledHalfAway(value, type.scale);
    if (!scaled || !decimal::fits(*scaled, type.precision)) {
        fail(ctx, decimalExpressionOverflow());
        return std::nullopt;
    }
    return scaled;
}

// tsql_dec_*(a, a's scale, b, b's scale, result precision, result scale,
// form mask): decimal arithmetic to the result type, given in its stored form. Bit 1 of the mask: a is
// money's ten-thousandths; bit 2: b is; bit 4: a is a kept numeric's stored
// form at its scale; bit 8: b is.
template <decimal::Op op>
void fnDecimal(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const int mask = sqlite3_value_int(argv[6]);
    const decimal::Type type{sqlite3_value_int(argv[4]), sqlite3_value_int(argv[5])};
    const int aScale = sqlite3_value_int(argv[1]), bScale = sqlite3_value_int(argv[3]);
    const OperandForm aForm = operandForm(mask, 1), bForm = operandForm(mask, 2);
    const auto result = decimalStep(
        ctx, op, decimalOperand(argv[0], aScale, aForm), decimalOperand(argv[2], bScale, bForm), type,
        [&] { return operandUnits(argv[0], aScale, aForm); }, [&] { return operandUnits(argv[2], bScale, bForm); });
    if (result)
        resultStoredDecimal(ctx, *result, type.precision);
}

// One step of a run of decimal operators (see fnDecimalChain).
struct ChainStep {
    decimal::Op op = decimal::Op::Add;
    int mask = 0;  // the right operand's form, as tsql_dec_*'s mask gives b's
    int scale = 0; // the right operand's
    decimal::Type type;
};

struct Chain {
    int firstScale = 0;
    std::vector<ChainStep> steps;
};

// "s;o,m,s,p,q;..." (see fnDecimalChain); nullopt when it is no such text.
std::optional<Chain> parseChain(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(';'));
    Chain out;
    bool ok = false;
    out.firstScale = parts.front().toInt(&ok);
    if (!ok)
        return std::nullopt;
    for (qsizetype i = 1; i < parts.size(); ++i) {
        const QStringList f = parts.at(i).split(QLatin1Char(','));
        if (f.size() != 5 || f.at(0).size() != 1)
            return std::nullopt;
        static const char ops[] = "+-*/%";
        const char *at = std::strchr(ops, f.at(0).at(0).toLatin1());
        if (!at || !*at)
            return std::nullopt;
        ChainStep step;
        step.op = static_cast<decimal::Op>(at - ops);
        bool a = false, b = false, c = false, d = false;
        step.mask = f.at(1).toInt(&a);
        step.scale = f.at(2).toInt(&b);
        step.type = decimal::Type{f.at(3).toInt(&c), f.at(4).toInt(&d)};
        if (!a || !b || !c || !d)
            return std::nullopt;
        out.steps.push_back(step);
    }
    return out;
}

// tsql_dec_chain(steps, a, b1, b2, ...): a run of decimal operators read
// left to right, as tsql_dec_* nested step by step would compute it, in one
// call (SQLite's parser takes calls nested a few dozen deep only). `steps`:
// a's scale (a in its stored form), then per step ";op,mask,scale,p,s": the
// operator, b's form (tsql_dec_*'s mask for b) and scale, the result type.
void fnDecimalChain(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *chain = static_cast<Chain *>(sqlite3_get_auxdata(ctx, 0));
    if (!chain) {
        auto parsed = parseChain(textOf(argv[0]));
        if (!parsed || int(parsed->steps.size()) != argc - 2)
            return fail(ctx, errors::internal(QStringLiteral("tsql_dec_chain: a bad description of its steps")));
        chain = new Chain(std::move(*parsed));
        sqlite3_set_auxdata(ctx, 0, chain, [](void *p) { delete static_cast<Chain *>(p); });
        chain = static_cast<Chain *>(sqlite3_get_auxdata(ctx, 0));
        if (!chain)
            return sqlite3_result_error_nomem(ctx);
    }
    if (isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const auto first = decimalOperand(argv[1], chain->firstScale, OperandForm::Stored);
    __int128 mantissa = 0;
    int scale = chain->firstScale;
    std::optional<decimal::Value> current = first;
    for (size_t i = 0; i < chain->steps.size(); ++i) {
        const ChainStep &step = chain->steps[i];
        sqlite3_value *b = argv[2 + i];
        if (isNull(b))
            return sqlite3_result_null(ctx);
        const OperandForm form = operandForm(step.mask, 2);
        const auto units = [&] {
            return current ? decimalToDouble(current->mantissa, current->scale)
                           : operandUnits(argv[1], chain->firstScale, OperandForm::Stored);
        };
        const auto result = decimalStep(ctx, step.op, current, decimalOperand(b, step.scale, form), step.type, units,
                                        [&] { return operandUnits(b, step.scale, form); });
        if (!result)
            return;
        mantissa = *result;
        scale = step.type.scale;
        current = decimal::Value{mantissa, scale};
    }
    resultStoredDecimal(ctx, mantissa, chain->steps.empty() ? decimal::MaxPrecision : chain->steps.back().type.precision);
}

struct MoneyAverage {
    __int128 sum = 0;
    qint64 count = 0;
};

void moneyAverageStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<MoneyAverage *>(sqlite3_aggregate_context(ctx, sizeof(MoneyAverage)));
    qint64 v = 0;
    if (!s || isNull(argv[0]) || !storedMoney(ctx, argv[0], v))
        return;
    s->sum += v;
    ++s->count;
}

// Sum of money: exact on ten-thousandths, 8115 beyond money's range.
void moneySumFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<MoneyAverage *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (s->sum > std::numeric_limits<qint64>::max() || s->sum < std::numeric_limits<qint64>::min())
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, qint64(s->sum));
}

void moneyAverageFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<MoneyAverage *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    const auto r = money::average(s->sum, s->count);
    if (!r)
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, *r);
}

// SUM kept exact for values of up to four decimals (money): they are added as
// scaled integers; other fractions as doubles.
struct SumState {
    __int128 integers = 0;
    __int128 scaled = 0;   // ten-thousandths
    double doubles = 0;
    bool any = false;
    bool anyFraction = false;
    bool anyDouble = false;
};

void sumStep(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, sizeof(SumState)));
    if (!s || isNull(argv[0]))
        return;
    s->any = true;
    const int t = sqlite3_value_numeric_type(argv[0]);
    if (t == SQLITE_INTEGER) {
        s->integers += sqlite3_value_int64(argv[0]);
        return;
    }
    const double d = sqlite3_value_double(argv[0]);
    const double x = d * 10000.0;
    const double r = std::round(x);
    if (std::fabs(x - r) <= 1e-6 * std::max(1.0, std::fabs(x) * 1e-9) && std::fabs(r) < 9e18) {
        s->scaled += __int128(qint64(r));
        s->anyFraction = true;
    } else {
        s->doubles += d;
        s->anyDouble = true;
    }
}

void sumFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<SumState *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || !s->any) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->anyFraction && !s->anyDouble) {
        if (s->integers > std::numeric_limits<qint64>::max() || s->integers < std::numeric_limits<qint64>::min()) {
            fail(ctx, errors::make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                                   QStringLiteral("Arithmetic overflow error converting expression to data type bigint.")));
            return;
        }
        sqlite3_result_int64(ctx, qint64(s->integers));
        return;
    }
    const __int128 total = s->integers * 10000 + s->scaled;
    // Without doubles the sum is the nearest double to the exact one (as money is kept).
    const double exact = money::toDouble(total);
    sqlite3_result_double(ctx, s->anyDouble ? exact + s->doubles : exact);
}

// The length of a text SQLite holds, counted on its UTF-8 without making a
// QString of it (trailing blanks left out when `trailingBlanks` is false);
// -1 where the QString's length may differ (see roundTripLength).
qsizetype storedTextLength(sqlite3_value *v, bool trailingBlanks)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return -1;
    const unsigned char *bytes = sqlite3_value_text(v);
    int n = sqlite3_value_bytes(v);
    while (!trailingBlanks && n > 0 && bytes[n - 1] == ' ')
        --n;
    return roundTripLength(bytes, n);
}

void fnLen(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    const qsizetype length = storedTextLength(argv[0], false);
    sqlite3_result_int64(ctx, length >= 0 ? length : rtrimmed(valueText(argv[0])).size());
}

void fnDataLength(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB)
        return sqlite3_result_int64(ctx, sqlite3_value_bytes(argv[0]));
    const qsizetype length = storedTextLength(argv[0], true);
    sqlite3_result_int64(ctx, length >= 0 ? length : valueText(argv[0]).size());
}

void fnSubstring(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (length < 0)
        return fail(ctx, errors::make(537, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                      QStringLiteral("Invalid length parameter passed to the LEFT or SUBSTRING function.")));
    // Positions before the first still use up the length, as on the server.
    qint64 from = start - 1;
    qint64 count = length;
    if (from < 0) {
        count += from;
        from = 0;
    }
    if (count < 0)
        count = 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB) {
        const QByteArray b(static_cast<const char *>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]));
        const QByteArray out = b.mid(from, count);
        return sqlite3_result_blob(ctx, out.constData(), int(out.size()), SQLITE_TRANSIENT);
    }
    resultText(ctx, valueText(argv[0]).mid(from, count));
}

void fnLeft(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return fail(ctx, errors::make(536, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                      QStringLiteral("Invalid length parameter passed to the left function.")));
    resultText(ctx, valueText(argv[0]).left(n));
}

void fnRight(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return fail(ctx, errors::make(536, QStringLiteral("42000"), hresult::ErrorsInCommand,
                                      QStringLiteral("Invalid length parameter passed to the right function.")));
    resultText(ctx, valueText(argv[0]).right(n));
}

void fnLtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString s = valueText(argv[0]);
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    resultText(ctx, s.mid(i));
}

void fnRtrim(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, rtrimmed(valueText(argv[0])));
}

// Upper or Lower a character at a time, as the server changes case: the length
// kept ("ß" stays "ß"), and a character of the ANSI page never leaves it ("µ"
// and "ƒ" have no capitals there).
QString changedCase(const QString &text, bool upper)
{
    QString out = text;
    QChar *c = out.data();
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar was = c[i];
        const QChar now = upper ? was.toUpper() : was.toLower();
        // The page's two letters whose capitals it lacks.
        if (now == was || was.isSurrogate() || was == QChar(0x00B5) || was == QChar(0x0192))
            continue;
        c[i] = now;
    }
    return out;
}

void fnUpper(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, changedCase(valueText(argv[0]), true));
}

void fnLower(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    resultText(ctx, changedCase(valueText(argv[0]), false));
}

// tsql_replicate(s, n[, limit]): with a limit (a text not of a max type),
// the result is cut at that many characters, as the server cuts it at 8,000 bytes.
void fnReplicate(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[1]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    const QString s = valueText(argv[0]);
    const qint64 limit = argc > 2 ? sqlite3_value_int64(argv[2]) : -1;
    if (limit >= 0 && !s.isEmpty())
        return resultText(ctx, s.repeated(std::min<qint64>(n, limit / s.size() + 1)).left(qsizetype(limit)));
    if (s.size() * n > 8000 * 4)
        return fail(ctx, errors::truncated());
    resultText(ctx, s.repeated(n));
}

void fnReverse(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    QString s = valueText(argv[0]);
    std::reverse(s.begin(), s.end());
    resultText(ctx, s);
}

void fnSpace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const qint64 n = sqlite3_value_int64(argv[0]);
    if (n < 0)
        return sqlite3_result_null(ctx);
    resultText(ctx, QString(int(std::min<qint64>(n, 8000)), QLatin1Char(' ')));
}

void fnReplace(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    QString s = valueText(argv[0]);
    const QString find = valueText(argv[1]);
    if (!find.isEmpty())
        s.replace(find, valueText(argv[2]), Qt::CaseInsensitive);
    resultText(ctx, s);
}

// Stuff(s, start, length, with): `length` characters from `start` taken out and
// `with` put in their place. A start outside the text or a negative length gives NULL.
void fnStuff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]) || isNull(argv[2]))
        return sqlite3_result_null(ctx);
    QString s = valueText(argv[0]);
    const qint64 start = sqlite3_value_int64(argv[1]);
    const qint64 length = sqlite3_value_int64(argv[2]);
    if (start < 1 || start > s.size() || length < 0)
        return sqlite3_result_null(ctx);
    const qsizetype from = qsizetype(start - 1);
    s.replace(from, qsizetype(std::min<qint64>(length, s.size() - from)), isNull(argv[3]) ? QString() : valueText(argv[3]));
    resultText(ctx, s);
}

void fnCharIndex(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 start = argc > 2 && !isNull(argv[2]) ? sqlite3_value_int64(argv[2]) - 1 : 0;
    if (start < 0)
        start = 0;
    const QString find = valueText(argv[0]);
    if (find.isEmpty())
        return sqlite3_result_int64(ctx, 0);
    sqlite3_result_int64(ctx, valueText(argv[1]).indexOf(find, start, Qt::CaseInsensitive) + 1);
}

void fnIsNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int t = sqlite3_value_type(argv[0]);
    if (t == SQLITE_NULL)
        return sqlite3_result_int(ctx, 0);
    if (t == SQLITE_INTEGER || t == SQLITE_FLOAT)
        return sqlite3_result_int(ctx, 1);
    if (t == SQLITE_BLOB)
        return sqlite3_result_int(ctx, 0);
    sqlite3_result_int(ctx, isNumericText(textOf(argv[0])) ? 1 : 0);
}

void fnRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    const int n = sqlite3_value_int(argv[1]);
    const bool truncate = argc > 2 && !isNull(argv[2]) && sqlite3_value_int(argv[2]) != 0;
    if (sqlite3_value_numeric_type(argv[0]) == SQLITE_INTEGER) {
        qint64 v = sqlite3_value_int64(argv[0]);
        if (n >= 0)
            return sqlite3_result_int64(ctx, v);
        qint64 f = 1;
        for (int i = 0; i < -n && i < 18; ++i)
            f *= 10;
        qint64 q = v / f;
        const qint64 r = v % f;
        if (!truncate && std::llabs(r) * 2 >= f)
            q += v < 0 ? -1 : 1;
        return sqlite3_result_int64(ctx, q * f);
    }
    const double v = sqlite3_value_double(argv[0]);
    const double f = std::pow(10.0, n);
    sqlite3_result_double(ctx, truncate ? std::trunc(v * f) / f : roundHalfAway(v, n));
}

void fnGetDate(sqlite3_context *ctx, int, sqlite3_value **)
{
    FunctionContext *c = contextOf(ctx);
    const QDateTime moment = c->clock ? c->clock() : QDateTime::currentDateTime();
    // The stored form's bytes straight to SQLite: its digits are the same in UTF-8.
    char text[StoredDateTimeSize];
    writeStoredDateTime(text, moment.date(), moment.time());
    sqlite3_result_text(ctx, text, StoredDateTimeSize, SQLITE_TRANSIENT);
}

void fnIdentity(sqlite3_context *ctx, int, sqlite3_value **)
{
    FunctionContext *c = contextOf(ctx);
    if (c->identity)
        sqlite3_result_int64(ctx, *c->identity);
    else
        sqlite3_result_null(ctx);
}

void fnDbId(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    FunctionContext *c = contextOf(ctx);
    if ((argc > 0 && isNull(argv[0])) || !c->databaseId)
        return sqlite3_result_null(ctx);
    const auto id = c->databaseId(argc > 0 ? textOf(argv[0]) : QString());
    if (id)
        sqlite3_result_int64(ctx, *id);
    else
        sqlite3_result_null(ctx);
}

void fnDatabaseProperty(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    FunctionContext *c = contextOf(ctx);
    if (isNull(argv[0]) || isNull(argv[1]) || !c->databaseProperty)
        return sqlite3_result_null(ctx);
    const auto value = c->databaseProperty(textOf(argv[0]), textOf(argv[1]));
    if (value)
        sqlite3_result_int64(ctx, *value);
    else
        sqlite3_result_null(ctx);
}

void fnRowCount(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int64(ctx, contextOf(ctx)->rowCount);
}

void fnTranCount(sqlite3_context *ctx, int, sqlite3_value **)
{
    sqlite3_result_int(ctx, contextOf(ctx)->transactionCount);
}

// ---- conversions on write and CONVERT -----------------------------------------------
void fnToText(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int size = sqlite3_value_int(argv[1]);
    const bool pad = sqlite3_value_int(argv[2]) != 0;
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB && size < 0)
        return sqlite3_result_value(ctx, argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && size < 0)
        return sqlite3_result_value(ctx, argv[0]);
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        // A text that fits as it is comes out as it went in.
        const unsigned char *bytes = sqlite3_value_text(argv[0]);
        const qsizetype length = roundTripLength(bytes, sqlite3_value_bytes(argv[0]));
        if (length >= 0 && length <= size && (!pad || length == size))
            return sqlite3_result_value(ctx, argv[0]);
    }
    QString s = valueText(argv[0]);
    if (size >= 0) {
        if (s.size() > size) {
            // Blanks beyond the size are dropped; anything else does not fit.
            if (rtrimmed(s).size() > size)
                return fail(ctx, errors::truncated());
            s.truncate(size);
        }
        if (pad && s.size() < size)
            s += QString(size - s.size(), QLatin1Char(' '));
    }
    resultText(ctx, s);
}

// tsql_to_binary(x, size): bytes written into a binary column of `size`; more do not fit.
void fnToBinary(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_BLOB && sqlite3_value_bytes(argv[0]) > sqlite3_value_int(argv[1]))
        return fail(ctx, errors::truncated());
    sqlite3_result_value(ctx, argv[0]);
}

// The server's answer to a text of digits that its integer type does not hold;
// `sourceType` the text's type (varchar, nvarchar).
DbError textIntegerOverflow(const QString &text, const char *typeName, const QString &sourceType)
{
    const QLatin1String name(typeName);
    if (name == QLatin1String("bigint"))
        return errors::numericConversion(sourceType, name);
    // smallint and tinyint by the server's own names for them.
    const bool narrow = name != QLatin1String("int");
    const QString column = name == QLatin1String("smallint") ? QStringLiteral("INT2")
                           : narrow                           ? QStringLiteral("INT1")
                                                              : QStringLiteral("int");
    return errors::make(narrow ? 244 : 248, QStringLiteral("22003"), hresult::DoesNotFit,
                        QStringLiteral("The conversion of the %1 value '%2' overflowed an %3 column. Use a larger "
                                       "integer column.")
                            .arg(sourceType, text, column));
}

struct IntRange {
    const char *name;
    qint64 min, max;
};

// The type a text value had, named by a converter's last argument: 'nvarchar'
// for a Unicode text, varchar when the argument is absent or names no text.
QString textSourceType(int argc, sqlite3_value **argv, int at)
{
    if (argc > at && sqlite3_value_type(argv[at]) == SQLITE_TEXT
        && sqlite3_stricmp(reinterpret_cast<const char *>(sqlite3_value_text(argv[at])), "nvarchar") == 0)
        return QStringLiteral("nvarchar");
    return QStringLiteral("varchar");
}

// tsql_to_int(x, type[, source]): x made the integer type; with a source
// (a decimal or money) past the type is its overflow (8115), not a float's;
// a source of 'nvarchar' names a Unicode text in the errors of a text.
void fnToInt(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    static const IntRange ranges[] = {{"int", -2147483648LL, 2147483647LL},
                                      {"smallint", -32768, 32767},
                                      {"tinyint", 0, 255},
                                      {"bigint", std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max()}};
    // The type's name compared as SQLite holds it: no text made per row.
    const std::string_view typeName(reinterpret_cast<const char *>(sqlite3_value_text(argv[1])), size_t(sqlite3_value_bytes(argv[1])));
    const IntRange *range = &ranges[0];
    for (const IntRange &r : ranges)
        if (typeName == r.name)
            range = &r;
    const QString sourceType = textSourceType(argc, argv, 2);
    const bool unicodeSource = sourceType == QLatin1String("nvarchar");
    const bool exactSource = argc > 2 && !unicodeSource;
    const auto overflow = [range] {
        return errors::make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                            QStringLiteral("Arithmetic overflow error converting expression to data type %1.")
                                .arg(QLatin1String(range->name)));
    };
    qint64 v = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_INTEGER:
        v = sqlite3_value_int64(argv[0]);
        break;
    case SQLITE_FLOAT: {
        const double d = std::trunc(sqlite3_value_double(argv[0]));
        // 2^63 is a double too: the bound is checked below it.
        const bool beyond = d < double(range->min) || d >= double(range->max) + (range->max < (qint64(1) << 53) ? 1.0 : 0.0);
        if (beyond && exactSource)
            return fail(ctx, overflow());
        if (beyond)
            return fail(ctx, errors::make(232, QStringLiteral("22003"), hresult::DoesNotFit,
                                          QStringLiteral("Arithmetic overflow error for type %1, value = %2.")
                                              .arg(QLatin1String(range->name))
                                              .arg(sqlite3_value_double(argv[0]), 0, 'f', 6)));
        v = qint64(d);
        break;
    }
    default: {
        const QString s = textOf(argv[0]);
        const auto n = parseInteger(s);
        if (!n && s.trimmed().isEmpty())
            return sqlite3_result_int64(ctx, 0);
        // Digits past the type (or past any integer) overflow, by the text's own numbers.
        if (!n && !isIntegerText(s))
            return fail(ctx, errors::conversionFailed(s, QLatin1String(range->name), sourceType));
        if (!n || *n < range->min || *n > range->max)
            return fail(ctx, textIntegerOverflow(s, range->name, sourceType));
        v = *n;
    }
    }
    if ((v < range->min || v > range->max) && range->max < 65536 && !exactSource)
        return fail(ctx, errors::make(220, QStringLiteral("22003"), hresult::DoesNotFit,
                                      QStringLiteral("Arithmetic overflow error for data type %1, value = %2.")
                                          .arg(QLatin1String(range->name))
                                          .arg(v)));
    if (v < range->min || v > range->max)
        return fail(ctx, overflow());
    sqlite3_result_int64(ctx, v);
}

// tsql_to_bit(x[, 'nvarchar']): the second names a Unicode text in its error.
void fnToBit(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        return sqlite3_result_int(ctx, sqlite3_value_int64(argv[0]) != 0 ? 1 : 0);
    case SQLITE_FLOAT:
        return sqlite3_result_int(ctx, sqlite3_value_double(argv[0]) != 0 ? 1 : 0);
    default: {
        const QString s = textOf(argv[0]).trimmed();
        if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 1);
        if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
            return sqlite3_result_int(ctx, 0);
        const auto d = parseFloat(s);
        if (!d)
            return fail(ctx, errors::conversionFailed(s, QStringLiteral("bit"), textSourceType(argc, argv, 1)));
        return sqlite3_result_int(ctx, *d != 0 ? 1 : 0);
    }
    }
}

void fnToMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (moneyValue(ctx, argv[0], scaled))
        sqlite3_result_int64(ctx, scaled);
}

// smallmoney: money within -214,748.3648 to 214,748.3647.
bool fitsSmallMoney(qint64 scaled)
{
    return scaled >= std::numeric_limits<qint32>::min() && scaled <= std::numeric_limits<qint32>::max();
}

DbError smallMoneyOverflow()
{
    return errors::make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                        QStringLiteral("Arithmetic overflow error converting expression to data type smallmoney."));
}

// A money count made smallmoney: the same count, checked against its range.
// `read` is how the argument's ten-thousandths are found.
template <typename Reader>
void resultSmallMoney(sqlite3_context *ctx, sqlite3_value *arg, Reader read)
{
    if (isNull(arg))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (!read(ctx, arg, scaled))
        return;
    if (!fitsSmallMoney(scaled))
        return fail(ctx, smallMoneyOverflow());
    sqlite3_result_int64(ctx, scaled);
}

void fnToSmallMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultSmallMoney(ctx, argv[0], [](sqlite3_context *c, sqlite3_value *v, qint64 &s) { return moneyValue(c, v, s); });
}

// Money's ten-thousandths made smallmoney.
void fnSmallMoneyScaled(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    resultSmallMoney(ctx, argv[0], [](sqlite3_context *c, sqlite3_value *v, qint64 &s) { return storedMoney(c, v, s); });
}

void fnToNumeric(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    double v = 0;
    bool integer = false;
    qint64 iv = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
        iv = sqlite3_value_int64(argv[0]);
        integer = true;
        v = double(iv);
        break;
    case SQLITE_FLOAT:
        v = sqlite3_value_double(argv[0]);
        break;
    default: {
        const QString s = textOf(argv[0]);
        const auto n = parseInteger(s);
        if (n) {
            iv = *n;
            integer = true;
            v = double(iv);
        } else {
            const auto d = parseDecimal(s);
            if (!d)
                return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
            v = *d;
        }
    }
    }
    const int digits = precision - scale;
    if (integer) {
        qint64 a = iv < 0 ? -iv : iv;
        int count = 0;
        while (a > 0) {
            a /= 10;
            ++count;
        }
        if (count > digits)
            return fail(ctx, errors::numericOverflow(QStringLiteral("int to data type numeric")));
        if (scale == 0)
            return sqlite3_result_int64(ctx, iv);
        return sqlite3_result_double(ctx, v);
    }
    const double r = roundHalfAway(v, scale);
    if (std::fabs(r) >= std::pow(10.0, digits))
        return fail(ctx, errors::numericOverflow(QStringLiteral("numeric to data type numeric")));
    if (scale == 0 && std::fabs(r) < 9e18)
        return sqlite3_result_int64(ctx, qint64(r));
    sqlite3_result_double(ctx, r);
}

// ---- numeric kept exactly (see tsql_decimal.h) -----------------------------------

DbError decimalOverflow(sqlite3_value *from)
{
    return errors::numericOverflow(sqlite3_value_type(from) == SQLITE_INTEGER ? QStringLiteral("int to data type numeric")
                                                                              : QStringLiteral("numeric to data type numeric"));
}

// A numeric value as its column keeps it at `scale`: an integer is its count,
// a wide text its key, a double (a file written before) or another text its value.
std::optional<__int128> storedDecimal(sqlite3_value *v, int scale)
{
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return __int128(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return money::scaledHalfAway(sqlite3_value_double(v), scale);
    default: {
        const QString text = textOf(v);
        if (const auto key = decimal::fromWideKey(text))
            return key;
        return decimal::scaledFromText(text, scale);
    }
    }
}

// Any value made a count of 10^-scale, rounded half away from zero: nullopt
// when it is no number (`overflow` false) or beyond 38 digits.
std::optional<__int128> decimalOfValue(sqlite3_value *v, int scale, bool &overflow)
{
    overflow = false;
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER: {
        const auto r = decimal::rescaled(sqlite3_value_int64(v), 0, scale);
        overflow = !r;
        return r;
    }
    case SQLITE_FLOAT: {
        const double d = sqlite3_value_double(v);
        // Below 2^50 counts a double is the nearest one to at most one count:
        // when it is that count's, it was written as it (no digits to read).
        if (scale <= 22) {
            const double power = double(wd::i128::pow10(scale));
            const double x = d * power;
            if (x < 0x1p50 && x > -0x1p50) {
                const qint64 n = std::llround(x);
                if (double(n) / power == d)
                    return __int128(n);
            }
        }
        const auto r = money::scaledHalfAway(d, scale);
        overflow = !r;
        return r;
    }
    case SQLITE_TEXT: {
        const QString text = textOf(v);
        if (auto r = decimal::scaledFromText(text, scale, &overflow); r || overflow)
            return r;
        if (const auto d = parseFloat(text)) { // "1e3"
            const auto r = money::scaledHalfAway(*d, scale);
            overflow = !r;
            return r;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

void resultStoredDecimal(sqlite3_context *ctx, __int128 scaled, int precision)
{
    if (decimal::isNarrow(precision))
        return sqlite3_result_int64(ctx, qint64(scaled));
    resultText(ctx, decimal::wideKey(scaled));
}

// tsql_decimal_store(x, p, s): a value written into a numeric(p,s) column, as it keeps it.
void fnDecimalStore(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    bool overflow = false;
    const auto scaled = decimalOfValue(argv[0], scale, overflow);
    if (!scaled && !overflow)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    if (!scaled || !decimal::fits(*scaled, precision))
        return fail(ctx, decimalOverflow(argv[0]));
    resultStoredDecimal(ctx, *scaled, precision);
}

// A value at a scale, and where it lies against that count: 0 exactly on it
// (to eight places more), -1 below, +1 above.
struct PlacedDecimal {
    std::optional<__int128> scaled;
    bool overflow = false;
    int side = 0;
};

PlacedDecimal placedDecimal(sqlite3_value *v, int scale)
{
    PlacedDecimal out;
    out.scaled = decimalOfValue(v, scale, out.overflow);
    if (!out.scaled)
        return out;
    const int fine = std::min(scale + 8, decimal::MaxPrecision);
    bool fineOverflow = false;
    const auto finer = decimalOfValue(v, fine, fineOverflow);
    const auto back = decimal::rescaled(*out.scaled, scale, fine);
    if (finer && back && *finer != *back)
        out.side = *finer < *back ? -1 : 1;
    return out;
}

// tsql_decimal_key(x, p, s): a value in the form of a numeric(p,s) column's,
// to compare with it. One between two counts (more decimals than the scale)
// still compares right with both: a double count for a 64-bit column, the
// lower count's key followed by "5" for a wide one; one beyond the column's
// digits too (a double count; the key of ±10^38).
void fnDecimalKey(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const PlacedDecimal placed = placedDecimal(argv[0], scale);
    if (!placed.scaled && !placed.overflow)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    if (decimal::isNarrow(precision)) {
        if (placed.scaled && placed.side == 0 && decimal::fits(*placed.scaled, precision))
            return sqlite3_result_int64(ctx, qint64(*placed.scaled));
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]) * std::pow(10.0, scale));
    }
    const __int128 bound = __int128(wd::i128::pow10(decimal::MaxPrecision));
    if (!placed.scaled || !decimal::fits(*placed.scaled, decimal::MaxPrecision))
        return resultText(ctx, decimal::wideKey(sqlite3_value_double(argv[0]) < 0 ? -bound : bound));
    if (placed.side == 0)
        return resultText(ctx, decimal::wideKey(*placed.scaled));
    const __int128 lower = placed.side < 0 ? *placed.scaled - 1 : *placed.scaled;
    resultText(ctx, decimal::wideKey(lower) + QLatin1Char('5'));
}

// A count of 10^-scale as the nearest double.
double decimalToDouble(__int128 scaled, int scale)
{
    constexpr __int128 exactLimit = __int128(1) << 53;
    if (scaled < exactLimit && scaled > -exactLimit && scale <= 22) // both exact: one rounding
        return double(qint64(scaled)) / double(wd::i128::pow10(scale));
    return wd::i128::toDecimalText(scaled, scale).toDouble();
}

// tsql_decimal_value(x, s): a kept numeric value as a number (an integer at scale 0).
void fnDecimalValue(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const int scale = sqlite3_value_int(argv[1]);
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    if (scale == 0 && *scaled <= std::numeric_limits<qint64>::max() && *scaled >= std::numeric_limits<qint64>::min())
        return sqlite3_result_int64(ctx, qint64(*scaled));
    sqlite3_result_double(ctx, decimalToDouble(*scaled, scale));
}

// tsql_decimal_rescale(x, s, p2, s2): a kept numeric(.,s) value as a numeric(p2,s2) keeps it.
void fnDecimalRescale(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int scale = sqlite3_value_int(argv[1]);
    const int precision = sqlite3_value_int(argv[2]);
    const int toScale = sqlite3_value_int(argv[3]);
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    const auto r = decimal::rescaled(*scaled, scale, toScale);
    if (!r || !decimal::fits(*r, precision))
        return fail(ctx, errors::numericOverflow(QStringLiteral("numeric to data type numeric")));
    resultStoredDecimal(ctx, *r, precision);
}

// tsql_decimal_round(x, p, s, n [, cut]): Round of a kept numeric(p,s) value,
// of its own type: 8115 when the rounded value has more digits than p.
void fnDecimalRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[3]))
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const int places = sqlite3_value_int(argv[3]);
    const bool cut = argc > 4 && !isNull(argv[4]) && sqlite3_value_int(argv[4]) != 0;
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    const auto r = decimal::roundedAt(*scaled, scale, places, cut);
    if (!r)
        return fail(ctx, decimalExpressionOverflow());
    decimalResult(ctx, *r, decimal::Type{precision, scale});
}

// tsql_money_round(x, n [, cut]): Round of money's ten-thousandths, money still.
void fnMoneyRound(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (!storedMoney(ctx, argv[0], scaled))
        return;
    const bool cut = argc > 2 && !isNull(argv[2]) && sqlite3_value_int(argv[2]) != 0;
    const auto r = decimal::roundedAt(scaled, 4, sqlite3_value_int(argv[1]), cut);
    if (!r || *r > std::numeric_limits<qint64>::max() || *r < std::numeric_limits<qint64>::min())
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, qint64(*r));
}

// tsql_money_floor(x, up): Floor (Ceiling with `up`) of money's
// ten-thousandths, money still.
void fnMoneyFloor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    qint64 scaled = 0;
    if (!storedMoney(ctx, argv[0], scaled))
        return;
    const __int128 r = decimal::floorOf(scaled, 4, sqlite3_value_int(argv[1]) != 0) * 10000;
    if (r > std::numeric_limits<qint64>::max() || r < std::numeric_limits<qint64>::min())
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, qint64(r));
}

// tsql_decimal_floor(x, p, s, up): Floor (Ceiling with `up`) of a kept
// numeric(p,s) value, a numeric(p,0) as it keeps it.
void fnDecimalFloor(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const int scale = sqlite3_value_int(argv[2]);
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    decimalResult(ctx, decimal::floorOf(*scaled, scale, sqlite3_value_int(argv[3]) != 0), decimal::Type{precision, 0});
}

// tsql_decimal_int(x, s[, type]): a kept numeric(.,s) value made an integer, cut
// toward zero as the server converts a decimal; 8115 beyond bigint (naming
// the integer type it is made).
void fnDecimalInteger(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int scale = sqlite3_value_int(argv[1]);
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("bigint")));
    const __int128 units = scale > decimal::MaxPrecision ? 0 : *scaled / __int128(wd::i128::pow10(scale));
    if (units > std::numeric_limits<qint64>::max() || units < std::numeric_limits<qint64>::min())
        return fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type %1")
                                                     .arg(argc > 2 ? textOf(argv[2]) : QStringLiteral("bigint"))));
    sqlite3_result_int64(ctx, qint64(units));
}

// tsql_decimal_abs(x, p, s): Abs of a kept numeric(p,s) value, of its own type.
void fnDecimalAbs(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int precision = sqlite3_value_int(argv[1]);
    const auto scaled = storedDecimal(argv[0], sqlite3_value_int(argv[2]));
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    decimalResult(ctx, *scaled < 0 ? -*scaled : *scaled, decimal::Type{precision, sqlite3_value_int(argv[2])});
}

// tsql_decimal_money(x, s): a kept numeric(.,s) value made money's
// ten-thousandths, rounded half away from zero; 8115 beyond money's range.
void fnDecimalMoney(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const int scale = sqlite3_value_int(argv[1]);
    const auto scaled = storedDecimal(argv[0], scale);
    if (!scaled)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("money")));
    const auto r = decimal::rescaled(*scaled, scale, 4);
    if (!r || *r > std::numeric_limits<qint64>::max() || *r < std::numeric_limits<qint64>::min())
        return fail(ctx, moneyOverflow());
    sqlite3_result_int64(ctx, qint64(*r));
}

// Sum and Avg of a kept numeric(.,s): exact on the counts; given as a
// numeric(38,s) keeps it (Avg: numeric(38,max(s,6)), cut toward zero).
struct DecimalAggregate {
    __int128 sum = 0;
    qint64 count = 0;
    int scale = 0;
    bool overflow = false;
};

void decimalAggregateStep(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    auto *s = static_cast<DecimalAggregate *>(sqlite3_aggregate_context(ctx, sizeof(DecimalAggregate)));
    if (!s || isNull(argv[0]))
        return;
    // One argument (Sum of distinct values): a stored count or key, read at scale 0.
    s->scale = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    const auto v = storedDecimal(argv[0], s->scale);
    if (!v)
        return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), QStringLiteral("numeric")));
    s->sum += *v;
    s->overflow = s->overflow || !decimal::fits(s->sum, decimal::MaxPrecision);
    ++s->count;
}

void decimalSumFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<DecimalAggregate *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    if (s->overflow)
        return fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type numeric")));
    resultText(ctx, decimal::wideKey(s->sum));
}

void decimalAverageFinal(sqlite3_context *ctx)
{
    auto *s = static_cast<DecimalAggregate *>(sqlite3_aggregate_context(ctx, 0));
    if (!s || s->count == 0)
        return sqlite3_result_null(ctx);
    const auto scaled = decimal::rescaled(s->sum, s->scale, std::max(s->scale, 6));
    if (s->overflow || !scaled)
        return fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type numeric")));
    resultText(ctx, decimal::wideKey(*scaled / s->count));
}

void fnToFloat(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    const bool single = sqlite3_value_int(argv[1]) == 24;
    double v = 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        v = sqlite3_value_double(argv[0]);
        break;
    default: {
        // A blank text is 0, as it is for the integers.
        const QString text = textOf(argv[0]);
        const auto d = text.trimmed().isEmpty() ? std::optional<double>(0.0) : parseFloat(text);
        if (!d)
            return fail(ctx, errors::numericConversion(QStringLiteral("varchar"), single ? QStringLiteral("real") : QStringLiteral("float")));
        v = *d;
    }
    }
    sqlite3_result_double(ctx, single ? double(float(v)) : v);
}

// smalldatetime keeps minutes: from 29.999 seconds on, the next one.
QString toMinute(const QString &stored)
{
    QDate date = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(stored.mid(11, 12), QStringLiteral("HH:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return stored;
    int minutes = time.hour() * 60 + time.minute();
    if (time.second() * 1000 + time.msec() >= 29999)
        ++minutes;
    if (minutes == 24 * 60) {
        date = date.addDays(1);
        minutes = 0;
    }
    return formatDateTime(date, QTime(minutes / 60, minutes % 60));
}

// A smalldatetime lies from 1 January 1900 to 6 June 2079: beyond it a text
// raises 242, a number 8115.
void smallDateTimeResult(sqlite3_context *ctx, const QString &stored, bool fromText)
{
    const QString minute = toMinute(stored);
    if (minute < QLatin1String("1900-01-01") || minute > QLatin1String("2079-06-06 23:59:00.000"))
        return fail(ctx, fromText ? errors::dateOutOfRange(QStringLiteral("smalldatetime"))
                                  : errors::make(8115, QStringLiteral("22003"), hresult::DoesNotFit,
                                                 QStringLiteral("Arithmetic overflow error converting expression to data type smalldatetime.")));
    resultText(ctx, minute);
}

// tsql_to_datetime(value, style[, minutes]): a datetime, or with `minutes` a smalldatetime.
// datetime's range in days from 1 January 1900 (1753-01-01 to 9999-12-31)
// and its ticks of 1/300 s a day.
constexpr qint64 FirstDatetimeDay = -53690;
constexpr qint64 LastDatetimeDay = 2958463;
constexpr qint64 TicksPerDay = 300LL * 86400;

// tsql_datetime_days(d): a datetime as the number the server makes of it,
// days since 1 January 1900 with the time of day as their fraction.
void fnDateTimeDays(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT)
        return sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
    const QString text = textOf(argv[0]);
    const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime time = QTime::fromString(text.mid(11, 12), QStringLiteral("HH:mm:ss.zzz"));
    if (!date.isValid() || !time.isValid())
        return fail(ctx, errors::dateConversion());
    // The time back in ticks (.003 is one, .007 two), then the fraction of the day.
    const qint64 ticks = (qint64(time.msecsSinceStartOfDay()) * 3 + 5) / 10;
    sqlite3_result_double(ctx, double(QDate(1900, 1, 1).daysTo(date)) + double(ticks) / double(TicksPerDay));
}

void fnToDateTime(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    const int style = argc > 1 && !isNull(argv[1]) ? sqlite3_value_int(argv[1]) : 0;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return sqlite3_result_null(ctx);
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
        // Day numbers count from 1 January 1900, the time of day in the
        // type's ticks of 1/300 s. Counted in fields: a local clock would move
        // the result by its summer-time hour.
        const double days = sqlite3_value_double(argv[0]);
        const auto overflow = [&] {
            const bool small = argc > 2 && sqlite3_value_int(argv[2]);
            fail(ctx, errors::numericOverflow(QStringLiteral("expression to data type %1")
                                                  .arg(small ? QStringLiteral("smalldatetime") : QStringLiteral("datetime"))));
        };
        if (!(days > double(FirstDatetimeDay - 1) && days < double(LastDatetimeDay + 1)))
            return overflow();
        const qint64 ticks = std::llround(days * double(TicksPerDay));
        const qint64 day = ticks >= 0 ? ticks / TicksPerDay : -((-ticks + TicksPerDay - 1) / TicksPerDay);
        if (day < FirstDatetimeDay || day > LastDatetimeDay)
            return overflow();
        const QString stored = formatDateTime(QDate(1900, 1, 1).addDays(day),
                                              QTime::fromMSecsSinceStartOfDay(int(((ticks - day * TicksPerDay) * 10 + 1) / 3)));
        if (argc > 2 && sqlite3_value_int(argv[2]))
            return smallDateTimeResult(ctx, stored, false);
        return resultText(ctx, stored);
    }
    default: {
        const bool minutes = argc > 2 && sqlite3_value_int(argv[2]);
        // The formatter leaves the last day's .999 as it is (it cannot go on to
        // year 10000): as a value it rounds past the type's last tick.
        const QLatin1String lastTick("9999-12-31 23:59:59.997");
        char stored[23];
        if (sqlite3_value_type(argv[0]) == SQLITE_TEXT && storedIsoDateTime(argv[0], stored)) {
            if (minutes)
                return smallDateTimeResult(ctx, QString::fromLatin1(stored, int(sizeof stored)), true);
            if (QLatin1String(stored, int(sizeof stored)) > lastTick)
                return fail(ctx, errors::dateOutOfRange());
            return sqlite3_result_text(ctx, stored, int(sizeof stored), SQLITE_TRANSIENT);
        }
        bool shaped = false;
        const auto parsed = parseDateTime(textOf(argv[0]), style, &shaped);
        if (!parsed)
            return fail(ctx, !shaped  ? errors::dateConversion()
                             : minutes ? errors::dateOutOfRange(QStringLiteral("smalldatetime"))
                                       : errors::dateOutOfRange());
        if (minutes)
            return smallDateTimeResult(ctx, *parsed, true);
        if (*parsed > lastTick)
            return fail(ctx, errors::dateOutOfRange());
        resultText(ctx, *parsed);
    }
    }
}

// The month's English abbreviation, as the server's styles write it.
QLatin1String monthAbbreviation(int month)
{
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return QLatin1String(months[month - 1]);
}

// "Feb  9 2024  1:05PM" (styles 0 and 100), with ":09:123" before AM/PM in 9 and 109.
QString monthFirstClock(QDate d, QTime t, bool withSeconds)
{
    const int h = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QString clock = QStringLiteral("%1:%2").arg(h, 2, 10, QLatin1Char(' ')).arg(t.minute(), 2, 10, QLatin1Char('0'));
    if (withSeconds)
        clock += QStringLiteral(":%1:%2").arg(t.second(), 2, 10, QLatin1Char('0')).arg(t.msec(), 3, 10, QLatin1Char('0'));
    return QStringLiteral("%1 %2 %3 %4%5")
        .arg(monthAbbreviation(d.month()))
        .arg(d.day(), 2, 10, QLatin1Char(' '))
        .arg(d.year())
        .arg(clock, t.hour() < 12 ? QLatin1String("AM") : QLatin1String("PM"));
}

// The styles of a date alone: n with a year of two digits, 100 + n with four.
std::optional<QString> dateOnlyStyled(const QDate &d, const QString &mon, int style)
{
    const bool century = style > 100;
    const QString yy = century ? QStringLiteral("yyyy") : QStringLiteral("yy");
    switch (century ? style - 100 : style) {
    case 1:
        return d.toString(QStringLiteral("MM/dd/") + yy);
    case 2:
        return d.toString(yy + QStringLiteral(".MM.dd"));
    case 3:
        return d.toString(QStringLiteral("dd/MM/") + yy);
    case 4:
        return d.toString(QStringLiteral("dd.MM.") + yy);
    case 5:
        return d.toString(QStringLiteral("dd-MM-") + yy);
    case 6:
        return d.toString(QStringLiteral("dd ")) + mon + QLatin1Char(' ') + d.toString(yy);
    case 7:
        return mon + d.toString(QStringLiteral(" dd, ") + yy);
    case 10:
        return d.toString(QStringLiteral("MM-dd-") + yy);
    case 11:
        return d.toString(yy + QStringLiteral("/MM/dd"));
    case 12:
        return d.toString(yy + QStringLiteral("MMdd"));
    default:
        return std::nullopt;
    }
}

// A stored datetime ("yyyy-mm-dd hh:mi:ss.mmm") in a style of Convert; a style
// the server does not have raises its 281, one it has that this layer lacks 40000.
std::optional<QString> dateStyled(const QString &stored, int style, NativeError &error)
{
    // Read as fields, never as a local time: a stored time in a summer-time gap stays as it is.
    if (stored.size() < 19)
        return stored;
    const QDate d = QDate::fromString(stored.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(stored.mid(11, 12), stored.size() >= 23 ? QStringLiteral("HH:mm:ss.zzz")
                                                                              : QStringLiteral("HH:mm:ss"));
    if (!d.isValid() || !t.isValid())
        return stored;
    const QString mon = monthAbbreviation(d.month());
    if (auto dateOnly = dateOnlyStyled(d, mon, style))
        return dateOnly;
    switch (style) {
    case 0:
    case 100:
        return monthFirstClock(d, t, false);
    case 8:
    case 24:
    case 108:
        return t.toString(QStringLiteral("HH:mm:ss"));
    case 9:
    case 109:
        return monthFirstClock(d, t, true);
    case 13:
    case 113:
        return d.toString(QStringLiteral("dd ")) + mon + d.toString(QStringLiteral(" yyyy ")) + t.toString(QStringLiteral("HH:mm:ss:zzz"));
    case 14:
    case 114:
        return t.toString(QStringLiteral("HH:mm:ss:zzz"));
    case 20:
    case 120:
        return d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss"));
    case 21:
    case 25:
    case 121:
        return d.toString(QStringLiteral("yyyy-MM-dd ")) + t.toString(QStringLiteral("HH:mm:ss.zzz"));
    case 23:
        return d.toString(QStringLiteral("yyyy-MM-dd"));
    case 126:
        // No fraction when the milliseconds are nought.
        return d.toString(QStringLiteral("yyyy-MM-ddT")) + t.toString(t.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    case 22:
    case 127:
    case 130:
    case 131:
        error = errors::notSupported(QStringLiteral("CONVERT style %1").arg(style)).first();
        return std::nullopt;
    default:
        error = errors::make(281, QStringLiteral("42000"), hresult::ErrorsInCommand,
                             QStringLiteral("%1 is not a valid style number when converting from datetime to a character string.")
                                 .arg(style))
                    .first();
        return std::nullopt;
    }
}

// A count of 10^-scale as text with its scale's places, every digit kept.
QString scaledDecimalText(__int128 scaled, int scale)
{
    const bool negative = scaled < 0;
    unsigned __int128 magnitude = negative ? 0 - static_cast<unsigned __int128>(scaled) : static_cast<unsigned __int128>(scaled);
    QString digits;
    do {
        digits.prepend(QLatin1Char(char('0' + int(magnitude % 10))));
        magnitude /= 10;
    } while (magnitude != 0);
    while (digits.size() <= scale)
        digits.prepend(QLatin1Char('0'));
    if (scale > 0)
        digits.insert(digits.size() - scale, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A float as text: six digits (style 0), eight or sixteen in exponent form
// (styles 1 and 2); the exponent has at least three digits.
QString floatStyled(double v, int style)
{
    QString out = style == 1 ? QString::number(v, 'e', 7)
                  : style == 2 ? QString::number(v, 'e', 15)
                               : QString::number(v, 'g', 6);
    const qsizetype e = out.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        qsizetype digits = out.size() - (e + 2);
        for (; digits < 3; ++digits)
            out.insert(e + 2, QLatin1Char('0'));
    }
    return out;
}

// A number whose text is longer than the text type it is made: an integer
// made char or varchar gives "*"; made nchar or nvarchar, and any other number
// made any text, raises 8115. nullopt: no such number.
std::optional<DbError> numberTooLong(const QString &source, int valueType, const QString &target)
{
    const bool integer = source == QLatin1String("int") || (source.isEmpty() && valueType == SQLITE_INTEGER);
    const bool unicode = target.startsWith(QLatin1Char('n')) || target == QLatin1String("sysname");
    if (integer && !unicode)
        return std::nullopt;
    if (source.startsWith(QLatin1String("numeric")) || source.startsWith(QLatin1String("kept:")))
        return errors::numericOverflow(QStringLiteral("numeric to data type %1").arg(target));
    if (source == QLatin1String("float") || source == QLatin1String("real") || (source.isEmpty() && valueType == SQLITE_FLOAT))
        return errors::numericOverflow(QStringLiteral("float to data type %1").arg(target));
    if (integer || source == QLatin1String("money"))
        return errors::numericOverflow(QStringLiteral("expression to data type %1").arg(target));
    return std::nullopt;
}

// CONVERT(varchar(n), value, style [, target]): the source's declared kind
// decides the form (money with two decimals, numeric with its scale); a
// number too long for n as numberTooLong says; char and nchar targets padded
// with blanks to n.
void fnConvertText(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    if (isNull(argv[0]))
        return sqlite3_result_null(ctx);
    const QString source = textOf(argv[1]);
    const int style = isNull(argv[2]) ? 0 : sqlite3_value_int(argv[2]);
    const int size = sqlite3_value_int(argv[3]);
    const int t = sqlite3_value_type(argv[0]);
    QString out;
    if (source == QLatin1String("money") && t != SQLITE_TEXT) {
        const double v = sqlite3_value_double(argv[0]);
        out = style == 1 ? QString() : QString::number(roundHalfAway(v, 2), 'f', 2);
        if (style == 2)
            out = QString::number(v, 'f', 4);
        if (style == 1) {
            QString digits = QString::number(roundHalfAway(std::fabs(v), 2), 'f', 2);
            QString intPart = digits.left(digits.indexOf(QLatin1Char('.')));
            for (int i = int(intPart.size()) - 3; i > 0; i -= 3)
                intPart.insert(i, QLatin1Char(','));
            out = (v < 0 ? QStringLiteral("-") : QString()) + intPart + digits.mid(digits.indexOf(QLatin1Char('.')));
        }
    } else if (source.startsWith(QLatin1String("kept:"))) {
        // A kept numeric in its stored form: its digits, not a double's.
        const int scale = source.mid(5).toInt();
        const auto scaled = storedDecimal(argv[0], scale);
        if (!scaled)
            return fail(ctx, errors::numericConversion(QStringLiteral("numeric"), QStringLiteral("varchar")));
        out = scaledDecimalText(*scaled, scale);
    } else if (source.startsWith(QLatin1String("numeric:")) && t != SQLITE_TEXT) {
        out = QString::number(sqlite3_value_double(argv[0]), 'f', source.mid(8).toInt());
    } else if (source == QLatin1String("datetime") && t == SQLITE_TEXT) {
        NativeError styleError;
        const std::optional<QString> styled = dateStyled(textOf(argv[0]), style, styleError);
        if (!styled)
            return fail(ctx, DbError(styleError));
        out = *styled;
    } else if ((source == QLatin1String("float") || source == QLatin1String("real")) && t == SQLITE_FLOAT) {
        out = floatStyled(sqlite3_value_double(argv[0]), style);
    } else if (t == SQLITE_INTEGER) {
        out = QString::number(sqlite3_value_int64(argv[0]));
    } else {
        out = valueText(argv[0]);
    }
    const QString target = argc > 4 ? textOf(argv[4]) : QStringLiteral("varchar");
    if (size >= 0 && out.size() > size && t != SQLITE_TEXT) {
        if (const auto error = numberTooLong(source, t, target))
            return fail(ctx, *error);
        if (t == SQLITE_INTEGER)
            out = QStringLiteral("*");
    }
    if (size >= 0 && out.size() > size)
        out.truncate(size);
    if (size > 0 && (target == QLatin1String("char") || target == QLatin1String("nchar")))
        out = out.leftJustified(size, QLatin1Char(' '));
    resultText(ctx, out);
}

// ---- parts of dates ------------------------------------------------------------------
// A stored datetime's day and its milliseconds into the day.
bool storedFields(sqlite3_value *v, QDate &date, qint64 &msecs)
{
    const QString s = textOf(v);
    if (s.size() < 19)
        return false;
    date = QDate::fromString(s.left(10), QStringLiteral("yyyy-MM-dd"));
    const QTime t = QTime::fromString(s.mid(11, 12), s.size() >= 23 ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !t.isValid())
        return false;
    msecs = t.msecsSinceStartOfDay();
    return true;
}

// The part of a date by its name ("year", "quarter", "month", "dayofyear",
// "day", "hour", "minute", "second", "millisecond"), counted from a fixed
// origin for DateDiff: the boundaries between two values are the difference.
qint64 datePartCount(const QString &part, QDate date, qint64 msecs)
{
    const qint64 days = QDate(1900, 1, 1).daysTo(date);
    if (part == QLatin1String("year"))
        return date.year();
    if (part == QLatin1String("quarter"))
        return date.year() * 4 + (date.month() - 1) / 3;
    if (part == QLatin1String("month"))
        return date.year() * 12 + date.month() - 1;
    if (part == QLatin1String("hour"))
        return days * 24 + msecs / 3600000;
    if (part == QLatin1String("minute"))
        return days * 1440 + msecs / 60000;
    if (part == QLatin1String("second"))
        return days * 86400 + msecs / 1000;
    if (part == QLatin1String("millisecond"))
        return days * 86400000 + msecs;
    return days; // day, dayofyear
}

// tsql_datepart(part, date): Year, Month, Day and DatePart.
void fnDatePart(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDate date;
    qint64 msecs = 0;
    if (isNull(argv[1]) || !storedFields(argv[1], date, msecs))
        return sqlite3_result_null(ctx);
    const QString part = textOf(argv[0]);
    qint64 value = 0;
    if (part == QLatin1String("year"))
        value = date.year();
    else if (part == QLatin1String("quarter"))
        value = (date.month() - 1) / 3 + 1;
    else if (part == QLatin1String("month"))
        value = date.month();
    else if (part == QLatin1String("dayofyear"))
        value = date.dayOfYear();
    else if (part == QLatin1String("day"))
        value = date.day();
    else if (part == QLatin1String("hour"))
        value = msecs / 3600000;
    else if (part == QLatin1String("minute"))
        value = msecs / 60000 % 60;
    else if (part == QLatin1String("second"))
        value = msecs / 1000 % 60;
    else
        value = msecs % 1000;
    sqlite3_result_int64(ctx, value);
}

// tsql_datediff(part, start, end): the part's boundaries crossed from start to end, an int.
void fnDateDiff(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDate from, to;
    qint64 fromMsecs = 0, toMsecs = 0;
    if (isNull(argv[1]) || isNull(argv[2]) || !storedFields(argv[1], from, fromMsecs) || !storedFields(argv[2], to, toMsecs))
        return sqlite3_result_null(ctx);
    const QString part = textOf(argv[0]);
    const qint64 n = datePartCount(part, to, toMsecs) - datePartCount(part, from, fromMsecs);
    if (n < std::numeric_limits<qint32>::min() || n > std::numeric_limits<qint32>::max())
        return fail(ctx, errors::make(535, QStringLiteral("22003"), hresult::DoesNotFit,
                                      QStringLiteral("The datediff function resulted in an overflow. The number of dateparts "
                                                     "separating two date/time instances is too large. Try to use datediff with "
                                                     "a less precise datepart.")));
    sqlite3_result_int64(ctx, n);
}

// tsql_dateadd(part, number, date): the date moved by a whole number of the part;
// a month past the end of a shorter one ends on its last day.
void fnDateAdd(sqlite3_context *ctx, int, sqlite3_value **argv)
{
    QDate date;
    qint64 msecs = 0;
    if (isNull(argv[1]) || isNull(argv[2]) || !storedFields(argv[2], date, msecs))
        return sqlite3_result_null(ctx);
    const QString part = textOf(argv[0]);
    const double given = sqlite3_value_double(argv[1]);
    if (given < std::numeric_limits<qint32>::min() || given >= 2147483648.0)
        return fail(ctx, errors::numericOverflow(QStringLiteral("int")));
    const qint64 n = qint64(given); // cut toward zero, as the server makes the number an int
    if (part == QLatin1String("year")) {
        date = date.addYears(int(std::clamp<qint64>(n, -10000, 10000)));
    } else if (part == QLatin1String("quarter") || part == QLatin1String("month")) {
        const qint64 months = part == QLatin1String("month") ? n : n * 3;
        date = date.addMonths(int(std::clamp<qint64>(months, -120000, 120000)));
    } else {
        qint64 unit = 86400000; // day, dayofyear
        if (part == QLatin1String("hour"))
            unit = 3600000;
        else if (part == QLatin1String("minute"))
            unit = 60000;
        else if (part == QLatin1String("second"))
            unit = 1000;
        else if (part == QLatin1String("millisecond"))
            unit = 1;
        const qint64 total = msecs + n * unit;
        const qint64 days = total >= 0 ? total / 86400000 : -((-total + 86400000 - 1) / 86400000);
        date = date.addDays(days);
        msecs = total - days * 86400000;
    }
    if (!date.isValid() || date.year() < 1753 || date.year() > 9999)
        return fail(ctx, errors::make(517, QStringLiteral("22007"), hresult::DoesNotFit,
                                      QStringLiteral("Adding a value to a 'datetime' column caused an overflow.")));
    const QString stored = formatDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
    if (stored > QLatin1String("9999-12-31 23:59:59.997"))
        return fail(ctx, errors::make(517, QStringLiteral("22007"), hresult::DoesNotFit,
                                      QStringLiteral("Adding a value to a 'datetime' column caused an overflow.")));
    resultText(ctx, stored);
}

// ---- LIKE --------------------------------------------------------------------------
void likeWith(sqlite3_context *ctx, int argc, sqlite3_value **argv, bool accentInsensitive, bool caseSensitive)
{
    if (isNull(argv[0]) || isNull(argv[1]))
        return sqlite3_result_null(ctx);
    QChar escape;
    if (argc > 2) {
        if (isNull(argv[2]))
            return sqlite3_result_null(ctx);
        const QString e = textOf(argv[2]);
        if (e.size() != 1)
            return fail(ctx, errors::make(506, QStringLiteral("22019"), hresult::ErrorsInCommand,
                                          QStringLiteral("The invalid escape character \"%1\" was specified in a LIKE predicate.").arg(e)));
        escape = e.at(0);
    }
    sqlite3_result_int(ctx, likeMatches(valueText(argv[0]), valueText(argv[1]), escape, accentInsensitive, caseSensitive) ? 1 : 0);
}

void fnLike(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    likeWith(ctx, argc, argv, false, false);
}

void fnLikeAi(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    likeWith(ctx, argc, argv, true, false);
}

void fnLikeCs(sqlite3_context *ctx, int argc, sqlite3_value **argv)
{
    likeWith(ctx, argc, argv, false, true);
}

// ---- collations -----------------------------------------------------------------------
// Base letter (case folded, accents removed) and the accent marks of a character.
void splitChar(QChar c, QChar &base, ushort &accent)
{
    if (c.unicode() < 0x80) {
        base = c.toLower();
        accent = 0;
        return;
    }
    const QString d = c.decomposition();
    if (d.isEmpty() || c.decompositionTag() != QChar::Canonical) {
        base = c.toCaseFolded();
        accent = 0;
        return;
    }
    base = d.at(0).toCaseFolded();
    accent = d.size() > 1 ? d.at(1).unicode() : 0;
}

int compareStrings(const QString &a, const QString &b, bool accentInsensitive, bool caseSensitive)
{
    int na = int(a.size()), nb = int(b.size());
    while (na > 0 && a.at(na - 1) == QLatin1Char(' '))
        --na;
    while (nb > 0 && b.at(nb - 1) == QLatin1Char(' '))
        --nb;
    int secondary = 0;
    int tertiary = 0;
    const int n = std::min(na, nb);
    for (int i = 0; i < n; ++i) {
        const QChar ca = a.at(i), cb = b.at(i);
        if (ca == cb)
            continue;
        QChar ba, bb;
        ushort aa, ab;
        splitChar(ca, ba, aa);
        splitChar(cb, bb, ab);
        if (ba != bb)
            return ba.unicode() < bb.unicode() ? -1 : 1;
        if (secondary == 0 && aa != ab)
            secondary = aa < ab ? -1 : 1;
        if (tertiary == 0 && ca != cb && aa == ab)
            tertiary = ca.isLower() ? -1 : 1;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    if (!accentInsensitive && secondary != 0)
        return secondary;
    if (caseSensitive && tertiary != 0)
        return tertiary;
    return 0;
}

int collateAscii(const unsigned char *a, int na, const unsigned char *b, int nb, bool caseSensitive)
{
    while (na > 0 && a[na - 1] == ' ')
        --na;
    while (nb > 0 && b[nb - 1] == ' ')
        --nb;
    const int n = std::min(na, nb);
    int tertiary = 0;
    for (int i = 0; i < n; ++i) {
        unsigned char ca = a[i], cb = b[i];
        if (ca == cb)
            continue;
        const unsigned char la = (ca >= 'A' && ca <= 'Z') ? ca + 32 : ca;
        const unsigned char lb = (cb >= 'A' && cb <= 'Z') ? cb + 32 : cb;
        if (la != lb)
            return la < lb ? -1 : 1;
        if (tertiary == 0)
            tertiary = (ca >= 'a' && ca <= 'z') ? -1 : 1;
    }
    if (na != nb)
        return na < nb ? -1 : 1;
    return caseSensitive ? tertiary : 0;
}

// Eight bytes at a time: a key compared on each step of an index's insert.
bool isAscii(const unsigned char *p, int n)
{
    quint64 any = 0;
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 word;
        std::memcpy(&word, p + i, sizeof word);
        any |= word;
    }
    for (; i < n; ++i)
        any |= p[i];
    return (any & 0x8080808080808080ULL) == 0;
}

template <bool AccentInsensitive, bool CaseSensitive>
int collate(void *, int na, const void *pa, int nb, const void *pb)
{
    const auto *a = static_cast<const unsigned char *>(pa);
    const auto *b = static_cast<const unsigned char *>(pb);
    if (isAscii(a, na) && isAscii(b, nb))
        return collateAscii(a, na, b, nb, CaseSensitive);
    return compareStrings(QString::fromUtf8(reinterpret_cast<const char *>(a), na),
                          QString::fromUtf8(reinterpret_cast<const char *>(b), nb), AccentInsensitive, CaseSensitive);
}

QChar foldChar(QChar c, bool accentInsensitive, bool caseSensitive)
{
    if (c.unicode() < 0x80)
        return caseSensitive ? c : c.toLower();
    if (accentInsensitive) {
        QChar base;
        ushort accent;
        splitChar(c, base, accent);
        return base;
    }
    return caseSensitive ? c : c.toCaseFolded();
}

struct PatternItem {
    enum Kind { Any, One, Char, Set } kind;
    QChar c;
    QString set;       // characters and ranges "a-z" as triples
    bool negated = false;
};

std::vector<PatternItem> compilePattern(const QString &pattern, QChar escape, bool ai, bool cs)
{
    std::vector<PatternItem> items;
    for (int i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (!escape.isNull() && c == escape && i + 1 < pattern.size()) {
            items.push_back({PatternItem::Char, foldChar(pattern.at(++i), ai, cs), {}, false});
        } else if (c == QLatin1Char('%')) {
            if (items.empty() || items.back().kind != PatternItem::Any)
                items.push_back({PatternItem::Any, {}, {}, false});
        } else if (c == QLatin1Char('_')) {
            items.push_back({PatternItem::One, {}, {}, false});
        } else if (c == QLatin1Char('[')) {
            const int close = int(pattern.indexOf(QLatin1Char(']'), i + 2));
            if (close < 0) {
                items.push_back({PatternItem::Char, c, {}, false});
                continue;
            }
            PatternItem item{PatternItem::Set, {}, {}, false};
            int k = i + 1;
            if (pattern.at(k) == QLatin1Char('^')) {
                item.negated = true;
                ++k;
            }
            for (; k < close; ++k) {
                const QChar from = foldChar(pattern.at(k), ai, cs);
                if (k + 2 < close && pattern.at(k + 1) == QLatin1Char('-')) {
                    item.set += from;
                    item.set += foldChar(pattern.at(k + 2), ai, cs);
                    k += 2;
                } else {
                    item.set += from;
                    item.set += from;
                }
            }
            items.push_back(item);
            i = close;
        } else {
            items.push_back({PatternItem::Char, foldChar(c, ai, cs), {}, false});
        }
    }
    return items;
}

bool itemMatches(const PatternItem &item, QChar c)
{
    switch (item.kind) {
    case PatternItem::One:
        return true;
    case PatternItem::Char:
        return item.c == c;
    case PatternItem::Set: {
        bool in = false;
        for (int i = 0; i + 1 < item.set.size(); i += 2)
            in = in || (c >= item.set.at(i) && c <= item.set.at(i + 1));
        return in != item.negated;
    }
    default:
        return false;
    }
}

bool matchItems(const std::vector<PatternItem> &items, const QString &value)
{
    size_t p = 0;
    int v = 0;
    size_t starP = SIZE_MAX;
    int starV = 0;
    const int n = int(value.size());
    while (v < n) {
        if (p < items.size() && items[p].kind == PatternItem::Any) {
            starP = p++;
            starV = v;
        } else if (p < items.size() && itemMatches(items[p], value.at(v))) {
            ++p;
            ++v;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < items.size() && items[p].kind == PatternItem::Any)
        ++p;
    return p == items.size();
}

} // namespace
} // namespace functions_detail

bool likeMatches(const QString &pattern, const QString &value, QChar escape, bool accentInsensitive, bool caseSensitive)
{
    using namespace functions_detail;
    const auto items = compilePattern(pattern, escape, accentInsensitive, caseSensitive);
    QString folded;
    folded.reserve(value.size());
    for (QChar c : value)
        folded += foldChar(c, accentInsensitive, caseSensitive);
    if (matchItems(items, folded))
        return true;
    const QString trimmed = rtrimmed(folded);
    return trimmed.size() != folded.size() && matchItems(items, trimmed);
}

QString serverValueText(sqlite3_value *v, const SqlType &type)
{
    using namespace functions_detail;
    if (isNull(v))
        return QStringLiteral("<NULL>");
    const int storage = sqlite3_value_type(v);
    switch (type.kind()) {
    case ValueKind::Money: {
        // Kept as ten-thousandths (a double in a file written before), shown with two places.
        const std::optional<__int128> scaled = storage == SQLITE_INTEGER ? std::optional<__int128>(sqlite3_value_int64(v))
                                               : storage == SQLITE_FLOAT ? money::scaledHalfAway(sqlite3_value_double(v), 4)
                                                                         : std::nullopt;
        if (const auto cents = scaled ? decimal::rescaled(*scaled, 4, 2) : std::nullopt)
            return scaledDecimalText(*cents, 2);
        break;
    }
    case ValueKind::Numeric:
        if (const auto scaled = storedDecimal(v, type.scale))
            return scaledDecimalText(*scaled, type.scale);
        break;
    case ValueKind::Float:
    case ValueKind::Real:
        if (storage == SQLITE_FLOAT || storage == SQLITE_INTEGER)
            return floatStyled(sqlite3_value_double(v), 0);
        break;
    case ValueKind::DateTime:
        if (storage == SQLITE_TEXT) {
            NativeError unused;
            if (const auto text = dateStyled(textOf(v), 0, unused))
                return *text;
        }
        break;
    case ValueKind::Binary:
        if (storage == SQLITE_BLOB)
            return QStringLiteral("0x")
                + QString::fromLatin1(QByteArray(static_cast<const char *>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)).toHex());
        break;
    default:
        break;
    }
    return valueText(v);
}

int compareCaseInsensitive(const QString &a, const QString &b, bool accentInsensitive)
{
    return functions_detail::compareStrings(a, b, accentInsensitive, false);
}

bool isNumericText(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    static const QRegularExpression re(QStringLiteral(
        "^[+-]?[$\u20AC\u00A3\u00A5]?[+-]?([0-9,]*\\.?[0-9]*|[0-9,]*[0-9]\\.?[0-9]*[eEdD][+-]?[0-9]+|[0-9,]*\\.[0-9]+[eEdD][+-]?[0-9]+)$"));
    return re.match(t).hasMatch();
}

namespace functions_detail {
namespace {

// "yyyy-mm-dd hh:mm:ss.mmm" into 23 characters, written by hand: it runs for
// every datetime value bound or converted.
// datetime keeps time in three-hundredths of a second: the milliseconds are
// rounded to the nearest of them (.000, .003, .007), a day's last instant to
// the next midnight.
void roundToTicks(QDate &date, QTime &time)
{
    const int ms = time.msec();
    const int ticks = (ms * 3 + 5) / 10;
    const int rounded = (ticks * 10 + 1) / 3;
    if (rounded == ms)
        return;
    const int of = time.msecsSinceStartOfDay() + (rounded - ms);
    if (of >= 86400000) {
        if (date.year() >= 9999 && date.month() == 12 && date.day() == 31)
            return;
        date = date.addDays(1);
    }
    time = QTime::fromMSecsSinceStartOfDay(of % 86400000);
}

void writeDateTime(char *text, QDate date, QTime time)
{
    roundToTicks(date, time);
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char('0' + value % 10);
    };
    put(0, date.year(), 4);
    text[4] = '-';
    put(5, date.month(), 2);
    text[7] = '-';
    put(8, date.day(), 2);
    text[10] = ' ';
    put(11, time.hour(), 2);
    text[13] = ':';
    put(14, time.minute(), 2);
    text[16] = ':';
    put(17, time.second(), 2);
    text[19] = '.';
    put(20, time.msec(), 3);
}

} // namespace
} // namespace functions_detail

QString formatDateTime(const QDate &date, const QTime &time)
{
    char text[StoredDateTimeSize];
    functions_detail::writeDateTime(text, date, time);
    return QString::fromLatin1(text, StoredDateTimeSize);
}

void writeStoredDateTime(char *text, const QDate &date, const QTime &time)
{
    functions_detail::writeDateTime(text, date, time);
}

void roundToStoredTicks(QDate &date, QTime &time)
{
    functions_detail::roundToTicks(date, time);
}

QString formatDateTime(const QDateTime &dateTime)
{
    return formatDateTime(dateTime.date(), dateTime.time());
}

namespace functions_detail {
namespace {

// The ISO form ("yyyy-mm-dd", the dashes optional, then "T" or a blank and
// "h:mm", ":ss", ".mmm"), read by hand: it is the form nearly every literal
// takes. Exactly what the ISO pattern of parseDateTime accepts; nullopt otherwise.
struct DateFields {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
};

std::optional<DateFields> readIsoDateTime(QStringView t)
{
    qsizetype i = 0;
    const qsizetype n = t.size();
    const auto digits = [&](int least, int most, int &value) {
        int count = 0;
        value = 0;
        while (count < most && i < n && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9')) {
            value = value * 10 + (t[i].unicode() - '0');
            ++i;
            ++count;
        }
        return count >= least;
    };
    const auto skip = [&](char c) {
        if (i < n && t[i] == QLatin1Char(c)) {
            ++i;
            return true;
        }
        return false;
    };
    DateFields f;
    if (!digits(4, 4, f.y))
        return std::nullopt;
    skip('-');
    if (!digits(2, 2, f.mo))
        return std::nullopt;
    skip('-');
    if (!digits(2, 2, f.d))
        return std::nullopt;
    if (i == n)
        return f;
    if (!skip('T') && !skip(' '))
        return std::nullopt;
    if (!digits(1, 2, f.h) || !skip(':') || !digits(2, 2, f.mi))
        return std::nullopt;
    if (i < n && skip(':')) {
        if (!digits(2, 2, f.s))
            return std::nullopt;
        if (i < n && (skip('.') || skip(','))) {
            const qsizetype first = i;
            if (!digits(1, 3, f.ms))
                return std::nullopt;
            for (qsizetype k = i - first; k < 3; ++k)
                f.ms *= 10; // ".5" is 500 ms
        }
    }
    if (i != n)
        return std::nullopt;
    return f;
}

bool storedIsoDateTime(sqlite3_value *v, char *stored)
{
    const unsigned char *p = sqlite3_value_text(v);
    const int n = sqlite3_value_bytes(v);
    char16_t buffer[40];
    if (!p || n > int(std::size(buffer)))
        return false;
    // Trimmed as QString::trimmed trims (the only blanks of plain ASCII).
    const auto blank = [](unsigned char c) { return c == ' ' || (c >= 0x09 && c <= 0x0d); };
    int first = 0;
    int end = n;
    while (first < end && blank(p[first]))
        ++first;
    while (end > first && blank(p[end - 1]))
        --end;
    if (first == end)
        return false;
    for (int i = first; i < end; ++i) {
        if (p[i] >= 0x80)
            return false;
        buffer[i - first] = char16_t(p[i]);
    }
    const auto iso = readIsoDateTime(QStringView(buffer, end - first));
    if (!iso)
        return false;
    const QDate date(iso->y, iso->mo, iso->d);
    const QTime time(iso->h, iso->mi, iso->s, iso->ms);
    if (!date.isValid() || !time.isValid() || iso->y < 1753)
        return false;
    writeDateTime(stored, date, time);
    return true;
}

} // namespace
} // namespace functions_detail

bool isStoredDateTime(QStringView text)
{
    // "yyyy-mm-dd hh:mi:ss.mmm" read by its places: it runs for every datetime
    // literal written.
    static constexpr char layout[] = "0000-00-00 00:00:00.000";
    constexpr qsizetype storedLength = sizeof layout - 1;
    if (text.size() != storedLength)
        return false;
    for (qsizetype i = 0; i < storedLength; ++i) {
        const char16_t c = text[i].unicode();
        if (layout[i] == '0' ? (c < u'0' || c > u'9') : c != char16_t(layout[i]))
            return false;
    }
    const auto field = [text](qsizetype at, int digits) {
        int value = 0;
        for (int i = 0; i < digits; ++i)
            value = value * 10 + (text[at + i].unicode() - u'0');
        return value;
    };
    const int year = field(0, 4), month = field(5, 2), day = field(8, 2);
    const int hour = field(11, 2), minute = field(14, 2), second = field(17, 2), ms = field(20, 3);
    // The milliseconds on one of the type's ticks, which the conversion keeps as they are.
    const int ticks = (ms * 3 + 5) / 10;
    return year >= 1753 && QDate::isValid(year, month, day) && hour < 24 && minute < 60 && second < 60
        && (ticks * 10 + 1) / 3 == ms;
}

std::optional<QString> parseDateTime(const QString &text, int style)
{
    return parseDateTime(text, style, nullptr);
}

std::optional<QString> parseDateTime(const QString &text, int style, bool *shaped)
{
    if (shaped)
        *shaped = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("1900-01-01 00:00:00.000");
    // A day-first style never reads an ISO text otherwise: its pattern starts with one or two digits and a mark.
    if (const auto iso = functions_detail::readIsoDateTime(t)) {
        const QDate date(iso->y, iso->mo, iso->d);
        const QTime time(iso->h, iso->mi, iso->s, iso->ms);
        if (shaped)
            *shaped = time.isValid(); // a day or month beyond the calendar
        if (!date.isValid() || !time.isValid() || iso->y < 1753)
            return std::nullopt;
        return formatDateTime(date, time);
    }
    // A time alone is a time of 1 January 1900.
    static const QRegularExpression timeOnly(QStringLiteral("^(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?$"));
    static const QRegularExpression iso(QStringLiteral(
        "^(\\d{4})-?(\\d{2})-?(\\d{2})(?:[T ](\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?)?$"));
    static const QRegularExpression dmy(QStringLiteral(
        "^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4}|\\d{2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?)?$"));
    static const QRegularExpression ymdSlash(QStringLiteral(
        "^(\\d{4})/(\\d{1,2})/(\\d{1,2})(?:\\s+(\\d{1,2}):(\\d{2})(?::(\\d{2})(?:[.,](\\d{1,3}))?)?)?$"));
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, ms = 0;
    QRegularExpressionMatch m;
    auto timeParts = [&](int first) {
        h = m.captured(first).isEmpty() ? 0 : m.captured(first).toInt();
        mi = m.captured(first + 1).isEmpty() ? 0 : m.captured(first + 1).toInt();
        s = m.captured(first + 2).isEmpty() ? 0 : m.captured(first + 2).toInt();
        QString frac = m.captured(first + 3);
        while (!frac.isEmpty() && frac.size() < 3)
            frac += QLatin1Char('0');
        ms = frac.isEmpty() ? 0 : frac.toInt();
    };
    const bool dayFirst = style == 103 || style == 104 || style == 105 || style == 3 || style == 4 || style == 5;
    const bool monthFirst = style == 101 || style == 110 || style == 1 || style == 10;
    if ((dayFirst || monthFirst) && (m = dmy.match(t)).hasMatch()) {
        d = m.captured(dayFirst ? 1 : 2).toInt();
        mo = m.captured(dayFirst ? 2 : 1).toInt();
        y = m.captured(3).toInt();
        if (m.captured(3).size() == 2)
            y += y < 50 ? 2000 : 1900; // two-digit years end at 2049
        timeParts(4);
    } else if ((m = iso.match(t)).hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        timeParts(4);
    } else if ((m = ymdSlash.match(t)).hasMatch()) {
        y = m.captured(1).toInt();
        mo = m.captured(2).toInt();
        d = m.captured(3).toInt();
        timeParts(4);
    } else if ((m = timeOnly.match(t)).hasMatch()) {
        y = 1900;
        mo = 1;
        d = 1;
        timeParts(1);
    } else {
        return std::nullopt;
    }
    const QDate date(y, mo, d);
    const QTime time(h, mi, s, ms);
    if (shaped)
        *shaped = time.isValid();
    if (!date.isValid() || !time.isValid() || y < 1753)
        return std::nullopt;
    return formatDateTime(date, time);
}

QString functionErrorText(const NativeError &error)
{
    return QStringLiteral("tsql error %1 %2 %3: %4").arg(error.nativeError).arg(error.sqlState).arg(error.hresult).arg(error.description);
}

std::optional<NativeError> readFunctionErrorText(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("tsql error (-?\\d+) (\\w*) (-?\\d+): (.*)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return NativeError{m.captured(1).toLong(), m.captured(2), m.captured(4), m.captured(3).toLong()};
}

// SQLite's optimisation bit of the Bloom filters (its SQLITE_BloomFilter), for SQLITE_TESTCTRL_OPTIMIZATIONS.
constexpr int SqliteBloomFilter = 0x00080000;

void registerFunctions(sqlite3 *db, FunctionContext *context)
{
    using namespace functions_detail;
    struct Def {
        const char *name;
        int args;
        void (*fn)(sqlite3_context *, int, sqlite3_value **);
        bool deterministic;
    };
    static const Def defs[] = {
        {"tsql_add", 2, fnAdd, true},
        {"tsql_add_chain", -1, fnAddChain, true},
        {"tsql_div", 2, fnDiv, true},
        {"tsql_mod", 2, fnMod, true},
        {"tsql_len", 1, fnLen, true},
        {"tsql_datalength", 1, fnDataLength, true},
        {"tsql_substring", 3, fnSubstring, true},
        {"tsql_left", 2, fnLeft, true},
        {"tsql_right", 2, fnRight, true},
        {"tsql_ltrim", 1, fnLtrim, true},
        {"tsql_rtrim", 1, fnRtrim, true},
        {"tsql_upper", 1, fnUpper, true},
        {"tsql_lower", 1, fnLower, true},
        {"tsql_replicate", 2, fnReplicate, true},
        {"tsql_replicate", 3, fnReplicate, true},
        {"tsql_space", 1, fnSpace, true},
        {"tsql_reverse", 1, fnReverse, true},
        {"tsql_replace", 3, fnReplace, true},
        {"tsql_stuff", 4, fnStuff, true},
        {"tsql_charindex", 2, fnCharIndex, true},
        {"tsql_charindex", 3, fnCharIndex, true},
        {"tsql_isnumeric", 1, fnIsNumeric, true},
        {"tsql_round", 2, fnRound, true},
        {"tsql_round", 3, fnRound, true},
        {"tsql_datepart", 2, fnDatePart, true},
        {"tsql_datediff", 3, fnDateDiff, true},
        {"tsql_dateadd", 3, fnDateAdd, true},
        {"tsql_getdate", 0, fnGetDate, false},
        {"tsql_identity", 0, fnIdentity, false},
        {"tsql_rowcount", 0, fnRowCount, false},
        {"tsql_trancount", 0, fnTranCount, false},
        {"tsql_db_id", 0, fnDbId, false},
        {"tsql_db_id", 1, fnDbId, false},
        {"tsql_databaseproperty", 2, fnDatabaseProperty, false},
        {"tsql_int_add", 3, fnInteger<integer::Op::Add>, true},
        {"tsql_int_subtract", 3, fnInteger<integer::Op::Subtract>, true},
        {"tsql_int_multiply", 3, fnInteger<integer::Op::Multiply>, true},
        {"tsql_int_divide", 3, fnInteger<integer::Op::Divide>, true},
        {"tsql_int_modulo", 3, fnInteger<integer::Op::Modulo>, true},
        {"tsql_int_chain", -1, fnIntegerChain, true},
        {"tsql_op_chain", -1, fnOperatorChain, true},
        {"tsql_int_negate", 2, fnIntegerSign<false>, true},
        {"tsql_int_abs", 2, fnIntegerSign<true>, true},
        {"tsql_int_check", 2, fnIntegerCheck, true},
        {"tsql_to_text", 3, fnToText, true},
        {"tsql_to_binary", 2, fnToBinary, true},
        {"tsql_to_int", 2, fnToInt, true},
        {"tsql_to_int", 3, fnToInt, true},
        {"tsql_to_bit", 1, fnToBit, true},
        {"tsql_to_bit", 2, fnToBit, true},
        {"tsql_to_money", 1, fnToMoney, true},
        {"tsql_to_smallmoney", 1, fnToSmallMoney, true},
        {"tsql_small_money", 1, fnSmallMoneyScaled, true},
        {"tsql_money", 1, fnMoneyScaled, true},
        {"tsql_negate_text", 1, fnNegateText, true},
        {"tsql_money_value", 1, fnMoneyUnits, true},
        {"tsql_money_add", 2, fnMoney<money::Op::Add>, true},
        {"tsql_money_subtract", 2, fnMoney<money::Op::Subtract>, true},
        {"tsql_money_multiply", 2, fnMoney<money::Op::Multiply>, true},
        {"tsql_money_divide", 2, fnMoney<money::Op::Divide>, true},
        {"tsql_money_modulo", 2, fnMoney<money::Op::Modulo>, true},
        {"tsql_money_chain", -1, fnMoneyChain, true},
        {"tsql_to_numeric", 3, fnToNumeric, true},
        {"tsql_decimal_store", 3, fnDecimalStore, true},
        {"tsql_decimal_key", 3, fnDecimalKey, true},
        {"tsql_decimal_value", 2, fnDecimalValue, true},
        {"tsql_decimal_rescale", 4, fnDecimalRescale, true},
        {"tsql_decimal_round", 4, fnDecimalRound, true},
        {"tsql_decimal_round", 5, fnDecimalRound, true},
        {"tsql_money_round", 2, fnMoneyRound, true},
        {"tsql_money_round", 3, fnMoneyRound, true},
        {"tsql_decimal_floor", 4, fnDecimalFloor, true},
        {"tsql_money_floor", 2, fnMoneyFloor, true},
        {"tsql_decimal_money", 2, fnDecimalMoney, true},
        {"tsql_decimal_int", 2, fnDecimalInteger, true},
        {"tsql_decimal_int", 3, fnDecimalInteger, true},
        {"tsql_decimal_abs", 3, fnDecimalAbs, true},
        {"tsql_dec_add", 7, fnDecimal<decimal::Op::Add>, true},
        {"tsql_dec_chain", -1, fnDecimalChain, true},
        {"tsql_dec_subtract", 7, fnDecimal<decimal::Op::Subtract>, true},
        {"tsql_dec_multiply", 7, fnDecimal<decimal::Op::Multiply>, true},
        {"tsql_dec_divide", 7, fnDecimal<decimal::Op::Divide>, true},
        {"tsql_dec_modulo", 7, fnDecimal<decimal::Op::Modulo>, true},
        {"tsql_to_float", 2, fnToFloat, true},
        {"tsql_to_datetime", 2, fnToDateTime, true},
        {"tsql_datetime_days", 1, fnDateTimeDays, true},
        {"tsql_to_datetime", 3, fnToDateTime, true},
        {"tsql_convert_text", 4, fnConvertText, true},
        {"tsql_convert_text", 5, fnConvertText, true},
        {"like", 2, fnLike, true},
        {"like", 3, fnLike, true},
        {"tsql_like_ai", 2, fnLikeAi, true},
        {"tsql_like_ai", 3, fnLikeAi, true},
        {"tsql_like_cs", 2, fnLikeCs, true},
        {"tsql_like_cs", 3, fnLikeCs, true},
    };
    for (const Def &d : defs)
        sqlite3_create_function_v2(db, d.name, d.args, SQLITE_UTF8 | (d.deterministic ? SQLITE_DETERMINISTIC : 0),
                                   context, d.fn, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "tsql_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr, sumStep,
                               sumFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_money_avg", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                               moneyAverageStep, moneyAverageFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_money_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                               moneyAverageStep, moneySumFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_decimal_sum", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                               decimalAggregateStep, decimalSumFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_decimal_sum", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                               decimalAggregateStep, decimalSumFinal, nullptr);
    sqlite3_create_function_v2(db, "tsql_decimal_avg", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, context, nullptr,
                               decimalAggregateStep, decimalAverageFinal, nullptr);
    // The Bloom filter of an automatic index hashes a key's bytes: texts these
    // collations take as equal ('B' and 'b', 'b ' and 'b') would miss each
    // other in a join. Off for the connection, every join sees them equal.
    sqlite3_test_control(SQLITE_TESTCTRL_OPTIMIZATIONS, db, SqliteBloomFilter);
    sqlite3_create_collation_v2(db, "tsql_ci", SQLITE_UTF8, nullptr, collate<false, false>, nullptr);
    sqlite3_create_collation_v2(db, "tsql_ci_ai", SQLITE_UTF8, nullptr, collate<true, false>, nullptr);
    sqlite3_create_collation_v2(db, "tsql_cs", SQLITE_UTF8, nullptr, collate<false, true>, nullptr);
}

} // namespace wd::db::tsql
