#pragma once

// What a value assigned to a field becomes: the column's own type, or a
// refusal (RtError -2147217887) when the type or the size cannot hold it.

#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

namespace wd::ado::detail {

wd::Variant valueForColumn(const wd::db::ColumnInfo &column, const wd::Variant &value);
bool isUnicodeType(wd::db::AdoType type);
bool isBinaryType(wd::db::AdoType type);
bool isLongColumn(const wd::db::ColumnInfo &column);

} // namespace wd::ado::detail
