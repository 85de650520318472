/*
 * Moves long text and binary values between database fields, files and picture labels, in pieces
 * when they are large. BlobToFile and FileToBlob work on a field the caller has open, and turn
 * text into ANSI bytes and back. GetImagemFromTable and AddImagemToTable open their own recordset
 * through selectOf; the first keeps quiet about errors, the second shows them and answers false.
 * The remaining methods clean a file name and delete a file.
 */
#include "core/ediv/ediv.h"

#include "platform/app_info.h"
#include "platform/db/ado/field.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/mouse_pointer.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QSaveFile>

namespace wd {

namespace ediv_blobs_cpp {

// The most asked for or appended at once. When BlobToFile reads, it counts characters for a text
// field and bytes for a binary one.
constexpr qint32 kPiece = 16384;
constexpr qint64 kPicturePiece = 2048;

// A field that is neither isText nor isBinary carries no data here: BlobToFile writes an empty
// file for it, and FileToBlob leaves it unchanged.
bool isText(ado::DataTypeEnum type)
{
    return type == ado::adLongVarChar || type == ado::adLongVarWChar;
}

bool isBinary(ado::DataTypeEnum type)
{
    return type == ado::adLongVarBinary;
}

QByteArray bytesOf(const Variant &piece, bool text)
{
    return text ? ansi::fromUnicode(piece.toString()) : piece.toBytes();
}

[[noreturn]] void cannotWrite(const QString &path)
{
    throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(path));
}

// "select <field> from <table> [where <condition>]": the names as names; the
// condition is the program's own text.
// With forUpdate the row's other columns come along, so that the update can address the row.
QString selectOf(const QString &table, const QString &field, const QString &where, bool forUpdate = false)
{
    // The wanted field comes first, so callers can take it as rs(0) whatever columns follow.
    QString sql = QStringLiteral("select ") + db::sqlIdentifier(field) + (forUpdate ? QStringLiteral(", *") : QString())
        + QStringLiteral(" from ") + db::sqlTableName(table);
    // A blank condition selects the whole table, and the callers then use its first row.
    if (!where.trimmed().isEmpty())
        sql += QStringLiteral(" where ") + where;
    return sql;
}

} // namespace ediv_blobs_cpp

void EDiv::BlobToFile(ado::Field &fld, const QString &FName, qint32 FieldSize, qint32 Threshold) const
{
    using namespace ediv_blobs_cpp;
    const ado::DataTypeEnum type = fld.Type();
    const bool text = isText(type);
    // Written whole beside the old file and then put in its place, so a
    // failure keeps the old one; a read-only file is replaced too.
    const QString path = QString(FName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo old(path);
    if (old.exists() && !old.isWritable())
        QFile::setPermissions(path, old.permissions() | QFileDevice::WriteOwner);
    QSaveFile file(path);
    // Without this, QSaveFile could write straight into the target when it cannot create its
    // temporary file, and a failure would then damage the old content.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        cannotWrite(path);
    // A throw from here destroys the QSaveFile before commit, which discards the temporary file.
    const auto write = [&](const QByteArray &bytes) {
        if (file.write(bytes) != bytes.size())
            cannotWrite(path);
    };
    if (text || isBinary(type)) {
        // A size of -1 means unknown: read until a piece is empty or short. 40000 bytes come as
        // 16384, 16384 and 7232, and the short one ends the loop; for exactly 32768 a third, empty
        // read ends it.
        if (FieldSize == -1) {
            for (;;) {
                const Variant piece = fld.GetChunk(kPiece);
                if (piece.isNull() || piece.isEmpty())
                    break;
                const qsizetype length = text ? piece.toString().size() : piece.toBytes().size();
                write(bytesOf(piece, text));
                if (length < kPiece)
                    break;
            }
        } else if (FieldSize > Threshold) {
            qint64 done = 0;
            while (done < FieldSize) {
                const Variant piece = fld.GetChunk(long(qMin<qint64>(kPiece, FieldSize - done)));
                if (piece.isNull() || piece.isEmpty())
                    break;
                // Progress is counted in the field's own units, before the conversion to ANSI,
                // because FieldSize is compared with it.
                done += text ? piece.toString().size() : piece.toBytes().size();
                write(bytesOf(piece, text));
            }
        } else {
            // A Null or empty value writes nothing, yet the commit below still leaves an empty
            // file.
            const Variant whole = fld.Value();
            if (!whole.isNull() && !whole.isEmpty())
                write(bytesOf(whole, text));
        }
    }
    if (!file.commit())
        cannotWrite(path);
}

void EDiv::FileToBlob(const QString &FName, ado::Field &fld, qint32 Threshold) const
{
    using namespace ediv_blobs_cpp;
    const QString path = QString(FName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) // a missing file is created empty
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível ler o ficheiro %1.").arg(path));
    const QByteArray content = file.readAll();
    const ado::DataTypeEnum type = fld.Type();
    const bool text = isText(type);
    if (!text && !isBinary(type))
        return;
    const auto valueOf = [&](const QByteArray &bytes) { return text ? Variant(ansi::toUnicode(bytes)) : Variant(bytes); };
    // Content above Threshold is appended in pieces, the rest is set as one value. Either way only
    // the field is filled: no Update is called here, so saving the row is up to the caller.
    if (content.size() > Threshold) {
        for (qsizetype at = 0; at < content.size(); at += kPiece)
            fld.AppendChunk(valueOf(content.mid(at, kPiece)));
    } else {
        fld.setValue(valueOf(content));
    }
}

Variant EDiv::GetImagemFromTable(QLabel &ctrlPicture, const ado::Connection &ConnDB, const QString &strTable,
                                 const QString &strField, const QString &sqlWHERE) const
{
    using namespace ediv_blobs_cpp;
    // processEvents below can run code that destroys the label; the pointer then turns null and
    // the picture is not set.
    QPointer<QLabel> label(&ctrlPicture);
    forms::setMousePointer(forms::MousePointer::Hourglass);
    try {
        ado::Recordset rs;
        rs.Open(selectOf(strTable, strField, sqlWHERE), ConnDB, ado::adOpenForwardOnly, ado::adLockReadOnly);
        if (!rs.Eof()) {
            // Kept in memory: no shared temporary file that another call or user could meet.
            ado::Field field = rs(0);
            const qint64 size = field.ActualSize();
            QByteArray bytes;
            // The odd remainder is read first, then whole pieces: 5000 bytes are 904 and twice
            // 2048.
            const qint64 first = size % kPicturePiece;
            if (first > 0)
                bytes += field.GetChunk(long(first)).toBytes();
            for (qint64 i = 0; i < size / kPicturePiece; ++i) {
                bytes += field.GetChunk(long(kPicturePiece)).toBytes();
                QCoreApplication::processEvents();
            }
            QPixmap picture;
            // Bytes that do not decode as a picture, or none at all, leave the label as it was.
            if (label && picture.loadFromData(bytes))
                label->setPixmap(picture);
        }
        rs.Close();
    } catch (const std::exception &) {
        // Quietly: the control keeps what it showed.
    }
    // Reached after success and after a caught error alike. The returned Variant is empty in both
    // cases, so it does not tell them apart.
    forms::setMousePointer(forms::MousePointer::Default);
    return {};
}

bool EDiv::AddImagemToTable(const QString &strImgFilePath, QLabel &ctrlPicture, const ado::Connection &ConnDB,
                            const QString &strTable, const QString &strField, const QString &sqlWHERE) const
{
    using namespace ediv_blobs_cpp;
    try {
        QByteArray bytes;
        // An empty path means "no image": bytes stays empty and the label is not touched.
        if (!strImgFilePath.isEmpty()) {
            QFile file(QString(strImgFilePath).replace(QLatin1Char('\\'), QLatin1Char('/')));
            if (!file.open(QIODevice::ReadOnly))
                throw RtError(rterr::FileNotFound, QStringLiteral("Ficheiro não encontrado: %1").arg(strImgFilePath));
            bytes = file.readAll();
            // The file must decode as a picture before the database is opened, so an unreadable
            // one never reaches the row.
            QPixmap picture;
            if (!picture.loadFromData(bytes))
                throw RtError(481, QStringLiteral("Imagem inválida: %1").arg(strImgFilePath));
            ctrlPicture.setPixmap(picture);
        }
        ado::Recordset rs;
        rs.Open(selectOf(strTable, strField, sqlWHERE, true), ConnDB, ado::adOpenDynamic, ado::adLockOptimistic);
        if (rs.Eof())
            throw RtError(3021, QStringLiteral("Não existe nenhum registo onde gravar a imagem."));
        ado::Field field = rs(0);
        if (bytes.isEmpty()) {
            // Two zero bytes stand for "no image". They do not decode as a picture, so
            // GetImagemFromTable leaves its label alone when it reads them.
            field.AppendChunk(Variant(QByteArray(2, '\0')));
        } else {
            const qint64 first = bytes.size() % kPicturePiece;
            qint64 at = 0;
            if (first > 0) {
                field.AppendChunk(Variant(bytes.left(first)));
                at = first;
            }
            // Continues after the remainder: with 5000 bytes the pieces start at 0, 904 and 2952.
            for (; at < bytes.size(); at += kPicturePiece) {
                field.AppendChunk(Variant(bytes.mid(at, kPicturePiece)));
                QCoreApplication::processEvents();
            }
        }
        // The appended pieces reach the row only with this call.
        rs.Update();
        rs.Close();
        return true;
    } catch (const RtError &e) {
        forms::msgBox(e.description() + QLatin1Char('\r') + QString::number(e.number()), forms::vbOKOnly, appName());
    } catch (const std::exception &e) {
        forms::msgBox(QString::fromUtf8(e.what()), forms::vbOKOnly, appName());
    }
    return false;
}

// Meant for a bare name, not a path, since separators and the colon are replaced too: "a/b:c.txt"
// becomes "a b c.txt". The length stays the same.
QString EDiv::CheckFileName(const QString &FileName) const
{
    QString name = FileName;
    for (QChar &ch : name) {
        if (QStringView(u"\\/:*?\"<>|").contains(ch))
            ch = QLatin1Char(' ');
    }
    return name;
}

void EDiv::DeleteTempFile(const QString &FileName) const
{
    const QString path = QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QFileInfo info(path);
    // A missing file or a directory is left alone without an error.
    if (!info.exists() || info.isDir())
        return;
    // Windows refuses to delete a read-only file, so write permission is added first. The result
    // of the removal is not reported.
    QFile::setPermissions(path, info.permissions() | QFileDevice::WriteOwner);
    QFile::remove(path);
}

} // namespace wd
