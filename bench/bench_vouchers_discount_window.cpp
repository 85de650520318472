// The voucher discount window opened for a customer with 2,000 open
// documents: the document query, each document's pending amount (its
// receipt lines and settlements) and one document chosen (the credit type,
// its numbering rule and the proposed number), through
// frmVALES_DescontaVale::Descontar_Vales; against the very statements that
// path runs on SQLite (recorded once from a run of it), replayed as
// statements prepared once and bound per call straight on the SQLite file.
// Both are checked to list the same 2,000 documents.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using wd::bench::StatementRecorder;
using wd::bench::StatementReplay;

constexpr int documents = 2000;
constexpr int chosen = 1000;

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um')"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa,UltNumero) values "
                       "('FAC','Factura','FC','D+','NA','00000000'),('NCV','Credito','FC','D-','NA','00000041')"));
    run(QStringLiteral("insert into Vales_Config (Tipos,Utilizadores,TiposAbate,TipoAbateSemCaixa,IvaSemCaixa) values "
                       "('FAC','01','FAC','NCV','23')"));
    run(QStringLiteral("insert into Vales_Mov (NumeroVale,Serie,Cliente,Eliminado,Descontado_Tipo) values "
                       "('0000000001','','C1','N','')"));
    for (int i = 1; i <= documents; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Afecta,TotalDoc,SaldoDoc,Utilizador) "
                           "values ('FAC','%1','2024','2024-%2-%3','C1','D+',%4,%4,'01')")
                .arg(numero, QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QString::number(100 + i % 50)));
        // A third of the documents partly settled.
        if (i % 3 == 0)
            run(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                               "('FAC','%1','2024','REC','00000001','2024',10,'C','C1')")
                    .arg(numero));
    }
    run(QStringLiteral("CHECKPOINT"));
}

// Chooses a document as a person clicks it, then closes the window.
class Escolhe : public wd::forms::PromptAnswerer {
public:
    int listed = -1;
    QString proposed;
    int answerMessage(const wd::forms::Prompt &) override { return wd::forms::vbOK; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        auto *w = dynamic_cast<wd::loyalty::frmVALES_DescontaVale *>(prompt.window);
        if (w) {
            listed = w->lvwDocumentos->itemCount();
            w->lvwDocumentos->setSelectedItem(chosen);
            Q_EMIT w->lvwDocumentos->itemClick(chosen);
            proposed = w->txtNovoDoc_Numero->text();
        }
        prompt.window->hide();
    }
};

Escolhe escolhe;

// The session on the company, open before the window as the program's is.
void abreSessao(const QString &folder)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::bench::abreLigacaoEmpresa();
}

bool runOurs()
{
    escolhe.listed = -1;
    try {
        wd::loyalty::frmVALES_DescontaVale::Descontar_Vales(QStringLiteral("C1"), {}, {}, {});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "discount window failed: %s\n", e.what());
        return false;
    }
    return escolhe.listed == documents && escolhe.proposed == QLatin1String("00000042");
}

bool runReference(sqlite3 *direct, long &listed)
{
    const auto &recorded = StatementRecorder::instance().statements();
    std::vector<long> rows(recorded.size(), 0);
    const bool ok = StatementReplay(direct).run(recorded, [&](size_t k, sqlite3_stmt *) { ++rows[k]; });
    // The document query's rows (the statement that tests the open balance).
    listed = 0;
    for (size_t i = 0; i < rows.size(); ++i)
        if (recorded[i].sql.find("\"MovCliente\".\"SaldoDoc\" > ") != std::string::npos)
            listed = rows[i];
    return ok;
}

double secondsOf(const std::function<bool()> &work, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::forms::PromptService::instance().setAnswerer(&escolhe);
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
    recorder.start(folder + QStringLiteral("/Pravenor0001.sqlite"));
    bool ok = runOurs();
    recorder.stop();
    const size_t statements = recorder.statements().size();
    if (!ok || statements == 0) {
        std::fprintf(stderr, "the recording run failed (listed %d, proposed %s)\n", escolhe.listed,
                     escolhe.proposed.toUtf8().constData());
        return 1;
    }
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(folder, context);
    long listedByReference = 0;
    ok = runReference(direct, listedByReference) && listedByReference == documents;
    if (!ok) {
        std::fprintf(stderr, "the reference lists %ld documents\n", listedByReference);
        return 1;
    }
    // The window only reads: every run starts from the same rows.
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        a.push_back(secondsOf([&] { return runOurs(); }, ok));
        b.push_back(secondsOf([&] { return runReference(direct, listedByReference); }, ok));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    std::printf("BENCH vouchers.discount_window_2000 ratio=%.3f ms=%.1f reference_ms=%.1f runs=%d documents=%d "
                "statements_per_document=%.2f\n",
                reference > 0 ? ours / reference : 0.0, 1000 * ours, 1000 * reference, runs, documents,
                double(statements) / documents);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
