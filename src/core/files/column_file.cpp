/*
 * Converts a file to the text kept in a database column and back, and works out how that text is
 * split for transfer. Storing reads the whole file, zips it as a single entry and codes the
 * archive as Base64; extracting reverses this, after checking the folder and all the entry names.
 * The piece and read counts are plain arithmetic and touch neither file nor database.
 */
#include "core/files/column_file.h"

#include "core/files/base64.h"
#include "core/files/zip_archive.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cmath>

namespace wd::files {

namespace column_file_cpp {

[[noreturn]] void refuse(const QString &description)
{
    throw RtError(rterr::PathFileAccessError, description);
}

// Halves to even, as the run time rounds.
qint64 halfOf(qint64 n)
{
    // nearbyint follows the default rounding mode here, so 5 gives 2 and 7 gives 4.
    return qint64(std::nearbyint(double(n) / 2.0));
}

// Also true for a name such as "C:a.txt", which has no slash after the colon but still points to a
// drive.
bool isDriveName(const QString &name)
{
    return name.size() >= 2 && name[1] == QLatin1Char(':') && name[0].isLetter();
}

} // namespace column_file_cpp

QString fileToColumnText(const QString &filePath)
{
    const QString found = resolveCaseInsensitive(filePath);
    if (found.isEmpty() || !fileExists(found) || !QFileInfo(found).isFile())
        throw RtError(rterr::FileNotFound, kInvalidFileMessage);
    QFile file(found);
    if (!file.open(QIODevice::ReadOnly))
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível ler o ficheiro %1.").arg(filePath));
    const QByteArray content = file.readAll();
    const QFileInfo info(found);
    const QByteArray archive = zipOneFile(info.fileName(), content, kColumnZipLevel, info.lastModified());
    return QString::fromLatin1(base64Encode(archive));
}

int columnPieceLength(qsizetype textLength)
{
    if (textLength > kColumnWritePiece)
        return kColumnWritePiece;
    // A text of one character would give pieces of no length.
    return int(qMax<qint64>(1, column_file_cpp::halfOf(textLength)));
}

QStringList columnPieces(const QString &text)
{
    QStringList pieces;
    if (text.isEmpty())
        return pieces;
    const int length = columnPieceLength(text.size());
    // Only the last piece may be shorter: 5 characters give pieces of 2, 2 and 1. A step of 0
    // would never end this loop.
    for (qsizetype at = 0; at < text.size(); at += length)
        pieces.append(text.mid(at, length));
    return pieces;
}

int columnReadCount(qint64 actualSizeInBytes)
{
    // Half the size rounded up: rounded to even, a text of one byte a
    // character and an odd length would lose its last character.
    const qint64 half = (actualSizeInBytes + 1) / 2;
    // Division by 40000 rounded up: 80000 bytes give a half of 40000 and one read, 80001 bytes
    // give 40001 and two reads, and 0 bytes give none.
    return int((half + kColumnReadPiece / 2 - 1) / (kColumnReadPiece / 2));
}

QString extractedName(const QString &storedName)
{
    using namespace column_file_cpp;
    QString name = storedName;
    // Done first, so that the later tests see backslash paths too: "a\b\c.txt" gives "c.txt".
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString refused = QStringLiteral("O nome \"%1\" guardado no arquivo não é aceite: ").arg(storedName);
    if (name.startsWith(QLatin1Char('/')) || isDriveName(name))
        refuse(refused + QStringLiteral("é um caminho absoluto."));
    const QStringList steps = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &step : steps) {
        if (step == u"..")
            refuse(refused + QStringLiteral("sairia da pasta de destino."));
    }
    // split drops empty parts, so the trailing slash is tested on its own; otherwise the folder
    // entry "a/b/" would pass as a file named b.
    const QString bare = steps.isEmpty() || name.endsWith(QLatin1Char('/')) ? QString() : steps.last();
    if (bare.isEmpty() || bare == u"." || bare.contains(QChar(0)))
        refuse(refused + QStringLiteral("não tem nome de ficheiro."));
    return bare;
}

QStringList columnTextToFolder(const QString &storedText, const QString &outputFolder)
{
    using namespace column_file_cpp;
    QString folder = outputFolder;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QString foundFolder = resolveCaseInsensitive(folder);
    if (foundFolder.isEmpty() || !QFileInfo(foundFolder).isDir())
        throw RtError(rterr::PathNotFound, kFolderNotFoundMessage);

    const QList<ZipEntry> entries = unzipAll(base64Decode(storedText.toLatin1()));
    if (entries.isEmpty())
        refuse(QStringLiteral("O arquivo zip guardado não contém nenhum ficheiro."));
    // Every name is checked before anything is written.
    QStringList names;
    for (const ZipEntry &entry : entries)
        names.append(extractedName(entry.name));

    const QDir dir(foundFolder);
    QStringList written;
    // Entries that share a bare name have the same target: the last one stays and its path is
    // listed twice. Files written before a failure also stay.
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString target = dir.filePath(names[i]);
        const QFileInfo info(target);
        if (info.isSymLink() || info.isDir())
            refuse(QStringLiteral("Já existe uma pasta ou ligação com o nome %1 em %2.").arg(names[i], foundFolder));
        // QSaveFile does not open over a file that is not writable, so the owner's write
        // permission is added first.
        if (info.exists())
            QFile::setPermissions(target, info.permissions() | QFileDevice::WriteOwner);
        QSaveFile file(target);
        file.setDirectWriteFallback(false);
        const QByteArray &content = entries[i].content;
        // The content goes to a temporary file that commit() renames over the target, so until
        // then the old file is intact.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() || !file.commit())
            refuse(QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(target));
        written.append(target);
    }
    return written;
}

} // namespace wd::files
