#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace wd::ciphers {

enum class EmptyInput { Refused, Accepted };

// The file operations of the cipher classes: InFile read whole, changed by
// `transform`, written as OutFile. False when InFile is missing, when OutFile
// exists and `overwrite` is false, when an empty input is refused, when
// `transform` says false or throws, or when reading or writing fails; nothing
// is written then. OutFile is written beside itself and renamed over the old
// one only once whole, so InFile may be OutFile.
bool transformFile(const QString &inFile, const QString &outFile, bool overwrite, EmptyInput emptyInput,
                   const std::function<bool(QByteArray &)> &transform);

} // namespace wd::ciphers
