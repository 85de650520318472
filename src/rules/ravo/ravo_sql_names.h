#pragma once

#include <QString>

namespace wd::ravo_sql_names {

// A name from outside enters SQL only when it can be a server name: 1 to
// 128 characters, none of them a control character (then bracket-quoted).
inline bool nomeAceite(const QString &nome)
{
    if (nome.isEmpty() || nome.size() > 128)
        return false;
    for (const QChar c : nome)
        if (c.category() == QChar::Other_Control)
            return false;
    return true;
}

} // namespace wd::ravo_sql_names
