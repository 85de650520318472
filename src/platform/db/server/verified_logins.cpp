#include "platform/db/server/verified_logins.h"
#include "platform/runtime/never_destroyed.h"

#include "platform/db/server/server_errors.h"

#include "platform/runtime/random.h"

#include <QScopeGuard>

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <new>

namespace wd::db::server {

namespace verified_logins_detail {
namespace {

constexpr int KeyBytes = 32;
// A process sees a handful of logins; the bound only keeps a stray loop from growing it.
constexpr qsizetype MaxEntries = 256;

void appendField(QByteArray &message, const QByteArray &field)
{
    const quint32 size = quint32(field.size());
    message.append(reinterpret_cast<const char *>(&size), sizeof size);
    message.append(field);
}

} // namespace
} // namespace verified_logins_detail

VerifiedLogins &VerifiedLogins::instance()
{
    // Never destroyed: a connection closed by a static object may still ask.
    return neverDestroyed<VerifiedLogins>();
}

void VerifiedLogins::MacDeleter::operator()(evp_mac_ctx_st *context) const
{
    EVP_MAC_CTX_free(context);
}

QByteArray VerifiedLogins::tag(const QString &login, const QString &password, const PasswordHash &stored) const
{
    using namespace verified_logins_detail;
    QByteArray message;
    appendField(message, login.toLower().toUtf8());
    appendField(message, stored.salt);
    appendField(message, stored.hash);
    appendField(message, QByteArray::number(stored.iterations));
    appendField(message, password.toUtf8());
    const auto cleanse = qScopeGuard([&message] { OPENSSL_cleanse(message.data(), size_t(message.size())); });
    const std::unique_ptr<EVP_MAC_CTX, MacDeleter> mac(EVP_MAC_CTX_dup(m_keyed.get()));
    unsigned char out[EVP_MAX_MD_SIZE];
    size_t length = 0;
    if (!mac || !EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()))
        || !EVP_MAC_final(mac.get(), out, &length, sizeof out))
        throw errors::internalFailure(QStringLiteral("login tag failed"));
    return QByteArray(reinterpret_cast<const char *>(out), int(length));
}

void VerifiedLogins::keyOnce()
{
    using namespace verified_logins_detail;
    if (m_keyed)
        return;
    QByteArray key = wd::rt::randomBytes(KeyBytes);
    const auto cleanse = qScopeGuard([&key] { OPENSSL_cleanse(key.data(), size_t(key.size())); });
    EVP_MAC *hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    std::unique_ptr<EVP_MAC_CTX, MacDeleter> keyed(hmac ? EVP_MAC_CTX_new(hmac) : nullptr);
    EVP_MAC_free(hmac); // the context holds its own reference
    char digest[] = "SHA256";
    const OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
    if (!keyed || !EVP_MAC_init(keyed.get(), reinterpret_cast<const unsigned char *>(key.constData()), size_t(key.size()), params))
        throw errors::internalFailure(QStringLiteral("login tag failed"));
    m_keyed = std::move(keyed);
}

bool VerifiedLogins::verify(const QString &login, const QString &password, const PasswordHash &stored)
{
    using namespace verified_logins_detail;
    std::unique_lock lock(m_mutex);
    keyOnce();
    const QByteArray candidate = tag(login, password, stored);
    const QString key = login.toLower();
    const auto known = m_tags.constFind(key);
    if (known != m_tags.constEnd() && known->size() == candidate.size()
        && CRYPTO_memcmp(known->constData(), candidate.constData(), size_t(candidate.size())) == 0)
        return true;
    // The slow check runs without the lock: other logins need not wait for it.
    lock.unlock();
    if (!verifyPassword(password, stored))
        return false;
    lock.lock();
    if (m_tags.size() >= MaxEntries && !m_tags.contains(key))
        m_tags.clear();
    m_tags.insert(key, candidate);
    return true;
}

void VerifiedLogins::forget(const QString &login)
{
    std::lock_guard lock(m_mutex);
    m_tags.remove(login.toLower());
}

} // namespace wd::db::server
