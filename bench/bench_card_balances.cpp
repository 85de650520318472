// The user waits for the card chooser's balances: 20 cards over 100,000 history rows.
// Plainest fast way: SQLite itself, settings once, per card its situation and one grouped sum, prepared once.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "bench_sqlite.h"

#include "core/session/session_state.h"
#include "loyalty/points/pontos.h"
#include "platform/db/ado/engines.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <optional>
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

// The reference's balances, as a plain program reads them: whether validity
// dates count, once; then for each card its situation's "moves" flag and its
// dates, and the sums of its "+" and "-" rows, cut to whole points. Empty
// when a statement fails.
class SaldosReferencia {
public:
    explicit SaldosReferencia(sqlite3 *db) : m_db(db) {}

    std::optional<std::vector<wd::Currency>> operator()(const std::string &hoje)
    {
        sqlite3_stmt *config = m_st(m_db, "SELECT ControlaDataValidade FROM PontosConfig LIMIT 1");
        int rc = sqlite3_step(config);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return std::nullopt;
        const bool controla = rc == SQLITE_ROW && sqlite3_column_int(config, 0) == 1;
        const std::string terceiro = cliente.toStdString();
        std::vector<wd::Currency> out;
        for (int c = 0; c < cartoes; ++c) {
            const std::string numero = cartao(c).toStdString();
            sqlite3_stmt *card = m_st(m_db, "SELECT s.Movimenta, c.DataValidadeInicial, c.DataValidadeFinal "
                                            "FROM PontosCartoes c LEFT JOIN TabSituacao s ON s.Codigo = c.Situacao "
                                            "WHERE c.Cliente = ?1 AND c.NumCartao = ?2");
            sqlite3_bind_text(card, 1, terceiro.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(card, 2, numero.c_str(), -1, SQLITE_TRANSIENT);
            bool usavel = false;
            while ((rc = sqlite3_step(card)) == SQLITE_ROW)
                usavel = usavel || cartaoUsavel(card, controla, hoje);
            if (rc != SQLITE_DONE)
                return std::nullopt;
            wd::Currency total;
            if (usavel) {
                sqlite3_stmt *soma = m_st(m_db, "SELECT Afecta, sum(Pontos) FROM PontosHistorico "
                                                "WHERE Terceiro = ?1 AND NumCartao = ?2 AND CliFor = 'C' "
                                                "AND Afecta IN ('+', '-') GROUP BY Afecta");
                sqlite3_bind_text(soma, 1, terceiro.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(soma, 2, numero.c_str(), -1, SQLITE_TRANSIENT);
                while ((rc = sqlite3_step(soma)) == SQLITE_ROW) {
                    const auto *afecta = sqlite3_column_text(soma, 0);
                    const wd::Currency valor = wd::bench::moneyColumn(soma, 1);
                    total += afecta && afecta[0] == '-' ? -valor : valor;
                }
                if (rc != SQLITE_DONE)
                    return std::nullopt;
            }
            out.push_back(wd::Currency::fromScaled(total.scaled() / wd::Currency::Scale * wd::Currency::Scale));
        }
        return out;
    }

private:
    // The situation moves and, when dates count, today lies within them.
    static bool cartaoUsavel(sqlite3_stmt *card, bool controla, const std::string &hoje)
    {
        if (sqlite3_column_type(card, 0) == SQLITE_NULL || sqlite3_column_int(card, 0) != 1)
            return false;
        if (!controla)
            return true;
        const auto *inicial = sqlite3_column_text(card, 1);
        const auto *final_ = sqlite3_column_text(card, 2);
        return !(inicial && hoje < reinterpret_cast<const char *>(inicial))
            && !(final_ && hoje > reinterpret_cast<const char *>(final_));
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
};

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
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

    const std::vector<wd::Currency> nossos = saldosDosCartoes();
    const std::string hoje = wd::ui::controlsToday().toString(QStringLiteral("yyyy-MM-dd")).toStdString();

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    SaldosReferencia referencia(direct);
    const std::optional<std::vector<wd::Currency>> deles = referencia(hoje);
    if (!deles || nossos != *deles || nossos.size() != size_t(cartoes) || nossos.front() == wd::Currency()) {
        std::fprintf(stderr, "the balances differ from the reference's (%zu against %zu)\n", nossos.size(),
                     deles ? deles->size() : 0);
        sqlite3_close(direct);
        return 1;
    }
    {
        const auto ours = [] { saldosDosCartoes(); };
        const auto reference = [&] { referencia(hoje); };
        const auto start = std::chrono::steady_clock::now();
        ours();
        const double umaVez = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wd::bench::compare("loyalty.card_balances", 7, ours, reference,
                           "cards=" + std::to_string(cartoes) + " rows=" + std::to_string(cartoes * linhasPorCartao)
                               + " ms=" + std::to_string(1000 * umaVez) + " ms_per_card="
                               + std::to_string(1000 * umaVez / cartoes));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return 0;
}
