#include "core/printer/cheque_text.h"

#include "platform/runtime/format.h"

namespace wd::cheques {

QPair<QString, QString> splitWords(const QString &words)
{
    constexpr int kFirstLine = 48;
    if (words.size() <= kFirstLine)
        return {words, {}};
    if (words[kFirstLine - 1] == u' ')
        return {words.left(kFirstLine), words.mid(kFirstLine)};
    const qsizetype blank = words.left(kFirstLine - 1).lastIndexOf(u' ');
    if (blank < 0)
        return {{}, words};
    return {words.left(blank + 1), words.mid(blank + 1)};
}

QString chequeDate(const QString &sData)
{
    const std::optional<Date> date = rt::parseRegionalDate(sData);
    if (!date)
        return {};
    const QDate d = date->date();
    return QStringLiteral("%1   %2  %3").arg(d.day()).arg(d.month()).arg(d.year());
}

} // namespace wd::cheques
