/*
 * Splits option text at ";" and each piece at its first ":"; the overload that returns a list
 * wraps the appending one.
 */
#include "ui/controls/option_list.h"

#include "platform/runtime/rt_error.h"

#include <QStringList>

namespace wd::ui {

void parseOptionList(const QString &text, QList<OptionEntry> &entries)
{
    const QStringList pieces = text.split(QLatin1Char(';'));
    // split() gives one piece more than there are ";": "A:x;B:y;" yields "A:x", "B:y" and "", and
    // the loop stops before the last.
    for (qsizetype n = 0; n + 1 < pieces.size(); ++n) {
        const QString &entry = pieces.at(n);
        const auto colon = entry.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw RtError::standard(5, QStringLiteral("SelOpta"));
        entries.append({entry.left(colon), entry.mid(colon + 1)});
    }
}

QList<OptionEntry> parseOptionList(const QString &text)
{
    QList<OptionEntry> entries;
    parseOptionList(text, entries);
    return entries;
}

} // namespace wd::ui
