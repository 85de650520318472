#pragma once

#include "platform/runtime/currency.h"

#include <QString>

namespace wd::rules {

// Pads the decimals of a number text to six digits (12.5 -> 12.500000,
// 12 -> 12.000000), the text's last non-digit being its decimal mark; a
// leading sign is no mark (-5 -> -5.000000). Writes the result back.
QString AcertaDecimais(QString &strValor);

// The hidden sort cell of a date: "yyyy-mm-dd", or nothing for a text that
// is no date.
std::optional<QString> sortableDate(const QString &cell);
// The hidden sort cell of an amount: six decimals, "0"-padded to 20
// characters (1,234.5 -> 0000000001234.500000). A negative amount is "-"
// and the nines' complement of its magnitude, so that plain text order is
// numeric order for negatives too.
QString sortableAmount(const QString &cell);

} // namespace wd::rules
