#pragma once

// The command tool for an embedded server: which folder a server name means,
// creating an empty server, and running a script's batches on a connection.

#include "platform/db/sqlcmd/sqlcmd_options.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

namespace wd::db::embedded {
class EmbeddedSession;
}

namespace wd::sqlcmd {

inline constexpr const char *DefaultServerName = "WDOMVAR";

// The root of the embedded servers named by a plain name:
// $WD_EMBEDDED_SERVER_ROOT, else "<user data folder>/WDomvar/servidores".
QString embeddedServerRoot();
// A name holding "/" is a folder; another name is a folder under the root;
// no name is the default server "WDOMVAR".
QString serverFolderFor(const QString &serverName);

// A script's batches: "GO" alone on a line separates them; one batch may hold
// several statements, with or without semicolons.
QStringList splitBatches(const QString &script);

// The text of a script file (UTF-8), decoded in one pass straight from the
// file's bytes; false when the file cannot be read.
bool readScript(const QString &path, QString &script);

// Runs a script's batches on an open session: each batch's results and
// errors shown as runTool shows them. The exit code as runTool's.
int runScript(wd::db::embedded::EmbeddedSession &session, const QString &script, const Options &options,
              QTextStream &out, QTextStream &err);

// Runs the tool with parsed options (password already resolved); results go
// to out, errors ("Msg n, Level l, ...") to err, each flushed in the order they came. The exit code: 0, or 1 on a
// failed connection, on a bad option, or on an error under -b.
int runTool(const Options &options, QTextStream &out, QTextStream &err);

} // namespace wd::sqlcmd
