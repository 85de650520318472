/*
 * Reads connection texts of the form "key=value;" into connection parameters, and writes them back
 * without passwords for display. splitPairs does the scanning for both directions: parse maps its
 * pairs to fields by normalised key, while connectionTextWithoutSecrets filters them and joins
 * them again with quoteConnectionValue. A text that breaks the syntax, or a bad number or yes/no
 * value, raises one common error that does not quote the text.
 */
#include "platform/db/ado/connection_text.h"

#include "platform/db/ado/ado_error.h"

namespace wd::ado {

namespace connection_text {
namespace {

[[noreturn]] void malformed()
{
    raiseAdoError(adoerr::BadConnectionText, QStringLiteral("Microsoft OLE DB Service Components"));
}

// "User ID", "user  id", " USER ID " all name the same key.
QString normalisedKey(const QString &key)
{
    return key.simplified().toLower();
}

bool isPasswordKey(const QString &key)
{
    const QString k = normalisedKey(key);
    return k == u"password" || k == u"pwd";
}

// An empty value is false, while an unknown word such as "maybe" raises rather than being taken
// for either.
bool readBool(const QString &value)
{
    const QString v = value.trimmed().toLower();
    if (v == u"true" || v == u"yes" || v == u"sspi" || v == u"1")
        return true;
    if (v == u"false" || v == u"no" || v == u"0" || v.isEmpty())
        return false;
    malformed();
}

// Blanks around the number are fine, but an empty value or "15s" raises.
int readInt(const QString &value)
{
    bool ok = false;
    const int n = value.trimmed().toInt(&ok);
    if (!ok)
        malformed();
    return n;
}

// Keeps keys as written, in order, duplicates included. For example, A==B = "x;""y" ; C=z gives
// the key A=B with the value x;"y and then C with z.
QList<QPair<QString, QString>> splitPairs(const QString &text)
{
    QList<QPair<QString, QString>> pairs;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // Skips empty pieces, so a doubled or trailing ";" does no harm.
        while (i < n && (text[i].isSpace() || text[i] == u';'))
            ++i;
        if (i >= n)
            break;
        // Key up to "=", where "==" stands for a "=" inside the key.
        QString key;
        for (;;) {
            if (i >= n)
                malformed();
            if (text[i] == u'=') {
                if (i + 1 < n && text[i + 1] == u'=') {
                    key += u'=';
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            // A key has to reach its "=" first: "server;database=x" raises instead of dropping
            // "server".
            if (text[i] == u';')
                malformed();
            key += text[i++];
        }
        key = key.trimmed();
        if (key.isEmpty())
            malformed();

        while (i < n && text[i].isSpace() && text[i] != u';')
            ++i;
        QString value;
        if (i < n && (text[i] == u'"' || text[i] == u'\'')) {
            const QChar quote = text[i++];
            for (;;) {
                if (i >= n)
                    malformed(); // unterminated
                // Two quotes in a row stand for one inside the value, and a single one ends it.
                // The other kind of quote is plain text here, and so is ";".
                if (text[i] == quote) {
                    if (i + 1 < n && text[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += text[i++];
            }
            while (i < n && text[i].isSpace())
                ++i;
            // Only blanks may stand between the closing quote and ";", so "a"b raises.
            if (i < n && text[i] != u';')
                malformed();
        } else {
            // A quote that is not the first character has no meaning and stays in the value.
            while (i < n && text[i] != u';')
                value += text[i++];
            value = value.trimmed();
        }
        pairs.append({key, value});
    }
    return pairs;
}

} // namespace
} // namespace connection_text

ConnectionText ConnectionText::parse(const QString &text)
{
    using namespace connection_text;
    ConnectionText result;
    result.pairs = splitPairs(text);
    // Later pairs overwrite earlier ones, synonyms included: "server=a;addr=b" connects to b.
    for (const auto &[rawKey, value] : std::as_const(result.pairs)) {
        const QString key = normalisedKey(rawKey);
        if (key == u"provider")
            result.provider = value;
        else if (key == u"data source" || key == u"server" || key == u"address" || key == u"addr"
                 || key == u"network address")
            result.params.server = value;
        else if (key == u"initial catalog" || key == u"database")
            result.params.database = value;
        else if (key == u"user id" || key == u"uid" || key == u"user")
            result.params.userId = value;
        else if (isPasswordKey(rawKey))
            result.params.password = value;
        else if (key == u"integrated security" || key == u"trusted_connection")
            result.params.integratedSecurity = readBool(value);
        else if (key == u"persist security info")
            result.persistSecurityInfo = readBool(value);
        else if (key == u"ole db services")
            result.oleDbServices = readInt(value);
        else if (key == u"connect timeout" || key == u"connection timeout" || key == u"timeout")
            result.connectTimeout = readInt(value);
        else if (key == u"application name" || key == u"app")
            result.params.applicationName = value;
        // Other keys (Workstation ID, Packet Size...) are accepted and kept.
    }
    // Without a timeout in the text both fields keep their defaults, which is how Open knows to
    // use the connection's own.
    if (result.connectTimeout)
        result.params.connectionTimeout = *result.connectTimeout;
    return result;
}

QString quoteConnectionValue(const QString &value)
{
    const bool needsQuotes = value.contains(u';') || value.startsWith(u'"') || value.startsWith(u'\'')
        || (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsQuotes)
        return value;
    // Only the double quote is used for wrapping, so only that one is doubled: a;"b becomes
    // "a;""b".
    QString quoted = value;
    quoted.replace(u'"', QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString connectionTextWithoutSecrets(const QString &text)
{
    using namespace connection_text;
    QList<QPair<QString, QString>> pairs;
    try {
        pairs = splitPairs(text);
    } catch (...) {
        return {}; // a text that does not parse is not shown at all: it may hold a secret
    }
    QStringList parts;
    for (const auto &[key, value] : std::as_const(pairs)) {
        // The key is normalised first, so " PWD " is dropped too, and so is each repeated
        // password.
        if (isPasswordKey(key))
            continue;
        QString k = key;
        // Keys come out of splitPairs with "==" reduced to "=", so it is doubled again for the
        // text to parse back to the same key.
        k.replace(u'=', QStringLiteral("=="));
        parts << k + u'=' + quoteConnectionValue(value);
    }
    return parts.join(u';');
}

} // namespace wd::ado
