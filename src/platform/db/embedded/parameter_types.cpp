#include "platform/db/embedded/parameter_types.h"

#include "platform/db/tsql/tsql_decimal_type.h"

#include <algorithm>

namespace wd::db::embedded {

namespace {

int digitsOf(__int128 mantissa)
{
    unsigned __int128 m = mantissa < 0 ? 0 - static_cast<unsigned __int128>(mantissa) : mantissa;
    int digits = 1;
    while (m >= 10) {
        m /= 10;
        ++digits;
    }
    return digits;
}

// A decimal value's own type: its digits and places ("0.05" is numeric(2,2)).
tsql::decimal::Type valueType(const wd::Decimal &d)
{
    const int scale = std::min(d.scale(), tsql::decimal::MaxPrecision);
    return {std::min(std::max(digitsOf(d.mantissa()), scale), tsql::decimal::MaxPrecision), scale};
}

// A Decimal or Numeric parameter of a declared precision that holds the value
// is of that type; else of the value's own.
tsql::SqlType decimalType(const BoundParameter &p)
{
    const wd::Variant &v = p.value;
    const bool hasValue = v.type() == wd::Variant::Type::Decimal;
    const tsql::decimal::Type own = hasValue ? valueType(v.toDecimal()) : tsql::decimal::Type{18, 0};
    const bool declared = p.precision > 0 && p.precision <= tsql::decimal::MaxPrecision && p.numericScale >= 0
        && p.numericScale <= p.precision && (p.type == AdoType::Decimal || p.type == AdoType::Numeric);
    if (declared && own.scale <= p.numericScale && own.precision - own.scale <= p.precision - p.numericScale)
        return tsql::decimal::sqlType({p.precision, p.numericScale});
    return tsql::decimal::sqlType(own);
}

enum class Class { Unknown, Money, Decimal, Integer, BigInt, Float };

Class classOf(const BoundParameter &p)
{
    switch (p.type) {
    case AdoType::Currency:
        return Class::Money;
    case AdoType::BigInt:
        return Class::BigInt;
    case AdoType::Double:
    case AdoType::Single:
        return Class::Float;
    case AdoType::SmallInt:
    case AdoType::Integer:
    case AdoType::TinyInt:
    case AdoType::UnsignedTinyInt:
        return Class::Integer;
    default:
        break;
    }
    if (isTextType(p.type))
        return Class::Unknown;
    switch (p.value.type()) {
    case wd::Variant::Type::Currency:
        return Class::Money;
    case wd::Variant::Type::Decimal:
        return Class::Decimal;
    case wd::Variant::Type::Integer:
    case wd::Variant::Type::Long:
    case wd::Variant::Type::Byte:
        return Class::Integer;
    case wd::Variant::Type::Single:
    case wd::Variant::Type::Double:
        return Class::Float;
    default:
        return (p.type == AdoType::Decimal || p.type == AdoType::Numeric) && p.value.isNull() ? Class::Decimal
                                                                                              : Class::Unknown;
    }
}

} // namespace

namespace {

// Whether a value's type changes a translation: a decimal or money always;
// an integer in integer arithmetic (int or bigint, each checked at its range).
bool anyTyped(const std::vector<BoundParameter> &params)
{
    return std::any_of(params.begin(), params.end(), [](const BoundParameter &p) {
        const Class c = classOf(p);
        return c != Class::Unknown && c != Class::Float;
    });
}

} // namespace

void parameterTypesKey(const std::vector<BoundParameter> &params, QString &key)
{
    // Written in place, each value's class read once: a line's write makes
    // this key at every run. resize, not clear: a text of its own keeps its room.
    key.resize(qsizetype(params.size()) * 3 + 1);
    char16_t *out = reinterpret_cast<char16_t *>(key.data());
    qsizetype n = 0;
    out[n++] = 0x2; // after the text: never part of one
    bool typed = false;
    for (const BoundParameter &p : params) {
        const Class c = classOf(p);
        typed = typed || (c != Class::Unknown && c != Class::Float);
        switch (c) {
        case Class::Money:
            out[n++] = u'M';
            break;
        case Class::Decimal: {
            const tsql::SqlType t = decimalType(p);
            out[n++] = u'D';
            out[n++] = char16_t(u'A' + t.precision);
            out[n++] = char16_t(u'A' + t.scale);
            break;
        }
        case Class::Integer:
            out[n++] = u'I';
            break;
        case Class::BigInt:
            out[n++] = u'B';
            break;
        case Class::Float:
            out[n++] = u'F';
            break;
        case Class::Unknown:
            out[n++] = u'-';
            break;
        }
    }
    key.resize(typed ? n : 0);
}

std::vector<tsql::SqlType> parameterTypeList(const std::vector<BoundParameter> &params)
{
    std::vector<tsql::SqlType> types;
    if (!anyTyped(params))
        return types;
    static const tsql::SqlType money = tsql::SqlType::fromName(QStringLiteral("money"));
    static const tsql::SqlType integer = tsql::SqlType::fromName(QStringLiteral("int"));
    static const tsql::SqlType bigInteger = tsql::SqlType::fromName(QStringLiteral("bigint"));
    static const tsql::SqlType floating = tsql::SqlType::fromName(QStringLiteral("float"));
    types.reserve(params.size());
    for (const BoundParameter &p : params) {
        switch (classOf(p)) {
        case Class::Money:
            types.push_back(money);
            break;
        case Class::Decimal:
            types.push_back(decimalType(p));
            break;
        case Class::Integer:
            types.push_back(integer);
            break;
        case Class::BigInt:
            types.push_back(bigInteger);
            break;
        case Class::Float:
            types.push_back(floating);
            break;
        case Class::Unknown:
            types.emplace_back();
            break;
        }
    }
    return types;
}

} // namespace wd::db::embedded
