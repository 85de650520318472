/*
 * Supplies only the base class's rules for this cipher; keying and chaining come from the header's
 * overrides.
 */
#include "ciphers/crypt_gost.h"

namespace wd {

clsCrypGost::clsCrypGost(QObject *parent)
    : FramedBlockCipher({.emptyKeyIgnored = true,
                         .emptyTextAtOnce = true,
                         .sizeCheckError = QStringLiteral("Incorrect size descriptor in Gost decryption")},
                        parent)
{
}

} // namespace wd
