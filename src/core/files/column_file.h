#pragma once

#include <QString>
#include <QStringList>

namespace wd::files {

// A file kept in one long text column: the Base64 text of a zip archive that
// holds the file under its bare name, and nothing else. These functions make
// and read that text; moving it to and from the column is the caller's.

inline const QString kInvalidFileMessage = QStringLiteral("Ficheiro Inválido ou Não Encontrado!");
inline const QString kFolderNotFoundMessage = QStringLiteral("Directório Não Encontrado!");
inline const QString kNoticeTitle = QStringLiteral("Atenção:");

// Compression level of the archive.
inline constexpr int kColumnZipLevel = 5;
// Characters written to the column in one transfer, and asked for in one read.
inline constexpr int kColumnWritePiece = 4000;
inline constexpr int kColumnReadPiece = 80000;

// The text to store for a file. RtError 53 with kInvalidFileMessage when the
// file does not exist (a hidden file counts as missing).
QString fileToColumnText(const QString &filePath);

// Length of the pieces in which a text of that length is written: 4000 for a
// text longer than 4000 characters, else half the length (halves to even),
// at least 1.
int columnPieceLength(qsizetype textLength);
// The text cut into those pieces; none for an empty text (the column is then
// given the empty text).
QStringList columnPieces(const QString &text);
// How many reads of kColumnReadPiece characters cover a column of that actual
// size in bytes, whether it keeps one or two bytes a character.
int columnReadCount(qint64 actualSizeInBytes);

// The name under which a stored entry is extracted: its bare name (folders
// stored with it are ignored). An absolute name, a name with a ".." step or
// an empty name raises RtError 75 with a Portuguese description, so that no
// stored name can place a file outside the folder meant for it.
QString extractedName(const QString &storedName);

// Extracts every file of the stored text into the folder, each under its
// bare name, replacing a file of that name; returns the paths written.
// RtError 76 with kFolderNotFoundMessage when the folder does not exist;
// RtError 75 for a damaged text, a refused name, or a name that is a folder
// or a link in the target folder.
QStringList columnTextToFolder(const QString &storedText, const QString &outputFolder);

} // namespace wd::files
