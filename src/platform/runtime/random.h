#pragma once

#include <QByteArray>

namespace wd::rt {

// Bytes from a cryptographic source, for keys, nonces and salts.
QByteArray randomBytes(int count);

} // namespace wd::rt
