/*
 * Turns connection parameters and driver options into one text of "KEY=value;" pairs.
 * buildConnectionText first gathers the attributes in a list, taking the server apart with
 * parseServerAddress, then lets the extra attributes replace or extend that list, and writes it
 * out only at the end, when values are escaped. Keys are written as they stand, so those that come
 * from the options are checked instead, and a bad one raises a DbError.
 */
#include "platform/db/odbc/odbc_connection_text.h"

#include "platform/db/odbc/odbc_errors.h"

#include <vector>

namespace wd::db::odbc {

namespace odbc_connection_text {
namespace {

bool needsBraces(const QString &value)
{
    // front() and back() below need at least one character; an empty value goes out bare, as
    // "KEY=;".
    if (value.isEmpty())
        return false;
    if (value.front().isSpace() || value.back().isSpace())
        return true;
    static const QString special = QStringLiteral("[]{}(),;?*=!@");
    for (QChar c : value)
        if (special.contains(c))
            return true;
    return false;
}

// Keys come from settings; one that held "=" or ";" would rewrite the text.
bool isPlainKey(const QString &key)
{
    if (key.isEmpty())
        return false;
    for (QChar c : key)
        if (!(c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char(' ')))
            return false;
    return true;
}

// Replaces the value of a key already listed, whatever its case, so that the key is not written
// twice. The entry keeps its place and spelling: an extra "port" of 1434 changes the value of
// "Port". A key not yet listed goes to the end.
void setAttribute(std::vector<OdbcAttribute> &attributes, const QString &key, const QString &value)
{
    for (OdbcAttribute &a : attributes) {
        if (a.key.compare(key, Qt::CaseInsensitive) == 0) {
            a.value = value;
            return;
        }
    }
    attributes.push_back({key, value});
}

} // namespace
} // namespace odbc_connection_text

QString escapeConnectionValue(const QString &value)
{
    if (value.contains(QChar(0)))
        throw engineError(hresult::ConnectionFailure,
                          QStringLiteral("Um valor da ligação contém um carácter nulo."), QStringLiteral("HY024"));
    if (!odbc_connection_text::needsBraces(value))
        return value;
    QString escaped = value;
    // Inside braces a single "}" would end the value early: "a}b;c" becomes "{a}}b;c}".
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

ServerAddress parseServerAddress(const QString &dataSource)
{
    QString text = dataSource.trimmed();
    if (text.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive))
        text = text.mid(4);
    ServerAddress address;
    // The port is cut off before the instance is looked for, because it stands last.
    // "tcp:srv\inst,1433" loses its prefix, gives port "1433", then instance "inst" and host
    // "srv"; in the other order the instance would come out as "inst,1433".
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        address.port = text.mid(comma + 1).trimmed();
        text = text.left(comma).trimmed();
    }
    const qsizetype backslash = text.indexOf(QLatin1Char('\\'));
    if (backslash >= 0) {
        address.instance = text.mid(backslash + 1).trimmed();
        text = text.left(backslash).trimmed();
    }
    // A text that names no host, such as ",1433" or "\inst", is empty by now and also means this
    // machine; its port or instance is kept.
    if (text.isEmpty() || text == QLatin1String(".") || text.compare(QLatin1String("(local)"), Qt::CaseInsensitive) == 0)
        text = QStringLiteral("localhost");
    address.host = text;
    return address;
}

QString buildConnectionText(const ConnectionParams &params, const OdbcOptions &options, PasswordInText password)
{
    using odbc_connection_text::setAttribute;
    std::vector<OdbcAttribute> attributes;
    attributes.push_back({QStringLiteral("Driver"), options.driver});
    if (!params.server.trimmed().isEmpty()) {
        const ServerAddress address = parseServerAddress(params.server);
        // FreeTDS finds a named instance itself (through the server's browser
        // service) from "host\instance"; an explicit port goes apart.
        QString server = address.host;
        // An explicit port already picks the server, so the instance is left out then:
        // "srv\inst,1433" gives Server=srv and Port=1433.
        if (!address.instance.isEmpty() && address.port.isEmpty())
            server += QLatin1Char('\\') + address.instance;
        attributes.push_back({QStringLiteral("Server"), server});
        if (!address.port.isEmpty())
            attributes.push_back({QStringLiteral("Port"), address.port});
    }
    if (!params.database.isEmpty())
        attributes.push_back({QStringLiteral("Database"), params.database});
    if (params.integratedSecurity) {
        attributes.push_back({QStringLiteral("Trusted_Connection"), QStringLiteral("Yes")});
    } else {
        if (!params.userId.isEmpty())
            attributes.push_back({QStringLiteral("UID"), params.userId});
        // A user with an empty password still gets a PWD entry, and so does a password given
        // without a user; only when both are empty is it left out.
        if (!params.userId.isEmpty() || !params.password.isEmpty())
            attributes.push_back({QStringLiteral("PWD"), password == PasswordInText::Included
                                                             ? params.password
                                                             : QStringLiteral("***")});
    }
    if (!options.tdsVersion.isEmpty())
        attributes.push_back({QStringLiteral("TDS_Version"), options.tdsVersion});
    if (!params.applicationName.isEmpty())
        attributes.push_back({QStringLiteral("APP"), params.applicationName});
    // The extras come after all the parameters, so that they win: an extra "Database" takes the
    // place of params.database.
    for (const OdbcAttribute &extra : options.extraAttributes) {
        if (!odbc_connection_text::isPlainKey(extra.key))
            throw engineError(hresult::ConnectionFailure,
                              QStringLiteral("Nome de atributo de ligação inválido: \"%1\".").arg(extra.key),
                              QStringLiteral("HY024"));
        setAttribute(attributes, extra.key, extra.value);
    }

    QString text;
    for (const OdbcAttribute &a : attributes) {
        // The driver's name is conventionally braced; values only when needed.
        const QString value = a.key == QLatin1String("Driver")
                                  ? QLatin1Char('{') + QString(a.value).replace(QLatin1Char('}'), QLatin1String("}}")) + QLatin1Char('}')
                                  : escapeConnectionValue(a.value);
        text += a.key + QLatin1Char('=') + value + QLatin1Char(';');
    }
    return text;
}

} // namespace wd::db::odbc
