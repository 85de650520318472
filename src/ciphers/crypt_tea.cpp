#include "ciphers/crypt_tea.h"

namespace wd {

clsCrypTEA::clsCrypTEA(QObject *parent)
    : FramedBlockCipher({.emptyKeyIgnored = false,
                         .emptyTextAtOnce = false,
                         .keyCached = false,
                         .fileWrittenWhenNotFound = true,
                         .sizeCheckError = QStringLiteral("Incorrect size descriptor in TEA decryption")},
                        parent)
{
}

} // namespace wd
