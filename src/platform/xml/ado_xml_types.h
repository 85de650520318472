#pragma once

#include "platform/db/ado_types.h"

#include <QString>

namespace wd::xmlpersist {

// How one ADO type stands in the rowset schema: its dt:type, its rs:dbtype
// (none when null), the dt:maxLength of fixed types and which of rs:precision
// and rs:scale it carries.
struct TypeForm {
    db::AdoType type;
    const char *dtType;
    const char *dbType;
    int fixedSize;        // 0: the column's own size
    int defaultPrecision; // -1: no rs:precision
    int defaultScale;     // -1: no rs:scale
    bool fixed;
    bool isLong;
    int defaultSize;      // the size the server reports for a column of unstated size
};

// The form of a type; nullptr for a type the schema cannot describe.
const TypeForm *typeForm(db::AdoType type);
// The type a schema entry describes: dt:type, rs:dbtype, rs:fixedlength and
// rs:long as the file gives them. Empty when the dt:type is unknown.
db::AdoType typeFromSchema(const QString &dtType, const QString &dbType, bool fixed, bool isLong);

} // namespace wd::xmlpersist
