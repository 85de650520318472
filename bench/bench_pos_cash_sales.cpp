// "&Carregar Documentos" of the window of cash sales a return may refer to,
// over 10,000 candidate cash sales of which 2,000 are already linked to a
// return: the options, the return's total and the candidates' query,
// through frmAtribui_VD::CarregarDocs; against the very statements that
// loading runs on SQLite (recorded once from a run of it), replayed as
// statements prepared once and bound per call straight on the SQLite file.
// The reference takes every value of every row read. Both are checked to
// list the same 8,000 sales.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/pos/frm_atribui_vd.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using wd::bench::StatementRecorder;
using wd::bench::StatementReplay;

constexpr int candidates = 10000;
constexpr int linked = 2000;
constexpr int listedWanted = candidates - linked;

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into Clientes (Codigo,Descricao,Contribuinte) values ('C1','Cliente Um','500000000')"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa) values "
                       "('VDI','Venda a Dinheiro','FC','S+','S+'),('DVD','Devolucao','FC','S-','S-')"));
    run(QStringLiteral("insert into Atribui_VD_Config (Considera_NA,Considera_Cliente,Considera_Contribuinte) "
                       "values (0,1,0)"));
    run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Afecta,TotalDoc,"
                       "Utilizador) values ('DVD','00000001','2024','2024-12-30','C1','Cliente Um','500000000','S-',"
                       "5,'01')"));
    for (int i = 1; i <= candidates; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString data = QStringLiteral("2024-%1-%2")
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Afecta,"
                           "TotalDoc,Utilizador) values ('VDI','%1','2024','%2','C1','Cliente Um','500000000','S+',"
                           "%3,'01')")
                .arg(numero, data, QString::number(10 + i % 90)));
        if (i % (candidates / linked) == 0)
            run(QStringLiteral("insert into Atribui_VD (VD_Tipo,VD_Numero,VD_Data,VD_Valor,DVD_Tipo,DVD_Numero,DVD_Data,"
                               "RVD_Tipo,RVD_Numero,RVD_Data,Utilizador) values ('VDI','%1','%2',10,'DVD','%1',"
                               "'2024-12-30','','','','')")
                    .arg(numero, data));
    }
    run(QStringLiteral("CHECKPOINT"));
}

// Presses "&Carregar Documentos" once the window shows, timing the loading
// (recorded when asked), then closes the window.
class Carrega : public wd::forms::PromptAnswerer {
public:
    int listed = -1;
    double seconds = 0;
    QString recordFile;
    int answerMessage(const wd::forms::Prompt &) override { return wd::forms::vbOK; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (auto *w = dynamic_cast<wd::loyalty::frmAtribui_VD *>(prompt.window)) {
            if (!recordFile.isEmpty())
                StatementRecorder::instance().start(recordFile);
            const auto start = std::chrono::steady_clock::now();
            w->CarregarDocs();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            StatementRecorder::instance().stop();
            listed = w->lvwVD->itemCount();
        }
        prompt.window->hide();
    }
};

Carrega carrega;

// The session on the company, open before the window as the program's is.
void abreSessao(const QString &folder)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::bench::abreLigacaoEmpresa();
}

bool runOurs(double &seconds)
{
    carrega.listed = -1;
    try {
        QString tipo, numero, data;
        wd::Currency valor;
        wd::loyalty::frmAtribui_VD::Abrir(tipo, numero, data, valor, QStringLiteral("DVD"), QStringLiteral("00000001"),
                                          QStringLiteral("2024-12-30"), QStringLiteral("C1"),
                                          QStringLiteral("500000000"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the cash-sale window failed: %s\n", e.what());
        return false;
    }
    seconds = carrega.seconds;
    return carrega.listed == listedWanted;
}

bool runReference(sqlite3 *direct, long &listed, double &seconds)
{
    const auto &recorded = StatementRecorder::instance().statements();
    std::vector<long> rows(recorded.size(), 0);
    const auto start = std::chrono::steady_clock::now();
    // Every value of every row taken, as the list takes them.
    std::vector<std::string> cells;
    const bool ok = StatementReplay(direct).run(recorded, [&](size_t k, sqlite3_stmt *st) {
        ++rows[k];
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
            cells.emplace_back(t ? t : "", size_t(sqlite3_column_bytes(st, c)));
        }
    });
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The candidates' query: the one that reads the sales against their links.
    listed = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (recorded[i].sql.find("Atribui_VD\"") != std::string::npos
            && recorded[i].sql.find("MovCliente") != std::string::npos)
            listed = rows[i];
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::forms::PromptService::instance().setAnswerer(&carrega);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("company"));
    {
        auto engine = wd::bench::createCompany(folder);
        fill(*wd::bench::openCompany(*engine));
    }
    StatementRecorder &recorder = StatementRecorder::instance();
    recorder.install();
    try {
        abreSessao(folder);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the session did not open: %s\n", e.what());
        return 1;
    }
    carrega.recordFile = folder + QStringLiteral("/Pravenor0001.sqlite");
    double seconds = 0;
    bool ok = runOurs(seconds);
    carrega.recordFile.clear();
    const size_t statements = recorder.statements().size();
    if (!ok || statements == 0) {
        std::fprintf(stderr, "the recording run failed (listed %d)\n", carrega.listed);
        return 1;
    }
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(folder, context);
    long listedByReference = 0;
    ok = runReference(direct, listedByReference, seconds) && listedByReference == listedWanted;
    if (!ok) {
        std::fprintf(stderr, "the reference lists %ld sales\n", listedByReference);
        return 1;
    }
    // The loading only reads: every run starts from the same rows.
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        ok = runOurs(seconds) && ok;
        a.push_back(seconds);
        ok = runReference(direct, listedByReference, seconds) && ok;
        b.push_back(seconds);
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    std::printf("BENCH pos.cash_sales_10000 ratio=%.3f ms=%.1f reference_ms=%.1f runs=%d candidates=%d linked=%d "
                "listed=%d statements=%zu\n",
                reference > 0 ? ours / reference : 0.0, 1000 * ours, 1000 * reference, runs, candidates, linked,
                listedWanted, statements);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
