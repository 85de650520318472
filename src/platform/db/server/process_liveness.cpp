#include "platform/db/server/process_liveness.h"
#include "platform/runtime/never_destroyed.h"

#include "platform/runtime/files.h"

#include "platform/db/server/server_errors.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include "platform/runtime/random.h"

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <new>
#include <sys/file.h>
#include <unistd.h>

namespace wd::db::server {

namespace process_liveness_detail {
namespace {

struct HeldLock {
    QString key;
    QString path;
    int fd = -1;
};

// The locks this process holds, one per server folder. Never destroyed:
// connections may still close while static objects are being destroyed, and
// the kernel releases the locks when the process ends. The files left behind
// are removed by the next reader that finds them unlocked.
struct HeldLocks {
    std::mutex mutex;
    std::map<QString, HeldLock> byFolder;
};

HeldLocks &heldLocks()
{
    return neverDestroyed<HeldLocks>();
}

QString lockFolder(const QString &folder)
{
    return QDir(folder).filePath(QStringLiteral("processes"));
}

QString lockPath(const QString &folder, const QString &key)
{
    return QDir(lockFolder(folder)).filePath(key + QStringLiteral(".lock"));
}

bool wellFormed(const QString &key)
{
    static const QRegularExpression pattern(QStringLiteral("^[0-9]{1,10}-[0-9a-f]{16}$"));
    return pattern.match(key).hasMatch();
}

QString newKey()
{
    return QString::number(::getpid()) + QLatin1Char('-') + QString::fromLatin1(wd::rt::randomBytes(8).toHex());
}

} // namespace
} // namespace process_liveness_detail

QString ProcessLiveness::ownKey(const QString &folder)
{
    using namespace process_liveness_detail;
    HeldLocks &locks = heldLocks();
    std::lock_guard guard(locks.mutex);
    auto found = locks.byFolder.find(folder);
    if (found != locks.byFolder.end())
        return found->second.key;

    wd::files::makeOwnerFolder(lockFolder(folder));
    HeldLock lock;
    lock.key = newKey();
    lock.path = lockPath(folder, lock.key);
    // Made and locked under a name no reader looks at, then renamed: a lock
    // file under its real name is always locked while its process lives.
    const QByteArray building = QFile::encodeName(QDir(lockFolder(folder)).filePath(QLatin1Char('.') + lock.key));
    const QByteArray name = QFile::encodeName(lock.path);
    // Close-on-exec: a child program must not keep this process looking alive.
    lock.fd = ::open(building.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock.fd < 0)
        throw errors::internalFailure(QStringLiteral("cannot create %1").arg(lock.path));
    if (::flock(lock.fd, LOCK_EX | LOCK_NB) != 0 || ::rename(building.constData(), name.constData()) != 0) {
        ::close(lock.fd);
        ::unlink(building.constData());
        throw errors::internalFailure(QStringLiteral("cannot lock %1").arg(lock.path));
    }
    const QString key = lock.key;
    locks.byFolder.emplace(folder, std::move(lock));
    return key;
}

bool ProcessLiveness::isAlive(const QString &folder, const QString &key)
{
    using namespace process_liveness_detail;
    if (!wellFormed(key))
        return false;
    {
        HeldLocks &locks = heldLocks();
        std::lock_guard guard(locks.mutex);
        auto found = locks.byFolder.find(folder);
        if (found != locks.byFolder.end() && found->second.key == key)
            return true;
    }
    const int fd = ::open(QFile::encodeName(lockPath(folder, key)).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno != ENOENT; // a file we cannot read is taken as alive
    // A shared probe: readers checking at the same time do not see each other as owners.
    const bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return alive;
}

void ProcessLiveness::forget(const QString &folder, const QString &key)
{
    using namespace process_liveness_detail;
    if (wellFormed(key) && !isAlive(folder, key))
        ::unlink(QFile::encodeName(lockPath(folder, key)).constData());
}

void ProcessLiveness::forgetDeadLockFiles(const QString &folder)
{
    using namespace process_liveness_detail;
    const QStringList files = QDir(lockFolder(folder)).entryList({QStringLiteral("*.lock")}, QDir::Files);
    for (const QString &file : files)
        forget(folder, file.chopped(5));
}

} // namespace wd::db::server
