#pragma once

#include <QByteArray>
#include <QLatin1String>
#include <QString>

namespace wd::rt {

// Bytes from a cryptographic source, for keys, nonces and salts.
QByteArray randomBytes(int count);
// A uniform number in [0, 1) from the same source, where the run time's
// generator would be used (random colours, the random words of cipher frames).
double randomUnit();
// `length` characters drawn uniformly from `alphabet` (1 to 256 characters;
// bytes that would favour its first characters are drawn again).
QString randomText(QLatin1String alphabet, int length);

} // namespace wd::rt
