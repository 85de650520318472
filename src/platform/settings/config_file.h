#pragma once

// Plain values of the program's configuration file (wdomvar.conf), as a
// person writes them: "[Section]" lines, then "Key=value" lines; the value is
// all that follows the first "=", trimmed, with one pair of surrounding
// double quotes removed; ";" and "," inside a value are part of it. Lines
// beginning with ";" or "#" are comments. Sections and keys are found
// without regard to case.

#include <QString>

#include <optional>

namespace wd::settings {

// The program's configuration file: wdomvar.conf in the program's folder of
// the user's configuration folder.
QString programConfigFile();

// The value, or nothing when the file, the section or the key is not there.
std::optional<QString> configValue(const QString &file, const QString &section, const QString &key);

// The file holds secrets: when it exists and others may read or change it,
// raises RtError saying so (purpose ends the sentence: "para usar ...").
void requireOwnerOnly(const QString &file, const QString &purpose);

} // namespace wd::settings
