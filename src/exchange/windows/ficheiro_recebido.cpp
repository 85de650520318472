/*
 * Gives the separate steps for a received file: test the name, write the bytes, test whether the
 * result is a program, and get the opener. The functions do not call one another, so the caller
 * keeps the order. The test for programs looks at the file on disk and has to follow the write.
 */
#include "exchange/windows/ficheiro_recebido.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSaveFile>
#include <QUrl>

namespace wd::exchange {

bool nomeRecebidoValido(const QString &nome)
{
    if (nome.isEmpty() || nome == QLatin1String(".") || nome == QLatin1String(".."))
        return false;
    // A separator or a colon could lead out of the folder the name is joined to, as in "../x";
    // "..x" has none and passes.
    for (QChar c : nome)
        if (c == u'/' || c == u'\\' || c == u':' || c.unicode() < 32 || c.unicode() == 127)
            return false;
    return true;
}

bool ficheiroCorreCodigo(const QString &caminho)
{
    static const char *const kCorrem[] = {
        "application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
        "application/x-desktop", "application/x-shellscript", "application/x-ms-dos-executable",
        "application/x-msdownload", "application/x-msi", "application/x-bat", "application/x-java-archive",
        "application/javascript", "text/javascript", "application/x-perl", "text/x-python", "text/x-python3",
        "application/x-ruby", "application/vnd.microsoft.portable-executable", "application/x-appimage",
        "application/x-php", "application/x-csh", "application/x-tcl", "text/x-tcl", "application/x-lua",
    };
    const QFileInfo info(caminho);
    if (info.isExecutable())
        return true;
    const QMimeDatabase db;
    // By content and by name: a script named ".txt" and an ".sh" both count (the
    // script types inherit from the executable one).
    for (const QMimeType &tipo : {db.mimeTypeForFile(info, QMimeDatabase::MatchContent),
                                  db.mimeTypeForFile(info, QMimeDatabase::MatchExtension)}) {
        // inherits is true for the type itself and for its ancestors, so one entry also covers the
        // types derived from it.
        for (const char *corre : kCorrem)
            if (tipo.inherits(QString::fromLatin1(corre)))
                return true;
    }
    return false;
}

bool gravaFicheiroRecebido(const QString &caminho, const QByteArray &bytes)
{
    QSaveFile ficheiro(caminho);
    if (!ficheiro.open(QIODevice::WriteOnly))
        return false;
    // The rights are set before the first byte goes in. A short write counts as a failure and is
    // cancelled.
    if (!ficheiro.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
        || ficheiro.write(bytes) != bytes.size()) {
        ficheiro.cancelWriting();
        return false;
    }
    if (!ficheiro.commit())
        return false;
    // The rename may have kept an older file's rights.
    return QFile::setPermissions(caminho, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

AbreFicheiro &abreFicheiroRecebido()
{
    // One static object returned by reference: an opener assigned by one caller serves the later
    // calls too.
    static AbreFicheiro abre = [](const QString &caminho) { QDesktopServices::openUrl(QUrl::fromLocalFile(caminho)); };
    return abre;
}

} // namespace wd::exchange
