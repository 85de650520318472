#pragma once

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"

#include <QString>

// The pieces of the mask formatter, shared by its files.
namespace wd::rt::maskfmt {

// One to three sections "positive;negative;zero" of digit places "0" and "#".
QString formatNumber(const numtext::Digits &value, const QString &mask);
QString formatDate(const Date &value, const QString &mask);
// A mask with date or time parts and no digit places.
bool isDateMask(const QString &mask);

} // namespace wd::rt::maskfmt
