#pragma once

#include "platform/db/embedded/embedded_engine.h"
#include "support/temp_dir.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace wd::test {

// An embedded server in a temporary folder with the company database
// "Pravenor0001" (and an empty "Pravenor0002"), its clock stopped at
// 2024-03-05 10:20:30.250, and one session open on the company database.
class EmbeddedFixture : public TempDirTest {
protected:
    void SetUp() override;

    std::unique_ptr<wd::db::Session> openSession(const QString &database = QStringLiteral("Pravenor0001"));
    // Runs a batch; the rows of its last result set as texts (see render()).
    std::vector<QStringList> rows(wd::db::Session &session, const QString &tsql,
                                  std::vector<wd::db::BoundParameter> params = {});
    std::vector<QStringList> rows(const QString &tsql) { return rows(*session, tsql); }
    // The first column of those rows, in order.
    QStringList firstColumn(const QString &tsql);
    long run(wd::db::Session &session, const QString &tsql, std::vector<wd::db::BoundParameter> params = {});
    long run(const QString &tsql) { return run(*session, tsql); }
    // The error a batch raises (nativeError 0 and an empty text when it raises none).
    wd::db::NativeError errorOf(const QString &tsql);
    int count(const QString &table);

    // Values as texts that do not depend on the regional settings:
    // Null "NULL", Currency/Decimal invariant, Date ISO, Boolean "True"/"False".
    static QString render(const wd::Variant &v);

    // The tables the cases read: MovCliente, TabPolos, LinRec, TabTecnicos.
    void createSampleTables();

    std::unique_ptr<wd::db::EmbeddedEngine> engine;
    std::unique_ptr<wd::db::Session> session;
};

wd::db::BoundParameter param(const wd::Variant &value, wd::db::AdoType type = wd::db::AdoType::VarWChar);

} // namespace wd::test
