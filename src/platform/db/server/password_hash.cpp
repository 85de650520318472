/*
 * Derives a salted hash from a password and later checks a password against it. Checking repeats
 * the same derivation with the stored salt and iteration count, so changing derive makes existing
 * hashes stop matching.
 */
#include "platform/db/server/password_hash.h"

#include "platform/db/server/server_errors.h"

#include "platform/runtime/random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <algorithm>

namespace wd::db::server {

namespace password_hash_detail {
namespace {
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray out(HashBytes, '\0');
    // OpenSSL returns 1 on success; any other result throws, so the zero-filled buffer is not
    // handed back as a hash.
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), HashBytes,
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw errors::internalFailure(QStringLiteral("password derivation failed"));
    return out;
}
} // namespace
} // namespace password_hash_detail

PasswordHash hashPassword(const QString &password, int iterations)
{
    using namespace password_hash_detail;
    PasswordHash result;
    // A count of 0 or less becomes 1, because verifyPassword refuses anything lower.
    result.iterations = std::max(1, iterations);
    result.salt = wd::rt::randomBytes(SaltBytes);
    result.hash = derive(password, result.salt, result.iterations);
    return result;
}

bool verifyPassword(const QString &password, const PasswordHash &stored)
{
    using namespace password_hash_detail;
    // The size test also keeps the comparison below, which reads HashBytes from both buffers,
    // within the stored hash.
    if (stored.iterations < 1 || stored.salt.isEmpty() || stored.hash.size() != HashBytes)
        return false;
    const QByteArray candidate = derive(password, stored.salt, stored.iterations);
    return CRYPTO_memcmp(candidate.constData(), stored.hash.constData(), HashBytes) == 0;
}

} // namespace wd::db::server
