#pragma once

// The types of the values bound to a batch's "?"s, as the server types a
// parameter: a decimal as numeric of its precision and scale, Currency as
// money, one bound as bigint as bigint, another integer as int. A "?" in
// arithmetic is translated by them (money and decimals stay exact, of the
// server's result type; integers checked at their type's range), so a
// translation made with them is kept under the text plus their key.

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_types.h"

#include <QString>

#include <vector>

namespace wd::db::embedded {

// The key of the values' types, put after the text a translation is kept
// under; empty when no value is a decimal, money or an integer (the "?"s are
// then translated as untyped, as ever). Made at each run: it reads no more than
// each value's type. Written into `key`, whose room is kept from run to run.
void parameterTypesKey(const std::vector<BoundParameter> &params, QString &key);

// The types themselves, per parameter (a name left empty: not known), for a
// text's translation; none when the key is empty.
std::vector<tsql::SqlType> parameterTypeList(const std::vector<BoundParameter> &params);

} // namespace wd::db::embedded
