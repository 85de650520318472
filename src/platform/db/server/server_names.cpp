/*
 * Converts names, paths and times between the form callers give and the form the server stores or
 * compares. The functions keep no changing state and can be called in whatever order. The three
 * time functions belong together: text written by timeText or nowText is read back by
 * timeFromText.
 */
#include "platform/db/server/server_names.h"

#include "platform/db/server/master_schema.h"
#include "platform/db/server/server_errors.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <ctime>

namespace wd::db::server {

QString checkedIdentifier(const QString &name)
{
    QString trimmed = name;
    while (!trimmed.isEmpty() && trimmed.back() == QLatin1Char(' '))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        throw errors::identifierMissing();
    // Measured after the trim and in UTF-16 units: 128 letters followed by blanks pass, 129
    // letters do not.
    if (trimmed.size() > IdentifierMax)
        throw errors::identifierTooLong(trimmed, IdentifierMax);
    return trimmed;
}

QString databaseFileName(const QString &databaseName)
{
    static const QByteArray plain = QByteArrayLiteral(" _-$#@.");
    QString out;
    const QByteArray utf8 = databaseName.toUtf8();
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        // A "%" is not kept either but becomes %25, so an escape cannot be confused with a name
        // that contains one. ".a/b" gives "%2Ea%2Fb.sqlite".
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
            || (plain.contains(c) && !(i == 0 && c == '.'));
        if (keep)
            out += QLatin1Char(c);
        else
            out += QLatin1Char('%') + QString::number(quint8(c), 16).toUpper().rightJustified(2, QLatin1Char('0'));
    }
    return out + QStringLiteral(".sqlite");
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString timeText(const QDateTime &when)
{
    return when.toString(QLatin1String(schema::TimeFormat));
}

QString nowText()
{
    // Written by hand: a local QDateTime reads the zone file on every call, and
    // every Open and Close writes the time of a connection.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    char text[64];
    // Must stay in step with schema::TimeFormat, since timeFromText reads these texts back by it.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, int(now.tv_nsec / 1000000));
    return QString::fromLatin1(text);
}

QString normalisedPath(const QString &path)
{
    const QFileInfo info(path);
    // Qt returns an empty canonical path for a file that does not exist.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QDateTime timeFromText(const QString &text)
{
    return QDateTime::fromString(text, QLatin1String(schema::TimeFormat));
}

} // namespace wd::db::server
