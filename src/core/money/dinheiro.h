#pragma once

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

namespace wd::montantes {

// A column's value as money: Null and Empty as 0, anything else as CCur
// takes it (a value that is no amount raises).
Currency dinheiro(const Variant &v);
// The same, a value that is no amount being 0 too.
Currency dinheiroOuZero(const Variant &v);

} // namespace wd::montantes
