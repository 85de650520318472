#include "platform/db/tsql/tsql_types.h"

#include "platform/db/tsql/tsql_decimal.h"

namespace wd::db::tsql {

SqlType SqlType::fromName(const QString &name, int a, int b)
{
    SqlType t;
    t.name = name.toLower();
    if (t.name == QLatin1String("decimal"))
        t.name = QStringLiteral("numeric");
    if (t.name == QLatin1String("character"))
        t.name = QStringLiteral("char");
    if (t.name == QLatin1String("integer"))
        t.name = QStringLiteral("int");
    if (t.name == QLatin1String("double"))
        t.name = QStringLiteral("float");
    const ValueKind k = t.kind();
    if (k == ValueKind::Text || k == ValueKind::Binary) {
        if (t.name == QLatin1String("text") || t.name == QLatin1String("ntext") || t.name == QLatin1String("image"))
            t.size = -1;
        else
            t.size = a == -2 ? 1 : a;
    } else if (t.name == QLatin1String("numeric")) {
        t.precision = a == -2 ? 18 : a;
        t.scale = b == -2 ? 0 : b;
    } else if (t.name == QLatin1String("float")) {
        t.precision = (a == -2 || a > 24) ? 53 : 24;
        if (t.precision == 24)
            t.name = QStringLiteral("real");
    }
    return t;
}

ValueKind SqlType::kind() const
{
    static const char *const texts[] = {"varchar", "nvarchar", "char", "nchar", "text", "ntext", "uniqueidentifier",
                                        "sysname"};
    for (const char *s : texts)
        if (name == QLatin1String(s))
            return ValueKind::Text;
    if (name == QLatin1String("int") || name == QLatin1String("smallint") || name == QLatin1String("tinyint")
        || name == QLatin1String("bigint"))
        return ValueKind::Integer;
    if (name == QLatin1String("bit"))
        return ValueKind::Bit;
    if (name == QLatin1String("money") || name == QLatin1String("smallmoney"))
        return ValueKind::Money;
    if (name == QLatin1String("numeric"))
        return ValueKind::Numeric;
    if (name == QLatin1String("float"))
        return ValueKind::Float;
    if (name == QLatin1String("real"))
        return ValueKind::Real;
    if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime"))
        return ValueKind::DateTime;
    if (name == QLatin1String("image") || name == QLatin1String("varbinary") || name == QLatin1String("binary"))
        return ValueKind::Binary;
    return ValueKind::Unknown;
}

bool SqlType::isUnicode() const
{
    return name.startsWith(QLatin1Char('n'));
}

bool SqlType::isLong() const
{
    return size == -1;
}

QString SqlType::sqliteType() const
{
    switch (kind()) {
    case ValueKind::Text:
        return QStringLiteral("TEXT COLLATE tsql_ci");
    case ValueKind::Integer:
    case ValueKind::Bit:
        return QStringLiteral("INTEGER");
    case ValueKind::Numeric:
        return decimal::sqliteType(precision, scale);
    case ValueKind::Money:
        return QLatin1String(moneySqliteType);
    case ValueKind::Float:
    case ValueKind::Real:
        return QStringLiteral("REAL");
    case ValueKind::DateTime:
        return QStringLiteral("TEXT");
    case ValueKind::Binary:
        return QStringLiteral("BLOB");
    default:
        return QString();
    }
}

AdoType SqlType::adoType() const
{
    if (name == QLatin1String("varchar") || name == QLatin1String("sysname"))
        return size == -1 ? AdoType::LongVarChar : AdoType::VarChar;
    if (name == QLatin1String("nvarchar"))
        return size == -1 ? AdoType::LongVarWChar : AdoType::VarWChar;
    if (name == QLatin1String("char"))
        return AdoType::Char;
    if (name == QLatin1String("nchar"))
        return AdoType::WChar;
    if (name == QLatin1String("text"))
        return AdoType::LongVarChar;
    if (name == QLatin1String("ntext"))
        return AdoType::LongVarWChar;
    if (name == QLatin1String("uniqueidentifier"))
        return AdoType::GUID;
    if (name == QLatin1String("int"))
        return AdoType::Integer;
    if (name == QLatin1String("smallint"))
        return AdoType::SmallInt;
    if (name == QLatin1String("tinyint"))
        return AdoType::UnsignedTinyInt;
    if (name == QLatin1String("bigint"))
        return AdoType::BigInt;
    if (name == QLatin1String("bit"))
        return AdoType::Boolean;
    if (name == QLatin1String("money") || name == QLatin1String("smallmoney"))
        return AdoType::Currency;
    if (name == QLatin1String("numeric"))
        return AdoType::Numeric;
    if (name == QLatin1String("float"))
        return AdoType::Double;
    if (name == QLatin1String("real"))
        return AdoType::Single;
    if (name == QLatin1String("datetime") || name == QLatin1String("smalldatetime"))
        return AdoType::DBTimeStamp;
    if (name == QLatin1String("image"))
        return AdoType::LongVarBinary;
    if (name == QLatin1String("varbinary"))
        return size == -1 ? AdoType::LongVarBinary : AdoType::VarBinary;
    if (name == QLatin1String("binary"))
        return AdoType::Binary;
    return AdoType::Variant;
}

int SqlType::definedSize() const
{
    switch (kind()) {
    case ValueKind::Text:
        if (name == QLatin1String("uniqueidentifier"))
            return 16;
        return size == -1 ? 2147483647 : size;
    case ValueKind::Binary:
        return size == -1 ? 2147483647 : size;
    case ValueKind::Integer:
        if (name == QLatin1String("smallint"))
            return 2;
        if (name == QLatin1String("tinyint"))
            return 1;
        return name == QLatin1String("bigint") ? 8 : 4;
    case ValueKind::Bit:
        return 2;
    case ValueKind::Money:
    case ValueKind::Float:
        return 8;
    case ValueKind::Real:
        return 4;
    case ValueKind::Numeric:
        return 19;
    case ValueKind::DateTime:
        return 16;
    default:
        return 0;
    }
}

int SqlType::adoPrecision() const
{
    switch (kind()) {
    case ValueKind::Integer:
        if (name == QLatin1String("smallint"))
            return 5;
        if (name == QLatin1String("tinyint"))
            return 3;
        return name == QLatin1String("bigint") ? 19 : 10;
    case ValueKind::Money:
        return name == QLatin1String("smallmoney") ? 10 : 19;
    case ValueKind::Numeric:
        return precision;
    case ValueKind::Float:
        return 15;
    case ValueKind::Real:
        return 7;
    case ValueKind::DateTime:
        return 23;
    default:
        return 255;
    }
}

bool SqlType::isFixedLength() const
{
    switch (kind()) {
    case ValueKind::Text:
        return name == QLatin1String("char") || name == QLatin1String("nchar")
            || name == QLatin1String("uniqueidentifier");
    case ValueKind::Binary:
        return name == QLatin1String("binary");
    case ValueKind::Unknown:
    case ValueKind::Null:
        return false;
    default:
        return true;
    }
}

QString SqlType::displayName() const
{
    if (name == QLatin1String("numeric"))
        return QStringLiteral("numeric(%1,%2)").arg(precision).arg(scale);
    if ((kind() == ValueKind::Text || kind() == ValueKind::Binary) && name != QLatin1String("text")
        && name != QLatin1String("ntext") && name != QLatin1String("image") && name != QLatin1String("uniqueidentifier"))
        return size == -1 ? name + QStringLiteral("(max)") : QStringLiteral("%1(%2)").arg(name).arg(size);
    return name;
}

SqlType typeForKind(ValueKind kind)
{
    switch (kind) {
    case ValueKind::Text:
        return SqlType::fromName(QStringLiteral("varchar"), 8000);
    case ValueKind::Integer:
        return SqlType::fromName(QStringLiteral("int"));
    case ValueKind::Bit:
        return SqlType::fromName(QStringLiteral("bit"));
    case ValueKind::Money:
        return SqlType::fromName(QStringLiteral("money"));
    case ValueKind::Numeric:
        return SqlType::fromName(QStringLiteral("numeric"), 38, 10);
    case ValueKind::Float:
        return SqlType::fromName(QStringLiteral("float"));
    case ValueKind::Real:
        return SqlType::fromName(QStringLiteral("real"));
    case ValueKind::DateTime:
        return SqlType::fromName(QStringLiteral("datetime"));
    case ValueKind::Binary:
        return SqlType::fromName(QStringLiteral("varbinary"), 8000);
    default:
        return SqlType();
    }
}

SqlType typeFromSqliteDeclared(const QString &declared)
{
    const QString d = declared.toUpper();
    if (d == QLatin1String(moneySqliteType))
        return SqlType::fromName(QStringLiteral("money"));
    int precision = 0, scale = 0;
    if (decimal::fromSqliteType(d, precision, scale))
        return SqlType::fromName(QStringLiteral("numeric"), precision, scale);
    if (d.startsWith(QLatin1String("INTEGER")))
        return SqlType::fromName(QStringLiteral("int"));
    if (d.startsWith(QLatin1String("REAL")))
        return SqlType::fromName(QStringLiteral("float"));
    if (d.startsWith(QLatin1String("BLOB")))
        return SqlType::fromName(QStringLiteral("image"));
    if (d.startsWith(QLatin1String("TEXT")))
        return SqlType::fromName(QStringLiteral("varchar"), 8000);
    return SqlType();
}

} // namespace wd::db::tsql
