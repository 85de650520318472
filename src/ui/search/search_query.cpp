#include "ui/search/search_query.h"

#include "platform/db/sql_quote.h"

#include <QRegularExpression>

namespace wd::ui {

QString searchKeyPattern(const QString &key)
{
    // "*" is the user's wildcard; everything else matches only itself.
    QString pattern;
    pattern.reserve(key.size() + 8);
    const QList<QStringView> parts = QStringView(key).split(u'*');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pattern += u'%';
        pattern += db::likeLiteral(parts[i]);
    }
    pattern += u'%';
    return pattern;
}

QString selectListOf(const QString &select, bool *distinct)
{
    // Only the leading words go: a column or a sub-query that holds "select"
    // or "distinct" keeps its text.
    static const QRegularExpression leading(
        QStringLiteral("^\\s*select\\b(\\s+distinct\\b)?"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = leading.match(select);
    if (!m.hasMatch()) {
        *distinct = false;
        return select;
    }
    *distinct = m.capturedLength(1) > 0;
    return select.mid(m.capturedEnd(0));
}

bool isProcedureSource(const QString &select)
{
    static const QRegularExpression query(QStringLiteral("^\\s*select\\b"), QRegularExpression::CaseInsensitiveOption);
    return !select.trimmed().isEmpty() && !query.match(select).hasMatch();
}

namespace search_query {
namespace {
QString withoutAccents(const QString &text)
{
    QString out;
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    out.reserve(decomposed.size());
    for (QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c;
    return out;
}
} // namespace
} // namespace search_query

bool keyMatches(const QString &value, const QString &key, bool ignoreAccents)
{
    if (key.trimmed().isEmpty())
        return true;
    const QString v = ignoreAccents ? search_query::withoutAccents(value) : value;
    const QString k = ignoreAccents ? search_query::withoutAccents(key) : key;
    QString pattern = QStringLiteral("^");
    const QStringList parts = k.split(QLatin1Char('*'));
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0)
            pattern += QStringLiteral(".*");
        pattern += QRegularExpression::escape(parts[i]);
    }
    const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return re.match(v).hasMatch();
}

QString buildSearchQuery(const SearchQueryParts &parts)
{
    const int limit = parts.rowLimit > 0 ? parts.rowLimit : 500;
    bool distinct = false;
    const QString list = selectListOf(parts.select, &distinct);

    QString sql = distinct ? QStringLiteral("Select Distinct Top ") : QStringLiteral("Select Top ");
    sql += QString::number(limit) + QLatin1Char(' ') + list;

    const QString base = parts.baseTable.trimmed();
    const bool documents = base.compare(QLatin1String("PDOCUMENTOS"), Qt::CaseInsensitive) == 0;
    sql += QStringLiteral(" Where ") + base + (documents ? QStringLiteral(".Record>0 ") : QStringLiteral(".NumRegisto>0 "));
    sql += parts.whereBase;

    if (!parts.key.trimmed().isEmpty() && !parts.keyField.trimmed().isEmpty()) {
        sql += QStringLiteral(" and ") + parts.keyField;
        if (parts.ignoreAccents)
            sql += QStringLiteral(" Collate Latin1_General_CI_AI");
        sql += QStringLiteral(" like ") + wd::db::sqlQuote(searchKeyPattern(parts.key)) + QLatin1Char(' ');
    }
    sql += parts.order;
    return sql;
}

} // namespace wd::ui
