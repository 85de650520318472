#pragma once

#include <QString>

namespace wd {

// The date check of entry forms: whether a date ("dd-mm-yyyy") may be used
// with the warehouse, by the company's open year and month. No rule of
// open years and months stands in the company's tables yet, so every real
// date passes; a text that is no such date (an empty box, one the date
// completion refused and emptied) does not, and nothing is shown.
bool ControlaAnoMes(const QString &strData, const QString &strArmazem);

} // namespace wd
