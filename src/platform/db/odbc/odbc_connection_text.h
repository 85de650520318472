#pragma once

// The ODBC connection text for a connection's parameters: every value
// escaped as ODBC requires, so that no value can add or change a keyword.

#include "platform/db/engine.h"
#include "platform/db/odbc/odbc_options.h"

#include <QString>

namespace wd::db::odbc {

// A value as it may stand after "KEY=": unchanged when it is plain, in braces
// with every "}" doubled when it holds a character ODBC gives a meaning to
// or blanks at either end. DbError for a NUL, which no driver can receive.
QString escapeConnectionValue(const QString &value);

// A Data Source as the server's tools write it: "host", "host,port",
// "host\instance", "tcp:host,port", "(local)".
struct ServerAddress {
    QString host;
    QString port;      // empty when not given
    QString instance;  // empty when not given
};
ServerAddress parseServerAddress(const QString &dataSource);

// Masked puts "***" in place of the password, for logs and messages.
enum class PasswordInText { Included, Masked };

QString buildConnectionText(const ConnectionParams &params, const OdbcOptions &options,
                            PasswordInText password = PasswordInText::Included);

} // namespace wd::db::odbc
