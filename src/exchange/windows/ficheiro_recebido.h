#pragma once

// A file a partner sent, saved in the temporary folder to be looked at: its
// name checked first, written whole or not at all, never executable, and
// handed to the desktop only when it is no program.

#include <QByteArray>
#include <QString>

#include <functional>

namespace wd::exchange {

// A plain base name: not empty, "." or "..", and without "/", "\", ":" or
// a control character.
bool nomeRecebidoValido(const QString &nome);

// Whether the file would run rather than open: a program, a script or a
// desktop entry by its type (content and name), or marked executable.
bool ficheiroCorreCodigo(const QString &caminho);

// Writes a temporary file beside the path and renames it over the path, so
// that a failure leaves the old file as it was; owner read and write only.
// False when it could not be written.
bool gravaFicheiroRecebido(const QString &caminho, const QByteArray &bytes);

// Who opens a saved file with the desktop's program for its type
// (QDesktopServices by default; tests put their own).
using AbreFicheiro = std::function<void(const QString &caminho)>;
AbreFicheiro &abreFicheiroRecebido();

} // namespace wd::exchange
