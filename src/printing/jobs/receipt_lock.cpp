/*
 * Makes receipt prints on one database take turns, through an application lock asked for with
 * sp_getapplock and given back with sp_releaseapplock. BloqueioRecibos is the calling half: its
 * constructor and destructor go through chamaBloqueio, which runs the procedure on gConnEmpresa.
 * The other half implements both procedures for the embedded engine once registerAppLock has run:
 * getAppLock takes a flock on the file named by lockPath and keeps the descriptor in Held, where
 * releaseAppLock finds it. The two halves meet only in the procedure names, the parameters and the
 * return value, negative meaning failure.
 */
#include "printing/jobs/receipt_lock.h"

#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/embedded_session.h"
#include "platform/runtime/files.h"
#include "printing/device/step_errors.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QThread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace wd::printing {

namespace receipt_lock_cpp {

// Programs exclude each other only while they use the same name, so changing it separates them
// from those still using the old one.
const QString kRecurso = QStringLiteral("WDomvar_Recibos");
int g_esperaMs = 30000;

// The lock files a session holds: (session, resource) -> descriptor.
struct Held {
    // Guards fds, which all sessions of the process share.
    QMutex mutex;
    QHash<QPair<const void *, QString>, int> fds;
};

Held &held()
{
    static Held h;
    return h;
}

// The lock file of a resource of the session's database: in a folder of the
// server's own, which only its owner can reach (no other user can plant or
// hold it), named by the database's file, so that two servers' databases of
// one name never share it. Empty when the session has no database file.
QString lockPath(const db::Session &session, const QString &resource)
{
    const auto *embedded = dynamic_cast<const db::embedded::EmbeddedSession *>(&session);
    if (!embedded || embedded->currentDatabaseFile().isEmpty())
        return {};
    const QFileInfo file(embedded->currentDatabaseFile());
    // The canonical path resolves symbolic links, so two routes to one database give the same
    // lock. It is empty for a file that does not exist, hence the absolute path as a substitute.
    const QString identity = file.exists() ? file.canonicalFilePath() : file.absoluteFilePath();
    const QString folder = QDir(embedded->folder()).filePath(QStringLiteral("applocks"));
    if (!files::makeOwnerFolder(folder))
        return {};
    // Lower case makes the resource name case-insensitive, like the key in Held. Hashing gives a
    // file name of 40 hex digits, whatever characters the path and the resource contain.
    const QByteArray key = (identity + u'\n' + resource.toLower()).toUtf8();
    return QDir(folder).filePath(QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex())
                                 + QStringLiteral(".lock"));
}

db::BoundParameter *param(db::ProcedureCall &call, const char *name)
{
    for (db::BoundParameter &p : call.parameters) {
        if (p.name.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return &p;
    }
    return nullptr;
}

void setReturn(db::ProcedureCall &call, int value)
{
    for (db::BoundParameter &p : call.parameters) {
        if (p.direction == db::ParameterDirection::ReturnValue)
            p.value = Variant(value);
    }
}

db::StatementResult getAppLock(db::ProcedureCall &call)
{
    const db::BoundParameter *resource = param(call, "@Resource");
    const db::BoundParameter *timeout = param(call, "@LockTimeout");
    const QString name = resource ? resource->value.toStringOrEmpty() : QString();
    // A missing or null timeout becomes -1, which waits without limit.
    const int waitMs = timeout && !timeout->value.isNull() ? timeout->value.toLong() : -1;
    const auto key = qMakePair(static_cast<const void *>(&call.session), name.toLower());
    {
        // The mutex is held for this check only. Keeping it during the wait below would block
        // releaseAppLock, and with it any session of this process that wants to give the lock up.
        QMutexLocker lock(&held().mutex);
        if (held().fds.contains(key)) {
            // No count is kept, so a single release frees the lock however often the session asked
            // for it.
            setReturn(call, 1); // already held by this session
            return {};
        }
    }
    const QString lockFile = lockPath(call.session, name);
    const QByteArray path = QFile::encodeName(lockFile);
    // O_CLOEXEC keeps the descriptor out of programs started later, which would otherwise hold the
    // lock on; O_NOFOLLOW refuses a symbolic link in place of the file.
    const int fd = lockFile.isEmpty() ? -1 : ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        setReturn(call, -999);
        return {};
    }
    QDeadlineTimer deadline(waitMs < 0 ? QDeadlineTimer::Forever : QDeadlineTimer(waitMs));
    // flock has no timeout of its own, so it is tried without blocking every 50 ms, about 600
    // times in 30000 ms. The attempt comes before the deadline check, so a timeout of 0 still
    // tries once. Each call opens the file anew, which makes sessions of one process exclude each
    // other too.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (deadline.hasExpired()) {
            ::close(fd);
            setReturn(call, -1);
            return {};
        }
        QThread::msleep(50);
    }
    QMutexLocker lock(&held().mutex);
    // The open descriptor is the lock: closing it anywhere else would release it.
    held().fds.insert(key, fd);
    setReturn(call, 0);
    return {};
}

db::StatementResult releaseAppLock(db::ProcedureCall &call)
{
    const db::BoundParameter *resource = param(call, "@Resource");
    const QString name = resource ? resource->value.toStringOrEmpty() : QString();
    QMutexLocker lock(&held().mutex);
    // take also removes the entry, and gives 0 when this session holds nothing under the key,
    // which ends in -999. The file itself stays on disk; deleting it could let two processes lock
    // different files under one name.
    const int fd = held().fds.take(qMakePair(static_cast<const void *>(&call.session), name.toLower()));
    if (fd > 0) {
        ::flock(fd, LOCK_UN);
        ::close(fd);
        setReturn(call, 0);
    } else {
        setReturn(call, -999);
    }
    return {};
}

} // namespace receipt_lock_cpp

int BloqueioRecibos::esperaMs() { return receipt_lock_cpp::g_esperaMs; }
void BloqueioRecibos::setEsperaMs(int ms) { receipt_lock_cpp::g_esperaMs = ms; }

namespace receipt_lock_cpp {

// sp_getapplock or sp_releaseapplock of the receipts' resource on gConnEmpresa; its return value.
long chamaBloqueio(const QString &procedure, bool comEspera)
{
    ado::Command cmd;
    cmd.setActiveConnection(gConnEmpresa());
    cmd.setCommandText(procedure);
    cmd.setCommandType(ado::adCmdStoredProc);
    // ADO expects the return value to be the first parameter of a stored procedure.
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("RETURN_VALUE"), ado::adInteger, ado::adParamReturnValue));
    cmd.Parameters().Append(
        cmd.CreateParameter(QStringLiteral("@Resource"), ado::adVarWChar, ado::adParamInput, 255, kRecurso));
    // The mode and the timeout belong to sp_getapplock alone; sp_releaseapplock does not accept
    // them.
    if (comEspera)
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@LockMode"), ado::adVarWChar, ado::adParamInput,
                                                    32, QStringLiteral("Exclusive")));
    // A lock owned by the session does not end with a transaction, so the release must name the
    // same owner.
    cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@LockOwner"), ado::adVarWChar, ado::adParamInput, 32,
                                                QStringLiteral("Session")));
    if (comEspera)
        cmd.Parameters().Append(cmd.CreateParameter(QStringLiteral("@LockTimeout"), ado::adInteger, ado::adParamInput,
                                                    0, Variant(g_esperaMs)));
    cmd.Execute(nullptr, ado::adExecuteNoRecords);
    return cmd.Parameters(QStringLiteral("RETURN_VALUE")).Value().toLong();
}

} // namespace receipt_lock_cpp

BloqueioRecibos::BloqueioRecibos()
{
    // 0 and 1 both mean the lock is held; -1 for a timeout and -999 for a failure leave m_obtido
    // false.
    m_obtido = receipt_lock_cpp::chamaBloqueio(QStringLiteral("sp_getapplock"), true) >= 0;
}

BloqueioRecibos::~BloqueioRecibos()
{
    // Without the lock there is nothing to give back.
    if (m_obtido)
        ignoringErrors([] { receipt_lock_cpp::chamaBloqueio(QStringLiteral("sp_releaseapplock"), false); });
}

void registerAppLock(db::EmbeddedEngine &engine)
{
    engine.registerProcedure(QStringLiteral("sp_getapplock"), &receipt_lock_cpp::getAppLock);
    engine.registerProcedure(QStringLiteral("sp_releaseapplock"), &receipt_lock_cpp::releaseAppLock);
}

} // namespace wd::printing
