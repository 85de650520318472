#include "platform/settings/settings_store.h"

#include "platform/runtime/files.h"
#include "platform/settings/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace wd::settings {

namespace settings_store {
namespace {

QString configFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
}

// An application's file whatever case its name was given in: an existing
// file whose name matches without regard to case is the one.
QString existingOrNewPath(const QString &app)
{
    const QString wanted = QDir(configFolder()).filePath(app + QLatin1String(".ini"));
    const QString found = files::resolveCaseInsensitive(wanted);
    return found.isEmpty() ? wanted : found;
}

// Serialises writers of one file, here and in the suite's other programs.
class FileLock {
public:
    explicit FileLock(const QString &path) : m_lock(path + QLatin1String(".lock"))
    {
        m_lock.setStaleLockTime(10000);
        m_locked = m_lock.tryLock(5000);
    }
    bool locked() const { return m_locked; }

private:
    QLockFile m_lock;
    bool m_locked = false;
};

bool ownerOnly(const QString &path)
{
    constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
                                                | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                | QFileDevice::WriteOther | QFileDevice::ExeOther;
    return (QFileInfo(path).permissions() & others) == QFileDevice::Permissions();
}

bool alreadyStored(const QString &path, const QString &section, const QString &key, const QString &value)
{
    if (!QFileInfo::exists(path))
        return false;
    const IniFile ini = IniFile::read(path);
    const QString *stored = ini.value(section, key);
    return stored && *stored == value && ownerOnly(path);
}

} // namespace
} // namespace settings_store

QString settingsFilePath(const QString &app) { return settings_store::existingOrNewPath(app); }

QString getSetting(const QString &app, const QString &section, const QString &key, const QString &defaultValue)
{
    const IniFile ini = IniFile::read(settingsFilePath(app));
    const QString *value = ini.value(section, key);
    return value ? *value : defaultValue;
}

bool saveSetting(const QString &app, const QString &section, const QString &key, const QString &value)
{
    const QString path = settingsFilePath(app);
    // A value saved again as it stands (a form's last choice, at every
    // saving) changes nothing: no lock, no rewrite, no flush to disk. A file
    // open to others is still rewritten, which closes it.
    if (settings_store::alreadyStored(path, section, key, value))
        return true;
    wd::files::makeOwnerFolder(QFileInfo(path).absolutePath());
    const settings_store::FileLock lock(path);
    if (!lock.locked())
        return false;
    IniFile ini = IniFile::read(path);
    ini.setValue(section, key, value);
    return ini.write(path);
}

bool deleteSetting(const QString &app, const QString &section, const QString &key)
{
    const QString path = settingsFilePath(app);
    if (!QFileInfo::exists(path))
        return true;
    const settings_store::FileLock lock(path);
    if (!lock.locked())
        return false;
    IniFile ini = IniFile::read(path);
    const bool removed = key.isEmpty() ? ini.removeSection(section) : ini.removeKey(section, key);
    return !removed || ini.write(path);
}

QList<QPair<QString, QString>> getAllSettings(const QString &app, const QString &section)
{
    return IniFile::read(settingsFilePath(app)).entries(section);
}

} // namespace wd::settings
