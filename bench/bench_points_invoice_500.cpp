// The points of one invoice of 500 lines, whose products have three rules
// each (an undated one, one of the month, one of the morning hours), handed
// to the points control in immediate mode: the customer and type checks, the
// card, the computation line by line with each line's rule chosen, and the
// recording of the movement with its 500 product rows; against the very
// statements that run on SQLite, recorded once and replayed prepared once and
// bound per call straight on the SQLite file, every row read back and its
// amounts added as the computation adds them. Each run starts from a fresh
// copy of one fixture; both leave the same rows.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/points/calculo_pontos.h"
#include "loyalty/points/pontos.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/form_registry.h"
#include "platform/forms/prompt_service.h"
#include "posting/closing/versao_app.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using wd::bench::freshCopy;
using wd::bench::RecordedStatement;
using wd::bench::StatementRecorder;
using wd::bench::StatementReplay;

constexpr int linhas = 500;

QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into TabSituacao (Codigo,Descricao,Movimenta) values ('ACT','Activo',1)"));
    run(QStringLiteral("insert into PontosConfig (Arrendodamento,ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,"
                       "PontosSubtraiQty,PontosSomaValor,ValorCarrespondenteSoma,PontosSubtraiValor,"
                       "ValorCarrespondenteSubtrai) values (1,1,0,0,0,0,1,10,1,10)"));
    run(QStringLiteral("insert into Clientes (Codigo,Descricao,ClientePontos,ControlaContaCorrente,"
                       "PedeConfirmacaoLancamentos,ValorCarrespondenteSoma,PontosSomaValor,ValorCarrespondenteSubtrai,"
                       "PontosSubtraiValor) values ('C1','Cliente C1',1,1,0,10,1,10,1)"));
    run(QStringLiteral("insert into PontosCartoes (Cliente,NumCartao,TipoCartao,Situacao,CartaoDefault) values "
                       "('C1','K1','001','ACT',1)"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo) values ('FAC','Factura','FC')"));
    run(QStringLiteral("insert into PontosTiposClientes (Cliente,TipoSoma,TipoControlo) values ('C1','FAC',2)"));
    for (int i = 1; i <= linhas; ++i) {
        const QString p = produto(i);
        run(QStringLiteral("insert into MovProduto (Codigo,Descricao,Tipo,Numero,Ano,Data,QuantNormal,ValorIliq,"
                           "TotalDesconto,ValorIva,CliFor,Armazem) values ('%1','Produto %1','FAC','00000001','2024',"
                           "'2024-03-10',%2,%3,1,%4,'C','001')")
                .arg(p)
                .arg(1 + i % 5)
                .arg(10 + i % 37)
                .arg(2.3 + i % 7));
        // The month's rule, the morning's within it, and one of another
        // warehouse that does not apply.
        run(QStringLiteral("insert into PontosClienteProduto (Cliente,Produto,Armazem,DataInicial,DataFinal,HoraInicial,"
                           "HoraFinal,ValorIliq,ValorDesc,ValorIVA,PontosSomaQty,PontosSubtraiQty,PontosSomaValor,"
                           "ValorCarrespondenteSoma,PontosSubtraiValor,ValorCarrespondenteSubtrai) values "
                           "('C1','%1','','2024-03-01','2024-03-31','00:00','23:59',1,1,0,0,0,1,10,1,10),"
                           "('C1','%1','001','2024-03-01','2024-03-31','09:00','13:00',1,1,1,0,0,2,10,1,10),"
                           "('C1','%1','002','','','','',1,0,0,0,0,5,10,1,10)")
                .arg(p));
    }
    run(QStringLiteral("CHECKPOINT"));
}

// Any prompt is a failure: immediate mode asks nothing.
class Ninguem : public wd::forms::PromptAnswerer {
public:
    int falhas = 0;
    int answerMessage(const wd::forms::Prompt &prompt) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(prompt.text));
        ++falhas;
        return 1;
    }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        std::fprintf(stderr, "window: %s\n", qPrintable(prompt.formName));
        ++falhas;
        prompt.window->hide();
    }
};

// The invoice's points through the points control, timed, recorded when a
// file is given.
bool runOurs(const QString &folder, const QString &ficheiro, std::vector<RecordedStatement> &gravadas,
             double &segundos)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::registerMeteNoLogGeral(*engine);
    wd::posting::fecho::registerVersaoApp(*engine);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::parametrosGerais().gCasasDecimaisQuant = 2;
    Ninguem ninguem;
    wd::forms::PromptService::instance().setAnswerer(&ninguem);
    bool ok = true;
    try {
        wd::bench::abreLigacaoEmpresa();
        StatementRecorder &recorder = StatementRecorder::instance();
        if (!ficheiro.isEmpty())
            recorder.start(ficheiro);
        QString cliente = QStringLiteral("C1"), cartao = QStringLiteral("K1"), afecta;
        const auto inicio = std::chrono::steady_clock::now();
        wd::loyalty::gPontos().ControloPontos(cliente, cartao, QStringLiteral("FAC"), QStringLiteral("00000001"),
                                              QStringLiteral("2024-03-10"), 0, wd::Currency(), afecta);
        segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
        if (!ficheiro.isEmpty()) {
            recorder.stop();
            gravadas = recorder.statements();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        wd::forms::FormRegistry::instance().clear();
        wd::gConnEmpresa().Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the points failed: %s\n", e.what());
        ok = false;
    }
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return ok && ninguem.falhas == 0;
}

// The same statements, each row read back column by column and its amounts
// added up as the computation adds the lines' values.
bool runReference(const QString &folder, const std::vector<RecordedStatement> &gravadas, double &segundos)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    double soma = 0;
    std::string texto;
    const auto inicio = std::chrono::steady_clock::now();
    const bool ok = StatementReplay(direct).run(gravadas, [&](size_t, sqlite3_stmt *st) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                soma += std::round(sqlite3_column_double(st, c) * 10000) / 10000;
                break;
            case SQLITE_TEXT:
                texto.assign(reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                break;
            default:
                break;
            }
        }
    });
    segundos = std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    sqlite3_close(direct);
    return ok && soma > 0;
}

std::string rowsOf(const QString &folder)
{
    return wd::bench::rowsAsText(
        folder,
        {"SELECT Terceiro,NumCartao,Tipo,Numero,Afecta,Pontos,ValorIncid FROM PontosHistorico",
         "SELECT count(*),sum(Pontos),sum(ValorIncid) FROM PontosHistoricoProdutos"});
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::ui::setControlsToday([] { return QDate(2024, 3, 15); });
    wd::loyalty::defineRelogioPontos([] { return QTime(11, 0); });
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        fill(*wd::bench::openCompany(*engine));
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);

    StatementRecorder &recorder = StatementRecorder::instance();
    recorder.install();
    std::vector<RecordedStatement> gravadas;
    double gravacao = 0;
    const QString rec = freshCopy(pristine, dir.filePath(QStringLiteral("rec")));
    bool ok = runOurs(rec, QFileInfo(rec).absoluteFilePath() + QStringLiteral("/Pravenor0001.sqlite"), gravadas,
                      gravacao);
    if (!ok || gravadas.empty()) {
        std::fprintf(stderr, "the recording run failed\n");
        return 1;
    }
    const int runs = wd::bench::runsWanted(5);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        std::vector<RecordedStatement> nada;
        double nossos = 0, referencia = 0;
        ok = runOurs(freshCopy(pristine, dir.filePath(QStringLiteral("ours"))), {}, nada, nossos) && ok;
        a.push_back(nossos);
        ok = runReference(freshCopy(pristine, dir.filePath(QStringLiteral("reference"))), gravadas, referencia) && ok;
        b.push_back(referencia);
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    const std::string oursRows = rowsOf(dir.filePath(QStringLiteral("ours")));
    const std::string referenceRows = rowsOf(dir.filePath(QStringLiteral("reference")));
    if (oursRows != referenceRows || oursRows.find("C1;K1;FAC;00000001;+;") == std::string::npos
        || oursRows.find("500;") == std::string::npos) {
        std::fprintf(stderr, "the rows differ from the reference's\n%s\n---\n%s\n", oursRows.c_str(),
                     referenceRows.c_str());
        ok = false;
    }
    std::printf("BENCH loyalty.points_invoice_500 ratio=%.3f ours=%.3fs reference=%.3fs runs=%d lines=%d "
                "ms=%.2f reference_ms=%.2f statements_per_line=%.2f\n",
                reference > 0 ? ours / reference : 0.0, ours, reference, runs, linhas, 1000 * ours,
                1000 * reference, double(gravadas.size()) / linhas);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
