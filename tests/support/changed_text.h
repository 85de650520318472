#pragma once

#include <QString>

namespace wd::test {

// The text with its first character replaced by another: a tamper that can
// never leave a stored value as it was (a fixed letter written over a
// signature is already there once in 64 runs). An empty text gains one.
inline QString withFirstCharacterChanged(const QString &text)
{
    if (text.isEmpty())
        return QStringLiteral("X");
    const QChar other = text.front() == u'X' ? u'Y' : u'X';
    return other + text.mid(1);
}

} // namespace wd::test
