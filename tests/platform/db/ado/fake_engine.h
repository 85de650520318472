#pragma once

// An engine for tests: sessions share one small in-memory server that keeps a
// few tables, records every statement and its parameters, understands the
// statements the recordsets build (select * from T, INSERT/UPDATE/DELETE with
// "?" markers, SELECT @@IDENTITY, Use) and answers other texts from canned
// results or errors.

#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace wd::test {

struct FakeTable {
    std::vector<wd::db::ColumnInfo> columns;
    std::vector<std::vector<wd::Variant>> rows;
    qint64 nextIdentity = 1;
};

struct FakeStatement {
    QString sql;
    std::vector<wd::db::BoundParameter> params;
    bool procedure = false;
};

struct FakeCanned {
    std::vector<wd::db::ColumnInfo> columns;
    std::vector<std::vector<wd::Variant>> rows;
    long recordsAffected = -1;
    std::vector<wd::db::NativeError> errors; // when not empty, the statement fails with these
    long failAfterRows = -1;                 // >= 0: fetching fails (timeout) after so many rows
};

using FakeProcedure = std::function<wd::db::StatementResult(std::vector<wd::db::BoundParameter> &)>;

struct FakeServer {
    QString user = QStringLiteral("sa");
    QString password = QStringLiteral("segredo");
    QStringList databases{QStringLiteral("Pravenor0001"), QStringLiteral("master")};

    std::map<QString, FakeTable> tables;         // lower-cased names
    QHash<QString, FakeCanned> canned;           // by simplified, lower-cased text
    QHash<QString, FakeProcedure> procedures;    // by lower-cased name
    std::vector<FakeStatement> log;
    std::optional<wd::db::ConnectionParams> lastOpen;
    int sessionsOpen = 0;
    int begun = 0, committed = 0, rolledBack = 0;
    int commandTimeout = -1;
    qint64 lastIdentity = 0;
    bool identityIsNull = true;

    void addTable(const QString &name, std::vector<wd::db::ColumnInfo> columns,
                  std::vector<std::vector<wd::Variant>> rows = {});
    FakeTable &table(const QString &name);
    void can(const QString &sql, FakeCanned result);
    void fail(const QString &sql, wd::db::NativeError error);
    // Statements logged apart from SELECT @@IDENTITY reads, texts only.
    QStringList statements() const;
};

class FakeEngine : public wd::db::Engine {
public:
    FakeEngine() : m_server(std::make_shared<FakeServer>()) {}
    std::unique_ptr<wd::db::Session> createSession() override;
    FakeServer &server() { return *m_server; }

private:
    std::shared_ptr<FakeServer> m_server;
};

// A result column of a base table, as the engines describe them.
wd::db::ColumnInfo fakeColumn(const QString &name, wd::db::AdoType type, int size, const QString &table = {},
                              bool identity = false);
wd::db::NativeError fakeError(long native, const QString &text, long hresult, const QString &state = {});

} // namespace wd::test
