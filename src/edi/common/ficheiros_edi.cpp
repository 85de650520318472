/*
 * Writes EDI files whole, first translating the given path to one this system can open; the text
 * form encodes to ANSI bytes and shares the byte writer.
 */
#include "edi/common/ficheiros_edi.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/files.h"
#include "platform/runtime/rt_error.h"

#include <QFile>
#include <QFileInfo>

namespace wd::edi {

QString caminhoLocal(const QString &caminho)
{
    const QString barras = QString(caminho).replace(u'\\', u'/');
    const QFileInfo info(barras);
    // Only the folder is looked up, since the file itself may not exist yet; its name keeps the
    // case given.
    const QString pasta = files::resolveCaseInsensitive(info.path());
    return pasta.isEmpty() ? barras : pasta + u'/' + info.fileName();
}

void escreveTextoAnsi(const QString &caminho, const QString &texto) { escreveBytes(caminho, ansi::fromUnicode(texto)); }

void escreveBytes(const QString &caminho, const QByteArray &bytes)
{
    const QString local = caminhoLocal(caminho);
    QFile f(local);
    // Flushing here brings out a failure of buffered data, which would go unnoticed if left to the
    // destructor.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size() || !f.flush())
        throw RtError(rterr::PathFileAccessError, QStringLiteral("Não foi possível gravar o ficheiro %1.").arg(local));
}

} // namespace wd::edi
