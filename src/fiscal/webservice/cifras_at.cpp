/*
 * Wraps the OpenSSL calls that encipher a request's secrets and read certificates. OpenSSL objects
 * are held by owning pointers, so leaving early by return or throw still frees them. A certificate
 * read from DER or PEM supplies the RSA key, and its serial takes the same form as one from a
 * PKCS#12 file. Enciphering that fails raises RtError, while a certificate that cannot be read
 * comes back as null or nothing.
 */
#include "fiscal/webservice/cifras_at.h"

#include "platform/runtime/rt_error.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>

namespace wd::fiscal {

namespace cifras_at {
namespace {

struct LibertaCipherCtx {
    void operator()(EVP_CIPHER_CTX *c) const { EVP_CIPHER_CTX_free(c); }
};
struct LibertaPkeyCtx {
    void operator()(EVP_PKEY_CTX *c) const { EVP_PKEY_CTX_free(c); }
};
struct LibertaPkey {
    void operator()(EVP_PKEY *k) const { EVP_PKEY_free(k); }
};
struct LibertaBio {
    void operator()(BIO *b) const { BIO_free(b); }
};
struct LibertaPkcs12 {
    void operator()(PKCS12 *p) const { PKCS12_free(p); }
};
struct LibertaBn {
    void operator()(BIGNUM *b) const { BN_free(b); }
};

RtError falhaCifra(const char *oque)
{
    return RtError(rterr::InvalidProcedureCall,
                   QStringLiteral("Falha na cifra do pedido à AT (%1).").arg(QLatin1String(oque)));
}

// The BIO reads the array's own memory without a copy, so the array must outlive it.
std::unique_ptr<BIO, LibertaBio> bioDe(const QByteArray &bytes)
{
    return std::unique_ptr<BIO, LibertaBio>(BIO_new_mem_buf(bytes.constData(), static_cast<int>(bytes.size())));
}

} // namespace
} // namespace cifras_at

QByteArray cifraAes128Ecb(const QByteArray &chave, const QByteArray &claro)
{
    using namespace cifras_at;
    // OpenSSL takes the key as a bare pointer, so a shorter one would be read past its end.
    if (chave.size() != 16)
        throw falhaCifra("chave AES");
    std::unique_ptr<EVP_CIPHER_CTX, LibertaCipherCtx> ctx(EVP_CIPHER_CTX_new());
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr,
                                   reinterpret_cast<const unsigned char *>(chave.constData()), nullptr) != 1)
        throw falhaCifra("AES");
    // PKCS#7 adds 1 to 16 bytes, so 16 spare ones are enough. For 20 bytes of text the buffer has
    // 36: the update writes 16, the final call 16 more, and the resize cuts it to 32. A text of 16
    // bytes also gives 32.
    QByteArray cifrado(claro.size() + 16, '\0');
    int escrito = 0;
    int fim = 0;
    auto *saida = reinterpret_cast<unsigned char *>(cifrado.data());
    if (EVP_EncryptUpdate(ctx.get(), saida, &escrito, reinterpret_cast<const unsigned char *>(claro.constData()),
                          static_cast<int>(claro.size())) != 1
        || EVP_EncryptFinal_ex(ctx.get(), saida + escrito, &fim) != 1)
        throw falhaCifra("AES");
    cifrado.resize(escrito + fim);
    return cifrado;
}

CertificadoX509 lerCertificado(const QByteArray &bytes)
{
    using namespace cifras_at;
    // d2i_X509 moves the pointer it is given, so it gets a local one; the PEM attempt starts again
    // from the array.
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    if (X509 *der = d2i_X509(nullptr, &p, static_cast<long>(bytes.size())))
        return CertificadoX509(der);
    auto bio = bioDe(bytes);
    return CertificadoX509(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

QString serieCertificado(X509 *certificado)
{
    using namespace cifras_at;
    std::unique_ptr<BIGNUM, LibertaBn> bn(ASN1_INTEGER_to_BN(X509_get_serialNumber(certificado), nullptr));
    if (!bn)
        return {};
    char *hex = BN_bn2hex(bn.get());
    QString serie = QString::fromLatin1(hex).toUpper();
    OPENSSL_free(hex);
    // A serial 1A2B gets 34 zeros in front, and one of 40 digits stays whole. Stored files are
    // named by this padded text, so a lookup must pass the zeros too.
    if (serie.size() < 38)
        serie.prepend(QString(38 - serie.size(), u'0'));
    return serie;
}

QByteArray cifraRsaComCertificado(X509 *certificado, const QByteArray &claro)
{
    using namespace cifras_at;
    std::unique_ptr<EVP_PKEY, LibertaPkey> chave(certificado ? X509_get_pubkey(certificado) : nullptr);
    if (!chave || EVP_PKEY_get_base_id(chave.get()) != EVP_PKEY_RSA)
        throw falhaCifra("chave pública da AT");
    std::unique_ptr<EVP_PKEY_CTX, LibertaPkeyCtx> ctx(EVP_PKEY_CTX_new(chave.get(), nullptr));
    size_t tamanho = 0;
    const auto *entrada = reinterpret_cast<const unsigned char *>(claro.constData());
    // The call without an output buffer only asks for the largest size; the second one enciphers
    // and sets the true size. PKCS#1 v1.5 takes 11 bytes of the block, so a 2048-bit key accepts
    // at most 245 bytes.
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) != 1
        || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1
        || EVP_PKEY_encrypt(ctx.get(), nullptr, &tamanho, entrada, static_cast<size_t>(claro.size())) != 1)
        throw falhaCifra("RSA");
    QByteArray cifrado(static_cast<qsizetype>(tamanho), '\0');
    if (EVP_PKEY_encrypt(ctx.get(), reinterpret_cast<unsigned char *>(cifrado.data()), &tamanho, entrada,
                         static_cast<size_t>(claro.size())) != 1)
        throw falhaCifra("RSA");
    cifrado.resize(static_cast<qsizetype>(tamanho));
    return cifrado;
}

std::optional<QString> seriePkcs12(const QByteArray &pkcs12, const QString &password)
{
    using namespace cifras_at;
    auto bio = bioDe(pkcs12);
    std::unique_ptr<PKCS12, LibertaPkcs12> p12(bio ? d2i_PKCS12_bio(bio.get(), nullptr) : nullptr);
    if (!p12)
        return std::nullopt;
    QByteArray pass = password.toUtf8();
    EVP_PKEY *chave = nullptr;
    X509 *cert = nullptr;
    const int aberto = PKCS12_parse(p12.get(), pass.constData(), &chave, &cert, nullptr);
    apagaSegredo(pass);
    // Ownership is taken before the result is tested, so the key and certificate are freed on both
    // returns. The test also demands that the private key belongs to the certificate.
    std::unique_ptr<EVP_PKEY, LibertaPkey> chaveGuardada(chave);
    CertificadoX509 certGuardado(cert);
    if (aberto != 1 || !chave || !cert || X509_check_private_key(cert, chave) != 1)
        return std::nullopt;
    return serieCertificado(cert);
}

// OPENSSL_cleanse is used because a compiler may drop a plain memset on memory that is about to be
// released.
void apagaSegredo(QByteArray &segredo)
{
    if (!segredo.isEmpty())
        OPENSSL_cleanse(segredo.data(), static_cast<size_t>(segredo.size()));
    segredo.clear();
}

void apagaSegredo(QString &segredo)
{
    // The size counts UTF-16 units of two bytes, so a password of 8 units needs 16 bytes
    // overwritten.
    if (!segredo.isEmpty())
        OPENSSL_cleanse(segredo.data(), static_cast<size_t>(segredo.size()) * sizeof(QChar));
    segredo.clear();
}

} // namespace wd::fiscal
