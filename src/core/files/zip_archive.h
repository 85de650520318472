#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace wd::files {

// A zip archive held in memory, holding one file under the name given, its
// data deflated at the compression level (0 to 9) and stamped with the
// modification time. Plain entries without newer zip extensions, so that the
// suite's Windows programs read them. RtError 75 when the archive cannot be made.
QByteArray zipOneFile(const QString &entryName, const QByteArray &content, int level,
                      const QDateTime &modified = QDateTime::currentDateTime());

struct ZipEntry {
    QString name; // as stored, folders included
    QByteArray content;
};

// Every file of an archive (folder entries left out), in archive order.
// RtError 75 with a Portuguese description for a damaged archive.
QList<ZipEntry> unzipAll(const QByteArray &archive);

} // namespace wd::files
