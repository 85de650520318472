// The database layer as the program uses it (ADO objects on an embedded
// server folder with an SQL login) against SQLite itself doing the same work
// by its plainest fast means: the same file, the T-SQL layer's functions and
// collations registered, statements prepared once and values bound, typed
// values read out. Each pair runs interleaved, median of the runs.

#include "bench_sqlite.h"
#include "bench_util.h"

#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/ado/session_pool.h"
#include "platform/db/embedded/embedded_engine.h"
#include "platform/db/embedded/embedded_session.h"
#include "platform/db/server/server_folder.h"
#include "platform/db/sqlcmd/sqlcmd_runner.h"
#include "platform/db/tsql/tsql_functions.h"

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <malloc.h>

namespace {

using namespace wd::ado;

const QString password = QStringLiteral("Bench#2024");

QString connectionText()
{
    return QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=False;User ID=sa;Initial Catalog=Pravenor0001;"
                          "Data Source=BENCH");
}

QString code(int run, int i)
{
    return QStringLiteral("R%1A%2").arg(run, 2, 10, QLatin1Char('0')).arg(i, 7, 10, QLatin1Char('0'));
}

QString description(int i)
{
    return QStringLiteral("Artigo número %1 de teste").arg(i);
}

QString dateText(int i)
{
    return QStringLiteral("2024-%1-%2").arg(i % 12 + 1, 2, 10, QLatin1Char('0')).arg(i % 28 + 1, 2, 10, QLatin1Char('0'));
}

// The bytes the heap holds now (malloc's arena and its mapped blocks).
size_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The most the heap held while a read ran (sampled now and then by it), and how
// much of that it added to what the process held before.
struct PeakMeter {
    size_t base = heapInUse();
    size_t peak = base;
    void sample() { peak = std::max(peak, heapInUse()); }
    size_t added() const { return peak - base; }
};

void step(sqlite3_stmt *st)
{
    while (sqlite3_step(st) == SQLITE_ROW) {
    }
    sqlite3_reset(st);
}

// The twelve typed columns of the listing table, read as the reference reads them.
constexpr int listColumns = 12;
const char *const listCreate = "CREATE TABLE [dbo].[TabLista] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL , "
                               "[Codigo] [varchar] (15) NULL , [Descricao] [varchar] (60) NULL , [Valor] [money] NULL , "
                               "[Quantidade] [numeric](18, 3) NULL , [Data] [datetime] NULL , [Activo] [bit] NULL , "
                               "[Tipo] [int] NULL , [Nota] [varchar] (100) NULL , [Preco] [money] NULL , "
                               "[Desconto] [float] NULL , [Familia] [varchar] (10) NULL ) ON [PRIMARY]";

void readListRow(sqlite3_stmt *st, std::vector<wd::Variant> &row)
{
    const auto text = [st](int i) {
        return wd::Variant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, i)),
                                             sqlite3_column_bytes(st, i)));
    };
    const auto money = [st](int i) {
        return wd::Variant(wd::bench::moneyColumn(st, i));
    };
    row[0] = wd::Variant(wd::Decimal::fromInt(sqlite3_column_int64(st, 0)));
    row[1] = text(1);
    row[2] = text(2);
    row[3] = money(3);
    row[4] = wd::Variant(wd::bench::numericColumn(st, 4, 3));
    row[5] = wd::Variant(*wd::Date::parseIso(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 5)),
                                                               sqlite3_column_bytes(st, 5))));
    row[6] = wd::Variant(sqlite3_column_int(st, 6) != 0);
    row[7] = wd::Variant(sqlite3_column_int(st, 7));
    row[8] = text(8);
    row[9] = money(9);
    row[10] = wd::Variant(sqlite3_column_double(st, 10));
    row[11] = text(11);
}

void literal50mb(wd::db::EmbeddedEngine &engine, const QString &folder, sqlite3 *direct, size_t &checksum)
{
    constexpr qsizetype literalSize = 50000000;
    const QString scriptFile = folder + QStringLiteral("/literal.sql");
    {
        QFile f(scriptFile);
        if (!f.open(QIODevice::WriteOnly))
            std::exit(1);
        f.write("Select Len('");
        f.write(QByteArray(literalSize, 'x'));
        f.write("')\n");
    }
    const std::unique_ptr<wd::db::Session> opened = engine.createSession();
    auto &session = dynamic_cast<wd::db::embedded::EmbeddedSession &>(*opened);
    wd::db::ConnectionParams params;
    params.server = QStringLiteral("BENCH");
    params.database = QStringLiteral("Pravenor0001");
    params.userId = QStringLiteral("sa");
    params.password = password;
    session.open(params);
    const QString expected = QString::number(literalSize);
    // Each run reads a literal of its own (its first two characters changed
    // after the run): a text run before would be known by its text, not read.
    int run = 0;
    const auto nextLiteral = [&] {
        ++run;
        QFile f(scriptFile);
        const char first[2] = {char('a' + run / 26 % 26), char('a' + run % 26)};
        if (!f.open(QIODevice::ReadWrite) || !f.seek(qstrlen("Select Len('")) || f.write(first, 2) != 2)
            std::exit(1);
    };
    wd::bench::compare(
        "tsql.literal_50mb", 5,
        [&] {
            QString script;
            if (!wd::sqlcmd::readScript(scriptFile, script))
                std::exit(1);
            QString shown;
            QTextStream out(&shown);
            QTextStream err(stderr);
            wd::sqlcmd::Options options;
            options.noHeaders = true;
            if (wd::sqlcmd::runScript(session, script, options, out, err) != 0 || !shown.contains(expected)) {
                std::fprintf(stderr, "tsql.literal_50mb: %s\n", qPrintable(shown.left(200)));
                std::exit(1);
            }
            checksum += size_t(shown.size());
            nextLiteral();
        },
        [&] {
            QFile f(scriptFile);
            if (!f.open(QIODevice::ReadOnly))
                std::exit(1);
            QByteArray bytes = f.readAll();
            const qsizetype begin = bytes.indexOf('\'') + 1;
            const qsizetype end = bytes.lastIndexOf('\'');
            // Ended by a NUL in place of its closing quote: length() reads it without a copy.
            bytes[end] = '\0';
            sqlite3_stmt *st = nullptr;
            sqlite3_prepare_v2(direct, "SELECT length(?1)", -1, &st, nullptr);
            sqlite3_bind_text(st, 1, bytes.constData() + begin, -1, SQLITE_STATIC);
            if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int64(st, 0) != literalSize)
                std::exit(1);
            checksum += size_t(sqlite3_column_int64(st, 0));
            sqlite3_finalize(st);
        },
        "bytes=50000000 reference=file_read+one_prepared_select");
    session.close();
}

constexpr int inserts = 10000;
constexpr int lookups = 10000;

// What the benchmarks share: the server folder and its engine, one open
// connection of ours and the file opened straight, the inserts' values.
struct TsqlBench {
    bool quick = false;
    QStringList only;
    QTemporaryDir dir;
    QString folder;
    std::shared_ptr<wd::db::EmbeddedEngine> engine;
    QString file;
    wd::db::tsql::FunctionContext context;
    Connection conn;
    sqlite3 *direct = nullptr;
    std::vector<QByteArray> descriptions, dates;
    size_t checksum = 0;

    bool wanted(const char *name) const { return only.isEmpty() || only.contains(QLatin1String(name)); }

    void createServer();
    void plainOpens(int opens);
    void opens();
    void openPooled();
    void createTables();
    void insertsBench();
    void fillListing(int listRows);
    void listing(int listRows);
    void lookupsBench();
    void parseLinear();
    void parseLinearDecimal();
};

void TsqlBench::createServer()
{
    folder = dir.path() + QStringLiteral("/server");
    {
        // The server's own slow password derivation, as installed.
        auto server = wd::db::server::ServerFolder::create(folder, QStringLiteral("sa"), password);
        server->createDatabase(QStringLiteral("Pravenor0001"));
    }
    engine = std::make_shared<wd::db::EmbeddedEngine>(QHash<QString, QString>{{QStringLiteral("BENCH"), folder}});
    Engines::registerEngine(QStringLiteral("BENCH"), engine);
    file = QDir(folder).absoluteFilePath(QStringLiteral("Pravenor0001.sqlite"));
}

// The reference of both open lines: the file opened with the engine's functions.
void TsqlBench::plainOpens(int opens)
{
    for (int i = 0; i < opens; ++i) {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        wd::db::tsql::registerFunctions(db, &context);
        sqlite3_close(db);
    }
}

// The second and later Opens of a login, nothing else open on the file.
void TsqlBench::opens()
{
    Connection first;
    first.Open(connectionText(), QString(), password);
    first.Close();
    constexpr int opens = 100;
    wd::bench::compare(
        "tsql.open", 5,
        [&] {
            for (int i = 0; i < opens; ++i) {
                Connection c;
                c.Open(connectionText(), QString(), password);
                c.Close();
            }
        },
        [&] { plainOpens(opens); }, "opens=100 reference=sqlite3_open_v2+functions");
}

// The same Opens asking for a pooled session (a connection per line of a
// document): the login checked and the session reset at each, against the
// same plain opens of the file.
void TsqlBench::openPooled()
{
    const auto pooledOpen = [] {
        Connection c;
        c.setSessionPooling(true);
        c.Open(connectionText(), QString(), password);
        return c;
    };
    pooledOpen().Close();
    constexpr int opens = 100;
    wd::bench::compare(
        "tsql.open_pooled", 5,
        [&] {
            for (int i = 0; i < opens; ++i)
                pooledOpen().Close();
        },
        [&] { plainOpens(opens); }, "opens=100 reference=sqlite3_open_v2+functions");
    wd::ado::SessionPool::instance().clear();
}

void TsqlBench::createTables()
{
    conn.Open(connectionText(), QString(), password);
    const QString artigos = QStringLiteral(
        "CREATE TABLE [dbo].[%1] ([NumRegisto] [numeric](18, 0) IDENTITY (1, 1) NOT NULL , [Codigo] [varchar] (15) NULL , "
        "[Descricao] [varchar] (60) NULL , [Valor] [money] NULL , [Data] [datetime] NULL ) ON [PRIMARY]");
    for (const char *table : {"TabArtigos", "TabArtigosRef"}) {
        conn.Execute(artigos.arg(QLatin1String(table)));
        conn.Execute(QStringLiteral("CREATE UNIQUE INDEX [IDX_%1] on [dbo].[%1] ( Codigo ) ON [PRIMARY]").arg(QLatin1String(table)));
    }
    conn.Execute(QString::fromLatin1(listCreate));
    conn.Execute(QStringLiteral("CREATE UNIQUE INDEX [IDX_TabLista] on [dbo].[TabLista] ( Codigo ) ON [PRIMARY]"));
    direct = wd::bench::openDirect(file, context);
    for (int i = 0; i < inserts; ++i) {
        descriptions.push_back(description(i).toUtf8());
        dates.push_back((dateText(i) + QStringLiteral(" 00:00:00.000")).toUtf8());
    }
}

// 10,000 INSERTs in one transaction, as literals and as parameters.
void TsqlBench::insertsBench()
{
    int oursRun = 0;
    int refRun = 0;
    sqlite3_stmt *insert = nullptr;
    sqlite3_prepare_v3(direct, "INSERT INTO \"TabArtigosRef\" (\"Codigo\", \"Descricao\", \"Valor\", \"Data\") VALUES (?1, ?2, ?3, ?4)",
                       -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr);
    const auto referenceInserts = [&] {
        ++refRun;
        sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (int i = 0; i < inserts; ++i) {
            const QByteArray c = code(refRun, i).toUtf8();
            sqlite3_bind_text(insert, 1, c.constData(), int(c.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, descriptions[size_t(i)].constData(), int(descriptions[size_t(i)].size()), SQLITE_STATIC);
            wd::bench::bindMoney(insert, 3, wd::Currency::fromScaled(qint64(i % 5000) * 10000 + 2500));
            sqlite3_bind_text(insert, 4, dates[size_t(i)].constData(), int(dates[size_t(i)].size()), SQLITE_STATIC);
            step(insert);
        }
        sqlite3_exec(direct, "COMMIT", nullptr, nullptr, nullptr);
    };
    if (wanted("tsql.insert_literals_10k"))
        wd::bench::compare(
            "tsql.insert_literals_10k", 5,
            [&] {
                ++oursRun;
                conn.BeginTrans();
                for (int i = 0; i < inserts; ++i)
                    conn.Execute(QStringLiteral("insert into TabArtigos (Codigo,Descricao,Valor,Data) values ('%1','%2',%3.25,'%4')")
                                     .arg(code(oursRun, i), description(i))
                                     .arg(i % 5000)
                                     .arg(dateText(i)),
                                 nullptr, adExecuteNoRecords);
                conn.CommitTrans();
            },
            referenceInserts, "rows=10000 reference=one_prepared_insert");
    if (wanted("tsql.insert_params_10k"))
        wd::bench::compare(
            "tsql.insert_params_10k", 5,
            [&] {
                ++oursRun;
                Command cmd;
                cmd.setActiveConnection(conn);
                cmd.setCommandText(QStringLiteral("insert into TabArtigos (Codigo,Descricao,Valor,Data) values (?,?,?,?)"));
                Parameter pc = cmd.CreateParameter(QStringLiteral("@Codigo"), adVarChar, adParamInput, 15);
                Parameter pd = cmd.CreateParameter(QStringLiteral("@Descricao"), adVarChar, adParamInput, 60);
                Parameter pv = cmd.CreateParameter(QStringLiteral("@Valor"), adCurrency, adParamInput);
                Parameter pt = cmd.CreateParameter(QStringLiteral("@Data"), adDBTimeStamp, adParamInput);
                for (const Parameter &p : {pc, pd, pv, pt})
                    cmd.Parameters().Append(p);
                const wd::Date base = wd::Date::fromDate(QDate(2024, 1, 1));
                conn.BeginTrans();
                for (int i = 0; i < inserts; ++i) {
                    pc.setValue(code(oursRun, i));
                    pd.setValue(description(i));
                    pv.setValue(wd::Currency::fromScaled(qint64(i % 5000) * 10000 + 2500));
                    pt.setValue(base.addDays(i % 360));
                    cmd.Execute(nullptr, adExecuteNoRecords);
                }
                conn.CommitTrans();
            },
            referenceInserts, "rows=10000 reference=one_prepared_insert");
    sqlite3_finalize(insert);
}

// The listing table's rows, written straight.
void TsqlBench::fillListing(int listRows)
{
    sqlite3_stmt *fill = nullptr;
    sqlite3_prepare_v2(direct, "INSERT INTO \"TabLista\" (\"Codigo\", \"Descricao\", \"Valor\", \"Quantidade\", \"Data\", "
                               "\"Activo\", \"Tipo\", \"Nota\", \"Preco\", \"Desconto\", \"Familia\") "
                               "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
                       -1, &fill, nullptr);
    sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int i = 0; i < listRows; ++i) {
        const QByteArray c = QStringLiteral("L%1").arg(i, 8, 10, QLatin1Char('0')).toUtf8();
        const QByteArray &d = descriptions[size_t(i % inserts)];
        const QByteArray &t = dates[size_t(i % inserts)];
        const QByteArray note = QByteArrayLiteral("Nota da linha ") + QByteArray::number(i);
        sqlite3_bind_text(fill, 1, c.constData(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(fill, 2, d.constData(), int(d.size()), SQLITE_STATIC);
        wd::bench::bindMoney(fill, 3, wd::Currency::fromScaled(qint64(i % 100000) * 100));
        wd::bench::bindNumeric(fill, 4, qint64(i % 7000) * 125); // (i % 7000) / 8 at three decimals
        sqlite3_bind_text(fill, 5, t.constData(), int(t.size()), SQLITE_STATIC);
        sqlite3_bind_int(fill, 6, i % 2);
        sqlite3_bind_int(fill, 7, i % 17);
        sqlite3_bind_text(fill, 8, note.constData(), int(note.size()), SQLITE_TRANSIENT);
        wd::bench::bindMoney(fill, 9, wd::Currency::fromScaled(qint64(i % 3000) * 2500));
        sqlite3_bind_double(fill, 10, double(i % 100) / 3.0);
        sqlite3_bind_text(fill, 11, i % 3 ? "FAM1" : "FAM22", -1, SQLITE_STATIC);
        step(fill);
    }
    sqlite3_exec(direct, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(fill);
}

// A forward-only listing of 100,000 rows x 12 typed columns, then the heap it
// takes to read all the table's rows.
void TsqlBench::listing(int listRows)
{
    const QString listTsql = QStringLiteral("Select NumRegisto, Codigo, Descricao, Valor, Quantidade, Data, Activo, Tipo, Nota, "
                                            "Preco, Desconto, Familia from TabLista With (NoLock) where NumRegisto <= %1");
    const char *listSql = "SELECT \"NumRegisto\", \"Codigo\", \"Descricao\", \"Valor\", \"Quantidade\", \"Data\", \"Activo\", "
                          "\"Tipo\", \"Nota\", \"Preco\", \"Desconto\", \"Familia\" FROM \"TabLista\" WHERE \"NumRegisto\" <= ?1";
    sqlite3_stmt *list = nullptr;
    sqlite3_prepare_v3(direct, listSql, -1, SQLITE_PREPARE_PERSISTENT, &list, nullptr);
    const auto oursList = [&](int rows, PeakMeter *meter) {
        Recordset rs;
        rs.Open(listTsql.arg(rows), conn, adOpenForwardOnly, adLockReadOnly);
        std::vector<wd::Variant> values(listColumns);
        Fields fields = rs.Fields();
        size_t n = 0;
        while (!rs.Eof()) {
            for (int c = 0; c < listColumns; ++c)
                values[size_t(c)] = fields.Item(c).Value();
            if (meter && ++n % 4096 == 0)
                meter->sample();
            rs.MoveNext();
            ++checksum;
        }
    };
    const auto referenceList = [&](int rows, PeakMeter *meter) {
        std::vector<wd::Variant> values(listColumns);
        sqlite3_bind_int(list, 1, rows);
        size_t n = 0;
        while (sqlite3_step(list) == SQLITE_ROW) {
            readListRow(list, values);
            if (meter && ++n % 4096 == 0)
                meter->sample();
            ++checksum;
        }
        sqlite3_reset(list);
    };
    if (wanted("tsql.list_load")) {
        wd::bench::compare("tsql.list_load", 5, [&] { oursList(100000, nullptr); }, [&] { referenceList(100000, nullptr); },
                           "rows=100000 columns=12 cursor=forward-only");
        PeakMeter oursMeter;
        oursList(listRows, &oursMeter);
        PeakMeter refMeter;
        referenceList(listRows, &refMeter);
        std::printf("BENCH tsql.list_load_memory ratio=%.3f ours_peak_bytes=%zu reference_peak_bytes=%zu "
                    "ours_added_bytes=%zu reference_added_bytes=%zu rows=%d\n",
                    double(oursMeter.peak) / double(refMeter.peak), oursMeter.peak, refMeter.peak, oursMeter.added(),
                    refMeter.added(), listRows);
        std::fflush(stdout);
    }
    sqlite3_finalize(list);
}

// 10,000 lookups by key, each text with its own literal.
void TsqlBench::lookupsBench()
{
    std::vector<QByteArray> keys;
    for (int i = 0; i < lookups; ++i)
        keys.push_back(QStringLiteral("L%1").arg((i * 7919) % 100000, 8, 10, QLatin1Char('0')).toUtf8());
    sqlite3_stmt *lookup = nullptr;
    sqlite3_prepare_v3(direct, "SELECT \"Descricao\" FROM \"TabLista\" WHERE \"Codigo\" = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                       &lookup, nullptr);
    if (wanted("tsql.lookup_literals_10k"))
        wd::bench::compare(
            "tsql.lookup_literals_10k", 5,
            [&] {
                for (int i = 0; i < lookups; ++i) {
                    Recordset rs = conn.Execute(QStringLiteral("Select Descricao from TabLista With (NoLock) where Codigo='%1'")
                                                    .arg(QLatin1String(keys[size_t(i)])));
                    if (!rs.Eof())
                        checksum += size_t(rs.Fields(0).Value().toString().size());
                }
            },
            [&] {
                for (int i = 0; i < lookups; ++i) {
                    sqlite3_bind_text(lookup, 1, keys[size_t(i)].constData(), int(keys[size_t(i)].size()), SQLITE_STATIC);
                    if (sqlite3_step(lookup) == SQLITE_ROW)
                        checksum += size_t(wd::Variant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(lookup, 0)),
                                                                         sqlite3_column_bytes(lookup, 0)))
                                               .toString()
                                               .size());
                    sqlite3_reset(lookup);
                }
            },
            "lookups=10000 reference=one_prepared_select");
    sqlite3_finalize(lookup);
}

// A flat expression of many terms: reading and translating it cost its
// length. Ours: one statement of 80,000 terms; the reference: five of
// 16,000 (the same length in all), so a linear cost gives a ratio near 1
// and a quadratic one near 5. Each ends with its answer or error 191.
void TsqlBench::parseLinear()
{
    // Each text of its own length: a text run before is known by its shape
    // and not translated again.
    int variant = 0;
    const auto flat = [&variant](int terms) {
        terms += ++variant;
        QString text = QStringLiteral("Select 1");
        text.reserve(8 + 2 * terms);
        for (int i = 1; i < terms; ++i)
            text += QStringLiteral("+1");
        return text;
    };
    const auto attempt = [this](const QString &text) {
        try {
            conn.Execute(text);
        } catch (const std::exception &) {
            // 191: nested too deeply for the database; the time to say so is what counts.
        }
    };
    wd::bench::compare(
        "tsql.parse_linear", 3, [&] { attempt(flat(80000)); },
        [&] {
            for (int i = 0; i < 5; ++i)
                attempt(flat(16000));
        },
        "terms=80000 reference=5x16000_terms");
}

// A run of decimal operators, read, typed and computed: its cost is its
// length. Ours: four statements of 1,200 terms; the reference: twenty of 240
// (the same length in all); each gives its exact sum.
void TsqlBench::parseLinearDecimal()
{
    int variant = 0;
    const auto tenths = [&variant](int terms) {
        terms += (++variant % 7); // each text its own shape: translated every time
        QString text = QStringLiteral("Select 0.1");
        text.reserve(10 + 4 * terms);
        for (int i = 1; i < terms; ++i)
            text += QStringLiteral("+0.1");
        return std::make_pair(text, terms);
    };
    const auto sum = [this](const std::pair<QString, int> &statement) {
        Recordset rs = conn.Execute(statement.first);
        const QString shown = rs.Fields(0).Value().toDecimal().toString();
        const QString expected = QString::number(statement.second / 10) + (statement.second % 10 ? QStringLiteral(".") + QString::number(statement.second % 10) : QString());
        if (shown != expected) {
            std::fprintf(stderr, "tsql.parse_linear_decimal: %s instead of %s\n", qPrintable(shown), qPrintable(expected));
            std::exit(1);
        }
        checksum += size_t(shown.size());
    };
    wd::bench::compare(
        "tsql.parse_linear_decimal", 9,
        [&] {
            for (int i = 0; i < 4; ++i)
                sum(tenths(1200));
        },
        [&] {
            for (int i = 0; i < 20; ++i)
                sum(tenths(240));
        },
        "terms=4x1200 reference=20x240_terms");
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TsqlBench b;
    b.quick = app.arguments().contains(QStringLiteral("--quick")); // no 1M-row memory reading
    // Names given run those benchmarks alone (and only the set-up they need).
    b.only = app.arguments().mid(1);
    b.only.removeAll(QStringLiteral("--quick"));
    b.createServer();
    if (b.wanted("tsql.open"))
        b.opens();
    if (b.wanted("tsql.open_pooled"))
        b.openPooled();
    b.createTables();
    b.insertsBench();
    // The listing table: 1,000,000 rows (100,000 for --quick).
    const int listRows = b.quick ? 100000 : 1000000;
    if (b.wanted("tsql.list_load") || b.wanted("tsql.lookup_literals_10k"))
        b.fillListing(listRows);
    b.listing(listRows);
    b.lookupsBench();
    if (b.wanted("tsql.parse_linear"))
        b.parseLinear();
    if (b.wanted("tsql.parse_linear_decimal"))
        b.parseLinearDecimal();
    // A script of one statement with a 50 MB literal, run as the command tool
    // runs a file (read, split into batches, run, its answer shown) on an open
    // session; the reference reads the file and binds the literal's bytes to
    // one prepared statement.
    if (b.wanted("tsql.literal_50mb"))
        literal50mb(*b.engine, b.dir.path(), b.direct, b.checksum);

    std::printf("checksum %zu\n", b.checksum);
    b.conn.Close();
    sqlite3_close(b.direct);
    Engines::unregisterEngine(QStringLiteral("BENCH"));
    return 0;
}
