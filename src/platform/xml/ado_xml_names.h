#pragma once

#include <QString>

namespace wd::xmlpersist {

// The four namespaces of a persisted rowset (the prefixes s, dt, rs and z).
inline const QString kSchemaNamespace = QStringLiteral("uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882");
inline const QString kDataTypeNamespace = QStringLiteral("uuid:C2F41010-65B3-11d1-A29F-00AA00C14882");
inline const QString kRowsetNamespace = QStringLiteral("urn:schemas-microsoft-com:rowset");
inline const QString kRowNamespace = QStringLiteral("#RowsetSchema");

// Whether the text can stand as an attribute name without a namespace prefix.
bool isXmlName(const QString &name);

} // namespace wd::xmlpersist
