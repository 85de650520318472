#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/gcrypt_cipher.h"
#include "ciphers/twofish_block.h"

#include <memory>

namespace wd {

// Twofish (cipher type 8) in the shared framing with 16-byte blocks. The key
// is sized by the number of characters of its text (up to 4: 4 bytes; 5 to
// 8: 8; 9 to 16: 16; 17 to 24: 24; more: the first 32), zero-filled, or by
// MinKeyLength when that is larger, and set again on every call given one.
// 128- and 256-bit keys go through libgcrypt; 192- and 64-bit keys through our
// own schedule and block function (a 4-byte key is zero-filled to 8 bytes).
// With no key ever set, EncryptByte raises RtError before it touches the
// array and DecryptByte leaves the array as it is. A wrong key gives the
// whole deciphered frame, and DecryptFile writes it and answers true.
class clsCrypTwofish : public ciphers::FramedBlockCipher {
    Q_OBJECT

public:
    explicit clsCrypTwofish(QObject *parent = nullptr);
    ~clsCrypTwofish() override;

    using CipherObject::setKey;
    // The key property with its size floor in bits (the operations pass 0).
    void setKey(const QString &New_Value, int MinKeyLength);

    // The key bytes a key text gives, before they are expanded.
    static QByteArray keyBytes(const QByteArray &text, int minKeyLength);

protected:
    void scheduleKey(const QByteArray &key) override;
    ciphers::BlockChain &chain() override { return *m_chain; }
    void encipher(QByteArray &bytes, const ciphers::ProgressReport &progress) override;
    ciphers::Unframed decipher(QByteArray &bytes, const ciphers::ProgressReport &progress) override;

private:
    int m_minKeyLength = 0;
    ciphers::twofish::Block m_block;
    ciphers::CbcChain<ciphers::twofish::Block> m_ownChain{m_block};
    std::unique_ptr<ciphers::gcrypt::GcryptCbc> m_library128;
    std::unique_ptr<ciphers::gcrypt::GcryptCbc> m_library256;
    ciphers::BlockChain *m_chain = nullptr;
};

} // namespace wd
