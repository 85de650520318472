#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace wd::files {

// The "temp" folder: TEMP, TMP or TMPDIR from the environment, else the
// system's temporary folder; without a trailing separator.
QString tempFolder();

// Existence and pattern tests that ignore letter case, as on Windows: "Factura.txt"
// finds "factura.txt". A hidden file (name beginning ".") counts as missing.
bool fileExists(const QString &path);
// The path as it exists on disk, matching each component without regard to case;
// empty when there is none.
QString resolveCaseInsensitive(const QString &path);
// Names (not paths) in a folder matching patterns separated by ";" ("*.dat;*.xml").
QStringList listFiles(const QString &folder, const QString &patterns);

// Copies with replacement and keeps the source's modification time.
bool copyFile(const QString &from, const QString &to);

} // namespace wd::files
