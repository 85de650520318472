#include "backup/archive/backup_archive.h"

#include "core/files/zip_stream.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace wd::backup {

QString nomeDoArquivo(const QString &codigoEmpresa)
{
    return QStringLiteral("ExportVEVODED") + codigoEmpresa + QStringLiteral(".zip");
}

void gravaFicheiroControlo(const ado::Connection &connection, const QString &path, const QString &codigo,
                           const QString &nome, const QString &ano)
{
    ado::Connection conn = connection;
    ado::Recordset rs = conn.Execute(QStringLiteral("select codigo=") + db::sqlQuote(codigo) + QStringLiteral(" , Nome=")
                                     + db::sqlQuote(nome) + QStringLiteral(" , Ano=") + db::sqlQuote(ano)
                                     + QStringLiteral(" , NewStruct = 1"));
    if (QFile::exists(path) && !QFile::remove(path))
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível apagar o ficheiro %1.").arg(path));
    rs.Save(path, ado::adPersistXML);
    rs.Close();
}

void verificaArquivoNovo(const QString &arquivo, const QString &pasta, const QStringList &dumps)
{
    const files::ZipReader zip(arquivo);
    QStringList esperados = dumps;
    esperados << kFicheiroControlo;
    for (const QString &nome : esperados) {
        const int i = zip.find(nome);
        if (i < 0 || zip.entries().at(i).name != nome)
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("A cópia de segurança %1 não contém o ficheiro %2.").arg(arquivo, nome));
        if (zip.entries().at(i).size != QFileInfo(QDir(pasta).filePath(nome)).size())
            throw RtError(rterr::PathFileAccessError,
                          QStringLiteral("O ficheiro %2 da cópia de segurança %1 não está completo.").arg(arquivo, nome));
    }
}

bool nomeDeEntradaAceite(const QString &nome)
{
    if (nome.trimmed().isEmpty() || nome.contains(QLatin1Char('/')) || nome.contains(QLatin1Char('\\'))
        || nome.contains(QLatin1String("..")) || nome.contains(QChar(0)))
        return false;
    // "C:x.dat" names a drive's current folder on the suite's Windows programs.
    return !(nome.size() >= 2 && nome.at(1) == QLatin1Char(':') && nome.at(0).isLetter());
}

} // namespace wd::backup
