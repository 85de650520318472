#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"

#include <QString>

// The pieces of the mask formatter, shared by its files.
namespace wd::rt::maskfmt {

// A mask read once and kept for the thread; valid until the next mask is read.
struct ParsedMask;
const ParsedMask &parsedMask(const QString &mask);
// A mask with date or time parts and no digit places.
bool isDateMask(const ParsedMask &mask);
// One to three sections "positive;negative;zero" of digit places "0" and "#".
QString formatNumber(const numtext::Digits &value, const ParsedMask &mask);
// The same of mantissa * 10^-scale (amounts, decimals, whole numbers).
QString formatScaled(i128::Int mantissa, int scale, const ParsedMask &mask);
QString formatDate(const Date &value, const QString &mask);

} // namespace wd::rt::maskfmt
