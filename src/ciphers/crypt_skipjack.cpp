#include "ciphers/crypt_skipjack.h"

namespace wd {

clsCrypSkipjack::clsCrypSkipjack(QObject *parent)
    : FramedBlockCipher({.emptyKeyIgnored = true,
                         .emptyTextAtOnce = false,
                         .sizeCheckError = QStringLiteral("Incorrect size descriptor in Skipjack decryption")},
                        parent)
{
}

} // namespace wd
