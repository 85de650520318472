#pragma once

// The signing component: RSA PKCS#1 v1.5 with SHA-1 over the text's
// Windows-1252 bytes, the signature as Base64 without line breaks (172
// characters with the 1024-bit key). Deterministic: the same text and key
// always give the same signature, which is what the checks compare.

#include <QString>

namespace wd::fiscal {

// The signature of strTexto under the key given by its eight Base64
// components (big-endian, as in the key's XML form). RtError with a
// Portuguese description when the key cannot be built, is not a 1024-bit RSA
// key, or the signing fails; never an empty result.
QString Assina_Nova(const QString &strTexto, const QString &Modulus, const QString &Exponent, const QString &P,
                    const QString &Q, const QString &DP, const QString &DQ, const QString &InverseQ,
                    const QString &D);

// The signature under the configured key: its file is read and checked for
// every call as CarregarChaveAssinatura reads it, and parsed only when its
// text (or password) is not the one last parsed, whose built key is kept.
// gChaveAssinatura() is left empty. RtError as both.
QString assinaComChaveDoSistema(const QString &strTexto);

} // namespace wd::fiscal
