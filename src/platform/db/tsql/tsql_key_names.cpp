#include "platform/db/tsql/tsql_key_names.h"

#include "platform/db/tsql/tsql_native_ddl.h"
#include "platform/db/tsql/tsql_translator.h"

namespace wd::db::tsql {

namespace key_names_detail {
namespace {

// 64-bit FNV-1a over the texts, each closed by a unit separator.
quint64 hashOf(const QStringList &parts)
{
    quint64 h = 14695981039346656037ULL;
    for (const QString &part : parts) {
        for (const char byte : part.toLower().toUtf8() + '\x1f') {
            h ^= quint64(quint8(byte));
            h *= 1099511628211ULL;
        }
    }
    return h;
}

void skipSpaces(const QString &text, qsizetype &pos)
{
    while (pos < text.size() && text.at(pos).isSpace())
        ++pos;
}

// A quoted SQLite name at `pos` ("a""b" is a"b); empty when none stands there.
QString quotedNameAt(const QString &text, qsizetype &pos)
{
    skipSpaces(text, pos);
    if (pos >= text.size() || text.at(pos) != QLatin1Char('"'))
        return {};
    QString name;
    for (++pos; pos < text.size(); ++pos) {
        if (text.at(pos) == QLatin1Char('"')) {
            if (pos + 1 < text.size() && text.at(pos + 1) == QLatin1Char('"')) {
                name += QLatin1Char('"');
                ++pos;
                continue;
            }
            ++pos;
            return name;
        }
        name += text.at(pos);
    }
    return {};
}

bool keywordAt(const QString &text, qsizetype &pos, QLatin1String keyword)
{
    skipSpaces(text, pos);
    if (text.mid(pos, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
        return false;
    pos += keyword.size();
    return true;
}

// The columns of "(\"a\", \"b\")" at `pos`; empty when the list cannot be read.
QStringList columnListAt(const QString &text, qsizetype &pos)
{
    skipSpaces(text, pos);
    if (pos >= text.size() || text.at(pos) != QLatin1Char('('))
        return {};
    ++pos;
    QStringList columns;
    for (;;) {
        const QString name = quotedNameAt(text, pos);
        if (name.isEmpty())
            return {};
        columns << name;
        skipSpaces(text, pos);
        if (pos < text.size() && text.at(pos) == QLatin1Char(','))
            ++pos;
        else
            return pos < text.size() && text.at(pos) == QLatin1Char(')') ? columns : QStringList();
    }
}

} // namespace
} // namespace key_names_detail

QString systemKeyName(const QString &prefix, const QString &table, const QStringList &columns, int ordinal)
{
    using namespace key_names_detail;
    QStringList parts{table, prefix};
    parts << columns << QString::number(ordinal);
    const QString digits = QStringLiteral("%1").arg(hashOf(parts), 16, 16, QLatin1Char('0')).toUpper();
    return QStringLiteral("%1__%2__%3").arg(prefix, table.left(8), digits);
}

QString uniqueKeySql(const QString &name, const QStringList &columns)
{
    QStringList quoted;
    for (const QString &c : columns)
        quoted << quoteName(c);
    return QStringLiteral("CONSTRAINT %1 UNIQUE (%2)").arg(quoteName(name), quoted.join(QStringLiteral(", ")));
}

std::vector<UniqueKeyDef> uniqueKeys(const QString &table, const QString &createSql)
{
    using namespace key_names_detail;
    std::vector<UniqueKeyDef> out;
    for (const QString &item : createTableItems(createSql)) {
        qsizetype pos = 0;
        QString name;
        if (keywordAt(item, pos, QLatin1String("CONSTRAINT")))
            name = quotedNameAt(item, pos);
        if (!keywordAt(item, pos, QLatin1String("UNIQUE")))
            continue;
        UniqueKeyDef key;
        key.columns = columnListAt(item, pos);
        if (key.columns.isEmpty())
            continue;
        key.name = name.isEmpty() ? systemKeyName(QStringLiteral("UQ"), table, key.columns, int(out.size()) + 1) : name;
        out.push_back(std::move(key));
    }
    return out;
}

} // namespace wd::db::tsql
