#pragma once

#include "platform/xml/ado_xml_table.h"

#include <QByteArray>
#include <QString>

namespace wd::xmlpersist {

// The rowset as ADO's XML persistence writes it: the row schema (one
// s:AttributeType per column), then rs:data with one z:row per row and one
// attribute per value that is not Null. UTF-8 without a declaration, CR LF
// line ends, attributes in single quotes, long tags wrapped as ADO wraps them.
// A value that the column's type cannot take raises RtError 13.
QByteArray writeAdoXml(const Table &table);

// Writes the file in one step: a failed write leaves an older file untouched.
// RtError 75 when the file cannot be written.
void saveAdoXml(const Table &table, const QString &path);

// The value of one column as it stands in a z:row attribute (not escaped).
QString valueText(const Column &column, const Variant &value);

} // namespace wd::xmlpersist
