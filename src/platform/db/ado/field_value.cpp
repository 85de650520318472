#include "platform/db/ado/field_value.h"

#include "platform/db/ado/ado_error.h"
#include "platform/runtime/rt_error.h"

namespace wd::ado::detail {

namespace field_value {
namespace {

[[noreturn]] void refuse()
{
    raiseAdoError(adoerr::MultipleStepErrors, providerErrorSource());
}

__int128 powerOfTen(int n)
{
    __int128 p = 1;
    for (int i = 0; i < n; ++i)
        p *= 10;
    return p;
}

wd::Variant convert(const wd::db::ColumnInfo &column, const wd::Variant &value)
{
    using T = wd::db::AdoType;
    switch (column.type) {
    case T::SmallInt:
        return wd::Variant::fromInteger(value.toInteger());
    case T::Integer:
        return wd::Variant::fromLong(value.toLong());
    case T::TinyInt:
    case T::UnsignedTinyInt: {
        const qint32 n = value.toLong();
        if (n < 0 || n > 255)
            refuse();
        return wd::Variant::fromByte(quint8(n));
    }
    case T::BigInt:
        return wd::Variant(value.toDecimal().toInt64());
    case T::Single:
        return wd::Variant::fromSingle(float(value.toDouble()));
    case T::Double:
        return wd::Variant(value.toDouble());
    case T::Currency:
        return wd::Variant(value.toCurrency());
    case T::Decimal:
    case T::Numeric: {
        wd::Decimal d = value.toDecimal();
        if (column.numericScale >= 0 && column.precision > 0) {
            d = d.rescaled(column.numericScale);
            const __int128 m = d.mantissa() < 0 ? -d.mantissa() : d.mantissa();
            if (m >= powerOfTen(column.precision))
                refuse();
        }
        return wd::Variant(d);
    }
    case T::Boolean:
        return wd::Variant(value.toBool());
    case T::Date:
    case T::DBDate:
    case T::DBTime:
    case T::DBTimeStamp:
        return wd::Variant(value.toDate());
    case T::Binary:
    case T::VarBinary:
    case T::LongVarBinary: {
        if (value.type() != wd::Variant::Type::Bytes)
            refuse();
        const QByteArray bytes = value.toBytes();
        if (!isLongColumn(column) && column.definedSize > 0 && bytes.size() > column.definedSize)
            refuse();
        return wd::Variant(bytes);
    }
    case T::BSTR:
    case T::Char:
    case T::WChar:
    case T::VarChar:
    case T::VarWChar:
    case T::LongVarChar:
    case T::LongVarWChar:
    case T::GUID: {
        const QString text = value.toString();
        if (!isLongColumn(column) && column.definedSize > 0 && text.size() > column.definedSize)
            refuse();
        return wd::Variant(text);
    }
    default:
        return value;
    }
}

} // namespace
} // namespace field_value

bool isUnicodeType(wd::db::AdoType type)
{
    using T = wd::db::AdoType;
    return type == T::BSTR || type == T::WChar || type == T::VarWChar || type == T::LongVarWChar;
}

bool isBinaryType(wd::db::AdoType type)
{
    using T = wd::db::AdoType;
    return type == T::Binary || type == T::VarBinary || type == T::LongVarBinary;
}

bool isLongColumn(const wd::db::ColumnInfo &column)
{
    using T = wd::db::AdoType;
    return (column.attributes & wd::db::fieldattr::IsLong) || column.type == T::LongVarChar
        || column.type == T::LongVarWChar || column.type == T::LongVarBinary;
}

wd::Variant valueForColumn(const wd::db::ColumnInfo &column, const wd::Variant &value)
{
    if (value.isNull() || value.isEmpty())
        return wd::Variant::null();
    try {
        return field_value::convert(column, value);
    } catch (const RtError &e) {
        if (e.number() == adoerr::MultipleStepErrors)
            throw;
        field_value::refuse();
    }
}

} // namespace wd::ado::detail
