#pragma once

#include <QByteArray>
#include <QString>

namespace wd::ciphers {

// Two upper-case hexadecimal digits per byte, no separators.
QString toHex(const QByteArray &bytes);
// Pairs of hexadecimal digits back to bytes, taken from the start; an odd last
// digit is read alone. Like the run time's Val of "&H..", a pair is read up to
// its first non-digit (0 when it starts with one).
QByteArray fromHex(const QString &text);

} // namespace wd::ciphers
