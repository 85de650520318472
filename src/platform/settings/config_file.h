#pragma once

// Plain values of the program's configuration file (wdomvar.conf), as a
// person writes them: "[Section]" lines, then "Key=value" lines; the value is
// all that follows the first "=", trimmed, with one pair of surrounding
// double quotes removed; ";" and "," inside a value are part of it. Lines
// beginning with ";" or "#" are comments. Sections and keys are found
// without regard to case.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

struct stat;

namespace wd::settings {

// The program's configuration file: wdomvar.conf in the program's folder of
// the user's configuration folder.
QString programConfigFile();

// The value, or nothing when the file, the section or the key is not there.
std::optional<QString> configValue(const QString &file, const QString &section, const QString &key);

// The values of several keys of one section from one reading of the file, in
// the order of the keys; each as configValue gives it.
std::vector<std::optional<QString>> configValues(const QString &file, const QString &section,
                                                const QStringList &keys);

// The file's text with key=value in [section], so that configValue reads
// back exactly that value: the line it would have read is replaced, else the
// value goes in after the section's last heading, else a new section ends the
// text. Every other line stays as it was. A value with surrounding blanks or
// quotes is written in quotes; RtError for a line break, which no line holds.
QByteArray configTextWithValue(const QByteArray &text, const QString &section, const QString &key,
                               const QString &value);

// Sets key=value in [section] of the file as above, made or kept readable by
// its owner only (its folder made so too) and replaced whole, so a failed write
// leaves the old file. RtError when the file cannot be read or written.
void setConfigValue(const QString &file, const QString &section, const QString &key, const QString &value);

// The file holds secrets: when it exists and others may read or change it,
// raises RtError saying so (purpose ends the sentence: "para usar ...").
void requireOwnerOnly(const QString &file, const QString &purpose);
// The same check on the state of the file already looked at (stat's).
void requireOwnerOnly(const QString &file, const struct ::stat &state, const QString &purpose);

} // namespace wd::settings
