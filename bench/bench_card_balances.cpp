// The balances the card chooser shows for a customer with 20 cards whose
// movements are 100,000 history rows: one SaldoPontos_Cliente per card (its
// side connection, the settings, the card, its situation and validity, its
// sum) over the database API and the T-SQL layer; against the very
// statements those calls run on SQLite, recorded once and replayed prepared
// and bound straight on the SQLite file on one connection. Both sides give
// the same twenty balances before they are timed.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/session/session_state.h"
#include "loyalty/points/pontos.h"
#include "platform/db/ado/engines.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int cartoes = 20;
constexpr int linhasPorCartao = 5000;

const QString cliente = QStringLiteral("0000000001");

QString cartao(int i) { return QStringLiteral("%1").arg(i + 1, 10, 10, QLatin1Char('0')); }

void preenche(wd::db::EmbeddedEngine &engine)
{
    auto session = wd::bench::openCompany(engine);
    auto executa = [&](const QString &sql, const QStringList &valores = {}) {
        std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
        for (qsizetype i = 0; i < valores.size(); ++i)
            params[size_t(i)].value = valores.at(i);
        session->execute(sql, params);
    };
    session->beginTransaction();
    executa(QStringLiteral("Insert Into PontosConfig (ControlaDataValidade,Arrendodamento) Values (1,4)"));
    executa(QStringLiteral("Insert Into TabSituacao (Codigo,Descricao,Movimenta) Values ('ACT','Activo',1)"));
    executa(QStringLiteral("Insert Into Clientes (Codigo,Descricao,ClientePontos) Values (?,'Cliente Pontos',1)"),
            {cliente});
    for (int c = 0; c < cartoes; ++c) {
        executa(QStringLiteral("Insert Into PontosCartoes (Cliente,NumCartao,TipoCartao,Situacao,DataValidadeInicial,"
                               "DataValidadeFinal,CartaoDefault) Values (?,?,'001','ACT','2020-01-01','2099-12-31',0)"),
                {cliente, cartao(c)});
        // Four earnings of 1.5 points for every spending of 2.
        for (int l = 0; l < linhasPorCartao; ++l)
            executa(QStringLiteral("Insert Into PontosHistorico (Terceiro,CliFor,NumCartao,Tipo,Numero,Data,Afecta,"
                                   "ValorIncid,Pontos,LancManual,Utilizador) Values (?,'C',?,'FAC',?,?,?,?,?,0,'01')"),
                    {cliente, cartao(c), QStringLiteral("%1").arg(c * linhasPorCartao + l, 8, 10, QLatin1Char('0')),
                     QStringLiteral("2023-%1-%2").arg(l % 12 + 1, 2, 10, QLatin1Char('0')).arg(l % 28 + 1, 2, 10,
                                                                                                 QLatin1Char('0')),
                     l % 5 == 4 ? QStringLiteral("-") : QStringLiteral("+"),
                     l % 5 == 4 ? QStringLiteral("20") : QStringLiteral("15"),
                     l % 5 == 4 ? QStringLiteral("2") : QStringLiteral("1.5")});
    }
    session->commitTransaction();
    executa(QStringLiteral("CHECKPOINT"));
}

std::vector<wd::Currency> saldosDosCartoes()
{
    std::vector<wd::Currency> out;
    for (int c = 0; c < cartoes; ++c)
        out.push_back(wd::loyalty::gPontos().SaldoPontos_Cliente(QStringLiteral("C"), cliente, cartao(c), {}, {}, {}));
    return out;
}

// The reference's balances: each recorded sum over the history is one card's,
// "+" less "-", cut to whole points.
std::vector<wd::Currency> saldosReferencia(sqlite3 *db, const std::vector<wd::bench::RecordedStatement> &gravadas)
{
    std::vector<wd::Currency> out;
    std::vector<size_t> somas;
    for (size_t k = 0; k < gravadas.size(); ++k)
        if (gravadas[k].sql.find("PontosHistorico") != std::string::npos
            && QString::fromStdString(gravadas[k].sql).contains(QLatin1String("sum("), Qt::CaseInsensitive))
            somas.push_back(k);
    std::vector<wd::Currency> totais(gravadas.size());
    wd::bench::StatementReplay replay(db);
    replay.run(gravadas, [&totais](size_t k, sqlite3_stmt *st) {
        const auto *afecta = sqlite3_column_text(st, 0);
        const wd::Currency soma = wd::bench::moneyColumn(st, 1);
        totais[k] += afecta && afecta[0] == '-' ? -soma : soma;
    });
    for (size_t k : somas)
        out.push_back(wd::Currency::fromScaled(totais[k].scaled() / wd::Currency::Scale * wd::Currency::Scale));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Traced from the first connection the engine opens.
    wd::bench::StatementRecorder &recorder = wd::bench::StatementRecorder::instance();
    recorder.install();
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    preenche(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("x");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::bench::abreLigacaoEmpresa(QStringLiteral("x"));
    wd::ui::setControlsToday([] { return QDate(2024, 3, 15); });

    // Once, traced (after a first run has made the translations).
    const std::vector<wd::Currency> nossos = saldosDosCartoes();
    const std::vector<wd::bench::RecordedStatement> gravadas =
        wd::bench::statementsOfCompanyRun(dir.path(), [&] { saldosDosCartoes(); });

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    const std::vector<wd::Currency> deles = saldosReferencia(direct, gravadas);
    if (nossos != deles || nossos.size() != size_t(cartoes) || nossos.front() == wd::Currency()) {
        std::fprintf(stderr, "the balances differ from the reference's (%zu against %zu)\n", nossos.size(),
                     deles.size());
        estado = 1;
    }
    {
        wd::bench::StatementReplay replay(direct);
        const auto ours = [] { saldosDosCartoes(); };
        const auto reference = [&] { replay.run(gravadas); };
        const auto start = std::chrono::steady_clock::now();
        ours();
        const double umaVez = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wd::bench::compare("loyalty.card_balances", 7, ours, reference,
                           "cards=" + std::to_string(cartoes) + " rows=" + std::to_string(cartoes * linhasPorCartao)
                               + " ms=" + std::to_string(1000 * umaVez) + " ms_per_card="
                               + std::to_string(1000 * umaVez / cartoes) + " statements_per_card="
                               + std::to_string(double(gravadas.size()) / cartoes));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
