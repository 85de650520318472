/*
 * Makes a folder name from the filtered login, the day, month, hour and minute and ten random
 * characters, and tries new random endings until a folder can be created.
 */
#include "core/files/temp_names.h"

#include "platform/runtime/files.h"
#include "platform/runtime/random.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>

namespace wd::files {

namespace temp_names_cpp {

QString randomPart()
{
    constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    const QByteArray bytes = rt::randomBytes(10);
    QString part;
    // The cast keeps the index within 0 to 35 where char is signed: byte 0xC8 counts as 200, and
    // 200 % 36 = 20 gives "u"; as -56 it would point before the array.
    for (const char b : bytes)
        part += QLatin1Char(kLetters[static_cast<unsigned char>(b) % 36]);
    return part;
}

} // namespace temp_names_cpp

QString temporaryBaseName(const QString &login, const QDateTime &when)
{
    // The filter also drops "%", so no login text can pass for a placeholder in the chained arg
    // calls below: "a%2" becomes "a2".
    QString safe;
    for (const QChar ch : login) {
        if (ch.isLetterOrNumber() || ch == QLatin1Char('-') || ch == QLatin1Char('_'))
            safe += ch;
    }
    return QStringLiteral("%1_%2_%3_%4_%5")
        .arg(safe)
        .arg(when.date().day())
        .arg(when.date().month())
        .arg(when.time().hour())
        .arg(when.time().minute());
}

QString createUniqueTempFolder(const QString &login)
{
    const QDir temp(tempFolder());
    const QString base = temporaryBaseName(login, QDateTime::currentDateTime());
    // mkdir also fails for other reasons, such as a missing parent folder, so the tries are
    // limited and end in the error.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = base + QLatin1Char('_') + temp_names_cpp::randomPart();
        // mkdir fails when the name exists, so the folder is ours alone.
        if (temp.mkdir(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            return temp.filePath(name);
    }
    throw RtError(rterr::PathFileAccessError,
                  QStringLiteral("Não foi possível criar uma pasta temporária em %1.").arg(temp.path()));
}

} // namespace wd::files
