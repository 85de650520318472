#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/skipjack_block.h"

namespace wd {

// Skipjack (cipher type 6) in the shared 8-byte framing, keyed with the key
// text repeated or cut to 128 bytes; a Key of "" is ignored.
class clsCrypSkipjack : public ciphers::FramedBlockCipher {
    Q_OBJECT

public:
    explicit clsCrypSkipjack(QObject *parent = nullptr);

protected:
    void scheduleKey(const QByteArray &key) override { m_block.setKey(key); }
    ciphers::BlockChain &chain() override { return m_chain; }

private:
    ciphers::skipjack::Block m_block;
    ciphers::CbcChain<ciphers::skipjack::Block> m_chain{m_block};
};

} // namespace wd
