#include "platform/xml/ado_xml_types.h"

#include "platform/xml/ado_xml_names.h"
#include "platform/xml/ado_xml_table.h"

#include <array>

namespace wd::xmlpersist {

namespace ado_xml_types_cpp {

using namespace adotype;

// The forms the server's provider reports, as ADO writes them.
constexpr std::array<TypeForm, 29> kForms{{
    {SmallInt, "i2", nullptr, 2, 5, -1, true, false, 2},
    {Integer, "int", nullptr, 4, 10, -1, true, false, 4},
    {Single, "r4", nullptr, 4, 7, -1, true, false, 4},
    {Double, "float", nullptr, 8, 15, -1, true, false, 8},
    {Currency, "number", "currency", 8, 19, -1, true, false, 8},
    {Date, "dateTime", "variantdate", 16, -1, -1, true, false, 16},
    {BSTR, "string", "bstr", 0, -1, -1, false, false, 255},
    {Boolean, "boolean", nullptr, 2, -1, -1, true, false, 2},
    {Decimal, "number", "decimal", 16, 18, 0, true, false, 16},
    {TinyInt, "i1", nullptr, 1, 3, -1, true, false, 1},
    {UnsignedTinyInt, "ui1", nullptr, 1, 3, -1, true, false, 1},
    {UnsignedSmallInt, "ui2", nullptr, 2, 5, -1, true, false, 2},
    {UnsignedInt, "ui4", nullptr, 4, 10, -1, true, false, 4},
    {BigInt, "i8", nullptr, 8, 19, -1, true, false, 8},
    {UnsignedBigInt, "ui8", nullptr, 8, 20, -1, true, false, 8},
    {GUID, "uuid", nullptr, 16, -1, -1, true, false, 16},
    {Binary, "bin.hex", nullptr, 0, -1, -1, true, false, 1},
    {Char, "string", "str", 0, -1, -1, true, false, 1},
    {WChar, "string", nullptr, 0, -1, -1, true, false, 1},
    {Numeric, "number", "numeric", 19, 18, 0, true, false, 19},
    {DBDate, "date", nullptr, 6, 10, -1, true, false, 6},
    {DBTime, "time", nullptr, 6, 8, -1, true, false, 6},
    {DBTimeStamp, "dateTime", "timestamp", 16, 23, 3, true, false, 16},
    {VarChar, "string", "str", 0, -1, -1, false, false, 255},
    {LongVarChar, "string", "str", 0, -1, -1, false, true, 2147483647},
    {VarWChar, "string", nullptr, 0, -1, -1, false, false, 255},
    {LongVarWChar, "string", nullptr, 0, -1, -1, false, true, 1073741823},
    {VarBinary, "bin.hex", nullptr, 0, -1, -1, false, false, 255},
    {LongVarBinary, "bin.hex", nullptr, 0, -1, -1, false, true, 2147483647},
}};

} // namespace ado_xml_types_cpp

const TypeForm *typeForm(db::AdoType type)
{
    for (const TypeForm &form : ado_xml_types_cpp::kForms) {
        if (form.type == type)
            return &form;
    }
    return nullptr;
}

db::AdoType typeFromSchema(const QString &dtTypeIn, const QString &dbTypeIn, bool fixed, bool isLong)
{
    using namespace adotype;
    const QString dt = dtTypeIn.trimmed().toLower();
    const QString db = dbTypeIn.trimmed().toLower();
    if (db == u"currency")
        return Currency;
    if (dt == u"string") {
        if (db == u"str")
            return isLong ? LongVarChar : (fixed ? Char : VarChar);
        if (db == u"bstr")
            return BSTR;
        return isLong ? LongVarWChar : (fixed ? WChar : VarWChar);
    }
    if (dt == u"bin.hex" || dt == u"bin.base64")
        return isLong ? LongVarBinary : (fixed ? Binary : VarBinary);
    if (dt == u"number") {
        if (db == u"decimal")
            return Decimal;
        return Numeric;
    }
    if (dt == u"datetime" || dt == u"datetime.tz") {
        if (db == u"variantdate")
            return Date;
        return DBTimeStamp;
    }
    struct Plain { const char16_t *name; db::AdoType type; };
    static constexpr Plain kPlain[] = {
        {u"int", Integer}, {u"i4", Integer}, {u"i2", SmallInt}, {u"i1", TinyInt},
        {u"ui1", UnsignedTinyInt}, {u"ui2", UnsignedSmallInt}, {u"ui4", UnsignedInt},
        {u"i8", BigInt}, {u"ui8", UnsignedBigInt}, {u"r4", Single}, {u"float", Double},
        {u"r8", Double}, {u"boolean", Boolean}, {u"uuid", GUID}, {u"date", DBDate},
        {u"time", DBTime}, {u"time.tz", DBTime}, {u"fixed.14.4", Currency},
    };
    for (const Plain &p : kPlain) {
        if (dt == QStringView(p.name))
            return p.type;
    }
    return Empty;
}

} // namespace wd::xmlpersist

namespace wd::xmlpersist {

bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name[i];
        const bool start = ch.isLetter() || ch == QLatin1Char('_');
        const bool rest = start || ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-');
        if (i == 0 ? !start : !rest)
            return false;
    }
    return true;
}

} // namespace wd::xmlpersist
