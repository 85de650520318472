#pragma once

#include "platform/xml/ado_xml_table.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <memory>
#include <optional>

namespace wd::xmlpersist {

// The rowset as ADO's XML persistence writes it: the row schema (one
// s:AttributeType per column), then rs:data with one z:row per row and one
// attribute per value that is not Null. UTF-8 without a declaration, CR LF
// line ends, attributes in single quotes, long tags wrapped as ADO wraps them.
// A value that the column's type cannot take raises RtError 13.
QByteArray writeAdoXml(const Table &table);

// The same text written as it is made: the schema at once, then each row as
// it is given, so that a rowset of any length takes no more memory than a row.
// A value that the column's type cannot take raises RtError 13.
class AdoXmlStreamWriter {
public:
    AdoXmlStreamWriter(QIODevice &out, const QList<Column> &columns, std::optional<int> commandTimeout = 30,
                       bool updatable = false);
    ~AdoXmlStreamWriter();
    AdoXmlStreamWriter(const AdoXmlStreamWriter &) = delete;
    AdoXmlStreamWriter &operator=(const AdoXmlStreamWriter &) = delete;
    void writeRow(const Variant *values, qsizetype count);
    // Ends the rowset; false when any write to the device failed.
    bool finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Writes the file in one step: a failed write leaves an older file untouched.
// RtError 75 when the file cannot be written.
void saveAdoXml(const Table &table, const QString &path);

// The value of one column as it stands in a z:row attribute (not escaped).
QString valueText(const Column &column, const Variant &value);

} // namespace wd::xmlpersist
