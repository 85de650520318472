#pragma once

#include "platform/runtime/currency.h"

#include <QString>
#include <QStringView>

namespace wd::ediv_format {

// What FDNum writes of an amount in a left-aligned field (width code 1 to 3),
// without the blanks that fill the field, for separators that are not blank:
// the text a list shows, made without the field it would be cut from.
QString fdNumSemPreenchimento(Currency amount, int decimals, int widthCode, QStringView thousands,
                              QStringView decimal);

// FDNum(amount, decimals).trimmed() with the regional separators, made
// without the field where no separator is blank (the same text).
QString fdNumAparado(Currency amount, int decimals);

} // namespace wd::ediv_format
