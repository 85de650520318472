/*
 * Turns a command's parameters into buffers an ODBC driver can read and write, and builds the call
 * text for a stored procedure. For each parameter the binding settles an effective type, derives a
 * value kind from it, fills a slot with C type, SQL type, size and data, and hands the slot's
 * addresses to SQLBindParameter. The driver uses those addresses again at execution, so the slots
 * must stay alive and unmoved until the results are read. Only then does the write-back turn the
 * buffers of the non-input slots into values again. Procedure names are checked here because they
 * go into the text itself, while arguments travel as markers.
 */
#include "platform/db/odbc/odbc_parameters.h"

#include "platform/db/odbc/odbc_errors.h"
#include "platform/db/odbc/odbc_handles.h"
#include "platform/db/odbc/odbc_values.h"
#include "platform/runtime/rt_error.h"

#include <sqlucode.h>

#include <cstring>

namespace wd::db::odbc {

// One bound parameter: how it is described to the driver, and the memory the driver works on. The
// driver keeps the addresses of the buffer's data and of the indicator, so after SQLBindParameter
// the slot must not move and its buffer must not be resized.
struct ParameterSlot {
    ValueKind kind = ValueKind::Text;
    SQLSMALLINT ioType = SQL_PARAM_INPUT;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLSMALLINT sqlType = SQL_WVARCHAR;
    SQLULEN columnSize = 0;
    SQLSMALLINT digits = 0;
    std::vector<std::byte> buffer; // operator new's alignment suits every C type
    // In: the length of the value in bytes, or SQL_NULL_DATA. Out: what the driver reports for an
    // output, which can be longer than the buffer when the value was cut.
    SQLLEN indicator = 0;
};

namespace odbc_parameters {
namespace {


// Room for an output that declares no size: 4000 characters or 8000 bytes, the largest sizes that
// still go as a plain variable-length type rather than a long one.
constexpr qsizetype DefaultOutputChars = 4000;
constexpr qsizetype DefaultOutputBytes = 8000;
// Ceiling for what a declared size may reserve for an output, 1048576 units: characters for text,
// bytes for binary. A value that is itself longer still gets its full length.
constexpr qsizetype MaxOutputUnits = 1 << 20;
// Column sizes above these limits switch the SQL type to its long form. They count characters for
// text; the narrow limit serves binary as well, in bytes.
constexpr SQLULEN NarrowTextLimit = 8000;
constexpr SQLULEN WideTextLimit = 4000;

// Decides only the SQL type and its limit. The buffer holds wide characters in both cases, and the
// conversion to the column's narrow character set is left to the driver.
bool isNarrowText(AdoType t)
{
    return t == AdoType::Char || t == AdoType::VarChar || t == AdoType::LongVarChar;
}

// A return value is a plain output to ODBC. Any direction not listed is bound as input, so nothing
// is written back for it.
SQLSMALLINT ioTypeFor(ParameterDirection direction)
{
    switch (direction) {
    case ParameterDirection::Output:
    case ParameterDirection::ReturnValue: return SQL_PARAM_OUTPUT;
    case ParameterDirection::InputOutput: return SQL_PARAM_INPUT_OUTPUT;
    default: return SQL_PARAM_INPUT;
    }
}

// Copies the value's bytes into a buffer of exactly its size. The indicator is set as if a value
// were present; prepare() overwrites it afterwards for a null.
template <typename T>
void storeFixed(ParameterSlot &slot, T value)
{
    slot.buffer.resize(sizeof(T));
    std::memcpy(slot.buffer.data(), &value, sizeof(T));
    slot.indicator = SQLLEN(sizeof(T));
}

// The copy is limited to the smaller of the two sizes, so a short buffer leaves the rest of the
// value zero.
template <typename T>
T loadFixed(const ParameterSlot &slot)
{
    T value{};
    std::memcpy(&value, slot.buffer.data(), qMin(sizeof(T), slot.buffer.size()));
    return value;
}

// For numbers sent as text, whose digits, sign and point all fit Latin-1. The buffer has at least
// 64 bytes so that an output has room for the server's number even when nothing was sent:
// "12.3400" takes 64 bytes with indicator 7. The zero fill ends the text for readBack().
void storeNarrow(ParameterSlot &slot, const QString &text, bool hasValue)
{
    const QByteArray ascii = text.toLatin1();
    slot.buffer.assign(size_t(qMax<qsizetype>(64, ascii.size() + 1)), std::byte{0});
    std::memcpy(slot.buffer.data(), ascii.constData(), size_t(ascii.size()));
    slot.indicator = hasValue ? SQLLEN(ascii.size()) : SQL_NULL_DATA;
}

// Sizes the buffer and the declared column apart. With a two-byte SQLWCHAR, "abc" in an input of
// size 50 gets an 8-byte buffer, column size 50 and indicator 6; as input-output it gets a
// 102-byte buffer, so that 50 characters can come back.
void prepareText(ParameterSlot &slot, const BoundParameter &param, AdoType type, bool hasValue)
{
    QString text;
    if (hasValue)
        text = slot.kind == ValueKind::Guid ? param.value.toString().trimmed() : param.value.toString();
    const bool output = slot.ioType != SQL_PARAM_INPUT;
    // An input without a declared size adds nothing here, so its column size follows the length of
    // the text.
    const qsizetype declared = param.size > 0 ? param.size : (output ? DefaultOutputChars : 0);
    // The buffer holds the value; only an output needs room for what the
    // server may write, and a long type's declared size (2 GB) is no room to take.
    const qsizetype capacity = qMax<qsizetype>(output ? qMax(text.size(), qMin(declared, MaxOutputUnits)) : text.size(), 1);
    const bool narrow = isNarrowText(type);
    const SQLULEN limit = narrow ? NarrowTextLimit : WideTextLimit;
    slot.cType = SQL_C_WCHAR;
    // Never below 1: an empty text or a null would otherwise declare a column of size 0, which
    // drivers may refuse.
    slot.columnSize = SQLULEN(qMax<qsizetype>(qMax(text.size(), declared), 1));
    // The declared size counts as well as the text: 4001 wide characters go as SQL_WLONGVARCHAR,
    // while 5000 narrow ones remain SQL_VARCHAR.
    if (narrow)
        slot.sqlType = slot.columnSize > limit ? SQL_LONGVARCHAR : SQL_VARCHAR;
    else
        slot.sqlType = slot.columnSize > limit ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
    // One unit more than the capacity, for the terminator the driver writes after an output text.
    slot.buffer.assign(size_t(capacity + 1) * sizeof(SQLWCHAR), std::byte{0});
    std::memcpy(slot.buffer.data(), text.utf16(), size_t(text.size()) * sizeof(SQLWCHAR));
    // ODBC wants the length in bytes even for wide text, hence the factor.
    slot.indicator = hasValue ? SQLLEN(text.size() * qsizetype(sizeof(SQLWCHAR))) : SQL_NULL_DATA;
}

// Same sizing as prepareText(), but in bytes and without a terminator. An output with no declared
// size gets 8000 bytes and, not being above the limit, remains SQL_VARBINARY.
void prepareBytes(ParameterSlot &slot, const BoundParameter &param, bool hasValue)
{
    const QByteArray bytes = hasValue ? param.value.toBytes() : QByteArray();
    const bool output = slot.ioType != SQL_PARAM_INPUT;
    const qsizetype declared = param.size > 0 ? param.size : (output ? DefaultOutputBytes : 0);
    const qsizetype capacity = qMax<qsizetype>(output ? qMax(bytes.size(), qMin(declared, MaxOutputUnits)) : bytes.size(), 1);
    slot.cType = SQL_C_BINARY;
    slot.columnSize = SQLULEN(qMax<qsizetype>(qMax(bytes.size(), declared), 1));
    slot.sqlType = slot.columnSize > NarrowTextLimit ? SQL_LONGVARBINARY : SQL_VARBINARY;
    slot.buffer.assign(size_t(capacity), std::byte{0});
    std::memcpy(slot.buffer.data(), bytes.constData(), size_t(bytes.size()));
    slot.indicator = hasValue ? SQLLEN(bytes.size()) : SQL_NULL_DATA;
}

// Decimals travel as text, so no digit is lost in a binary floating type. With precision 10 and
// scale 2, the value 12.5 is rescaled to two decimals and described as column size 10, digits 2.
// Without a precision the declared scale is ignored: the size is 38 and the scale is the value's
// own.
void prepareDecimal(ParameterSlot &slot, const BoundParameter &param, bool hasValue)
{
    wd::Decimal value;
    if (hasValue) {
        value = param.value.toDecimal();
        // A declared scale is the column's: the value is brought to it.
        if (param.precision > 0)
            value = value.rescaled(param.numericScale);
    }
    slot.cType = SQL_C_CHAR;
    slot.sqlType = SQL_NUMERIC;
    slot.columnSize = SQLULEN(param.precision > 0 ? param.precision : 38);
    slot.digits = SQLSMALLINT(param.precision > 0 ? param.numericScale : (hasValue ? value.scale() : 0));
    storeNarrow(slot, hasValue ? value.toFixedString() : QString(), hasValue);
}

// Fills the slot according to its kind, which the constructor has already set along with the
// direction. Text, binary, decimal and currency set their own null indicator and return; the
// fixed-size kinds break out to the common null step at the end. Conversions may throw RtError,
// which the constructor turns into a DbError.
void prepare(ParameterSlot &slot, const BoundParameter &param, AdoType type)
{
    const bool isInput = slot.ioType != SQL_PARAM_OUTPUT;
    // A pure output ignores whatever value the caller left in it. Null and Empty both go as SQL
    // NULL.
    const bool hasValue = isInput && !param.value.isNull() && !param.value.isEmpty();
    switch (slot.kind) {
    case ValueKind::Text:
    case ValueKind::Guid:
        prepareText(slot, param, type, hasValue);
        return;
    case ValueKind::Bytes:
        prepareBytes(slot, param, hasValue);
        return;
    case ValueKind::Decimal:
        prepareDecimal(slot, param, hasValue);
        return;
    case ValueKind::Currency:
        slot.cType = SQL_C_CHAR;
        slot.sqlType = SQL_DECIMAL;
        slot.columnSize = 19;
        slot.digits = 4;
        // Money goes out with its four decimals, as the declared scale says.
        storeNarrow(slot, hasValue ? wd::Decimal(param.value.toCurrency().scaled(), 4).toFixedString() : QString(),
                    hasValue);
        return;
    // 23 is the length of "yyyy-mm-dd hh:mm:ss.fff", whose three decimals are the digits given.
    case ValueKind::Date:
        slot.cType = SQL_C_TYPE_TIMESTAMP;
        slot.sqlType = SQL_TYPE_TIMESTAMP;
        slot.columnSize = 23;
        slot.digits = 3;
        storeFixed(slot, hasValue ? timestampFromDate(param.value.toDate()) : SQL_TIMESTAMP_STRUCT{});
        break;
    case ValueKind::Boolean:
        slot.cType = SQL_C_BIT;
        slot.sqlType = SQL_BIT;
        slot.columnSize = 1;
        storeFixed<unsigned char>(slot, hasValue && param.value.toBool() ? 1 : 0);
        break;
    case ValueKind::SmallInt:
        slot.cType = SQL_C_SSHORT;
        slot.sqlType = SQL_SMALLINT;
        slot.columnSize = 5;
        storeFixed<SQLSMALLINT>(slot, hasValue ? param.value.toInteger() : 0);
        break;
    case ValueKind::Long:
        slot.cType = SQL_C_SLONG;
        slot.sqlType = SQL_INTEGER;
        slot.columnSize = 10;
        storeFixed<SQLINTEGER>(slot, hasValue ? param.value.toLong() : 0);
        break;
    case ValueKind::Byte: {
        // Checked before the narrowing cast, which would turn 256 into 0 without notice. The
        // overflow reaches the caller as SQLSTATE 22003.
        const qint32 v = hasValue ? param.value.toLong() : 0;
        if (v < 0 || v > 255)
            throw wd::RtError(wd::rterr::Overflow, QStringLiteral("Overflow"));
        slot.cType = SQL_C_UTINYINT;
        slot.sqlType = SQL_TINYINT;
        slot.columnSize = 3;
        storeFixed<unsigned char>(slot, static_cast<unsigned char>(v));
        break;
    }
    case ValueKind::BigInt:
        slot.cType = SQL_C_SBIGINT;
        slot.sqlType = SQL_BIGINT;
        slot.columnSize = 19;
        // Goes through Decimal because a double holds integers exactly only up to 2^53.
        storeFixed<SQLBIGINT>(slot, hasValue ? param.value.toDecimal().toInt64() : 0);
        break;
    case ValueKind::Single:
        slot.cType = SQL_C_FLOAT;
        slot.sqlType = SQL_REAL;
        slot.columnSize = 7;
        storeFixed<SQLREAL>(slot, hasValue ? float(param.value.toDouble()) : 0.0f);
        break;
    case ValueKind::Double:
        slot.cType = SQL_C_DOUBLE;
        slot.sqlType = SQL_DOUBLE;
        slot.columnSize = 15;
        storeFixed<SQLDOUBLE>(slot, hasValue ? param.value.toDouble() : 0.0);
        break;
    }
    // The zero stored above remains as a placeholder: an output needs the buffer at its full size
    // for the server's value.
    if (!hasValue)
        slot.indicator = SQL_NULL_DATA;
}

// Reverse of prepare(): reads the slot by the same kind, after the driver has written to it.
// Reported lengths are limited to the buffer, since for a cut value the driver gives the full
// length and not the part it wrote.
wd::Variant readBack(const ParameterSlot &slot)
{
    if (slot.indicator == SQL_NULL_DATA)
        return wd::Variant::null();
    // Reads up to the first NUL and never past the buffer, without using the indicator's length.
    const auto narrowText = [&slot] {
        const char *p = reinterpret_cast<const char *>(slot.buffer.data());
        return QString::fromLatin1(p, qsizetype(strnlen(p, slot.buffer.size())));
    };
    switch (slot.kind) {
    case ValueKind::Text:
    case ValueKind::Guid: {
        // The last unit is the terminator's: a 102-byte buffer yields at most 50 characters when
        // SQLWCHAR has two bytes.
        const qsizetype maxChars = qsizetype(slot.buffer.size() / sizeof(SQLWCHAR)) - 1;
        // With no usable length the whole buffer is taken and cut at its first NUL below. With a
        // length, NULs inside the text are kept; an indicator of 200 bytes over room for 50
        // characters gives 50.
        const qsizetype chars = slot.indicator == SQL_NTS || slot.indicator == SQL_NO_TOTAL
                                    ? maxChars
                                    : qMin<qsizetype>(slot.indicator / SQLLEN(sizeof(SQLWCHAR)), maxChars);
        QString text = fromSqlText(reinterpret_cast<const SQLWCHAR *>(slot.buffer.data()), chars);
        if (slot.indicator == SQL_NTS || slot.indicator == SQL_NO_TOTAL)
            text.truncate(text.indexOf(QChar(0)) < 0 ? text.size() : text.indexOf(QChar(0)));
        return slot.kind == ValueKind::Guid ? wd::Variant(withGuidBraces(text)) : wd::Variant(text);
    }
    case ValueKind::Bytes: {
        const qsizetype n = slot.indicator == SQL_NO_TOTAL ? qsizetype(slot.buffer.size())
                                                           : qMin<qsizetype>(slot.indicator, qsizetype(slot.buffer.size()));
        return wd::Variant(QByteArray(reinterpret_cast<const char *>(slot.buffer.data()), n));
    }
    case ValueKind::Currency: {
        const auto v = currencyFromDriverText(narrowText());
        return v ? wd::Variant(*v) : wd::Variant::null();
    }
    case ValueKind::Decimal: {
        const auto v = decimalFromDriverText(narrowText());
        return v ? wd::Variant(*v) : wd::Variant::null();
    }
    case ValueKind::Date: return wd::Variant(dateFromTimestamp(loadFixed<SQL_TIMESTAMP_STRUCT>(slot)));
    case ValueKind::Boolean: return wd::Variant(loadFixed<unsigned char>(slot) != 0);
    case ValueKind::SmallInt: return wd::Variant::fromInteger(qint16(loadFixed<SQLSMALLINT>(slot)));
    case ValueKind::Long: return wd::Variant::fromLong(qint32(loadFixed<SQLINTEGER>(slot)));
    case ValueKind::Byte: return wd::Variant::fromByte(quint8(loadFixed<unsigned char>(slot)));
    case ValueKind::BigInt: return wd::Variant(qint64(loadFixed<SQLBIGINT>(slot)));
    case ValueKind::Single: return wd::Variant::fromSingle(loadFixed<SQLREAL>(slot));
    case ValueKind::Double: return wd::Variant(double(loadFixed<SQLDOUBLE>(slot)));
    }
    return wd::Variant::null();
}

// Positions are shown from 1, as ODBC counts them: index 0 named "@id" reads "1 (@id)".
QString describeParameter(const BoundParameter &param, size_t index)
{
    return param.name.isEmpty() ? QString::number(index + 1)
                                : QStringLiteral("%1 (%2)").arg(index + 1).arg(param.name);
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('@') || c == QLatin1Char('#')
           || c == QLatin1Char('$');
}

// "dbo.Proc", "[dbo].[Meu Proc]", "Base..Proc": plain or bracketed parts,
// the last one not empty; braces never (they would end the call escape).
bool isProcedureName(const QString &name)
{
    qsizetype i = 0;
    for (;;) {
        // Reset for each part, but looked at only when the name ends. So the empty middle of
        // "Base..Proc" passes, while "dbo." and an empty name are refused.
        bool partEmpty = true;
        if (i < name.size() && name.at(i) == QLatin1Char('[')) {
            ++i;
            for (;; ++i) {
                if (i >= name.size() || name.at(i) == QLatin1Char('{') || name.at(i) == QLatin1Char('}'))
                    return false;
                if (name.at(i) == QLatin1Char(']')) {
                    // A doubled "]" stands for one bracket inside the name, so the part goes on
                    // after it.
                    if (i + 1 < name.size() && name.at(i + 1) == QLatin1Char(']')) {
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                partEmpty = false;
            }
        } else {
            while (i < name.size() && isNameChar(name.at(i))) {
                ++i;
                partEmpty = false;
            }
        }
        if (i == name.size())
            return !partEmpty;
        // After a part only a dot may follow. This stops a space, quote, parenthesis or semicolon
        // outside brackets from reaching the call text.
        if (name.at(i) != QLatin1Char('.'))
            return false;
        ++i;
    }
}

} // namespace
} // namespace odbc_parameters

// Error counts as undeclared too. A value with no case of its own, such as text or Null, travels
// as VarWChar.
AdoType effectiveParameterType(const BoundParameter &param)
{
    if (param.type != AdoType::Empty && param.type != AdoType::Variant && param.type != AdoType::Error)
        return param.type;
    // A procedure's return value is always an int.
    if (param.direction == ParameterDirection::ReturnValue)
        return AdoType::Integer;
    switch (param.value.type()) {
    case wd::Variant::Type::Integer: return AdoType::SmallInt;
    case wd::Variant::Type::Long: return AdoType::Integer;
    case wd::Variant::Type::Single: return AdoType::Single;
    case wd::Variant::Type::Double: return AdoType::Double;
    case wd::Variant::Type::Currency: return AdoType::Currency;
    case wd::Variant::Type::Date: return AdoType::DBTimeStamp;
    case wd::Variant::Type::Boolean: return AdoType::Boolean;
    case wd::Variant::Type::Decimal: return AdoType::Numeric;
    case wd::Variant::Type::Byte: return AdoType::UnsignedTinyInt;
    case wd::Variant::Type::Bytes: return AdoType::VarBinary;
    default: return AdoType::VarWChar;
    }
}

// Prepares and binds in order, so position i of the vector becomes marker i + 1. If one parameter
// fails, the slots already bound are released with the exception, and the statement must not be
// executed after that.
ParameterBinding::ParameterBinding(SQLHSTMT stmt, const std::vector<BoundParameter> &params,
                                   const OdbcOptions &options)
{
    m_slots.reserve(params.size());
    for (size_t i = 0; i < params.size(); ++i) {
        const BoundParameter &param = params[i];
        // Allocated on its own so that its address, known to the driver once bound, stays the same
        // when the pointer moves into m_slots.
        auto slot = std::make_unique<ParameterSlot>();
        const AdoType type = effectiveParameterType(param);
        slot->kind = valueKindFor(type);
        slot->ioType = odbc_parameters::ioTypeFor(param.direction);
        try {
            odbc_parameters::prepare(*slot, param, type);
        } catch (const wd::RtError &e) {
            // An overflow is reported as a value that does not fit (22003), any other conversion
            // error as one that cannot be converted (22018).
            const long number = e.number() == wd::rterr::Overflow ? hresult::DoesNotFit : hresult::CannotConvert;
            throw engineError(number,
                              QStringLiteral("O parâmetro %1 não aceita o valor dado: %2")
                                  .arg(odbc_parameters::describeParameter(param, i), e.description()),
                              number == hresult::DoesNotFit ? QStringLiteral("22003") : QStringLiteral("22018"));
        }
        const SQLRETURN rc = SQLBindParameter(stmt, SQLUSMALLINT(i + 1), slot->ioType, slot->cType, slot->sqlType,
                                              slot->columnSize, slot->digits, slot->buffer.data(),
                                              SQLLEN(slot->buffer.size()), &slot->indicator);
        if (!SQL_SUCCEEDED(rc))
            throw odbcError(SQL_HANDLE_STMT, stmt, options, Phase::Statement,
                            QStringLiteral("O parâmetro %1 não pôde ser ligado.")
                                .arg(odbc_parameters::describeParameter(param, i)));
        m_slots.push_back(std::move(slot));
    }
}

// Defined here because ParameterSlot is complete only in this file, and unique_ptr needs the whole
// type to delete it.
ParameterBinding::~ParameterBinding() = default;

// Replaces the value of output, input-output and return parameters and leaves inputs untouched. It
// pairs by position, so the vector must have the order it had at binding.
void ParameterBinding::writeBack(std::vector<BoundParameter> &params) const
{
    for (size_t i = 0; i < m_slots.size() && i < params.size(); ++i) {
        if (m_slots[i]->ioType != SQL_PARAM_INPUT)
            params[i].value = odbc_parameters::readBack(*m_slots[i]);
    }
}

// A return value and two arguments give "{? = call dbo.Proc(?, ?)}"; no parameters give "{call
// dbo.Proc}", without parentheses. The markers follow the order of the vector, which is also the
// order of binding.
QString procedureCallText(const QString &name, const std::vector<BoundParameter> &params)
{
    const QString trimmed = name.trimmed();
    if (!odbc_parameters::isProcedureName(trimmed))
        throw engineError(hresult::ErrorsInCommand,
                          QStringLiteral("Nome de procedimento inválido: \"%1\".").arg(trimmed), QStringLiteral("42000"));
    // Starts at 1 because index 0 is the one place allowed: the return marker comes first in the
    // text, and binding goes by position.
    for (size_t i = 1; i < params.size(); ++i) {
        if (params[i].direction == ParameterDirection::ReturnValue)
            throw engineError(hresult::ErrorsInCommand,
                              QStringLiteral("O valor de retorno tem de ser o primeiro parâmetro de \"%1\".").arg(trimmed),
                              QStringLiteral("07009"));
    }
    const bool hasReturn = !params.empty() && params.front().direction == ParameterDirection::ReturnValue;
    const size_t arguments = params.size() - (hasReturn ? 1 : 0);
    QString text = hasReturn ? QStringLiteral("{? = call ") : QStringLiteral("{call ");
    text += trimmed;
    if (arguments > 0) {
        text += QLatin1Char('(');
        for (size_t i = 0; i < arguments; ++i)
            text += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        text += QLatin1Char(')');
    }
    text += QLatin1Char('}');
    return text;
}

} // namespace wd::db::odbc
