#pragma once

#include "platform/db/ado/recordset.h"

#include <QList>
#include <QStringList>

namespace wd::test {

// Every row of a recordset as texts (Null as the empty text), read to its end.
inline QList<QStringList> recordsetRows(wd::ado::Recordset rs)
{
    QList<QStringList> out;
    while (!rs.Eof()) {
        QStringList row;
        for (int i = 0; i < rs.Fields().Count(); ++i)
            row << rs(i).Value().toStringOrEmpty();
        out << row;
        rs.MoveNext();
    }
    return out;
}

} // namespace wd::test
