#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/gost_block.h"

namespace wd {

// The class's GOST-shaped cipher (cipher type 2) in the shared 8-byte framing.
// The key text is repeated or cut to 32 bytes; a Key of "" is ignored.
class clsCrypGost : public ciphers::FramedBlockCipher {
    Q_OBJECT

public:
    explicit clsCrypGost(QObject *parent = nullptr);

    const ciphers::gost::Block &block() const { return m_block; }

protected:
    void scheduleKey(const QByteArray &key) override { m_block.setKey(key); }
    ciphers::BlockChain &chain() override { return m_chain; }

private:
    ciphers::gost::Block m_block;
    ciphers::CbcChain<ciphers::gost::Block> m_chain{m_block};
};

} // namespace wd
