#include "platform/xml/ado_xml_reader.h"

#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_names.h"
#include "platform/xml/ado_xml_types.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <cctype>

namespace wd::xmlpersist {

namespace ado_xml_reader_cpp {

[[noreturn]] void fail(const QString &detail)
{
    throw RtError(kInvalidRowsetError,
                  QStringLiteral("O ficheiro XML não contém um conjunto de registos válido: %1").arg(detail));
}

bool sameNamespace(QStringView uri, const QString &expected)
{
    return uri.compare(expected, Qt::CaseInsensitive) == 0;
}

QString attributeOf(const QXmlStreamAttributes &attrs, const QString &ns, const QString &name)
{
    for (const QXmlStreamAttribute &a : attrs) {
        if (a.name() == name && sameNamespace(a.namespaceUri(), ns))
            return a.value().toString();
    }
    return QString();
}

QString plainAttribute(const QXmlStreamAttributes &attrs, const QString &name)
{
    for (const QXmlStreamAttribute &a : attrs) {
        if (a.namespaceUri().isEmpty() && a.name() == name)
            return a.value().toString();
    }
    return QString();
}

bool isTrue(const QString &text)
{
    return text.compare(u"true", Qt::CaseInsensitive) == 0 || text == u"1" || text == u"-1";
}

int numberOr(const QString &text, int fallback)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok ? value : fallback;
}

// One s:AttributeType and its s:datatype: the column, and the name its values
// carry in the rows.
Column readColumn(QXmlStreamReader &r, QString &rowAttributeName)
{
    const QString S = kSchemaNamespace, DT = kDataTypeNamespace, RS = kRowsetNamespace;
    const QXmlStreamAttributes attrs = r.attributes();
    rowAttributeName = plainAttribute(attrs, QStringLiteral("name"));
    if (rowAttributeName.isEmpty())
        fail(QStringLiteral("coluna sem nome"));
    const QString displayName = attributeOf(attrs, RS, QStringLiteral("name"));
    QString dtType = attributeOf(attrs, DT, QStringLiteral("type"));
    QString dbType = attributeOf(attrs, RS, QStringLiteral("dbtype"));
    QString maxLength = attributeOf(attrs, DT, QStringLiteral("maxLength"));
    QString precision, scale, fixed, isLong, maybeNull;

    while (r.readNextStartElement()) {
        if (r.name() == u"datatype" && sameNamespace(r.namespaceUri(), S)) {
            const QXmlStreamAttributes d = r.attributes();
            if (const QString v = attributeOf(d, DT, QStringLiteral("type")); !v.isEmpty())
                dtType = v;
            if (const QString v = attributeOf(d, RS, QStringLiteral("dbtype")); !v.isEmpty())
                dbType = v;
            if (const QString v = attributeOf(d, DT, QStringLiteral("maxLength")); !v.isEmpty())
                maxLength = v;
            precision = attributeOf(d, RS, QStringLiteral("precision"));
            scale = attributeOf(d, RS, QStringLiteral("scale"));
            fixed = attributeOf(d, RS, QStringLiteral("fixedlength"));
            isLong = attributeOf(d, RS, QStringLiteral("long"));
            maybeNull = attributeOf(d, RS, QStringLiteral("maybenull"));
        }
        r.skipCurrentElement();
    }

    Column c;
    c.name = displayName.isEmpty() ? rowAttributeName : displayName;
    c.type = dtType.isEmpty() ? adotype::VarWChar : typeFromSchema(dtType, dbType, isTrue(fixed), isTrue(isLong));
    if (c.type == adotype::Empty)
        c.type = adotype::VarWChar; // a type of the schema language we do not keep: its text
    const TypeForm *form = typeForm(c.type);
    c.definedSize = numberOr(maxLength, form->fixedSize > 0 ? form->fixedSize : form->defaultSize);
    c.precision = form->defaultPrecision < 0 ? numberOr(precision, 0) : numberOr(precision, form->defaultPrecision);
    c.numericScale = form->defaultScale < 0 ? numberOr(scale, 0) : numberOr(scale, form->defaultScale);
    const bool declaredNullable = isTrue(attributeOf(attrs, RS, QStringLiteral("nullable")));
    c.nullable = declaredNullable || maybeNull.compare(u"false", Qt::CaseInsensitive) != 0;
    c.writable = isTrue(attributeOf(attrs, RS, QStringLiteral("writeunknown")))
        || isTrue(attributeOf(attrs, RS, QStringLiteral("write")));
    c.identity = isTrue(attributeOf(attrs, RS, QStringLiteral("autoincrement")));
    c.keyColumn = isTrue(attributeOf(attrs, RS, QStringLiteral("keycolumn")));
    c.baseTable = attributeOf(attrs, RS, QStringLiteral("basetable"));
    c.baseColumn = attributeOf(attrs, RS, QStringLiteral("basecolumn"));
    return c;
}

// Control characters XML 1.0 cannot hold, written as character references,
// stand in private-use characters while the text is parsed and come back in
// text values.
constexpr char16_t kControlStandIn = 0xE000;

QByteArray withControlReferencesKept(const QByteArray &xml)
{
    if (!xml.contains("&#"))
        return xml;
    QByteArray out;
    out.reserve(xml.size());
    qsizetype i = 0;
    while (i < xml.size()) {
        const qsizetype at = xml.indexOf("&#", i);
        if (at < 0) {
            out.append(xml.constData() + i, xml.size() - i);
            break;
        }
        out.append(xml.constData() + i, at - i);
        const qsizetype end = xml.indexOf(';', at);
        bool ok = false;
        uint code = 0;
        if (end > at + 2 && end - at <= 10) {
            const QByteArray digits = xml.mid(at + 2, end - at - 2);
            code = digits.startsWith('x') || digits.startsWith('X') ? digits.mid(1).toUInt(&ok, 16) : digits.toUInt(&ok, 10);
        }
        if (ok && code < 0x20 && code != 0x9 && code != 0xA && code != 0xD) {
            out += QString(QChar(char16_t(kControlStandIn + code))).toUtf8();
            i = end + 1;
        } else {
            out += "&#";
            i = at + 2;
        }
    }
    return out;
}

QString withControlsRestored(QString text)
{
    for (QChar &ch : text) {
        if (ch.unicode() >= kControlStandIn && ch.unicode() < kControlStandIn + 0x20)
            ch = QChar(char16_t(ch.unicode() - kControlStandIn));
    }
    return text;
}

[[noreturn]] void badValue(const Column &column, const QString &text)
{
    fail(QStringLiteral("o valor \"%1\" não serve para a coluna %2").arg(text.left(40), column.name));
}

Date parseDateTime(const Column &column, const QString &text)
{
    static const QRegularExpression dateTime(QStringLiteral(
        R"(^(\d{4})-(\d{1,2})-(\d{1,2})(?:[T ](\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?)?(?:Z|[+-]\d{2}:?\d{2})?$)"));
    static const QRegularExpression timeOnly(QStringLiteral(R"(^(\d{1,2}):(\d{2})(?::(\d{2})(?:\.(\d+))?)?$)"));
    const QString t = text.trimmed();
    QDate date(1899, 12, 30);
    int hour = 0, minute = 0, second = 0, msec = 0;
    QString fraction;
    if (const auto m = dateTime.match(t); m.hasMatch()) {
        date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        second = m.captured(6).toInt();
        fraction = m.captured(7);
    } else if (const auto m2 = timeOnly.match(t); m2.hasMatch()) {
        hour = m2.captured(1).toInt();
        minute = m2.captured(2).toInt();
        second = m2.captured(3).toInt();
        fraction = m2.captured(4);
    } else {
        badValue(column, text);
    }
    if (!fraction.isEmpty())
        msec = (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        badValue(column, text);
    return Date::fromDate(date, time);
}

Variant parseInteger(const Column &column, const QString &text)
{
    using namespace adotype; // brings its own Variant: the value type is written wd::Variant
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok) {
        const auto d = Decimal::parse(text.trimmed());
        if (!d || d->scale() != 0)
            badValue(column, text);
        return wd::Variant(*d);
    }
    switch (column.type) {
    case SmallInt:
    case TinyInt:
        if (v < -32768 || v > 32767)
            badValue(column, text);
        return wd::Variant::fromInteger(qint16(v));
    case UnsignedTinyInt:
        if (v < 0 || v > 255)
            badValue(column, text);
        return wd::Variant::fromByte(quint8(v));
    default:
        return wd::Variant(qint64(v));
    }
}

QByteArray parseHex(const Column &column, const QString &text)
{
    const QString t = text.trimmed();
    if (t.size() % 2 != 0)
        badValue(column, text);
    for (const QChar ch : t) {
        if (ch.unicode() > 127 || !isxdigit(ch.unicode()))
            badValue(column, text);
    }
    return QByteArray::fromHex(t.toLatin1());
}

Variant parseValue(const Column &column, const QString &text)
{
    using namespace adotype;
    switch (column.type) {
    case SmallInt: case Integer: case TinyInt: case UnsignedTinyInt: case UnsignedSmallInt:
    case UnsignedInt: case BigInt: case UnsignedBigInt:
        return parseInteger(column, text);
    case Single:
    case Double: {
        bool ok = false;
        const double d = text.trimmed().toDouble(&ok);
        if (!ok)
            badValue(column, text);
        return column.type == Single ? wd::Variant::fromSingle(float(d)) : wd::Variant(d);
    }
    case Currency: {
        const auto c = Currency::parse(text.trimmed());
        if (!c)
            badValue(column, text);
        return wd::Variant(*c);
    }
    case Decimal:
    case Numeric: {
        const auto d = Decimal::parse(text.trimmed());
        if (!d)
            badValue(column, text);
        return wd::Variant(*d);
    }
    case Boolean: {
        const QString t = text.trimmed();
        if (t.compare(u"true", Qt::CaseInsensitive) == 0 || t == u"1" || t == u"-1")
            return wd::Variant(true);
        if (t.compare(u"false", Qt::CaseInsensitive) == 0 || t == u"0")
            return wd::Variant(false);
        badValue(column, text);
    }
    case Date: case DBTimeStamp: case DBDate: case DBTime:
        return wd::Variant(parseDateTime(column, text));
    case Binary: case VarBinary: case LongVarBinary:
        return wd::Variant(parseHex(column, text));
    default:
        return wd::Variant(withControlsRestored(text));
    }
}

struct RowReader {
    Table &table;
    const QHash<QString, int> &indexByAttribute;

    void read(QXmlStreamReader &r)
    {
        QList<Variant> row(table.columns.size(), Variant::null());
        for (const QXmlStreamAttribute &a : r.attributes()) {
            if (!a.namespaceUri().isEmpty())
                continue;
            const auto it = indexByAttribute.constFind(a.name().toString());
            if (it == indexByAttribute.constEnd())
                continue; // ADO ignores attributes its schema does not name
            row[*it] = parseValue(table.columns[*it], a.value().toString());
        }
        table.rows.append(row);
        r.skipCurrentElement(); // rows of a child rowset
    }
};

} // namespace ado_xml_reader_cpp

Table readAdoXml(const QByteArray &xml)
{
    using namespace ado_xml_reader_cpp;
    const QString S = kSchemaNamespace, RS = kRowsetNamespace, Z = kRowNamespace;
    QByteArray utf8 = xml;
    if (xml.startsWith("\xFF\xFE") || xml.startsWith("\xFE\xFF")) { // a stream saved as Unicode
        auto decoder = QStringDecoder(xml.startsWith("\xFF") ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        utf8 = QString(decoder(xml.mid(2))).toUtf8();
    }
    QXmlStreamReader r(withControlReferencesKept(utf8));
    Table table;
    table.commandTimeout.reset();
    QHash<QString, int> indexByAttribute;
    RowReader rows{table, indexByAttribute};
    bool sawRoot = false, sawSchema = false, sawData = false;

    while (!r.atEnd()) {
        r.readNext();
        if (!r.isStartElement())
            continue;
        const QStringView ns = r.namespaceUri();
        const QStringView name = r.name();
        if (!sawRoot) {
            if (name != u"xml")
                fail(QStringLiteral("falta o elemento xml"));
            sawRoot = true;
        } else if (sameNamespace(ns, S) && name == u"Schema") {
            sawSchema = true;
        } else if (sameNamespace(ns, S) && name == u"ElementType") {
            const QXmlStreamAttributes attrs = r.attributes();
            const QString timeout = attributeOf(attrs, RS, QStringLiteral("CommandTimeout"));
            if (!timeout.isEmpty())
                table.commandTimeout = numberOr(timeout, 30);
            table.updatable = isTrue(attributeOf(attrs, RS, QStringLiteral("updatable")));
        } else if (sameNamespace(ns, S) && name == u"AttributeType") {
            QString rowName;
            Column column = readColumn(r, rowName);
            indexByAttribute.insert(rowName, int(table.columns.size()));
            table.columns.append(std::move(column));
        } else if (sameNamespace(ns, RS) && name == u"data") {
            sawData = true;
        } else if (sameNamespace(ns, RS) && (name == u"original" || name == u"delete")) {
            r.skipCurrentElement(); // values before a change, and deleted rows
        } else if (sameNamespace(ns, Z) && name == u"row") {
            if (!sawData)
                fail(QStringLiteral("linha fora de rs:data"));
            rows.read(r);
        }
    }
    if (r.hasError())
        fail(QStringLiteral("%1 (linha %2)").arg(r.errorString()).arg(r.lineNumber()));
    if (!sawSchema || table.columns.isEmpty())
        fail(QStringLiteral("falta a descrição das colunas"));
    if (!sawData)
        fail(QStringLiteral("falta o elemento rs:data"));
    return table;
}

Table loadAdoXml(const QString &path)
{
    const QString found = files::resolveCaseInsensitive(path);
    QFile file(found.isEmpty() ? path : found);
    if (!file.open(QIODevice::ReadOnly))
        throw RtError(rterr::FileNotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(path));
    return readAdoXml(file.readAll());
}

} // namespace wd::xmlpersist
