/*
 * Lets one instance run per folder through a lock file named after the application. The
 * constructor only makes the folder and prepares the lock, and adquire takes it, to be held until
 * the object is destroyed.
 */
#include "startup/main/single_instance.h"

#include "platform/app_info.h"

#include <QDir>
#include <QStandardPaths>

namespace wd::startup {

InstanciaUnica::InstanciaUnica(const QString &pasta)
{
    const QString dir = pasta.isEmpty() ? pastaPorDefeito() : pasta;
    QDir().mkpath(dir);
    m_caminho = QDir(dir).filePath(wd::appName() + QStringLiteral(".lock"));
    m_lock = std::make_unique<QLockFile>(m_caminho);
    // Never stale by age: only a lock whose process is gone is taken over.
    m_lock->setStaleLockTime(0);
}

InstanciaUnica::~InstanciaUnica() = default;

bool InstanciaUnica::adquire()
{
    // Zero wait: a lock held elsewhere gives false at once, and a later call tries again.
    if (!m_adquirida)
        m_adquirida = m_lock->tryLock(0);
    return m_adquirida;
}

QString InstanciaUnica::pastaPorDefeito()
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    return dir;
}

} // namespace wd::startup
