/*
 * Runs a whole file through an in-memory change in fixed stages: check the paths, read everything,
 * transform, then write and commit. A failure at one stage returns false before the next begins.
 */
#include "ciphers/cipher_files.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace wd::ciphers {

bool transformFile(const QString &inFile, const QString &outFile, bool overwrite, EmptyInput emptyInput,
                   const std::function<bool(QByteArray &)> &transform)
{
    if (!QFileInfo(inFile).isFile())
        return false;
    if (QFileInfo::exists(outFile) && !overwrite)
        return false;
    try {
        QFile in(inFile);
        if (!in.open(QIODevice::ReadOnly))
            return false;
        QByteArray data = in.readAll();
        if (in.error() != QFileDevice::NoError)
            return false;
        // Closed before the commit renames over outFile: when both paths are the same, some
        // platforms refuse to replace a file that is still open.
        in.close();
        if (data.isEmpty() && emptyInput == EmptyInput::Refused)
            return false;
        if (!transform(data))
            return false;
        QSaveFile out(outFile);
        if (!out.open(QIODevice::WriteOnly))
            return false;
        if (out.write(data) != data.size()) {
            out.cancelWriting();
            return false;
        }
        return out.commit();
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace wd::ciphers
