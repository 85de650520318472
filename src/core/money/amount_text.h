#pragma once

#include "platform/runtime/currency.h"

#include <QString>

namespace wd::money {

// An amount rounded half away from zero to a number of decimals (0 to 4),
// exactly, on the ten-thousandths.
Currency roundHalfAway(Currency amount, int decimals);

// The amount as the number masks "#,###,##0.00" (grouped) and "0.00" (not
// grouped) write it: digits, "," between groups of three when grouped, "."
// and exactly `decimals` decimals (0 to 6; the point stays when there are
// none), halves away from zero, "-" before a negative amount that does not
// round to zero. Separators are replaced by the callers.
QString maskText(Currency amount, int decimals, bool grouped, bool pointWithoutDecimals = false);

} // namespace wd::money
