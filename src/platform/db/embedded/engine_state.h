#pragma once

#include "platform/db/embedded/embedded_engine.h"

#include <map>
#include <utility>
#include <memory>
#include <mutex>

namespace wd::db::server {
class ServerFolder;
}

namespace wd::db::embedded {

// What the engine's sessions share: the servers, the clock, the procedures.
struct EngineState {
    mutable std::mutex mutex;
    QHash<QString, QString> folders; // lower-case server name -> folder
    QString root;                    // $WD_EMBEDDED_SERVER_ROOT
    std::function<QDateTime()> clock;
    QHash<QString, NativeProcedure> procedures; // lower-case name
    // The procedures found, by the spelling they were asked for: a call names
    // its procedure as it always does, and lowering the name each time costs
    // more than the look-up. Emptied when a procedure is registered.
    mutable QHash<QString, NativeProcedure> proceduresAsAsked;
    LoginValidator login;
    QHash<QString, NativeStampTrigger> stampTriggers; // lower-case name
    std::map<QString, std::shared_ptr<server::ServerFolder>> servers; // by folder
    std::map<QString, QHash<QString, NativeAgentJob>> agentJobs;      // by folder, then lower-case name

    // The server model of a folder that holds one (master.sqlite), shared by
    // the engine's sessions; null for a plain folder of database files.
    std::shared_ptr<server::ServerFolder> serverAt(const QString &folder);

    QString folderOf(const QString &server) const;
    QDateTime now() const;
    // The same moment as now(), as its local date and time fields: cheaper,
    // it asks the time-zone rules once a quarter of an hour, not at each call.
    std::pair<QDate, QTime> nowFields() const;
    NativeProcedure procedure(const QString &name) const;
    // The job of the server in folder; an empty one when it has none of that name.
    NativeAgentJob agentJob(const QString &folder, const QString &name) const;
    QList<NativeStampTrigger> stamps() const;
};

} // namespace wd::db::embedded
