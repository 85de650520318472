/*
 * Moves files between columns of the company database and the disk, and opens them in their
 * program. The reading side rests on FicheiroSqlToDisk, which selects the column and hands the
 * field to escrevePrivado; PrivateColumnFile wraps it in a temporary folder that lasts as long as
 * the object. AbrirFicheiro exports through cImportExportFilesDB instead, into a folder kept in a
 * process-wide list, because the copy must still be there after the call returns. In the two
 * column transfers a row number above 0 picks that row, while any other number leaves out the
 * Where, so the first row returned is used.
 */
#include "rules/ravo/ravo.h"
#include "rules/ravo/column_file_folders.h"

#include "core/blobs/import_export_files_db.h"
#include "core/ediv/ediv.h"
#include "core/files/temp_names.h"
#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QUuid>

#include <filesystem>

namespace wd {

namespace rules {

namespace column_file_folders {

// The destructor sweeps up at normal process exit whatever removeOpenedCopyFolders was not called
// for. The list is emptied after each sweep, so a second one finds nothing to do.
struct Folders {
    QStringList paths;
    ~Folders() { removeAll(); }
    void removeAll()
    {
        for (const QString &p : std::as_const(paths))
            QDir(p).removeRecursively();
        paths.clear();
    }
};

Folders &folders()
{
    // A local static is built on the first call, so no folder can be added before the list exists.
    static Folders f;
    return f;
}

} // namespace column_file_folders

QString newOpenedCopyFolder()
{
    const QString folder = files::createUniqueTempFolder(gUtilizador());
    column_file_folders::folders().paths << folder;
    return folder;
}

void removeOpenedCopyFolders()
{
    column_file_folders::folders().removeAll();
}

// The path stays empty when there is no usable file: no row was found or the column gave 0 bytes.
// The folder exists in either case until the object goes.
PrivateColumnFile::PrivateColumnFile(const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto,
                                     const QString &strFicheiroNome)
    : m_folder(files::createUniqueTempFolder(gUtilizador()))
{
    // Only the last part of the name is kept, so "a/b/c.pdf" is written as "c.pdf" inside the
    // folder; a name ending in a slash leaves nothing and falls back to "ficheiro".
    const QString nome = QFileInfo(strFicheiroNome).fileName();
    const QString path = QDir(m_folder).filePath(nome.isEmpty() ? QStringLiteral("ficheiro") : nome);
    try {
        if (gRavo().FicheiroSqlToDisk(nome, path, strTabela, strNomeCampo, lngNumRegisto) && QFileInfo(path).size() > 0)
            m_path = path;
    } catch (...) {
        // C++ does not run the destructor of an object whose constructor throws, so the folder has
        // to be removed here.
        QDir(m_folder).removeRecursively();
        throw;
    }
}

PrivateColumnFile::~PrivateColumnFile()
{
    QDir(m_folder).removeRecursively();
}

} // namespace rules

namespace ravo_column_files {

// The leading space lets the clause be joined straight to the text before it: 7 gives " Where
// NumRegisto=7", 0 or a negative number gives nothing.
QString condicao(qint32 lngNumRegisto)
{
    return lngNumRegisto > 0 ? QStringLiteral(" Where NumRegisto=") + QString::number(lngNumRegisto) : QString();
}

// Written into a private folder beside the destination and then renamed
// into place: the file is the owner's only from the start, and a link at
// the destination is replaced, never followed.
void escrevePrivado(ado::Field &campo, const QString &destino)
{
    const QFileInfo info(destino);
    QDir pasta = info.absoluteDir();
    // A fresh UUID keeps simultaneous writes to the same directory apart. The folder sits beside
    // the destination because a rename cannot cross file systems.
    const QString privada = QStringLiteral(".wd-") + QUuid::createUuid().toString(QUuid::Id128);
    if (!pasta.mkdir(privada, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        throw RtError(75, QStringLiteral("Não foi possível gravar o ficheiro ") + destino + u'.');
    const QString temporaria = pasta.filePath(privada);
    // Removes the private folder on every way out, including an exception from BlobToFile; after a
    // successful rename the file has already left it.
    struct Limpa {
        QString p;
        ~Limpa() { QDir(p).removeRecursively(); }
    } limpa{temporaria};
    const QString ficheiro = QDir(temporaria).filePath(QStringLiteral("f"));
    gEDiv().BlobToFile(campo, ficheiro, -1, 1048576);
    QFile::setPermissions(ficheiro, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    std::error_code erro;
    // This rename replaces an existing file, which QFile::rename refuses to do. With the
    // error_code form a failure comes back as a value and is raised as error 75, like the failed
    // folder above.
    std::filesystem::rename(ficheiro.toStdString(), info.absoluteFilePath().toStdString(), erro);
    if (erro)
        throw RtError(75, QStringLiteral("Não foi possível gravar o ficheiro ") + destino + u'.');
}

} // namespace ravo_column_files

bool Ravo::FicheiroSqlToDisk(const QString &strFicheiroNome, const QString &strFicheiroCaminho,
                             const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto)
{
    Q_UNUSED(strFicheiroNome);
    ado::Recordset rs;
    rs.Open(QStringLiteral("Select ") + strNomeCampo + QStringLiteral(" from ") + strTabela
                + QStringLiteral(" With (NoLock) ") + ravo_column_files::condicao(lngNumRegisto),
            gConnEmpresa(), ado::adOpenForwardOnly, ado::adLockReadOnly);
    if (!rs.Eof()) {
        ado::Field campo = rs(0);
        ravo_column_files::escrevePrivado(campo, strFicheiroCaminho);
    }
    rs.Close();
    return QFileInfo::exists(strFicheiroCaminho);
}

// Answers false for a blank path or when no row matches; database and file errors pass through as
// exceptions.
bool Ravo::FicheiroDiskToSql(const QString &strFicheiroNome, const QString &strFicheiroCaminho,
                             const QString &strTabela, const QString &strNomeCampo, qint32 lngNumRegisto)
{
    Q_UNUSED(strFicheiroNome);
    if (strFicheiroCaminho.trimmed().isEmpty())
        return false;
    bool gravado = false;
    ado::Recordset rs;
    // The row's key goes with the column, so that the row can be updated.
    rs.Open(QStringLiteral("Select ") + strNomeCampo + QStringLiteral(",NumRegisto from ") + strTabela + u' '
                + ravo_column_files::condicao(lngNumRegisto),
            gConnEmpresa(), ado::adOpenDynamic, ado::adLockOptimistic);
    if (!rs.Eof()) {
        ado::Field campo = rs(0);
        gEDiv().FileToBlob(strFicheiroCaminho, campo, 1048576);
        // The blob has only been put in the recordset's field so far; Update sends it to the row.
        rs.Update();
        gravado = true;
    }
    rs.Close();
    return gravado;
}

Variant Ravo::AbrirFicheiro(QWidget *Formmy, bool &blnVaiBaseDados, const QString &strFicheiroNome,
                            const QString &strFicheiroCaminho, const QString &strTabela, const QString &strNomeCampo,
                            qint32 lngNumRegisto)
{
    Q_UNUSED(Formmy);
    // An output for the caller, set from the row number whatever it held before. Without a row
    // number the given path is opened directly, with no copy made.
    blnVaiBaseDados = lngNumRegisto > 0;
    QString abrir = strFicheiroCaminho;
    if (blnVaiBaseDados) {
        // The name is the archive's bare file name: a path in it would leave the folder.
        if (strFicheiroNome.contains(u'/') || strFicheiroNome.contains(u'\\') || strFicheiroNome == QLatin1String("..")
            || strFicheiroNome.trimmed().isEmpty())
            throw RtError(52, QStringLiteral("Nome de ficheiro inválido: ") + strFicheiroNome);
        const QString pasta = rules::newOpenedCopyFolder();
        cImportExportFilesDB().ExportFile(gConnEmpresa(), strTabela, strNomeCampo,
                                          QStringLiteral(" NumRegisto=") + QString::number(lngNumRegisto), pasta);
        abrir = QDir(pasta).filePath(strFicheiroNome);
        // When the export left no file under the expected name, nothing is opened and the caller
        // gets the same empty result as on success.
        if (!QFileInfo::exists(abrir))
            return {};
        // The user reads the copy; changes to it would be lost.
        QFile::setPermissions(abrir, QFileDevice::ReadOwner);
    }
    gEDiv().AbreFicheiroComPrograma(abrir);
    return {};
}

} // namespace wd
