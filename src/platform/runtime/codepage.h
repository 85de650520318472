#pragma once

#include <QByteArray>
#include <QString>

namespace wd::ansi {

// The ANSI code page (Windows-1252) by our own table: every byte 0 to 255 maps
// to one character and back; a character outside the page becomes "?".
QByteArray fromUnicode(const QString &text);
// The text in the page byte for byte into `out` (room for text.size() bytes);
// false at the first character the page lacks, where a stored form must not
// carry a "?" in its place.
bool fromUnicodeExact(QStringView text, char *out);
QString toUnicode(const QByteArray &bytes);
// The position of the first character the page has no byte for (a surrogate
// pair counts at its first half), or -1 when every character has one.
qsizetype firstOutsidePage(QStringView text);
// Asc and Chr of the run time over the ANSI page.
int asc(QChar c);
QChar chr(int code); // RtError 5 outside 0..255

} // namespace wd::ansi
