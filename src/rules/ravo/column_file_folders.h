#pragma once

#include "platform/runtime/variant.h"

#include <QString>

namespace wd::rules {

// A new owner-only folder for the copies of files kept in tables that the
// program opens for the user; every such folder is removed when the
// program ends (or at removeOpenedCopyFolders()).
QString newOpenedCopyFolder();
void removeOpenedCopyFolders();

// A file kept in a column (a certificate, a key) written into a private
// folder of its own for as long as the holder lives: the file and its
// folder are deleted when the holder ends, also when the work that needed
// it failed. Nothing is written when the row or column holds nothing.
class PrivateColumnFile {
public:
    PrivateColumnFile(const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto,
                      const QString &strFicheiroNome);
    ~PrivateColumnFile();
    PrivateColumnFile(const PrivateColumnFile &) = delete;
    PrivateColumnFile &operator=(const PrivateColumnFile &) = delete;

    // The file's path; "" when nothing was written.
    QString path() const { return m_path; }

private:
    QString m_folder;
    QString m_path;
};

} // namespace wd::rules
