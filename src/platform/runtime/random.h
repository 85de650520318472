#pragma once

#include <QByteArray>

namespace wd::rt {

// Bytes from a cryptographic source, for keys, nonces and salts.
QByteArray randomBytes(int count);
// A uniform number in [0, 1) from the same source, where the run time's
// generator would be used (random colours, the random words of cipher frames).
double randomUnit();

} // namespace wd::rt
