#pragma once

// Names as the server takes them: trailing blanks do not count, names are
// compared without regard to case, and a database name becomes a file name
// that cannot leave the server folder.

#include <QDateTime>
#include <QString>

namespace wd::db::server {

inline constexpr int IdentifierMax = 128;

// The name without trailing blanks; 1038 when empty, 103 when too long.
QString checkedIdentifier(const QString &name);

// "<name>.sqlite" with every character that is not a plain letter, digit or
// one of " _-$#@." (and a leading ".") written as %XX of its UTF-8 bytes.
QString databaseFileName(const QString &databaseName);

bool sameName(const QString &a, const QString &b);

QString timeText(const QDateTime &when);
QString nowText(); // timeText of the current time

// The canonical path when it exists, else the clean absolute one.
QString normalisedPath(const QString &path);
QDateTime timeFromText(const QString &text);

} // namespace wd::db::server
