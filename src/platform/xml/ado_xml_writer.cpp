#include "platform/xml/ado_xml_writer.h"

#include "platform/runtime/rt_error.h"
#include "platform/xml/ado_xml_names.h"
#include "platform/xml/ado_xml_types.h"

#include <QBuffer>
#include <QSaveFile>

#include <cmath>
#include <cstdio>

namespace wd::xmlpersist {

namespace ado_xml_writer_cpp {

// ADO starts a new line before an attribute once the tag's line is longer
// than this, indenting the rest one level deeper and by one blank.
constexpr int kWrapAfter = 105;
const QString kNewLine = QStringLiteral("\r\n");

QString escaped(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar ch : value) {
        switch (ch.unicode()) {
        case '&': out += u"&amp;"; break;
        case '<': out += u"&lt;"; break;
        case '>': out += u"&gt;"; break;
        case '\'': out += u"&#x27;"; break;
        case '"': out += u"&quot;"; break;
        default:
            if (ch.unicode() < 0x20)
                out += QStringLiteral("&#x%1;").arg(ch.unicode(), 2, 16, QLatin1Char('0'));
            else
                out += ch;
        }
    }
    return out;
}

// Builds the text one tag at a time, keeping track of the current line.
class TagWriter {
public:
    void open(int depth, const QString &tag)
    {
        m_depth = depth;
        m_text += QString(depth, QLatin1Char('\t'));
        m_text += QLatin1Char('<');
        m_text += tag;
    }
    void attribute(const QString &name, const QString &value)
    {
        if (lineLength() > kWrapAfter) {
            m_text += kNewLine;
            m_text += QString(m_depth + 1, QLatin1Char('\t'));
        }
        m_text += QLatin1Char(' ');
        m_text += name;
        m_text += u"='";
        m_text += escaped(value);
        m_text += QLatin1Char('\'');
    }
    void closeEmpty() { m_text += u"/>"; m_text += kNewLine; }
    void closeStart() { m_text += QLatin1Char('>'); m_text += kNewLine; }
    void line(int depth, const QString &text) { m_text += QString(depth, QLatin1Char('\t')) + text + kNewLine; }
    void raw(const QString &text) { m_text += text; }
    const QString &text() const { return m_text; }
    void clear() { m_text.clear(); }

private:
    int lineLength() const
    {
        const qsizetype lastBreak = m_text.lastIndexOf(QLatin1Char('\n'));
        return int(m_text.size() - (lastBreak + 1));
    }
    QString m_text;
    int m_depth = 0;
};

const QString kTrue = QStringLiteral("true");

// A row attribute must be an XML name; ADO names other columns c0, c1... by
// position and keeps the real name in rs:name.
QString attributeName(const Column &column, int index)
{
    return isXmlName(column.name) ? column.name : QStringLiteral("c%1").arg(index);
}

void writeColumn(TagWriter &w, const Column &column, int index)
{
    const TypeForm *form = typeForm(column.type);
    if (!form)
        throw RtError(rterr::TypeMismatch,
                      QStringLiteral("O tipo %1 da coluna %2 não pode ser guardado em XML.")
                          .arg(static_cast<int>(column.type))
                          .arg(column.name));
    w.open(2, QStringLiteral("s:AttributeType"));
    const QString attrName = attributeName(column, index);
    w.attribute(QStringLiteral("name"), attrName);
    if (attrName != column.name)
        w.attribute(QStringLiteral("rs:name"), column.name);
    w.attribute(QStringLiteral("rs:number"), QString::number(index + 1));
    if (column.nullable)
        w.attribute(QStringLiteral("rs:nullable"), kTrue);
    if (column.writable && !column.identity)
        w.attribute(QStringLiteral("rs:writeunknown"), kTrue);
    if (!column.baseTable.isEmpty())
        w.attribute(QStringLiteral("rs:basetable"), column.baseTable);
    if (!column.baseColumn.isEmpty())
        w.attribute(QStringLiteral("rs:basecolumn"), column.baseColumn);
    if (column.keyColumn)
        w.attribute(QStringLiteral("rs:keycolumn"), kTrue);
    if (column.identity)
        w.attribute(QStringLiteral("rs:autoincrement"), kTrue);
    w.closeStart();

    w.open(3, QStringLiteral("s:datatype"));
    w.attribute(QStringLiteral("dt:type"), QString::fromLatin1(form->dtType));
    if (form->dbType)
        w.attribute(QStringLiteral("rs:dbtype"), QString::fromLatin1(form->dbType));
    w.attribute(QStringLiteral("dt:maxLength"),
                QString::number(form->fixedSize > 0 ? form->fixedSize : column.definedSize));
    if (form->defaultScale >= 0)
        w.attribute(QStringLiteral("rs:scale"), QString::number(column.numericScale));
    if (form->defaultPrecision >= 0)
        w.attribute(QStringLiteral("rs:precision"), QString::number(column.precision));
    if (form->fixed)
        w.attribute(QStringLiteral("rs:fixedlength"), kTrue);
    if (form->isLong)
        w.attribute(QStringLiteral("rs:long"), kTrue);
    if (!column.nullable)
        w.attribute(QStringLiteral("rs:maybenull"), QStringLiteral("false"));
    w.closeEmpty();
    w.line(2, QStringLiteral("</s:AttributeType>"));
}

QString integerText(const Variant &value)
{
    switch (value.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Byte:
    case Variant::Type::Boolean:
        return QString::number(value.toLong());
    default:
        return QString::number(value.toDecimal().rescaled(0).toInt64());
    }
}

// Approximate numbers with two digits more than the type keeps exactly.
QString floatText(double value, int digits)
{
    if (std::isnan(value) || std::isinf(value))
        throw RtError(rterr::Overflow, QStringLiteral("Um número inválido não pode ser guardado em XML."));
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*G", digits, value);
    return QString::fromLatin1(buffer);
}

QString dateTimeText(const Date &date)
{
    QString text = date.toIso();
    const int ms = date.time().msec();
    if (ms != 0) {
        QString fraction = QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1Char('0')))
            fraction.chop(1);
        text += QLatin1Char('.') + fraction;
    }
    return text;
}

QString guidText(const Variant &value)
{
    QString text = value.toString().trimmed().toUpper();
    if (!text.startsWith(QLatin1Char('{')))
        text = QLatin1Char('{') + text + QLatin1Char('}');
    return text;
}

} // namespace ado_xml_writer_cpp

QString valueText(const Column &column, const Variant &value)
{
    using namespace adotype;
    using namespace ado_xml_writer_cpp;
    switch (column.type) {
    case SmallInt: case Integer: case TinyInt: case UnsignedTinyInt: case UnsignedSmallInt:
    case UnsignedInt: case BigInt: case UnsignedBigInt:
        return integerText(value);
    case Single:
        return floatText(double(float(value.toDouble())), 8);
    case Double:
        return floatText(value.toDouble(), 17);
    case Currency:
        return value.toCurrency().toString();
    case Decimal: case Numeric:
        return value.toDecimal().toString();
    case Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Date: case DBTimeStamp:
        return dateTimeText(value.toDate());
    case DBDate:
        return value.toDate().toYmd();
    case DBTime:
        return value.toDate().time().toString(QStringLiteral("HH:mm:ss"));
    case GUID:
        return guidText(value);
    case Binary: case VarBinary: case LongVarBinary:
        return QString::fromLatin1(value.toBytes().toHex());
    default:
        return value.toString();
    }
}

// The rowset's text goes out a row at a time.
struct AdoXmlStreamWriter::State {
    QIODevice &out;
    QList<Column> columns;
    ado_xml_writer_cpp::TagWriter w;
    bool failed = false;

    void flush()
    {
        const QByteArray bytes = w.text().toUtf8();
        if (out.write(bytes) != bytes.size())
            failed = true;
        w.clear();
    }
};

AdoXmlStreamWriter::AdoXmlStreamWriter(QIODevice &out, const QList<Column> &columns, std::optional<int> commandTimeout,
                                       bool updatable)
    : d(std::make_unique<State>(State{out, columns, {}, false}))
{
    using namespace ado_xml_writer_cpp;
    TagWriter &w = d->w;
    w.raw(QStringLiteral("<xml xmlns:s='%1'\r\n\txmlns:dt='%2'\r\n\txmlns:rs='%3'\r\n\txmlns:z='%4'>\r\n")
              .arg(kSchemaNamespace, kDataTypeNamespace, kRowsetNamespace, kRowNamespace));
    w.line(0, QStringLiteral("<s:Schema id='RowsetSchema'>"));
    w.open(1, QStringLiteral("s:ElementType"));
    w.attribute(QStringLiteral("name"), QStringLiteral("row"));
    w.attribute(QStringLiteral("content"), QStringLiteral("eltOnly"));
    if (commandTimeout)
        w.attribute(QStringLiteral("rs:CommandTimeout"), QString::number(*commandTimeout));
    if (updatable)
        w.attribute(QStringLiteral("rs:updatable"), kTrue);
    w.closeStart();
    for (int i = 0; i < columns.size(); ++i)
        writeColumn(w, columns[i], i);
    w.line(2, QStringLiteral("<s:extends type='rs:rowbase'/>"));
    w.line(1, QStringLiteral("</s:ElementType>"));
    w.line(0, QStringLiteral("</s:Schema>"));
    w.line(0, QStringLiteral("<rs:data>"));
    d->flush();
}

AdoXmlStreamWriter::~AdoXmlStreamWriter() = default;

void AdoXmlStreamWriter::writeRow(const Variant *values, qsizetype count)
{
    using namespace ado_xml_writer_cpp;
    TagWriter &w = d->w;
    w.open(1, QStringLiteral("z:row"));
    for (int i = 0; i < d->columns.size(); ++i) {
        const Variant value = i < count ? values[i] : Variant::null();
        if (value.isNull() || value.isEmpty())
            continue;
        w.attribute(attributeName(d->columns[i], i), valueText(d->columns[i], value));
    }
    w.closeEmpty();
    d->flush();
}

bool AdoXmlStreamWriter::finish()
{
    d->w.line(0, QStringLiteral("</rs:data>"));
    d->w.raw(QStringLiteral("</xml>"));
    d->flush();
    return !d->failed;
}

QByteArray writeAdoXml(const Table &table)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    AdoXmlStreamWriter writer(buffer, table.columns, table.commandTimeout, table.updatable);
    for (const QList<Variant> &row : table.rows)
        writer.writeRow(row.constData(), row.size());
    writer.finish();
    return buffer.data();
}

void saveAdoXml(const Table &table, const QString &path)
{
    const QByteArray bytes = writeAdoXml(table);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw RtError(rterr::PathFileAccessError,
                      QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(path));
}

} // namespace wd::xmlpersist
