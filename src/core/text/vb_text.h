#pragma once

#include <QString>

namespace wd::text {

// Trim, LTrim and RTrim of the run time: spaces only, other white space stays.
QString trimSpaces(const QString &text);
QString trimLeadingSpaces(const QString &text);
QString trimTrailingSpaces(const QString &text);
// True when the text is empty or holds only spaces.
bool isBlank(const QString &text);

} // namespace wd::text
