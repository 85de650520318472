#pragma once

// Login passwords are kept as PBKDF2-HMAC-SHA256 of the UTF-8 text with a
// random salt; the iteration count is stored with each hash so it can be
// raised later without invalidating the existing logins.

#include <QByteArray>
#include <QString>

namespace wd::db::server {

struct PasswordHash {
    QByteArray salt;      // 16 random bytes
    QByteArray hash;      // 32 bytes
    int iterations = 0;
};

inline constexpr int DefaultPasswordIterations = 100000;

PasswordHash hashPassword(const QString &password, int iterations);
// Compares in constant time; false for a hash without salt or iterations.
bool verifyPassword(const QString &password, const PasswordHash &stored);

} // namespace wd::db::server
