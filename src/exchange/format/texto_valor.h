#pragma once

// How values become the text of exchange and handheld records.

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::exchange {

// The default text form of a value written into a fixed-width record: a
// text as stored; a number in plain decimals with "." (no grouping, no
// trailing zeros, "-" when negative); a date in the regional short form,
// with a blank and the time unless it is midnight; a Boolean "True" or
// "False"; Empty "". A Null has no text form: RtError 94.
QString textoPorDefeito(const Variant &valor);

// The number text of a detail line: FDNum with "," between thousands and
// "." before exactly `decimais` decimals (4 or 2), trimmed: 1,234.5000,
// 12.50, 0.0000. A value whose text would not fit FDNum's 18 characters
// raises RtError 6 instead of being cut.
QString numeroDetalhe(Currency valor, int decimais);

} // namespace wd::exchange
