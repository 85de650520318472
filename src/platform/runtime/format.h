#pragma once

#include "platform/runtime/variant.h"

#include <QString>

#include <optional>

namespace wd::rt {

// Format of the run time with a mask: digits "0" and "#", grouping ",",
// decimal point ".", literal texts; dates "dd", "mm", "mmm", "mmmm", "yyyy",
// "yy", "hh", "nn", "ss". Halves away from zero; the regional separators.
QString format(const Variant &value, const QString &mask);
QString format(double value, const QString &mask);
QString format(const Currency &value, const QString &mask);
QString format(const Date &value, const QString &mask);

// Val: the leading number of a text (blanks skipped, sign, digits, one "."
// decimal point, "&H" hexadecimal); "38,5" gives 38, "abc" gives 0.
double val(const QString &text);

// Recognition of a typed text as a date by the regional settings (day, month,
// year order; two-digit years widened to four); nullopt when it is not a date.
std::optional<Date> parseRegionalDate(const QString &text);
// The day of a date as the documents keep it ("yyyy-mm-dd", year 100 on),
// which parseRegionalDate reads as its parts stand; nothing for any other text.
std::optional<QDate> storedDay(const QString &text);
bool isDate(const QString &text);

// Whole-number conversion of the run time: halves to even (CInt, CLng).
qint64 roundHalfEven(double value);

} // namespace wd::rt
