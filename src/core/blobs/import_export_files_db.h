#pragma once

#include <QString>

namespace wd {

namespace ado {
class Connection;
}

// Keeps one file in one long text column of one row, in the stored form of
// core/files/column_file.h (the Base64 text of a zip holding the file under
// its bare name). The work is done in memory: no temporary file is shared
// between calls or users.
class cImportExportFilesDB {
public:
    // Stores the file into FieldName of the first row of TableName matching
    // Where (a row is added when none matches). A missing file says "Ficheiro
    // Inválido ou Não Encontrado!" ("Atenção:") and gives False with no database
    // access; any other failure shows its number and description and gives False.
    bool ImportFile(const ado::Connection &ConnDB, const QString &TableName, const QString &FieldName,
                    const QString &Where, const QString &FileName);
    // Extracts the stored file into OutputPath under its bare name. A folder
    // that does not exist says "Directório Não Encontrado!" ("Atenção:") and
    // gives False; no row, or an empty column, gives False. Other failures
    // (a damaged value, a stored name that would leave the folder) reach the caller.
    bool ExportFile(const ado::Connection &ConnDB, const QString &TableName, const QString &FieldName,
                    const QString &Where, const QString &OutputPath);
};

} // namespace wd
