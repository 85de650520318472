/*
 * Grows a DOM tree one element at a time and turns it into text or a file. AddElement returns a
 * handle that callers pass on as the parent of a later element or as the target of SetAttribute,
 * so the calls share the nodes of one m_document. Names and values are checked first, because Qt's
 * DOM by default accepts characters that make the saved text malformed. Save writes exactly the
 * text that XML builds.
 */
#include "core/xml/ms_xml.h"

#include "platform/runtime/rt_error.h"

#include <QSaveFile>
#include <QTextStream>
#include <QUuid>

namespace wd {

namespace ms_xml_cpp {

bool hasRefusedCharacter(const QString &text)
{
    // Walks UTF-16 units: a valid surrogate pair is one character above U+FFFF and is stepped over
    // whole, while a lone half falls through to isXmlCharacter and is refused.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (!isXmlCharacter(ch.unicode()))
            return true;
    }
    return false;
}

// The first character follows a stricter rule than the rest: "a1" passes, "1a" and "a b" do not.
// Testing single UTF-16 units also refuses letters stored as surrogate pairs.
bool isXmlName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar ch = name[i];
        const bool start = ch.isLetter() || ch == QLatin1Char('_') || ch == QLatin1Char(':');
        const bool rest = start || ch.isDigit() || ch == QLatin1Char('.') || ch == QLatin1Char('-')
            || ch.category() == QChar::Mark_NonSpacing;
        if (i == 0 ? !start : !rest)
            return false;
    }
    return true;
}

// The value's text, as the conversion to text gives it; none when it has none.
std::optional<QString> textOf(const Variant &value)
{
    try {
        return value.toString();
    } catch (const RtError &) {
        return std::nullopt;
    }
}

} // namespace ms_xml_cpp

bool isXmlCharacter(char32_t c)
{
    // Tab, line feed and carriage return must be accepted before the next test, which refuses the
    // other control characters.
    if (c == 0x9 || c == 0xA || c == 0xD)
        return true;
    if (c < 0x20)
        return false;
    if (c >= 0xD800 && c <= 0xDFFF)
        return false; // a surrogate outside a pair
    if (c == 0xFFFE || c == 0xFFFF)
        return false;
    return c <= 0x10FFFF;
}

QString withRefusedCharactersBlank(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            out += ch;
            out += text[++i];
        } else {
            // One blank per refused unit keeps the length: "A", U+0001, "B" becomes "A B".
            out += isXmlCharacter(ch.unicode()) ? ch : QLatin1Char(' ');
        }
    }
    return out;
}

QDomElement clsMSXML::AddElement(const QString &Tag, const std::optional<Variant> &Value,
                                 const QDomElement &ParentElement)
{
    if (!ms_xml_cpp::isXmlName(Tag))
        return QDomElement();
    QDomElement element = m_document.createElement(Tag);
    // QDomElement is a handle to a shared node, so appending through the const reference changes
    // the tree itself; the cast only satisfies the signature.
    if (!ParentElement.isNull())
        const_cast<QDomElement &>(ParentElement).appendChild(element);
    else if (m_document.documentElement().isNull())
        m_document.appendChild(element);
    if (Value) {
        // A value that has no text form, or an empty text, still yields the element, just without
        // a text node.
        if (const std::optional<QString> text = ms_xml_cpp::textOf(*Value)) {
            // Text the library refuses keeps its other characters, a blank in
            // place of each refused one (a "§" of the value stays as it is).
            const QString kept = ms_xml_cpp::hasRefusedCharacter(*text) ? withRefusedCharactersBlank(*text) : *text;
            if (!kept.isEmpty())
                element.appendChild(m_document.createTextNode(kept));
        }
    }
    return element;
}

void clsMSXML::SetAttribute(const QString &Name, const Variant &Value, QDomElement Element)
{
    if (Element.isNull() || !ms_xml_cpp::isXmlName(Name))
        return;
    const std::optional<QString> text = ms_xml_cpp::textOf(Value);
    // Unlike AddElement, a refused character drops the whole attribute instead of being blanked.
    if (!text || ms_xml_cpp::hasRefusedCharacter(*text))
        return;
    Element.setAttribute(Name, *text);
}

QString clsMSXML::XML() const
{
    // The library ends each node at the document's top level with CR LF.
    QString text;
    for (QDomNode node = m_document.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QString nodeText;
        QTextStream stream(&nodeText);
        // An indent of -1 adds no whitespace between nodes, so text content is saved as it was
        // entered.
        node.save(stream, -1);
        text += nodeText + QStringLiteral("\r\n");
    }
    return text;
}

bool clsMSXML::Save(const QString &FileName) const
{
    QSaveFile file(FileName);
    const QByteArray bytes = XML().toUtf8();
    // QSaveFile writes to a temporary file and replaces the target at commit; when an earlier step
    // fails, commit is skipped and an existing file stays intact.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

QString NovoGUID()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

} // namespace wd
