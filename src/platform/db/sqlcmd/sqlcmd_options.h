#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace wd::sqlcmd {

// Options of the command tool, with the server command tool's letters.
struct Options {
    QString server;           // -S
    QString login;            // -U
    QString password;         // -P or SQLCMDPASSWORD; never echoed
    bool passwordGiven = false;
    bool trusted = false;     // -E
    QString database;         // -d
    QString query;            // -Q
    QString inputFile;        // -i
    bool noHeaders = false;   // -h -1
    QString separator = QStringLiteral(" "); // -s
    bool trimTrailing = false; // -W
    bool exitOnError = false;  // -b
    bool init = false;         // --init: a new empty server folder
    bool help = false;
};

struct ParseResult {
    std::optional<Options> options;
    QString error; // Portuguese, when options is empty
};

// Parses the arguments (without the program name). The password falls back
// to `environmentPassword` (SQLCMDPASSWORD) when -P is absent.
ParseResult parseOptions(const QStringList &args, const QString &environmentPassword);

QString usageText();

} // namespace wd::sqlcmd
