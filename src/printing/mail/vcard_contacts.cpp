#include "printing/mail/vcard_contacts.h"

#include "platform/runtime/codepage.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace wd::printing {

namespace vcard_contacts_cpp {

struct Property {
    QString name;            // upper case, group prefix dropped
    QStringList types;       // lower case: TYPE values and 2.1's bare parameters
    QString charset;         // lower case
    bool quotedPrintable = false;
    QByteArray value;        // as written (decoded from quoted-printable)
};

struct Card {
    QList<Property> properties;
};

QByteArray decodeQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += static_cast<char>(byte);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

QString text(const Property &p)
{
    QString decoded;
    if (p.charset.isEmpty() || p.charset == QLatin1String("utf-8")) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        decoded = utf8(p.value);
        // Not UTF-8 after all: the ANSI page of the program.
        if (utf8.hasError())
            decoded = ansi::toUnicode(p.value);
    } else {
        decoded = ansi::toUnicode(p.value);
    }
    QString out;
    out.reserve(decoded.size());
    for (qsizetype i = 0; i < decoded.size(); ++i) {
        if (decoded[i] == u'\\' && i + 1 < decoded.size()) {
            const QChar next = decoded[++i];
            out += next == u'n' || next == u'N' ? QChar(u'\n') : next;
        } else {
            out += decoded[i];
        }
    }
    return out.trimmed();
}

QString unquoted(QString v)
{
    v = v.trimmed();
    if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
        v = v.mid(1, v.size() - 2);
    return v;
}

// "NAME;PARAM=...;...:value", with the group prefix ("item1.") left out.
bool parseLine(const QByteArray &line, Property &p)
{
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted) {
            colon = i;
            break;
        }
    }
    if (colon <= 0)
        return false;
    const QStringList head = QString::fromUtf8(line.left(colon)).split(u';');
    QString name = head.first().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf(u'.'); dot >= 0)
        name = name.mid(dot + 1);
    p.name = name;
    for (qsizetype i = 1; i < head.size(); ++i) {
        const QString param = head[i].trimmed();
        const qsizetype eq = param.indexOf(u'=');
        if (eq < 0) {
            p.types.append(param.toLower());
            continue;
        }
        const QString key = param.left(eq).trimmed().toUpper();
        const QString value = unquoted(param.mid(eq + 1));
        if (key == QLatin1String("TYPE")) {
            for (const QString &t : value.split(u','))
                p.types.append(t.trimmed().toLower());
        } else if (key == QLatin1String("CHARSET")) {
            p.charset = value.toLower();
        } else if (key == QLatin1String("ENCODING")) {
            p.quotedPrintable = value.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0;
        }
    }
    if (p.types.contains(QLatin1String("quoted-printable")))
        p.quotedPrintable = true;
    p.value = line.mid(colon + 1);
    return true;
}

QList<Card> parseCards(const QByteArray &data)
{
    QList<QByteArray> lines = data.split('\n');
    for (QByteArray &l : lines)
        if (l.endsWith('\r'))
            l.chop(1);
    // Folded lines (a leading blank continues the line before); 2.1's
    // quoted-printable values continue after a closing "=".
    QList<QByteArray> logical;
    for (const QByteArray &l : lines) {
        if (!logical.isEmpty() && (l.startsWith(' ') || l.startsWith('\t'))) {
            logical.last() += l.mid(1);
        } else if (!logical.isEmpty() && logical.last().endsWith('=')
                   && logical.last().toUpper().contains("QUOTED-PRINTABLE")) {
            logical.last().chop(1);
            logical.last() += l;
        } else {
            logical.append(l);
        }
    }
    QList<Card> cards;
    bool inCard = false;
    for (const QByteArray &l : std::as_const(logical)) {
        Property p;
        if (!parseLine(l, p))
            continue;
        if (p.name == QLatin1String("BEGIN") && p.value.trimmed().toUpper() == "VCARD") {
            cards.append(Card{});
            inCard = true;
        } else if (p.name == QLatin1String("END") && p.value.trimmed().toUpper() == "VCARD") {
            inCard = false;
        } else if (inCard) {
            if (p.quotedPrintable)
                p.value = decodeQuotedPrintable(p.value);
            cards.last().properties.append(p);
        }
    }
    return cards;
}

QString value(const Card &c, const char *name)
{
    for (const Property &p : c.properties)
        if (p.name == QLatin1String(name))
            return text(p);
    return {};
}

// A type that says the entry is an address of some other kind than an
// internet one (X400, the old on-line services, "x-..." kinds).
bool isOtherAddressKind(const QString &type)
{
    static const QSet<QString> generic = {QStringLiteral("internet"), QStringLiteral("home"), QStringLiteral("work"),
                                          QStringLiteral("pref"),     QStringLiteral("other"), QStringLiteral("personal"),
                                          QStringLiteral("business"), QStringLiteral("")};
    return !generic.contains(type);
}

bool isInternetEmail(const Property &p)
{
    if (p.types.contains(QLatin1String("internet")))
        return true;
    for (const QString &t : p.types)
        if (isOtherAddressKind(t))
            return false;
    return true;
}

// "Name <a@b.pt>" or "mailto:a@b.pt?subject=..." as the bare address.
QString bareAddress(QString v)
{
    v = v.trimmed();
    const qsizetype open = v.lastIndexOf(u'<');
    const qsizetype close = v.lastIndexOf(u'>');
    if (open >= 0 && close > open)
        v = v.mid(open + 1, close - open - 1).trimmed();
    if (v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        v = v.mid(7);
    if (const qsizetype q = v.indexOf(u'?'); q >= 0)
        v = v.left(q);
    return v.trimmed();
}

QString uidKey(QString v)
{
    v = v.trimmed();
    if (v.startsWith(QLatin1String("urn:uuid:"), Qt::CaseInsensitive))
        v = v.mid(9);
    return v.toLower();
}

bool isGroup(const Card &c)
{
    const QString kind = (value(c, "KIND") + value(c, "X-ADDRESSBOOKSERVER-KIND")).toLower();
    return kind == QLatin1String("group")
        || value(c, "X-EVOLUTION-LIST").compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

QString contactEmail(const Card &c)
{
    int seen = 0;
    for (const Property &p : c.properties) {
        if (p.name != QLatin1String("EMAIL"))
            continue;
        // A contact holds three addresses.
        if (++seen > 3)
            break;
        const QString address = bareAddress(text(p));
        if (isInternetEmail(p) && !address.isEmpty())
            return address;
    }
    return {};
}

} // namespace vcard_contacts_cpp

QList<AddressBookEntry> parseVCards(const QByteArray &data)
{
    using namespace vcard_contacts_cpp;
    const QList<Card> cards = parseCards(data);
    QHash<QString, QString> addressOfUid;
    for (const Card &c : cards) {
        const QString uid = value(c, "UID");
        if (!uid.isEmpty() && !isGroup(c))
            addressOfUid.insert(uidKey(uid), contactEmail(c));
    }
    QList<AddressBookEntry> out;
    for (const Card &c : cards) {
        AddressBookEntry e;
        e.name = value(c, "FN");
        if (!isGroup(c)) {
            e.email = contactEmail(c);
            out.append(e);
            continue;
        }
        e.kind = AddressBookEntry::Kind::List;
        for (const Property &p : c.properties) {
            QString address;
            if (p.name == QLatin1String("MEMBER") || p.name == QLatin1String("X-ADDRESSBOOKSERVER-MEMBER")) {
                const QString v = text(p);
                address = v.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) ? bareAddress(v)
                                                                                      : addressOfUid.value(uidKey(v));
            } else if (p.name == QLatin1String("EMAIL")) {
                address = bareAddress(text(p));
            }
            if (!address.isEmpty())
                e.members.append(address);
        }
        out.append(e);
    }
    return out;
}

QList<AddressBookEntry> readAddressBook(const QString &source)
{
    if (source.trimmed().isEmpty())
        throw RtError(429, QStringLiteral("O livro de endereços não está configurado (\"Contactos\" da secção "
                                          "[Correio] do ficheiro de configuração)."));
    const QFileInfo info(source);
    if (!info.exists())
        throw RtError(53, QStringLiteral("O livro de endereços não existe: ") + source);
    QStringList files;
    if (info.isDir()) {
        const QDir dir(source);
        for (const QString &name : dir.entryList({QStringLiteral("*.vcf"), QStringLiteral("*.VCF")}, QDir::Files,
                                                 QDir::Name))
            files.append(dir.filePath(name));
    } else {
        files.append(source);
    }
    QByteArray all;
    for (const QString &path : std::as_const(files)) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            throw RtError(75, QStringLiteral("Não foi possível ler o livro de endereços: ") + path);
        all += f.readAll() + '\n';
    }
    return parseVCards(all);
}

} // namespace wd::printing
