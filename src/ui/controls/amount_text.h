#pragma once

#include "platform/runtime/currency.h"

#include <QString>

#include <optional>

namespace wd::ui {

// An amount with digits grouped by threes and a fixed number of decimals
// (halves away from zero), "," and "." then replaced by the first character
// of each mark (an empty mark leaves a blank), in a 30-character field:
// alignment 1 left, 2 right.
QString FormataValorCampo(Currency amount, int alignment, int decimals, const QString &decimalMark,
                          const QString &thousandsMark);

// The plain number reader: blanks skipped anywhere, a sign, digits, "." and
// decimals, up to the first character that cannot continue the number.
double plainNumber(const QString &text);
// The same number as an exact amount (0 when there is none); nullopt beyond
// the range of amounts.
std::optional<Currency> plainAmount(const QString &text);

} // namespace wd::ui
