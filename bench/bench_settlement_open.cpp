// The silent settlement of a receipt classified "RG" linked to 2,000 open
// invoices of one customer under cash-basis VAT (two VAT codes each): the
// opening, the loading with its split and completion, and the confirmation,
// through frmAtribuiNovo::Abrir; against the very statements that path runs
// on SQLite (recorded once from a run of it), replayed as statements
// prepared once and bound per call straight on the SQLite file in one
// transaction, plus the split's arithmetic on the values read. Each run
// starts from a fresh copy of the same fixture; both leave the same rows.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/settlement/frm_atribui_novo.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using wd::bench::StatementRecorder;
using wd::bench::StatementReplay;

constexpr int documents = 2000;

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral(
        "insert into Clientes (Codigo,Descricao,IvaCaixa,decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,"
        "decmerlin,arremerlin,decdesclin,arredesclin,decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,"
        "arredescgeral,decivageral,arreivageral,dectotalgeral,arretotalgeral) values ('C1','Cliente Um',1,"
        "2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,IvaCaixa,TipoMovClassifica) values "
                       "('FAC','Factura','FC',1,'FT')"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,IvaCaixa,TipoMovClassifica) values "
                       "('RGR','Recibo','CL',1,'RG')"));
    for (int i = 1; i <= documents; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const int base = 50 + i % 97;
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,TotalDoc,SaldoDoc,ValorIRS,"
                           "DescontoFinanceiro,TabIva1,TaxIva1,Valor1,Desconto1,ValIva1,TabIva2,TaxIva2,Valor2,"
                           "Desconto2,ValIva2) values ('FAC','%1','2024','2024-03-01','C1',%2,%2,0,0,'23',23,%3,0,"
                           "%4,'06',6,50,0,3)")
                .arg(numero, QString::number(base * 1.23 + 53, 'f', 2), QString::number(base),
                     QString::number(base * 0.23, 'f', 2)));
        // A third of each invoice paid.
        run(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                           "('RGR','00000001','2024','FAC','%1','2024',%2,'C','C1')")
                .arg(numero, QString::number((base * 1.23 + 53) / 3, 'f', 2)));
    }
    run(QStringLiteral("CHECKPOINT"));
}

QString freshCopy(const QString &pristine, const QString &target)
{
    QDir().mkpath(target);
    for (const QString &name : QDir(pristine).entryList(QDir::Files)) {
        QFile::remove(target + u'/' + name);
        QFile::copy(pristine + u'/' + name, target + u'/' + name);
    }
    return target;
}

bool runOurs(const QString &folder)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    bool ok = true;
    try {
        wd::bench::abreLigacaoEmpresa();
        wd::loyalty::frmAtribuiNovo::Abrir(true, QStringLiteral("C1"), QStringLiteral("RGR"),
                                           QStringLiteral("00000001"), QStringLiteral("2024"), wd::ado::Connection(),
                                           wd::gConnEmpresa());
        wd::gConnEmpresa().Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "settlement failed: %s\n", e.what());
        ok = false;
    }
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return ok;
}

// The split's arithmetic for what a receipt reads of one document: its
// percentage of the open base plus VAT, then each code's share rounded.
double arithmetic(double paid, double base23, double vat23)
{
    const double open = base23 + vat23 + 53;
    const double percent = std::nearbyint(100.0 * paid / open * 10000) / 10000;
    double sum = 0;
    for (const auto &[base, rate] : {std::pair{base23, 23.0}, std::pair{50.0, 6.0}}) {
        const double incidence = std::round(base * percent / 100 * 100) / 100;
        sum += incidence + std::round(incidence * rate / 100 * 100) / 100;
    }
    return sum;
}

bool runReference(const QString &folder)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    sqlite3_busy_timeout(direct, 10000);
    double checksum = 0;
    for (int i = 1; i <= documents; ++i) {
        const int base = 50 + i % 97;
        checksum += arithmetic((base * 1.23 + 53) / 3, base, base * 0.23);
    }
    // The recording holds the transaction's own begin and commit.
    const bool ok = StatementReplay(direct).run(StatementRecorder::instance().statements()) && checksum > 0;
    sqlite3_close(direct);
    return ok;
}

std::string rowsOf(const QString &folder)
{
    return wd::bench::rowsAsText(
        folder,
        {"SELECT Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,Montante,DescontoPP,OutImpostosSemIva,"
         "DescontoFinanceiro,ValorIRS,Processado,Utilizador FROM AtribuiIvaCaixa ORDER BY NumRegisto",
         "SELECT Tipo0,Num0,Tipo1,Num1,length(Identifica) FROM Atribui ORDER BY NumRegisto"});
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
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        fill(*wd::bench::openCompany(*engine));
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);

    StatementRecorder &recorder = StatementRecorder::instance();
    recorder.install();
    const QString rec = freshCopy(pristine, dir.filePath(QStringLiteral("rec")));
    recorder.start(rec + QStringLiteral("/Pravenor0001.sqlite"));
    bool ok = runOurs(rec);
    recorder.stop();
    const size_t statements = recorder.statements().size();
    if (!ok || statements == 0) {
        std::fprintf(stderr, "the recording run failed\n");
        return 1;
    }
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        a.push_back(secondsOf([&] { return runOurs(freshCopy(pristine, dir.filePath(QStringLiteral("ours")))); }, ok));
        b.push_back(
            secondsOf([&] { return runReference(freshCopy(pristine, dir.filePath(QStringLiteral("reference")))); }, ok));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    const std::string oursRows = rowsOf(dir.filePath(QStringLiteral("ours")));
    const std::string referenceRows = rowsOf(dir.filePath(QStringLiteral("reference")));
    if (oursRows != referenceRows || oursRows.find(";S;") == std::string::npos) {
        std::fprintf(stderr, "the rows differ from the reference's\n%s\n---\n%s\n", oursRows.substr(0, 2000).c_str(),
                     referenceRows.substr(0, 2000).c_str());
        ok = false;
    }
    std::printf("BENCH settlement.open_2000 ratio=%.3f ours=%.3fs reference=%.3fs runs=%d documents=%d "
                "statements_per_document=%.1f ms=%.1f reference_ms=%.1f\n",
                reference > 0 ? ours / reference : 0.0, ours, reference, runs, documents,
                double(statements) / documents, 1000 * ours, 1000 * reference);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
