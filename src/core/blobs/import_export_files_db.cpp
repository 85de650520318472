/*
 * Moves one file between disk and a long text column of a single row, one method per direction.
 * Importing turns the file into column text, splits it into pieces and appends them to the row
 * that Where selects; exporting reads the pieces back, joins them and has the column text unpacked
 * into a folder. Both check the disk path before they open a recordset, so a bad path costs no
 * query. They differ on failure: the import reports the error in a message box and returns false,
 * while the export lets errors from the query or the unpacking pass to its caller.
 */
#include "core/blobs/import_export_files_db.h"

#include "core/files/column_file.h"
#include "platform/app_info.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/forms/constants.h"
#include "platform/forms/prompt_service.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QFileInfo>

namespace wd {

bool cImportExportFilesDB::ImportFile(const ado::Connection &ConnDB, const QString &TableName,
                                      const QString &FieldName, const QString &Where, const QString &FileName)
{
    // Backslashes become slashes before the lookup, so a path such as docs\a.pdf is searched for
    // as docs/a.pdf.
    const QString path = files::resolveCaseInsensitive(QString(FileName).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (path.isEmpty() || !files::fileExists(path) || !QFileInfo(path).isFile()) {
        forms::msgBox(files::kInvalidFileMessage, forms::vbInformation, files::kNoticeTitle);
        return false;
    }
    // Declared outside the try block so that the handler below can still cancel the edit and close
    // it.
    ado::Recordset rs;
    try {
        const QString text = files::fileToColumnText(path);
        const QStringList pieces = files::columnPieces(text);
        // The row's other columns come along so that the update can address the row.
        rs.Open(QStringLiteral("Select ") + db::sqlIdentifier(FieldName) + QStringLiteral(" as Doc, * from ")
                    + db::sqlTableName(TableName) + QStringLiteral(" Where ") + Where,
                ConnDB, ado::adOpenDynamic, ado::adLockOptimistic);
        // A new row receives only the file column here. The values tested in Where are not copied
        // into it, so its other columns depend on the defaults of the table.
        if (rs.Eof())
            rs.AddNew();
        ado::Field doc = rs(QStringLiteral("Doc"));
        if (pieces.isEmpty()) {
            doc.setValue(Variant(text));
        } else {
            // The pieces must go in order, since each one continues the text of the one before;
            // nothing is stored until Update.
            for (const QString &piece : pieces)
                doc.AppendChunk(Variant(piece));
        }
        rs.Update();
        rs.Close();
        return true;
    } catch (const RtError &e) {
        // A pending edit is cancelled before Close because ADO refuses to close a recordset in the
        // middle of an edit. Errors raised during this tidying are swallowed so that the message
        // below still shows the first failure.
        if (rs.State() == ado::adStateOpen) {
            try {
                if (rs.EditMode() != ado::adEditNone)
                    rs.CancelUpdate();
                rs.Close();
            } catch (const std::exception &) {
            }
        }
        forms::msgBox(QString::number(e.number()) + QStringLiteral(" - ") + e.description(), forms::vbCritical,
                      appName());
    } catch (const std::exception &e) {
        // A plain std::exception carries no number, so a fixed one keeps the message in the same
        // "number - description" form.
        forms::msgBox(QStringLiteral("-2147467259 - ") + QString::fromUtf8(e.what()), forms::vbCritical, appName());
    }
    return false;
}

bool cImportExportFilesDB::ExportFile(const ado::Connection &ConnDB, const QString &TableName,
                                      const QString &FieldName, const QString &Where, const QString &OutputPath)
{
    const QString folder = files::resolveCaseInsensitive(QString(OutputPath).replace(QLatin1Char('\\'), QLatin1Char('/')));
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        forms::msgBox(files::kFolderNotFoundMessage, forms::vbInformation, files::kNoticeTitle);
        return false;
    }
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select ") + db::sqlIdentifier(FieldName) + QStringLiteral(" as Doccy From ")
                + db::sqlTableName(TableName) + QStringLiteral(" Where ") + Where,
            ConnDB, ado::adOpenDynamic, ado::adLockOptimistic);
    QString text;
    if (!rs.Eof()) {
        ado::Field doccy = rs(QStringLiteral("Doccy"));
        // The number of reads is worked out once from the size of the field. A null or empty piece
        // ends the loop sooner, so a size larger than the real text does no harm.
        const int reads = files::columnReadCount(doccy.ActualSize());
        for (int i = 0; i < reads; ++i) {
            const Variant piece = doccy.GetChunk(files::kColumnReadPiece);
            if (piece.isNull() || piece.isEmpty())
                break;
            text += piece.toString();
        }
    }
    rs.Close();
    // No row or no stored file: nothing to extract, nothing written.
    if (text.trimmed().isEmpty())
        return false;
    files::columnTextToFolder(text, folder);
    return true;
}

} // namespace wd
