#pragma once

#include <QString>

namespace wd::edi {

// A path of the EDI folders as this system writes it: "\" as "/", and the
// folders that exist under another letter case found as they are.
QString caminhoLocal(const QString &caminho);
// The text as Windows-1252 bytes, exactly, replacing the file; RtError 75
// when it cannot be written (a missing folder is not made).
void escreveTextoAnsi(const QString &caminho, const QString &texto);
// Bytes already in Windows-1252, the same way.
void escreveBytes(const QString &caminho, const QByteArray &bytes);

} // namespace wd::edi
