#pragma once

// The logins this process has already checked, so that a second connection of
// the same login skips the slow derivation. Nothing here holds a password: an
// entry is an HMAC, under a key drawn when the process starts, of the login,
// the stored salt and hash and the password given. A wrong password, or a
// stored hash changed since (by this process or another), gives another tag
// and goes through the full check again.

#include "platform/db/server/password_hash.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <memory>
#include <mutex>

struct evp_mac_ctx_st;

namespace wd::db::server {

class VerifiedLogins {
public:
    // True when `password` is the login's, by the remembered tag or by the full check.
    bool verify(const QString &login, const QString &password, const PasswordHash &stored);
    void forget(const QString &login);

    static VerifiedLogins &instance();

private:
    QByteArray tag(const QString &login, const QString &password, const PasswordHash &stored) const;
    // Draws the process's key and keys the MAC with it, at the first check.
    void keyOnce();

    struct MacDeleter {
        void operator()(evp_mac_ctx_st *context) const;
    };

    std::mutex m_mutex;
    // HMAC-SHA-256 keyed once; each tag starts from a copy of it.
    std::unique_ptr<evp_mac_ctx_st, MacDeleter> m_keyed;
    QHash<QString, QByteArray> m_tags; // lower-cased login -> tag
};

} // namespace wd::db::server
