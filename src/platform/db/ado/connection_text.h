#pragma once

// ADO connection texts: "Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;
// Initial Catalog=Pravenor0001;Data Source=SERVIDOR". Keys without regard to
// case or blanks; values plain (trimmed) or quoted with "..." or '...', where a
// doubled quote stands for one.

#include "platform/db/engine.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace wd::ado {

struct ConnectionText {
    QString provider;
    wd::db::ConnectionParams params;
    bool persistSecurityInfo = false;
    std::optional<int> oleDbServices;
    std::optional<int> connectTimeout;
    // Every pair in the order written, keys as written, values unquoted.
    QList<QPair<QString, QString>> pairs;

    // Raises RtError -2147217805 on a text that does not parse.
    static ConnectionText parse(const QString &text);
};

// The same text with every password pair removed: the form shown, logged or
// handed back by Connection::ConnectionString.
QString connectionTextWithoutSecrets(const QString &text);

// The value quoted the way the parser reads it back, when it needs quoting.
QString quoteConnectionValue(const QString &value);

} // namespace wd::ado
