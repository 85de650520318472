#pragma once

#include "ciphers/cipher_object.h"
#include "ciphers/openssl_legacy.h"

#include <memory>

namespace wd {

// RC4 (cipher type 3) through OpenSSL: no framing, the output as long as the
// input, deciphering the same as enciphering; the keystream starts afresh at
// every call and progress is tested per byte. An object never keyed leaves
// the data as it is (its all-zero state gives a zero keystream); a Key of ""
// is ignored, and keys agree in their first 256 bytes, the ones the schedule
// reads.
class clsCrypRC4 : public ciphers::CipherObject {
    Q_OBJECT

public:
    explicit clsCrypRC4(QObject *parent = nullptr);
    ~clsCrypRC4() override;

protected:
    void prepare() override;
    void scheduleKey(const QByteArray &key) override;
    void encipher(QByteArray &bytes, const ciphers::ProgressReport &progress) override;
    ciphers::Unframed decipher(QByteArray &bytes, const ciphers::ProgressReport &progress) override;

private:
    std::unique_ptr<ciphers::openssl::EvpStream> m_stream;
    bool m_keyed = false;
};

} // namespace wd
