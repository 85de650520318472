#pragma once

// Tells whether the process that owns rows of a server's shared registry
// still lives, even when it died by SIGKILL: each process holds an exclusive
// flock on its own lock file in "<folder>/processes" for as long as it lives;
// the kernel drops that lock when the process ends, however it ends.

#include <QString>

namespace wd::db::server {

class ProcessLiveness {
public:
    // This process's key for the server folder ("<pid>-<random>"); the lock
    // file is created and locked on first use and kept until the process ends.
    static QString ownKey(const QString &folder);
    // False once the holder of key's lock is gone (or the key is malformed).
    static bool isAlive(const QString &folder, const QString &key);
    // Removes a dead process's lock file.
    static void forget(const QString &folder, const QString &key);
    // Removes the lock files of every dead process, rows or no rows.
    static void forgetDeadLockFiles(const QString &folder);
};

} // namespace wd::db::server
