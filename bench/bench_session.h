#pragma once

// The program's session on the bench company, as the benchmarks that drive
// windows and routines of ours open it: user "01" of company 0001, logged in
// by SQL on the embedded server "BENCH".

#include "bench_company.h"
#include "statement_recorder.h"

#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace wd::bench {

// Registers `engine` as the bench server and sets the session's login on it,
// from a reset session state.
inline void entraNaEmpresa(std::shared_ptr<wd::db::EmbeddedEngine> engine)
{
    wd::ado::Engines::registerEngine(benchServer, std::move(engine));
    wd::resetSessionState();
    wd::gServidor() = benchServer;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("bench");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
}

// Opens the session's company connection on the bench company.
inline void abreLigacaoEmpresa(const QString &password = QStringLiteral("bench"))
{
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=%1;Initial Catalog=%2;User ID=sa;Password=%3")
                                .arg(benchServer, benchDatabase, password));
}

// The statements one run of `work` sends to the company file in `folder`,
// recorded for the reference to replay (the recorder installed before the
// file was opened).
inline std::vector<RecordedStatement> statementsOfCompanyRun(const QString &folder, const std::function<void()> &work)
{
    StatementRecorder &recorder = StatementRecorder::instance();
    recorder.start(folder + QLatin1Char('/') + benchDatabase + QStringLiteral(".sqlite"));
    work();
    recorder.stop();
    return recorder.statements();
}

} // namespace wd::bench
