#pragma once

#include "ciphers/block_chain.h"

#include <QByteArray>
#include <QString>

struct gcry_cipher_handle;

namespace wd::ciphers::gcrypt {

// One libgcrypt cipher handle (algorithm and mode as libgcrypt numbers them).
// libgcrypt is made ready once, at the first handle. A failing call raises
// RtError with the cipher's `name`.
class Cipher {
public:
    Cipher(int algorithm, int mode, const QString &name);
    ~Cipher();
    Cipher(const Cipher &) = delete;
    Cipher &operator=(const Cipher &) = delete;

    void setKey(const QByteArray &key);
    // The chaining value back to zero, where the mode has one.
    void resetChain();
    void encrypt(uchar *data, qsizetype length);
    void decrypt(uchar *data, qsizetype length);

private:
    QString m_name;
    gcry_cipher_handle *m_handle = nullptr;
    int m_blockSize = 0;
};

// A libgcrypt block cipher in CBC mode as the shared framing takes it.
class GcryptCbc final : public BlockChain {
public:
    GcryptCbc(int algorithm, const QString &name, int blockSize);

    void setKey(const QByteArray &key) { m_cipher.setKey(key); }
    int blockSize() const override { return m_blockSize; }
    void start(bool encrypt) override;
    void run(uchar *data, qsizetype length) override;

private:
    Cipher m_cipher;
    int m_blockSize;
    bool m_encrypt = true;
};

} // namespace wd::ciphers::gcrypt
