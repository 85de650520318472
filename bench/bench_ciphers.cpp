// The cipher classes on 10 MB, each way in one timed call (EncryptByte then
// DecryptByte; Rijndael's framed bytes; Serpent's block loop), against the
// library's own call on the same framed bytes, key and mode (OpenSSL's DES-CBC
// and RC4 from a library context of the benchmark's own; libgcrypt's GOST
// 28147 in CBC, 32 rounds of the same shape with its own S-boxes, Serpent-256
// in ECB and Twofish-128 in CBC), or, where no library has the cipher, against
// our block function in a plain loop over the same bytes, without frame,
// events or text (Skipjack, TEA, Twofish with 192- and 64-bit keys in CBC;
// Rijndael in ECB). Both sides copy the input once per run.

#include "bench_util.h"

#include "ciphers/cipher_frame.h"
#include "ciphers/crypt_des.h"
#include "ciphers/crypt_gost.h"
#include "ciphers/crypt_rc4.h"
#include "ciphers/crypt_serpent.h"
#include "ciphers/crypt_skipjack.h"
#include "ciphers/crypt_tea.h"
#include "ciphers/crypt_twofish.h"
#include "ciphers/rijndael_block.h"
#include "ciphers/skipjack_block.h"
#include "ciphers/tea_block.h"
#include "ciphers/twofish_block.h"

#include <QByteArray>
#include <QCoreApplication>

#include <gcrypt.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr qsizetype Size = 10 * 1024 * 1024;
constexpr int Runs = 5;

QByteArray sample(qsizetype size)
{
    QByteArray data(size, '\0');
    quint32 x = 2463534242u;
    for (char &c : data) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return data;
}

// The framed bytes the class enciphers: any header does.
QByteArray framed(const QByteArray &plain, int blockSize = 8)
{
    QByteArray out(wd::ciphers::framedLength(plain.size(), blockSize), '\0');
    const quint32 length = quint32(plain.size());
    std::memcpy(out.data() + 8, &length, 4);
    std::memcpy(out.data() + 12, plain.constData(), size_t(plain.size()));
    return out;
}

void require(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "bench_ciphers: %s failed\n", what);
        std::exit(1);
    }
}

class OpenSsl {
public:
    OpenSsl() : m_context(OSSL_LIB_CTX_new())
    {
        require(OSSL_PROVIDER_load(m_context, "legacy") && OSSL_PROVIDER_load(m_context, "default"), "providers");
    }
    EVP_CIPHER *fetch(const char *name) { return EVP_CIPHER_fetch(m_context, name, nullptr); }

private:
    OSSL_LIB_CTX *m_context;
};

// One pass of EVP over the bytes, in place.
void evpPass(EVP_CIPHER *cipher, const QByteArray &key, bool encrypt, QByteArray &data)
{
    EVP_CIPHER_CTX *context = EVP_CIPHER_CTX_new();
    const uchar iv[8] = {};
    require(EVP_CipherInit_ex2(context, cipher, nullptr, nullptr, encrypt, nullptr) == 1, "init");
    require(EVP_CIPHER_CTX_set_key_length(context, int(key.size())) == 1, "key length");
    require(EVP_CipherInit_ex2(context, nullptr, reinterpret_cast<const uchar *>(key.constData()), iv, encrypt,
                               nullptr) == 1,
            "key");
    EVP_CIPHER_CTX_set_padding(context, 0);
    int written = 0;
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    require(EVP_CipherUpdate(context, bytes, &written, bytes, int(data.size())) == 1, "update");
    EVP_CIPHER_CTX_free(context);
}

template <class Cipher>
std::function<void()> classRoundTrip(Cipher &cipher, const QByteArray &plain, const QString &key)
{
    return [&cipher, &plain, key] {
        QByteArray data = plain;
        cipher.EncryptByte(data, key);
        cipher.DecryptByte(data, key);
        require(data.size() == plain.size(), "round trip");
    };
}

void benchDes(OpenSsl &openssl, const QByteArray &plain)
{
    wd::clsCrypDES des;
    EVP_CIPHER *cipher = openssl.fetch("DES-CBC");
    const QByteArray frame = framed(plain);
    const QByteArray key("12345678");
    wd::bench::compare("cipher.des", Runs, classRoundTrip(des, plain, QStringLiteral("12345678")), [&] {
        QByteArray data = frame;
        evpPass(cipher, key, true, data);
        evpPass(cipher, key, false, data);
    });
    EVP_CIPHER_free(cipher);
}

void benchRc4(OpenSsl &openssl, const QByteArray &plain)
{
    wd::clsCrypRC4 rc4;
    EVP_CIPHER *cipher = openssl.fetch("RC4");
    const QByteArray key("chave de 16 byte");
    wd::bench::compare("cipher.rc4", Runs, classRoundTrip(rc4, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = plain;
        evpPass(cipher, key, true, data);
        evpPass(cipher, key, false, data);
    });
    EVP_CIPHER_free(cipher);
}

void benchGost(const QByteArray &plain)
{
    wd::clsCrypGost gost;
    const QByteArray frame = framed(plain);
    const QByteArray key("0123456789ABCDEFGHIJKLMNOPQRSTUV");
    gcry_cipher_hd_t handle = nullptr;
    require(gcry_cipher_open(&handle, GCRY_CIPHER_GOST28147, GCRY_CIPHER_MODE_CBC, 0) == 0, "gcrypt open");
    require(gcry_cipher_setkey(handle, key.constData(), size_t(key.size())) == 0, "gcrypt key");
    const uchar iv[8] = {};
    wd::bench::compare("cipher.gost", Runs, classRoundTrip(gost, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = frame;
        require(gcry_cipher_setiv(handle, iv, 8) == 0, "gcrypt iv");
        require(gcry_cipher_encrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "gcrypt encrypt");
        require(gcry_cipher_setiv(handle, iv, 8) == 0, "gcrypt iv");
        require(gcry_cipher_decrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "gcrypt decrypt");
    });
    gcry_cipher_close(handle);
}

// Our block function in CBC from a zero block, one way then back, in place.
template <class Block>
void plainCbc(const Block &block, QByteArray &data)
{
    constexpr std::size_t Size = Block::kSize;
    auto *bytes = reinterpret_cast<uchar *>(data.data());
    uchar chain[Size] = {};
    for (qsizetype at = 0; at < data.size(); at += Size) {
        for (std::size_t i = 0; i < Size; ++i)
            bytes[at + i] ^= chain[i];
        block.encrypt(bytes + at);
        std::memcpy(chain, bytes + at, Size);
    }
    std::memset(chain, 0, Size);
    for (qsizetype at = 0; at < data.size(); at += Size) {
        uchar cipher[Size];
        std::memcpy(cipher, bytes + at, Size);
        block.decrypt(bytes + at);
        for (std::size_t i = 0; i < Size; ++i)
            bytes[at + i] ^= chain[i];
        std::memcpy(chain, cipher, Size);
    }
}

void benchSkipjack(const QByteArray &plain)
{
    wd::clsCrypSkipjack skipjack;
    const QByteArray frame = framed(plain);
    const QByteArray key("0123456789");
    wd::ciphers::skipjack::Block block;
    block.setKey(key);
    wd::bench::compare("cipher.skipjack", Runs, classRoundTrip(skipjack, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = frame;
        plainCbc(block, data);
    });
}

void benchTea(const QByteArray &plain)
{
    wd::clsCrypTEA tea;
    const QByteArray frame = framed(plain);
    const QByteArray key("0123456789ABCDEF");
    wd::ciphers::tea::Block block;
    block.setKey(key);
    wd::bench::compare("cipher.tea", Runs, classRoundTrip(tea, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = frame;
        plainCbc(block, data);
    });
}

// Twofish under a key our own code schedules (192 or 64 bits).
void benchOwnTwofish(const char *name, const QByteArray &key, const QByteArray &plain)
{
    wd::clsCrypTwofish twofish;
    const QByteArray frame = framed(plain, 16);
    wd::ciphers::twofish::Block block;
    block.expandKey(key);
    wd::bench::compare(name, Runs, classRoundTrip(twofish, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = frame;
        plainCbc(block, data);
    });
}

void benchTwofish128(const QByteArray &plain)
{
    wd::clsCrypTwofish twofish;
    const QByteArray frame = framed(plain, 16);
    const QByteArray key("0123456789ABCDEF");
    gcry_cipher_hd_t handle = nullptr;
    require(gcry_cipher_open(&handle, GCRY_CIPHER_TWOFISH128, GCRY_CIPHER_MODE_CBC, 0) == 0, "gcrypt open");
    require(gcry_cipher_setkey(handle, key.constData(), size_t(key.size())) == 0, "gcrypt key");
    const uchar iv[16] = {};
    wd::bench::compare("cipher.twofish128", Runs, classRoundTrip(twofish, plain, QString::fromLatin1(key)), [&] {
        QByteArray data = frame;
        require(gcry_cipher_setiv(handle, iv, 16) == 0, "gcrypt iv");
        require(gcry_cipher_encrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "gcrypt encrypt");
        require(gcry_cipher_setiv(handle, iv, 16) == 0, "gcrypt iv");
        require(gcry_cipher_decrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "gcrypt decrypt");
    });
    gcry_cipher_close(handle);
}

void benchRijndael(const QByteArray &plain)
{
    const QByteArray key("chave de trinta e dois bytes....");
    QByteArray frame((plain.size() + 4 + 31) / 32 * 32, '\0'); // the length, the data, to whole blocks
    std::memcpy(frame.data() + 4, plain.constData(), size_t(plain.size()));
    wd::ciphers::rijndael::Cipher cipher;
    cipher.expandKey(8, 8, reinterpret_cast<const uchar *>(key.constData()));
    wd::bench::compare(
        "cipher.rijndael", Runs,
        [&] {
            const QByteArray sealed = wd::ciphers::rijndael::encipherBytes(plain, key);
            require(wd::ciphers::rijndael::decipherBytes(sealed, key).size() == plain.size(), "round trip");
        },
        [&] {
            QByteArray data = frame;
            auto *bytes = reinterpret_cast<uchar *>(data.data());
            for (qsizetype at = 0; at < data.size(); at += 32)
                cipher.encipherBlock(bytes + at);
            for (qsizetype at = 0; at < data.size(); at += 32)
                cipher.decipherBlock(bytes + at);
        });
}

void benchSerpent(const QByteArray &plain)
{
    wd::clsCrypSerpent serpent;
    const QByteArray key("chave de trinta e dois bytes....");
    gcry_cipher_hd_t handle = nullptr;
    require(gcry_cipher_open(&handle, GCRY_CIPHER_SERPENT256, GCRY_CIPHER_MODE_ECB, 0) == 0, "gcrypt open");
    require(gcry_cipher_setkey(handle, key.constData(), size_t(key.size())) == 0, "gcrypt key");
    wd::bench::compare(
        "cipher.serpent", Runs,
        [&] {
            const QByteArray sealed = serpent.runBlocks(plain, QString::fromLatin1(key), true);
            require(serpent.runBlocks(sealed, QString::fromLatin1(key), false).size() == plain.size(), "round trip");
        },
        [&] {
            QByteArray data = plain;
            require(gcry_cipher_encrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "encrypt");
            require(gcry_cipher_decrypt(handle, data.data(), size_t(data.size()), nullptr, 0) == 0, "decrypt");
        });
    gcry_cipher_close(handle);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    require(gcry_check_version(nullptr) != nullptr, "gcrypt version");
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    OpenSsl openssl;
    const QByteArray plain = sample(Size);
    benchDes(openssl, plain);
    benchGost(plain);
    benchSkipjack(plain);
    benchRc4(openssl, plain);
    benchRijndael(plain);
    benchSerpent(plain);
    benchTwofish128(plain);
    benchOwnTwofish("cipher.twofish192", "chave de vinte e quatro!", plain);
    benchOwnTwofish("cipher.twofish64", "oito car", plain);
    benchTea(plain);
    return 0;
}
