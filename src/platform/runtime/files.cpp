#include "platform/runtime/files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

#include <sys/stat.h>

namespace wd::files {

namespace files_cpp {
namespace {

QString withForwardSlashes(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool isHiddenName(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace
} // namespace files_cpp

QString tempFolder()
{
    QString folder;
    for (const char *name : {"TEMP", "TMP", "TMPDIR"}) {
        folder = qEnvironmentVariable(name);
        if (!folder.isEmpty())
            break;
    }
    if (folder.isEmpty())
        folder = QDir::tempPath();
    folder = files_cpp::withForwardSlashes(folder);
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

QString resolveCaseInsensitive(const QString &input)
{
    const QString path = files_cpp::withForwardSlashes(input);
    if (path.isEmpty())
        return QString();
    if (QFileInfo::exists(path))
        return path;
    const bool absolute = path.startsWith(QLatin1Char('/'));
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (const QString &part : parts) {
        const QString base = current.isEmpty() ? QStringLiteral(".") : current;
        auto join = [&current](const QString &name) -> QString {
            if (current.isEmpty())
                return name;
            if (current.endsWith(QLatin1Char('/')))
                return current + name;
            return current + QLatin1Char('/') + name;
        };
        QString candidate = join(part);
        if (!QFileInfo::exists(candidate)) {
            if (part == QLatin1String(".") || part == QLatin1String(".."))
                return QString();
            const QStringList entries = QDir(base).entryList(
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
            const auto match = std::find_if(entries.begin(), entries.end(), [&part](const QString &e) {
                return e.compare(part, Qt::CaseInsensitive) == 0;
            });
            if (match == entries.end())
                return QString();
            candidate = join(*match);
        }
        current = candidate;
    }
    return current;
}

bool fileExists(const QString &path)
{
    const QString resolved = resolveCaseInsensitive(path);
    if (resolved.isEmpty())
        return false;
    const QFileInfo info(resolved);
    return info.isFile() && !files_cpp::isHiddenName(info.fileName());
}

QStringList listFiles(const QString &folder, const QString &patterns)
{
    const QString resolved = resolveCaseInsensitive(folder.isEmpty() ? QStringLiteral(".") : folder);
    if (resolved.isEmpty())
        return {};
    QStringList filters;
    for (const QString &p : patterns.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        if (t.isEmpty())
            continue;
        // "*.*" names every file, also those without an extension.
        filters.append(t == QLatin1String("*.*") ? QStringLiteral("*") : t);
    }
    if (filters.isEmpty())
        filters.append(QStringLiteral("*"));
    // Name filters of QDir ignore letter case unless asked otherwise; hidden
    // and system entries are left out, as a file list box does.
    return QDir(resolved).entryList(filters, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

bool copyFile(const QString &from, const QString &to)
{
    namespace fs = std::filesystem;
    const QString source = resolveCaseInsensitive(from);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return false;
    // An existing target that differs only in letter case is the one replaced.
    QString target = resolveCaseInsensitive(to);
    if (target.isEmpty()) {
        const QFileInfo info(files_cpp::withForwardSlashes(to));
        const QString dir = resolveCaseInsensitive(info.path());
        if (dir.isEmpty())
            return false;
        target = dir + QLatin1Char('/') + info.fileName();
    }
    std::error_code ec;
    if (fs::exists(files_cpp::fsPath(target), ec) && fs::equivalent(files_cpp::fsPath(source),
                                                                     files_cpp::fsPath(target), ec))
        return false;
    const QFileInfo targetInfo(target);
    // Read-only is the absence of write bits (whoever runs the program).
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup
        | QFileDevice::WriteOther;
    if (targetInfo.exists() && (!targetInfo.isFile() || !(targetInfo.permissions() & writeBits)))
        return false; // a read-only file or a folder is not replaced
    fs::copy_file(files_cpp::fsPath(source), files_cpp::fsPath(target),
                  fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    // Callers compare the copy's time with the source's: keep it.
    const auto time = fs::last_write_time(files_cpp::fsPath(source), ec);
    if (!ec)
        fs::last_write_time(files_cpp::fsPath(target), time, ec);
    return !ec;
}

bool removeFile(const QString &path)
{
    const QString resolved = resolveCaseInsensitive(path);
    return !resolved.isEmpty() && QFileInfo(resolved).isFile() && QFile::remove(resolved);
}

qint64 fileLength(const QString &path)
{
    const QString resolved = resolveCaseInsensitive(path);
    const QFileInfo info(resolved);
    return !resolved.isEmpty() && info.isFile() ? info.size() : -1;
}

QDateTime lastModified(const QString &path)
{
    const QString resolved = resolveCaseInsensitive(path);
    return resolved.isEmpty() ? QDateTime() : QFileInfo(resolved).lastModified();
}

bool restrictToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return false;
    if ((st.st_mode & 077) == 0)
        return true;
    return ::chmod(name.constData(), st.st_mode & 07700) == 0;
}

bool makeOwnerFolder(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Made with the owner's rights only: never open to others, even for a moment.
    if (!QFileInfo(path).isDir()) {
        // The folders made on the way are the owner's only too (those that
        // exist keep their rights).
        const QString parent = QFileInfo(path).absolutePath();
        if (parent != path && !QFileInfo(parent).isDir() && !makeOwnerFolder(parent))
            return false;
        if (::mkdir(name.constData(), 0700) != 0 && !QFileInfo(path).isDir())
            return false;
    }
    return restrictToOwner(path);
}

} // namespace wd::files
