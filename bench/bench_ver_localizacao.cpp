// The location of a product line among the locations that hold stock: the
// rules' VerLocalizacao (the product's locations, then each one's balance
// through the stock procedure, over the database API and the T-SQL layer)
// against the same list and per-location sums as prepared statements straight
// on the SQLite file, for a product of 40 locations and 100,000 lines.

#include "bench_sqlite.h"
#include "bench_util.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/company/schema_scripts.h"
#include "platform/db/embedded/embedded_engine.h"
#include "posting/saldo_produto.h"
#include "rules/ravo/ravo.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int lineCount = 100000;
constexpr int locationCount = 40;

QString location(int i)
{
    return QStringLiteral("L%1").arg(i % locationCount, 2, 10, QLatin1Char('0'));
}

// The reference: the locations, then each one's sum, with prepared and
// bound statements; the location of the greatest positive stock.
QString reference(sqlite3_stmt *list, sqlite3_stmt *sum)
{
    std::vector<QByteArray> locations;
    sqlite3_reset(list);
    sqlite3_bind_text(list, 1, "P1", -1, SQLITE_STATIC);
    sqlite3_bind_text(list, 2, "001", -1, SQLITE_STATIC);
    while (sqlite3_step(list) == SQLITE_ROW)
        locations.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(list, 0)), sqlite3_column_bytes(list, 0));
    QByteArray best;
    wd::Currency bestStock;
    for (const QByteArray &l : locations) {
        sqlite3_reset(sum);
        sqlite3_bind_text(sum, 1, "P1", -1, SQLITE_STATIC);
        sqlite3_bind_text(sum, 2, "001", -1, SQLITE_STATIC);
        sqlite3_bind_text(sum, 3, l.constData(), int(l.size()), SQLITE_STATIC);
        const wd::Currency stock = sqlite3_step(sum) == SQLITE_ROW ? wd::bench::moneyColumn(sum, 0) : wd::Currency();
        if (stock > wd::Currency() && stock > bestStock) {
            bestStock = stock;
            best = l;
        }
    }
    return best.isEmpty() ? QStringLiteral("0") : QString::fromUtf8(best);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString server = QStringLiteral("BENCH");
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{server, dir.path()}});
    engine->createDatabase(server, QStringLiteral("Pravenor0001"));
    wd::registerSaldoProduto(*engine);
    wd::posting::instalaSaldoProduto();
    wd::ado::Engines::registerEngine(server, engine);
    {
        auto session = engine->createSession();
        wd::db::ConnectionParams p;
        p.server = server;
        p.database = QStringLiteral("Pravenor0001");
        session->open(p);
        wd::db::runSchemaScripts(*session, QStringLiteral("company"));
        session->beginTransaction();
        const QString effects[] = {QStringLiteral("E+"), QStringLiteral("S+"), QStringLiteral("E+"), QStringLiteral("S-"),
                                   QStringLiteral("E-"), QStringLiteral("E+"), QStringLiteral("NA")};
        for (int i = 0; i < lineCount; ++i) {
            std::vector<wd::db::BoundParameter> params(5);
            params[0].value = location(i);
            params[1].type = wd::db::AdoType::Currency;
            params[1].value = wd::Currency::fromScaled(qint64(i % 97 + 1) * 2500);
            params[2].value = effects[i % 7];
            params[3].value = i % 101 == 0 ? QStringLiteral("A") : QStringLiteral("N");
            params[4].value = QStringLiteral("2024-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
            session->execute(QStringLiteral("insert into MovProduto (Codigo,Armazem,Localizacao,QuantNormal,AfectaStk,"
                                            "Estado,Data) values ('P1','001',?,?,?,?,?)"),
                             params);
        }
        session->commitTransaction();
    }

    wd::ado::Connection conn;
    conn.Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    auto ours = [&] {
        return wd::gRavo().VerLocalizacao(QStringLiteral("P1"), QStringLiteral("001"), QString(), true, false, conn);
    };

    // The columns' collation is the layer's: the reference compares as it does.
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(dir.path() + QStringLiteral("/Pravenor0001.sqlite"), context);
    sqlite3_stmt *list = nullptr;
    sqlite3_stmt *sum = nullptr;
    sqlite3_prepare_v2(direct,
                       "SELECT DISTINCT Localizacao FROM MovProduto WHERE Codigo = ?1 AND Armazem = ?2 "
                       "ORDER BY Localizacao DESC",
                       -1, &list, nullptr);
    sqlite3_prepare_v2(direct,
                       "SELECT coalesce(sum(CASE WHEN AfectaStk = 'E+' OR AfectaStk = 'S-' THEN QuantNormal "
                       "WHEN AfectaStk = 'E-' OR AfectaStk = 'S+' THEN -QuantNormal ELSE 0 END), 0) FROM MovProduto "
                       "WHERE coalesce(Estado, '') <> 'A' AND Codigo = ?1 AND Armazem = ?2 AND Localizacao = ?3",
                       -1, &sum, nullptr);
    if (!list || !sum) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        return 1;
    }
    const QString a = ours();
    const QString b = reference(list, sum);
    if (a != b || a == QLatin1String("0")) {
        std::fprintf(stderr, "different answers: %s and %s\n", qPrintable(a), qPrintable(b));
        return 1;
    }
    wd::bench::compare("rules.ver_localizacao", 15, [&] { ours(); }, [&] { reference(list, sum); },
                       "lines=100000 locations=40 location=" + a.toStdString());
    sqlite3_finalize(list);
    sqlite3_finalize(sum);
    sqlite3_close(direct);
    conn.Close();
    wd::ado::Engines::unregisterEngine(server);
    return 0;
}
