#pragma once

#include "ciphers/block_chain.h"

#include <QByteArray>
#include <QString>

#include <openssl/types.h>

#include <memory>

namespace wd::ciphers::openssl {

// OpenSSL 3 keeps single DES and RC4 in its legacy provider. The ciphers load
// it, with the default one, into a library context of their own, so the rest
// of the program's OpenSSL stays as it is. Nothing is loaded before the first
// cipher is fetched; when the provider is missing the fetch raises RtError
// ("A cifra DES não está disponível: falta o fornecedor legacy do OpenSSL.").

struct CipherFree {
    void operator()(EVP_CIPHER *cipher) const;
};
struct ContextFree {
    void operator()(EVP_CIPHER_CTX *context) const;
};
using CipherPtr = std::unique_ptr<EVP_CIPHER, CipherFree>;
using ContextPtr = std::unique_ptr<EVP_CIPHER_CTX, ContextFree>;

// The algorithm from the ciphers' library context; `name` is the cipher's
// name in the message when it is missing.
CipherPtr fetch(const char *algorithm, const QString &name);

// A block cipher in CBC mode without padding through one keyed context: a new
// chain resets the chaining value only, never the key schedule.
class EvpCbc final : public BlockChain {
public:
    EvpCbc(const char *algorithm, const QString &name);

    void setKey(const QByteArray &key);
    int blockSize() const override { return m_blockSize; }
    void start(bool encrypt) override;
    void run(uchar *data, qsizetype length) override;

private:
    QString m_name;
    CipherPtr m_cipher;
    ContextPtr m_context;
    int m_blockSize;
};

// A stream cipher through EVP: the keyed context is kept and copied at every
// restart, so the keystream begins again without scheduling the key again.
class EvpStream {
public:
    EvpStream(const char *algorithm, const QString &name);

    // The key length is set before the key (RC4 takes any length).
    void setKey(const QByteArray &key);
    void restart();
    void run(uchar *data, qsizetype length);

private:
    QString m_name;
    CipherPtr m_cipher;
    ContextPtr m_keyed;
    ContextPtr m_work;
};

} // namespace wd::ciphers::openssl
