#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/tea_block.h"

namespace wd {

// TEA (cipher type 7) in the shared 8-byte framing. The key is the key text's
// first 16 bytes, zero-filled, set again on every call given one; Key set to
// "" gives the all-zero key of a new object. A wrong key gives the whole
// deciphered frame, and DecryptFile writes it and answers true.
class clsCrypTEA : public ciphers::FramedBlockCipher {
    Q_OBJECT

public:
    explicit clsCrypTEA(QObject *parent = nullptr);

protected:
    void scheduleKey(const QByteArray &key) override { m_block.setKey(key); }
    ciphers::BlockChain &chain() override { return m_chain; }

private:
    ciphers::tea::Block m_block;
    ciphers::CbcChain<ciphers::tea::Block> m_chain{m_block};
};

} // namespace wd
