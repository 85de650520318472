#pragma once

// The types of the values bound to a batch's "?"s, as the server types a
// parameter: a decimal as numeric of its precision and scale, Currency as
// money. A "?" in arithmetic is translated by them (money and decimals stay
// exact, of the server's result type), so a translation made with them is
// kept under the text plus their key.

#include "platform/db/engine.h"
#include "platform/db/tsql/tsql_types.h"

#include <QString>

#include <vector>

namespace wd::db::embedded {

struct ParameterTypes {
    // Empty, with no types, when no value is a decimal or money: the "?"s are
    // then translated as untyped, as ever.
    QString key;
    std::vector<tsql::SqlType> types; // per parameter; a name left empty: not known
};

ParameterTypes parameterTypes(const std::vector<BoundParameter> &params);

} // namespace wd::db::embedded
