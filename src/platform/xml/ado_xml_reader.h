#pragma once

#include "platform/xml/ado_xml_table.h"

#include <QByteArray>
#include <QString>

namespace wd::xmlpersist {

// Reads a rowset persisted in ADO's XML format: what writeAdoXml writes and
// what ADO writes (namespaces by their URIs, whatever the prefixes; values of
// rs:insert and rs:update as the current rows, rs:delete rows left out).
// A text that is not such a rowset, or a value its column cannot hold, raises
// RtError -2147467259 with a Portuguese description.
Table readAdoXml(const QByteArray &xml);
Table loadAdoXml(const QString &path); // RtError 53 when the file is missing

// Error number of an unreadable rowset text (the provider's E_FAIL).
inline constexpr long kInvalidRowsetError = -2147467259;

} // namespace wd::xmlpersist
