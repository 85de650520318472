#include "printing/jobs/impressoes.h"

#include <array>

namespace wd::printing {

namespace extrai_condicao_cpp {

bool startsStopWord(QStringView rest)
{
    static const std::array<QLatin1String, 4> words = {QLatin1String("ORDER"), QLatin1String("BY"),
                                                       QLatin1String("GROUP"), QLatin1String("INNER")};
    for (const QLatin1String &w : words) {
        if (rest.startsWith(w, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

bool endsColumn(QChar c)
{
    return c == u'<' || c == u'=' || c == u'>' || c == u'(' || c == u')' || c == u',' || c == u' ';
}

// The position after the quoted literal that starts at `open` ('' inside is one quote).
qsizetype afterLiteral(const QString &text, qsizetype open)
{
    qsizetype i = open + 1;
    while (i < text.size()) {
        if (text.at(i) == u'\'') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\'') {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return i;
}

} // namespace extrai_condicao_cpp

QString ExtraiCondicaoSQL_str(const QString &strTabela, const QString &strSQL)
{
    using namespace extrai_condicao_cpp;
    if (strTabela.isEmpty())
        return {};
    QString pending;
    QString column;
    QString result;
    qsizetype i = 0;
    while (i < strSQL.size()) {
        const QChar c = strSQL.at(i);
        if (c == u'\'') {
            // A literal is a value, never a column nor a clause.
            i = afterLiteral(strSQL, i);
            continue;
        }
        pending += c;
        if (startsStopWord(QStringView(strSQL).mid(i)))
            break;
        if (c == u'.') {
            pending = QStringLiteral(".");
            column = QStringLiteral(".");
        } else if (!column.isEmpty()) {
            if (endsColumn(pending.back())) {
                result += strTabela + column + u',';
                pending.clear();
                column.clear();
            } else {
                column = pending;
            }
        }
        ++i;
    }
    if (result.trimmed().isEmpty())
        return {};
    result.chop(1);
    return result;
}

} // namespace wd::printing
