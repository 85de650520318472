/*
 * Turns catalogue answers held in memory, as columns with a declared T-SQL type and rows of
 * QVariant, into the ResultSet interface. The declared type text drives both halves: columnInfo
 * maps it to an ADO type, and variantRow asks columnInfo again to choose each cell's conversion,
 * so the description and the values agree. toResultSet moves the rows into a forward-only cursor,
 * which works out its column list once and then converts one row per fetch.
 */
#include "platform/db/server/catalogue_rows.h"

#include "platform/runtime/date.h"

namespace wd::db::server {

namespace catalogue_rows_detail {
namespace {

QString baseType(const QString &sqlType)
{
    return sqlType.section(QLatin1Char('('), 0, 0).trimmed().toLower();
}

// Reads the number in parentheses: "varbinary(85)" gives 85. Without parentheses the length is 0,
// except for sysname, which counts as 128. Text that is not a number, such as "max", also gives 0.
int declaredLength(const QString &sqlType)
{
    const int open = int(sqlType.indexOf(QLatin1Char('(')));
    if (open < 0)
        return baseType(sqlType) == QLatin1String("sysname") ? 128 : 0;
    return sqlType.mid(open + 1).section(QLatin1Char(')'), 0, 0).toInt();
}

class CatalogueResultSet : public ResultSet {
public:
    explicit CatalogueResultSet(CatalogueRows rows) : m_rows(std::move(rows))
    {
        // Reads m_rows and not the parameter, which has already been moved from.
        for (size_t i = 0; i < m_rows.columns.size(); ++i)
            m_columns.push_back(m_rows.columnInfo(i));
    }
    const std::vector<ColumnInfo> &columns() const override { return m_columns; }
    bool fetch(std::vector<wd::Variant> &row) override
    {
        // At the end the caller's row is left as it was, and further calls keep returning false.
        if (m_next >= m_rows.rows.size())
            return false;
        row = m_rows.variantRow(m_next++);
        return true;
    }

private:
    CatalogueRows m_rows;
    std::vector<ColumnInfo> m_columns;
    size_t m_next = 0;
};

} // namespace
} // namespace catalogue_rows_detail

ColumnInfo CatalogueRows::columnInfo(size_t col) const
{
    using namespace catalogue_rows_detail;
    const CatalogueColumn &c = columns.at(col);
    ColumnInfo info;
    info.name = c.name;
    info.attributes = fieldattr::MayBeNull | fieldattr::IsNullable;
    const QString type = baseType(c.sqlType);
    if (type == QLatin1String("int")) {
        info.type = AdoType::Integer;
        info.definedSize = 4;
        info.precision = 10;
        info.attributes |= fieldattr::Fixed;
    } else if (type == QLatin1String("smallint")) {
        info.type = AdoType::SmallInt;
        info.definedSize = 2;
        info.precision = 5;
        info.attributes |= fieldattr::Fixed;
    } else if (type == QLatin1String("tinyint")) {
        info.type = AdoType::UnsignedTinyInt;
        info.definedSize = 1;
        info.precision = 3;
        info.attributes |= fieldattr::Fixed;
    } else if (type == QLatin1String("datetime")) {
        info.type = AdoType::DBTimeStamp;
        info.definedSize = 16;
        info.precision = 23;
        info.numericScale = 3;
        info.attributes |= fieldattr::Fixed;
    } else if (type == QLatin1String("varbinary")) {
        info.type = AdoType::VarBinary;
        info.definedSize = declaredLength(c.sqlType);
    } else if (type == QLatin1String("char")) {
        info.type = AdoType::Char;
        info.definedSize = declaredLength(c.sqlType);
        info.attributes |= fieldattr::Fixed;
    } else if (type == QLatin1String("nchar")) {
        info.type = AdoType::WChar;
        info.definedSize = declaredLength(c.sqlType);
        info.attributes |= fieldattr::Fixed;
    } else {
        // Any type name not matched above lands here too, so a further numeric type needs its own
        // branch and a matching case in variantRow; without them its values go out as text.
        info.type = AdoType::VarWChar; // sysname, nvarchar
        info.definedSize = declaredLength(c.sqlType);
    }
    return info;
}

std::vector<wd::Variant> CatalogueRows::variantRow(size_t row) const
{
    using namespace catalogue_rows_detail;
    const std::vector<QVariant> &values = rows.at(row);
    std::vector<wd::Variant> out;
    out.reserve(values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        const QVariant &v = values[i];
        // NULL is settled before the conversions, which would turn it into 0 or an empty string.
        if (v.isNull()) {
            out.push_back(wd::Variant::null());
            continue;
        }
        // The integer casts narrow without a range check: 300 in a tinyint column comes out as 44
        // (300 - 256).
        switch (columnInfo(i).type) {
        case AdoType::Integer: out.emplace_back(int(v.toLongLong())); break;
        case AdoType::SmallInt: out.push_back(wd::Variant::fromInteger(qint16(v.toInt()))); break;
        case AdoType::UnsignedTinyInt: out.push_back(wd::Variant::fromByte(quint8(v.toInt()))); break;
        case AdoType::DBTimeStamp: out.emplace_back(wd::Date::fromDateTime(v.toDateTime())); break;
        case AdoType::VarBinary: out.emplace_back(v.toByteArray()); break;
        default: out.emplace_back(v.toString()); break;
        }
    }
    return out;
}

std::unique_ptr<ResultSet> toResultSet(CatalogueRows rows)
{
    return std::make_unique<catalogue_rows_detail::CatalogueResultSet>(std::move(rows));
}

} // namespace wd::db::server
