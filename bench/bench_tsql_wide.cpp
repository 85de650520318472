// The database layer on the suite's real row shapes: a movement row of 40
// columns of mixed types (texts, money, numerics, dates, ints, floats, bits,
// many of them null) read forward-only through Recordset, each field read as
// the program reads it; and literal INSERTs of a customer-like row (long texts
// and nulls). The reference does the same with SQLite's C API: one prepared
// statement, values bound or read into the same Variants.

#include "bench_sqlite.h"
#include "bench_util.h"

#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sql_quote.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>

namespace {

using namespace wd::ado;

const QString password = QStringLiteral("Bench#2024");

// t: text, m: money, n: numeric(18,3), d: datetime, i: int, f: float, b: bit.
constexpr const char *wideKinds = "ttttmmmmmmnnnnddiiiiffbbttttmmmmddiifbbt";
constexpr int wideColumns = 40;

QString wideCreate()
{
    QStringList columns{QStringLiteral("[NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL")};
    for (int c = 0; c < wideColumns; ++c) {
        const char k = wideKinds[c];
        const char *type = k == 't' ? "[varchar] (50)" : k == 'm' ? "[money]" : k == 'n' ? "[numeric](18, 3)"
                           : k == 'd' ? "[datetime]" : k == 'i' ? "[int]" : k == 'f' ? "[float]" : "[bit]";
        columns << QStringLiteral("[C%1] %2 NULL").arg(c).arg(QLatin1String(type));
    }
    return QStringLiteral("CREATE TABLE [dbo].[MovLargo] (%1) ON [PRIMARY]").arg(columns.join(QStringLiteral(" , ")));
}

// The value of row r, column c as the program would write it; a third of them null.
QString wideLiteral(int r, int c)
{
    if ((r + c) % 3 == 0)
        return QStringLiteral("NULL");
    switch (wideKinds[c]) {
    case 't':
        return wd::db::sqlQuote(QStringLiteral("Texto %1 da coluna %2").arg(r).arg(c));
    case 'm':
        return QStringLiteral("%1.%2").arg(r % 9000).arg((r * 7 + c) % 10000, 4, 10, QLatin1Char('0'));
    case 'n':
        return QStringLiteral("%1.%2").arg(r % 700).arg((r + c) % 1000, 3, 10, QLatin1Char('0'));
    case 'd':
        return QStringLiteral("'2024-%1-%2 10:20:30.000'").arg(r % 12 + 1, 2, 10, QLatin1Char('0')).arg(r % 28 + 1, 2, 10, QLatin1Char('0'));
    case 'i':
        return QString::number((r * 31 + c) % 100000);
    case 'f':
        return QString::number(double(r % 1000) / 8.0);
    default:
        return QString::number((r + c) % 2);
    }
}

// A column read by the reference as the program gets it.
wd::Variant referenceValue(sqlite3_stmt *st, int i, char kind)
{
    if (sqlite3_column_type(st, i) == SQLITE_NULL)
        return wd::Variant::null();
    switch (kind) {
    case 't':
        return wd::Variant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i)));
    case 'm':
        return wd::Variant(wd::bench::moneyColumn(st, i));
    case 'n':
        return wd::Variant(wd::bench::numericColumn(st, i, 3));
    case 'd':
        return wd::Variant(*wd::Date::parseIso(
            QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)), sqlite3_column_bytes(st, i))));
    case 'i':
        return wd::Variant(sqlite3_column_int(st, i));
    case 'f':
        return wd::Variant(sqlite3_column_double(st, i));
    default:
        return wd::Variant(sqlite3_column_int(st, i) != 0);
    }
}

QString connectionText()
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;"
                          "Data Source=WIDE");
}

// ---- 100,000 wide rows, written through the layer (literal INSERTs, as the program
// writes), then read whole by each side.
void listLoad(Connection &conn, sqlite3 *direct, size_t &checksum)
{
    constexpr int rows = 100000;
    QStringList names;
    for (int c = 0; c < wideColumns; ++c)
        names << QStringLiteral("C%1").arg(c);
    const QString insertHead = QStringLiteral("Insert into MovLargo (%1) values (").arg(names.join(QLatin1Char(',')));
    conn.BeginTrans();
    for (int r = 0; r < rows; ++r) {
        QStringList values;
        for (int c = 0; c < wideColumns; ++c)
            values << wideLiteral(r, c);
        conn.Execute(insertHead + values.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    conn.CommitTrans();

    const QString listTsql = QStringLiteral("Select %1 from MovLargo With (NoLock)").arg(names.join(QLatin1Char(',')));
    QStringList quoted;
    for (const QString &n : names)
        quoted << QStringLiteral("\"%1\"").arg(n);
    const QByteArray listSql = QStringLiteral("SELECT %1 FROM \"MovLargo\"").arg(quoted.join(QLatin1Char(','))).toUtf8();
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v3(direct, listSql.constData(), -1, SQLITE_PREPARE_PERSISTENT, &list, nullptr);
    wd::bench::compare(
        "tsql.list_load_wide", 5,
        [&] {
            Recordset rs;
            rs.Open(listTsql, conn, adOpenForwardOnly, adLockReadOnly);
            Fields fields = rs.Fields();
            std::vector<wd::Variant> values(wideColumns);
            while (!rs.Eof()) {
                for (int c = 0; c < wideColumns; ++c)
                    values[size_t(c)] = fields.Item(c).Value();
                rs.MoveNext();
                ++checksum;
            }
        },
        [&] {
            std::vector<wd::Variant> values(wideColumns);
            while (sqlite3_step(list) == SQLITE_ROW) {
                for (int c = 0; c < wideColumns; ++c)
                    values[size_t(c)] = referenceValue(list, c, wideKinds[c]);
                ++checksum;
            }
            sqlite3_reset(list);
        },
        "rows=100000 columns=40 nulls=1/3 cursor=forward-only");
    sqlite3_finalize(list);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Names given run those benchmarks alone (and only the set-up they need).
    const QStringList only = app.arguments().mid(1);
    const auto wanted = [&only](const char *name) { return only.isEmpty() || only.contains(QLatin1String(name)); };
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/server");
    {
        wd::db::server::ServerSettings settings;
        settings.passwordIterations = 1000;
        auto server = wd::db::server::ServerFolder::create(folder, QStringLiteral("sa"), password, settings);
        server->createDatabase(QStringLiteral("Pravenor0001"));
    }
    auto engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("WIDE"), folder}});
    Engines::registerEngine(QStringLiteral("WIDE"), engine);
    const QString file = QDir(folder).absoluteFilePath(QStringLiteral("Pravenor0001.sqlite"));
    wd::db::tsql::FunctionContext context;
    Connection conn;
    conn.Open(connectionText(), QString(), password);
    conn.Execute(wideCreate());
    sqlite3 *direct = wd::bench::openDirect(file, context);

    size_t checksum = 0;
    if (wanted("tsql.list_load_wide"))
        listLoad(conn, direct, checksum);

    if (wanted("tsql.insert_literals_wide_10k")) {
        // ---- 10,000 literal INSERTs of a customer-like row in one transaction.
        conn.Execute(QStringLiteral("CREATE TABLE [dbo].[ClientesLargo] ([Codigo] [varchar] (15) NOT NULL , [Nome] [varchar] (100) NULL , "
                                    "[Morada] [varchar] (200) NULL , [Localidade] [varchar] (60) NULL , [Telefone] [varchar] (20) NULL , "
                                    "[Email] [varchar] (100) NULL , [Observacoes] [varchar] (1000) NULL , [Plafond] [money] NULL , "
                                    "[Desconto] [numeric](18, 3) NULL , [DataCriacao] [datetime] NULL , [Activo] [bit] NULL , "
                                    "[Zona] [int] NULL ) ON [PRIMARY]"));
        constexpr int inserts = 10000;
        int oursRun = 0, refRun = 0;
        const QString longText = QStringLiteral("Observação longa do cliente, com morada de entrega e notas várias. ").repeated(6);
        sqlite3_stmt *insert = nullptr;
        sqlite3_prepare_v3(direct,
                           "INSERT INTO \"ClientesLargo\" (\"Codigo\",\"Nome\",\"Morada\",\"Localidade\",\"Telefone\",\"Email\","
                           "\"Observacoes\",\"Plafond\",\"Desconto\",\"DataCriacao\",\"Activo\",\"Zona\") "
                           "VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10,?11,?12)",
                           -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
        const QByteArray longUtf8 = longText.toUtf8();
        wd::bench::compare(
            "tsql.insert_literals_wide_10k", 5,
            [&] {
                ++oursRun;
                conn.BeginTrans();
                for (int i = 0; i < inserts; ++i) {
                    const bool sparse = i % 3 == 0;
                    conn.Execute(QStringLiteral("Insert into ClientesLargo (Codigo, Nome, Morada, Localidade, Telefone, Email, "
                                                "Observacoes, Plafond, Desconto, DataCriacao, Activo, Zona) values "
                                                "('A%1-%2', 'Cliente número %2', 'Rua da Fonte, %2, 2º Esq.', 'Braga', %3, %4, %5, "
                                                "%6.50, 2.500, '2024-03-05 10:20:30.000', 1, %7)")
                                     .arg(oursRun)
                                     .arg(i)
                                     .arg(sparse ? QStringLiteral("NULL") : QStringLiteral("'253000000'"))
                                     .arg(sparse ? QStringLiteral("NULL") : QStringLiteral("'cliente@exemplo.pt'"))
                                     .arg(sparse ? QStringLiteral("NULL") : wd::db::sqlQuote(longText))
                                     .arg(i % 5000)
                                     .arg(i % 40));
                }
                conn.CommitTrans();
            },
            [&] {
                ++refRun;
                sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                for (int i = 0; i < inserts; ++i) {
                    const bool sparse = i % 3 == 0;
                    const QByteArray code = QStringLiteral("R%1-%2").arg(refRun).arg(i).toUtf8();
                    const QByteArray name = QStringLiteral("Cliente número %1").arg(i).toUtf8();
                    const QByteArray street = QStringLiteral("Rua da Fonte, %1, 2º Esq.").arg(i).toUtf8();
                    sqlite3_bind_text(insert, 1, code.constData(), int(code.size()), SQLITE_STATIC);
                    sqlite3_bind_text(insert, 2, name.constData(), int(name.size()), SQLITE_STATIC);
                    sqlite3_bind_text(insert, 3, street.constData(), int(street.size()), SQLITE_STATIC);
                    sqlite3_bind_text(insert, 4, "Braga", -1, SQLITE_STATIC);
                    if (sparse) {
                        sqlite3_bind_null(insert, 5);
                        sqlite3_bind_null(insert, 6);
                        sqlite3_bind_null(insert, 7);
                    } else {
                        sqlite3_bind_text(insert, 5, "253000000", -1, SQLITE_STATIC);
                        sqlite3_bind_text(insert, 6, "cliente@exemplo.pt", -1, SQLITE_STATIC);
                        sqlite3_bind_text(insert, 7, longUtf8.constData(), int(longUtf8.size()), SQLITE_STATIC);
                    }
                    wd::bench::bindMoney(insert, 8, wd::Currency::fromScaled(qint64(i % 5000) * 10000 + 5000));
                    wd::bench::bindNumeric(insert, 9, 2500); // 2.5 at three decimals
                    sqlite3_bind_text(insert, 10, "2024-03-05 10:20:30.000", -1, SQLITE_STATIC);
                    sqlite3_bind_int(insert, 11, 1);
                    sqlite3_bind_int(insert, 12, i % 40);
                    sqlite3_step(insert);
                    sqlite3_reset(insert);
                }
                sqlite3_exec(direct, "COMMIT", nullptr, nullptr, nullptr);
            },
            "rows=10000 columns=12 reference=one_prepared_insert");
        sqlite3_finalize(insert);
    }

    std::printf("checksum %zu\n", checksum);
    conn.Close();
    sqlite3_close(direct);
    Engines::unregisterEngine(QStringLiteral("WIDE"));
    return 0;
}
