#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/openssl_legacy.h"

#include <memory>

namespace wd {

// DES (cipher type 1) in the shared 8-byte framing, through OpenSSL's DES-CBC.
// The key is the first 8 bytes of the key text, zero-filled: parity bits play
// no part and weak keys are taken as they are. A new object holds the all-zero
// key, and Key set to "" after another key gives it again.
class clsCrypDES : public ciphers::FramedBlockCipher {
    Q_OBJECT

public:
    explicit clsCrypDES(QObject *parent = nullptr);
    ~clsCrypDES() override;

protected:
    void prepare() override;
    void scheduleKey(const QByteArray &key) override;
    ciphers::BlockChain &chain() override { return *m_chain; }

private:
    QByteArray m_keyBytes;
    std::unique_ptr<ciphers::openssl::EvpCbc> m_chain;
};

} // namespace wd
