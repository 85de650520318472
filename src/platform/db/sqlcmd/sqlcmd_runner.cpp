#include "platform/db/sqlcmd/sqlcmd_runner.h"

#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/embedded_session.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sqlcmd/sqlcmd_output.h"
#include "platform/db/tsql/tsql_errors.h"
#include "platform/runtime/rt_error.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <algorithm>

namespace wd::sqlcmd {

QString embeddedServerRoot()
{
    const QString root = qEnvironmentVariable("WD_EMBEDDED_SERVER_ROOT");
    if (!root.isEmpty())
        return root;
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/WDomvar/servidores");
}

QString serverFolderFor(const QString &serverName)
{
    const QString name = serverName.trimmed().isEmpty() ? QLatin1String(DefaultServerName) : serverName.trimmed();
    if (name.contains(QLatin1Char('/')))
        return QDir(name).absolutePath();
    const QDir root(embeddedServerRoot());
    // The name without regard to case, as the engine finds it.
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &e : entries)
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return root.absoluteFilePath(e);
    return root.absoluteFilePath(name);
}

namespace {

// The line without the ASCII spaces, tabs and line ends around it.
QStringView withoutAsciiSpaces(QStringView line)
{
    const auto space = [](QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); };
    while (!line.isEmpty() && space(line.front()))
        line = line.sliced(1);
    while (!line.isEmpty() && space(line.back()))
        line.chop(1);
    return line;
}

// "GO" alone on its line, in any case, with spaces around it and an optional ";".
bool isBatchSeparator(QStringView line)
{
    line = withoutAsciiSpaces(line);
    if (!line.startsWith(u"GO", Qt::CaseInsensitive))
        return false;
    const QStringView rest = withoutAsciiSpaces(line.sliced(2));
    return rest.isEmpty() || rest == u";";
}

} // namespace

QStringList splitBatches(const QString &script)
{
    // A batch is a slice of the script (its lines up to the separator, without
    // the last line's end): a long literal is copied once, not per line.
    QStringList batches;
    const auto keep = [&](qsizetype begin, qsizetype end) {
        if (!QStringView(script).sliced(begin, end - begin).trimmed().isEmpty())
            batches << script.mid(begin, end - begin);
    };
    qsizetype batchBegin = 0;
    qsizetype lineBegin = 0;
    while (true) {
        const qsizetype newline = script.indexOf(QLatin1Char('\n'), lineBegin);
        const qsizetype lineEnd = newline < 0 ? script.size() : newline;
        if (isBatchSeparator(QStringView(script).sliced(lineBegin, lineEnd - lineBegin))) {
            keep(batchBegin, std::max(batchBegin, lineBegin - 1));
            batchBegin = newline < 0 ? script.size() : newline + 1;
        }
        if (newline < 0)
            break;
        lineBegin = newline + 1;
    }
    keep(batchBegin, script.size());
    return batches;
}

namespace sqlcmd_runner_detail {
namespace {

void printError(QTextStream &err, const wd::db::DbError &e)
{
    for (const wd::db::NativeError &n : e.errors())
        err << formatError(n);
    err.flush();
}

// After a batch's errors were shown: damage ends the script, as does any error under -b.
bool stopsTheScript(const wd::db::DbError &e, const Options &o, QTextStream &err)
{
    if (wd::db::tsql::errors::isDamage(e)) {
        err << QStringLiteral("A base de dados está danificada: o resto do script não corre.\n");
        err.flush();
        return true;
    }
    return o.exitOnError;
}

int initServer(const Options &o, const QString &folder, QTextStream &out, QTextStream &err)
{
    if (o.login.isEmpty() || !o.passwordGiven || o.password.isEmpty()) {
        err << QStringLiteral("--init precisa do login (-U) e da senha (-P ou SQLCMDPASSWORD).\n");
        return 1;
    }
    try {
        wd::db::server::ServerFolder::create(folder, o.login, o.password);
    } catch (const wd::db::DbError &e) {
        printError(err, e);
        return 1;
    }
    out << QStringLiteral("Servidor criado em %1 com o login %2.\n").arg(folder, o.login);
    return 0;
}

} // namespace
} // namespace sqlcmd_runner_detail

bool readScript(const QString &path, QString &script)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // A file on disk is decoded from its mapped pages: no copy of its bytes
    // is made first (a long literal is read once, into the script itself).
    const qint64 size = f.isSequential() ? 0 : f.size();
    if (size > 0) {
        if (uchar *bytes = f.map(0, size)) {
            script = QString::fromUtf8(reinterpret_cast<const char *>(bytes), qsizetype(size));
            f.unmap(bytes);
            return true;
        }
    }
    script = QString::fromUtf8(f.readAll());
    return f.error() == QFileDevice::NoError;
}

namespace sqlcmd_runner_detail {
namespace {

// A long text written a piece at a time: the stream's buffer and its encoding
// never hold a copy of the whole (its encoder carries a pair of surrogates
// parted between two pieces).
void writeInPieces(QTextStream &out, const QString &text)
{
    constexpr qsizetype piece = 64 * 1024;
    const QStringView all(text);
    for (qsizetype at = 0; at < all.size(); at += piece)
        out << all.sliced(at, std::min(piece, all.size() - at));
}

// One batch run and shown: its result sets with the counts and errors of its
// statements in the order they came. False when the script must stop.
bool runBatch(wd::db::embedded::EmbeddedSession &session, const QString &batch, const Options &o, const OutputStyle &style,
              QTextStream &out, QTextStream &err)
{
    std::vector<wd::db::BoundParameter> none;
    try {
        // What the batch's statements gave, the errors of those that
        // failed and the counts of rows written, in the order they came.
        std::vector<wd::db::NativeError> errors;
        std::vector<wd::db::embedded::EmbeddedSession::BatchMessage> messages;
        wd::db::StatementResult result = session.executeKeepingResults(batch, none, errors, &messages);
        size_t shown = 0;
        auto showMessagesUpTo = [&](size_t resultSets) {
            for (; shown < messages.size() && messages[shown].resultSetsBefore <= resultSets; ++shown) {
                const auto &m = messages[shown];
                if (m.countless)
                    continue;
                if (m.error) {
                    out.flush();
                    err << formatError(*m.error);
                    err.flush();
                } else {
                    out << rowsAffected(m.rowsAffected);
                }
            }
            out.flush();
        };
        for (size_t i = 0; i < result.resultSets.size(); ++i) {
            showMessagesUpTo(i);
            OutputStyle shownAs = style;
            shownAs.noCount = std::any_of(messages.begin(), messages.end(),
                                          [i](const auto &m) { return m.countless && m.resultSetsBefore == i; });
            writeInPieces(out, formatResultSet(*result.resultSets[i], shownAs));
        }
        showMessagesUpTo(result.resultSets.size());
        if (!errors.empty() && stopsTheScript(wd::db::DbError(std::move(errors)), o, err))
            return false;
    } catch (const wd::db::DbError &e) {
        // An error met while the rows of a result set were read.
        out.flush();
        printError(err, e);
        if (stopsTheScript(e, o, err))
            return false;
    } catch (const wd::RtError &e) {
        // A value the run time cannot hold: said, and the script goes on.
        out.flush();
        err << QStringLiteral("Erro %1: %2\n").arg(e.number()).arg(e.description());
        if (o.exitOnError)
            return false;
    }
    return true;
}

} // namespace
} // namespace sqlcmd_runner_detail

int runScript(wd::db::embedded::EmbeddedSession &session, const QString &script, const Options &o, QTextStream &out,
              QTextStream &err)
{
    OutputStyle style;
    style.noHeaders = o.noHeaders;
    style.separator = o.separator;
    style.trimTrailing = o.trimTrailing;
    for (const QString &batch : splitBatches(script))
        if (!sqlcmd_runner_detail::runBatch(session, batch, o, style, out, err))
            return 1;
    return 0;
}

int runTool(const Options &o, QTextStream &out, QTextStream &err)
{
    using namespace sqlcmd_runner_detail;
    const QString folder = serverFolderFor(o.server);
    if (o.init)
        return initServer(o, folder, out, err);
    QString why;
    switch (wd::db::server::ServerFolder::condition(folder, &why)) {
    case wd::db::server::ServerFolder::Condition::Missing:
        err << QStringLiteral("Não há servidor em %1 (crie-o com --init).\n").arg(folder);
        return 1;
    case wd::db::server::ServerFolder::Condition::Unwritable:
        err << QStringLiteral("A pasta do servidor %1 não pode ser escrita (%2).\n").arg(folder, why);
        return 1;
    case wd::db::server::ServerFolder::Condition::Damaged:
        err << QStringLiteral("O ficheiro principal do servidor em %1 (master.sqlite) está danificado: %2.\n").arg(folder, why);
        return 1;
    case wd::db::server::ServerFolder::Condition::Ready:
        break;
    }
    QString script = o.query;
    if (!o.inputFile.isEmpty() && !readScript(o.inputFile, script)) {
        err << QStringLiteral("Não foi possível ler %1.\n").arg(o.inputFile);
        return 1;
    }
    wd::db::EmbeddedEngine engine;
    const QString serverName = QStringLiteral("wdomvar-sql");
    engine.setServerFolder(serverName, folder);
    wd::db::ConnectionParams params;
    params.server = serverName;
    params.database = o.database;
    params.integratedSecurity = o.trusted;
    params.userId = o.login;
    params.password = o.password;
    params.applicationName = QStringLiteral("wdomvar-sql");
    const std::unique_ptr<wd::db::Session> opened = engine.createSession();
    auto &session = dynamic_cast<wd::db::embedded::EmbeddedSession &>(*opened); // the embedded engine makes no other
    try {
        session.open(params);
    } catch (const wd::db::DbError &e) {
        printError(err, e);
        return 1;
    }
    if (runScript(session, script, o, out, err) != 0)
        return 1;
    session.close();
    return 0;
}

} // namespace wd::sqlcmd
