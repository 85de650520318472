#pragma once

#include "platform/runtime/variant.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <optional>

namespace wd {

// Builds an XML document element by element and saves it. No member raises:
// a step that fails is skipped, as callers expect. A value with characters
// that XML 1.0 cannot hold keeps every other character and a blank in place
// of each refused one.
class clsMSXML {
public:
    clsMSXML() = default;

    // A new element named Tag, appended to ParentElement, or to the document
    // when there is none (only the first such element becomes the root; later
    // ones stay unattached). A null element when Tag is not an XML name.
    QDomElement AddElement(const QString &Tag, const std::optional<Variant> &Value = std::nullopt,
                           const QDomElement &ParentElement = QDomElement());
    // Sets the attribute; a refused name or value leaves the element as it was.
    void SetAttribute(const QString &Name, const Variant &Value, QDomElement Element);
    // The document as XML text.
    QString XML() const;
    // Saves the document as UTF-8; false when the file could not be written
    // (callers that do not look keep going, as before).
    bool Save(const QString &FileName) const;
    QDomDocument &objXML() { return m_document; }
    const QDomDocument &objXML() const { return m_document; }

private:
    QDomDocument m_document;
};

// Whether XML 1.0 can hold the character (a surrogate only within a pair).
bool isXmlCharacter(char32_t code);
// The text with each character XML 1.0 refuses replaced by one blank.
QString withRefusedCharactersBlank(const QString &text);

// A new globally unique identifier as text: 38 characters, "{", 8-4-4-4-12
// upper-case hexadecimal digits, "}".
QString NovoGUID();

} // namespace wd
