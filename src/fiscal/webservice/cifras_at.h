#pragma once

// The ciphers of the tax authority's security header and the certificates
// of the client, all through OpenSSL.

#include <QByteArray>
#include <QString>

#include <openssl/x509.h>

#include <memory>
#include <optional>

namespace wd::fiscal {

struct LibertaX509 {
    void operator()(X509 *x) const { X509_free(x); }
};
using CertificadoX509 = std::unique_ptr<X509, LibertaX509>;

// AES-128 in ECB mode with PKCS#7 padding under a 16-byte key.
QByteArray cifraAes128Ecb(const QByteArray &chave, const QByteArray &claro);

// A certificate from its file's bytes, DER or PEM; null when it is neither.
CertificadoX509 lerCertificado(const QByteArray &bytes);
// Its serial number in upper-case hexadecimal, at least 38 digits (zeros in front).
QString serieCertificado(X509 *certificado);
// The bytes enciphered with the certificate's RSA public key, PKCS#1 v1.5;
// RtError when the key is not RSA or the bytes do not fit.
QByteArray cifraRsaComCertificado(X509 *certificado, const QByteArray &claro);

// The serial of the certificate a PKCS#12 file carries with its private key,
// when the password opens it; nothing otherwise.
std::optional<QString> seriePkcs12(const QByteArray &pkcs12, const QString &password);

// Overwrites a secret held in memory before it is released.
void apagaSegredo(QByteArray &segredo);
void apagaSegredo(QString &segredo);

// Wipes the secret it watches when its scope ends, whichever way it ends.
class Segredo {
public:
    explicit Segredo(QString &segredo) : m_segredo(segredo) {}
    ~Segredo() { apagaSegredo(m_segredo); }
    Segredo(const Segredo &) = delete;
    Segredo &operator=(const Segredo &) = delete;

private:
    QString &m_segredo;
};

} // namespace wd::fiscal
