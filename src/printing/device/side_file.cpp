#include "printing/device/side_file.h"

#include "core/ediv/ediv.h"
#include "core/session/session_state.h"
#include "core/xml/ms_xml.h"
#include "platform/app_info.h"
#include "platform/runtime/format.h"
#include "printing/device/private_temp.h"

#include <QSaveFile>
#include <QTime>

namespace wd::printing {

namespace side_file_cpp {

QString flag(bool on) { return on ? QStringLiteral("True") : QStringLiteral("False"); }

QString single(float v) { return Variant::fromSingle(v).toString(); }

void escapeInto(QString &out, const QString &text)
{
    const QString safe = withRefusedCharactersBlank(text);
    for (const QChar ch : safe) {
        switch (ch.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        default: out += ch; break;
        }
    }
}

void element(QString &out, QLatin1StringView name, const QString &text)
{
    out += QLatin1Char('<');
    out += name;
    out += QLatin1Char('>');
    escapeInto(out, text);
    out += QLatin1String("</");
    out += name;
    out += QLatin1Char('>');
}

// What the value element holds: its text by the program's settings, ""
// for Null, "0" for an empty value of a numeric type.
QString valueText(const Variant &value, const QString &type)
{
    if (value.isNull())
        return {};
    const QString lower = type.toLower();
    const bool numericType = lower == QLatin1String("currency") || lower == QLatin1String("integer")
        || lower == QLatin1String("long") || lower == QLatin1String("single") || lower == QLatin1String("double");
    const bool empty = value.isEmpty() || (value.isText() && value.toString().isEmpty());
    if (numericType && empty)
        return QStringLiteral("0");
    try {
        return value.toString();
    } catch (const RtError &) {
        return {};
    }
}

QString textOf(const Variant &value)
{
    try {
        return value.isNull() ? QString() : value.toString();
    } catch (const RtError &) {
        return {};
    }
}

// The date rule: a text holding the date separator is a date when it has
// eight characters besides two separators.
QString dateRule(const Variant &value, bool numeric)
{
    const QString text = textOf(value);
    const QString &separator = gSepData();
    if (!separator.isEmpty() && text.contains(separator))
        return text.size() - 2 * separator.size() == 8 ? QStringLiteral("Date") : QStringLiteral("String");
    return numeric ? QStringLiteral("Currency") : QStringLiteral("String");
}

} // namespace side_file_cpp

bool dataComTracos(const Variant &value)
{
    const bool dateLike = value.type() == Variant::Type::Date || (value.isText() && rt::isDate(value.toString()));
    if (!dateLike)
        return false;
    const QString text = side_file_cpp::textOf(value);
    if (text.count(QLatin1Char('-')) != 2)
        return false;
    auto dashAt = [&text](qsizetype position) {
        return position <= text.size() && text.at(position - 1) == QLatin1Char('-');
    };
    return (dashAt(3) && dashAt(6)) || (dashAt(5) && dashAt(8));
}

QString tipoDadoXml(const Variant &value, int alignment)
{
    using side_file_cpp::dateRule;
    const bool numeric = value.isNumeric();
    const bool dashed = dataComTracos(value);
    if (alignment == 2) {
        if (!numeric)
            return value.isNull() ? QStringLiteral("Empty") : QStringLiteral("String");
        if (!dashed)
            return QStringLiteral("Currency");
        return dateRule(value, numeric);
    }
    if (numeric)
        return QStringLiteral("String");
    if (dashed)
        return dateRule(value, numeric);
    switch (value.type()) {
    case Variant::Type::Date: return QStringLiteral("Date");
    case Variant::Type::Null: return QStringLiteral("Null");
    default: return QStringLiteral("String");
    }
}

QString sideFileSortKey(float positionMm)
{
    const EDiv &ediv = gEDiv();
    const QString number = ediv.FDNum(Currency::fromDouble(double(positionMm)), 2, 1, 3, QStringLiteral("SSM"), QString());
    return ediv.Zerar(number.trimmed(), 7, QStringLiteral("0"), true);
}

QString sideFilePath(const QTime &when)
{
    const QString base = appName() + QString::number(when.hour()) + QLatin1Char('_') + QString::number(when.minute())
        + QString::number(when.second());
    return uniqueTempPath(base, QStringLiteral(".xml"));
}

void SideFile::record(const SideFileCell &cell)
{
    record(cell.value, cell.posX, cell.posY, cell.x2, cell.y2,
           {cell.fontName, cell.page, cell.kind, cell.alignment, cell.initialLine, cell.jumpLine, cell.fontSize,
            cell.underline, cell.bold, cell.italic});
}

void SideFile::record(const Variant &value, float posX, float posY, float x2, float y2,
                      const SideFileCellStyle &style)
{
    const quint32 index = styleIndex(style);
    StoredCell &stored = m_cells.emplace_back();
    if (value.isText()) {
        stored.text = value.toString();
    } else {
        m_otherValues.push_back(value);
        stored.otherValue = quint32(m_otherValues.size());
    }
    stored.posX = posX;
    stored.posY = posY;
    stored.x2 = x2;
    stored.y2 = y2;
    stored.style = index;
}

quint32 SideFile::styleIndex(const SideFileCellStyle &style)
{
    // Cells come in runs of one style; a style met again after another is
    // simply kept again.
    if (m_styles.empty() || !(m_styles[m_lastStyle] == style)) {
        m_styles.push_back(style);
        m_lastStyle = quint32(m_styles.size() - 1);
    }
    return m_lastStyle;
}

SideFileCell SideFile::cell(std::size_t index) const
{
    const StoredCell &stored = m_cells[index];
    const SideFileCellStyle &style = m_styles[stored.style];
    SideFileCell cell;
    cell.value = stored.otherValue ? m_otherValues[stored.otherValue - 1] : Variant(stored.text);
    cell.posX = stored.posX;
    cell.posY = stored.posY;
    cell.page = style.page;
    cell.fontName = style.fontName;
    cell.fontSize = style.fontSize;
    cell.underline = style.underline;
    cell.bold = style.bold;
    cell.italic = style.italic;
    cell.kind = style.kind;
    cell.alignment = style.alignment;
    cell.x2 = stored.x2;
    cell.y2 = stored.y2;
    cell.initialLine = style.initialLine;
    cell.jumpLine = style.jumpLine;
    return cell;
}

QString SideFile::xml() const
{
    using namespace side_file_cpp;
    QString out;
    out.reserve(qsizetype(m_cells.size()) * 420 + 64);
    out += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ExportExcel>");
    qint32 index = 0;
    for (const SideFileCell &cell : cells()) {
        const QString type = tipoDadoXml(cell.value, cell.alignment);
        out += QStringLiteral("\n<R>");
        element(out, QLatin1StringView("PosX"), single(cell.posX));
        element(out, QLatin1StringView("PosY"), single(cell.posY));
        element(out, QLatin1StringView("datatype"), type);
        element(out, QLatin1StringView("value"), valueText(cell.value, type));
        element(out, QLatin1StringView("FontName"), cell.fontName);
        element(out, QLatin1StringView("FontSize"), QString::number(cell.fontSize));
        element(out, QLatin1StringView("FontUnderline"), flag(cell.underline));
        element(out, QLatin1StringView("FontBold"), flag(cell.bold));
        element(out, QLatin1StringView("FontItalic"), flag(cell.italic));
        element(out, QLatin1StringView("Final_Line"), QStringLiteral("0"));
        element(out, QLatin1StringView("Final_Column"), QStringLiteral("0"));
        element(out, QLatin1StringView("Alignment"), QString::number(cell.alignment));
        element(out, QLatin1StringView("SortC"), sideFileSortKey(cell.posX));
        element(out, QLatin1StringView("SortL"),
                gEDiv().Zerar(QString::number(cell.page), 4, QStringLiteral("0"), true) + sideFileSortKey(cell.posY));
        element(out, QLatin1StringView("Tp"), QString::number(cell.kind));
        if (cell.kind == 2) {
            element(out, QLatin1StringView("X2"), single(cell.x2));
            element(out, QLatin1StringView("Y2"), single(cell.y2));
        }
        element(out, QLatin1StringView("PI"), single(cell.initialLine));
        element(out, QLatin1StringView("PE"), cell.jumpLine == 0.0f ? QStringLiteral("0") : single(cell.jumpLine));
        element(out, QLatin1StringView("PNu"), QString::number(cell.page));
        element(out, QLatin1StringView("Idx"), QString::number(index++));
        out += QStringLiteral("</R>");
    }
    out += QStringLiteral("\n</ExportExcel>\n");
    return out;
}

bool SideFile::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(xml().toUtf8());
    return file.commit();
}

} // namespace wd::printing
