#include "platform/db/embedded/embedded_engine.h"

#include "platform/db/embedded/embedded_database.h"
#include "platform/db/embedded/embedded_session.h"
#include "platform/db/embedded/engine_state.h"
#include "platform/db/embedded/local_clock.h"
#include "platform/db/server/server_folder.h"

#include "platform/runtime/files.h"

#include <QDir>
#include <QFileInfo>


namespace wd::db {

namespace embedded {

QString EngineState::folderOf(const QString &server) const
{
    std::lock_guard<std::mutex> lock(mutex);
    // A name with "/" is the server's folder itself.
    if (server.contains(QLatin1Char('/')))
        return QDir(server.trimmed()).exists() ? QDir(server.trimmed()).absolutePath() : QString();
    const QString s = server.trimmed().toLower();
    auto it = folders.constFind(s);
    if (it != folders.constEnd())
        return it.value();
    if (root.isEmpty() || s.isEmpty())
        return QString();
    // A server name may hold "\" (instance) or ":" (port): one folder per name.
    QString safe = s;
    for (QChar &c : safe)
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char(':') || c == QLatin1Char(','))
            c = QLatin1Char('_');
    if (safe.startsWith(QLatin1Char('.')))
        safe.replace(0, 1, QLatin1Char('_'));
    const QString found = wd::files::resolveCaseInsensitive(QDir(root).absoluteFilePath(safe));
    return QFileInfo(found).isDir() ? found : QString();
}

std::shared_ptr<server::ServerFolder> EngineState::serverAt(const QString &folder)
{
    std::lock_guard<std::mutex> lock(mutex);
    auto it = servers.find(folder);
    if (it != servers.end())
        return it->second;
    if (!server::ServerFolder::exists(folder))
        return nullptr;
    std::shared_ptr<server::ServerFolder> opened = server::ServerFolder::open(folder);
    servers.emplace(folder, opened);
    return opened;
}

QDateTime EngineState::now() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return clock ? clock() : QDateTime::currentDateTime();
}

std::pair<QDate, QTime> EngineState::nowFields() const
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (clock) {
            const QDateTime set = clock();
            return {set.date(), set.time()};
        }
    }
    thread_local LocalClock local;
    return local.fieldsAt(QDateTime::currentMSecsSinceEpoch());
}

NativeProcedure EngineState::procedure(const QString &name) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (const auto asked = proceduresAsAsked.constFind(name); asked != proceduresAsAsked.cend())
        return asked.value();
    const auto found = procedures.constFind(name.toLower());
    if (found == procedures.cend())
        return {};
    // Bounded: a tool may name any number of spellings.
    constexpr qsizetype spellingsKept = 256;
    if (proceduresAsAsked.size() >= spellingsKept)
        proceduresAsAsked.clear();
    proceduresAsAsked.insert(name, found.value());
    return found.value();
}

NativeAgentJob EngineState::agentJob(const QString &folder, const QString &name) const
{
    std::lock_guard<std::mutex> lock(mutex);
    const auto it = agentJobs.find(folder);
    return it == agentJobs.end() ? NativeAgentJob() : it->second.value(name.toLower());
}

QList<NativeStampTrigger> EngineState::stamps() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return stampTriggers.values();
}

} // namespace embedded

EmbeddedEngine::EmbeddedEngine() : m_state(std::make_shared<embedded::EngineState>())
{
    m_state->root = qEnvironmentVariable("WD_EMBEDDED_SERVER_ROOT");
}

EmbeddedEngine::EmbeddedEngine(const QHash<QString, QString> &serverFolders) : EmbeddedEngine()
{
    for (auto it = serverFolders.constBegin(); it != serverFolders.constEnd(); ++it)
        setServerFolder(it.key(), it.value());
}

EmbeddedEngine::~EmbeddedEngine() = default;

std::unique_ptr<Session> EmbeddedEngine::createSession()
{
    return std::make_unique<embedded::EmbeddedSession>(m_state);
}

void EmbeddedEngine::setServerFolder(const QString &server, const QString &folder)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->folders.insert(server.trimmed().toLower(), folder);
}

QString EmbeddedEngine::serverFolder(const QString &server) const
{
    return m_state->folderOf(server);
}

bool EmbeddedEngine::createDatabase(const QString &server, const QString &database)
{
    const QString folder = serverFolder(server);
    if (folder.isEmpty())
        return false;
    return embedded::Database::create(folder, database);
}

void EmbeddedEngine::setClock(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->clock = std::move(clock);
}

QDateTime EmbeddedEngine::now() const
{
    return m_state->now();
}

void EmbeddedEngine::registerProcedure(const QString &name, NativeProcedure procedure)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->procedures.insert(name.toLower(), std::move(procedure));
    m_state->proceduresAsAsked.clear();
}

void EmbeddedEngine::registerAgentJob(const QString &server, const QString &jobName, NativeAgentJob job)
{
    const QString folder = m_state->folderOf(server);
    std::lock_guard<std::mutex> lock(m_state->mutex);
    QHash<QString, NativeAgentJob> &jobs = m_state->agentJobs[folder];
    if (job)
        jobs.insert(jobName.toLower(), std::move(job));
    else
        jobs.remove(jobName.toLower());
}

void EmbeddedEngine::registerStampTrigger(NativeStampTrigger trigger)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    const QString key = trigger.name.toLower();
    m_state->stampTriggers.insert(key, std::move(trigger));
}

void EmbeddedEngine::setLoginValidator(LoginValidator validator)
{
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->login = std::move(validator);
}

} // namespace wd::db
