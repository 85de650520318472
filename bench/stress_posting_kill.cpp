// Stress of the closing against killed processes: one workstation posts guide
// documents throughout while another, posting too, is killed with SIGKILL at
// random moments and started again, thousands of times; every hundred kills
// and at the end the company must hold whole documents only: no open or
// unnumbered line, no header without its 10 lines and copies, no line
// without its header, numbers contiguous, UltNumero the highest, every
// document a workstation reported committed present, the signature chain
// whole and the file sound.
//
//     stress_posting_kill [kills (default 2000)] [seed]

#include "bench_company.h"

#include "posting/closing/fecho_posto.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

namespace {

// The same fixture as the closing's benchmark: customer, VAT code, a signing guide type, a product, the lock row.
const char *const fixture[] = {
    "insert into ParamGeral (ControlaQuant, CodigoBarras) values ('1', '0')",
    "insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)",
    "insert into Armazens (Codigo, Descricao) values ('001', 'Sede')",
    "insert into TabIva (Codigo, Taxa, TaxaCustos) values ('N', 23, 0)",
    "insert into TabTipoMov (Codigo, Descricao, Modulo, AfectaCli, AfectaCaixa, GuiaTransp, ControloHash, UltNumero, "
    "Recibo, TipoMovClassifica, MotivoIseIVA) values ('GTS', 'Guia', 'FC', 'S+', 'NA', 1, 1, '00000000', 0, 'GT', 'M01')",
    "insert into Produtos (Codigo, Descricao, ctrlexistencia, PrecoMedioCusto, UltPrecoCompra, UltPrecoCusto, "
    "UnidadeVenda, DiasDevolucao, Lote, Referencia) values ('P001', 'Cabo 3m', '1', 5, 4, 4.5, 'UN', 0, 0, '0')",
    "insert into Clientes (Codigo, Descricao, Contribuinte, Morada, Local, CodPost, Pais, PagaComo, Vendedor, Cobrador, "
    "CondPag, SujeitoPassivo, FormulaIVA, decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmergeral, "
    "arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, dectotalgeral, arretotalgeral) values "
    "('C1', 'Cliente Um', '500000000', 'Rua 1', 'Porto', '4000-001', 'PT', 'NUM', '', 'C9', 30, 1, 0, 2, 1, 2, 1, 2, "
    "1, 2, 1, 2, 1, 2, 1, 2, 1)",
    "insert into lockfaccli (tmp) select 0 where not exists (select 1 from lockfaccli)",
};

// A workstation: posts until killed, "ok <number>" after each commit.
int workstation(const QString &folder, const QString &posto)
{
    // Held for the whole loop although nothing below names it; declared before conn, so it is also
    // destroyed after it.
    const auto engine = wd::test::posto::abreSessao(folder);
    wd::ado::Connection conn;
    conn.Open(wd::test::posto::textoLigacao());
    // The count starts at 1 in every process. main gives each killed station a name of its own
    // (K1, K2, ...) and the steady one S, so the pair of posto and i does not repeat within a run.
    for (int i = 1;; ++i) {
        try {
            // std::endl flushes each line. SIGKILL drops what is still in the process's buffer, so
            // without the flush a committed document could go unreported and its loss would never
            // be noticed.
            std::cout << "ok " << wd::test::posto::postaDocumento(conn, posto, i).toStdString() << std::endl;
        } catch (const std::exception &e) {
            std::cout << "erro " << e.what() << std::endl;
            return 4;
        }
    }
}

// A child process running this same executable in --posto mode, with what it wrote to stdout so
// far. Call start() first and kill() last; output only grows, so reported() can be run on it again
// at each check.
struct Station {
    QProcess process;
    QByteArray output;
    void start(const QString &folder, const QString &posto)
    {
        // Errors of the child go straight to this program's stderr, which leaves stdout with the
        // lines that reported() reads.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--posto"), folder, posto});
        // Waits for the child to exist, at most 30 seconds, so the random delay in main counts
        // from its start.
        process.waitForStarted(30000);
    }
    void kill()
    {
        // The order matters: SIGKILL first, then the wait for the end, and only then the last
        // read, so that lines still in the pipe when the process died are counted too.
        process.kill();
        process.waitForFinished(30000);
        output += process.readAllStandardOutput();
    }
    void collect() { output += process.readAllStandardOutput(); }
};

// The document numbers in a station's output, in the order written: "ok 00000012" gives
// "00000012". The empty piece after the last newline does not begin with "ok " and is passed over.
QStringList reported(const QByteArray &output)
{
    QStringList out;
    for (const QByteArray &line : output.split('\n'))
        if (line.startsWith("ok "))
            out << QString::fromLatin1(line.mid(3).trimmed());
    return out;
}

// The result of a query as text: columns joined by "|", NULL spelled out, a newline after each
// row. A count of zero thus reads "0\n", which is why the wanted values in check() end in a
// newline. A query that cannot be prepared gives "error: ...", which equals none of them, so it
// fails its check instead of passing unseen.
std::string textOf(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK)
        return std::string("error: ") + sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(st); ++c) {
            const unsigned char *v = sqlite3_column_text(st, c);
            out += (c ? "|" : "") + std::string(v ? reinterpret_cast<const char *>(v) : "NULL");
        }
        out += "\n";
    }
    sqlite3_finalize(st);
    return out;
}

// The checks on the file as it stands; the first that fails, or "".
std::string check(const QString &folder, const QStringList &committed)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *db = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    // The steady workstation keeps writing during the check, so a lock it holds is waited for, up
    // to 30 seconds, instead of failing the query.
    sqlite3_busy_timeout(db, 30000);
    // One snapshot for every check, while the steady workstation goes on.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    std::string failure;
    // Keeps the first failure only: later calls still run their queries but cannot overwrite it.
    // The text found is cut to 500 characters because integrity_check can return many rows.
    const auto expect = [&](const char *what, const std::string &got, const std::string &wanted) {
        if (failure.empty() && got != wanted)
            failure = std::string(what) + ": " + got.substr(0, 500) + " (wanted " + wanted + ")";
    };
    expect("integrity", textOf(db, "PRAGMA integrity_check"), "ok\n");
    // A NULL Numero compared with '' yields NULL, not true, so it needs the test of its own.
    expect("open or unnumbered lines",
           textOf(db, "SELECT count(*) FROM MovProduto WHERE Fechado<>'S' OR Numero='' OR Numero IS NULL"), "0\n");
    expect("unnumbered copies", textOf(db, "SELECT count(*) FROM HistoricoGuias WHERE Numero='' OR Numero IS NULL"),
           "0\n");
    // The lines and their copies obey the same two rules, checked in both directions: each line
    // has a header, and each header has its lines.
    for (const char *table : {"MovProduto", "HistoricoGuias"}) {
        expect("lines without a header",
               textOf(db, (std::string("SELECT count(*) FROM ") + table +
                           " l WHERE NOT EXISTS (SELECT 1 FROM MovCliente c WHERE c.Tipo=l.Tipo AND c.Numero=l.Numero "
                           "AND c.Ano=l.Ano)")
                              .c_str()),
               "0\n");
        // Different from 10 catches a document written twice (20 lines) as well as one cut short.
        expect("headers without their 10 lines",
               textOf(db, (std::string("SELECT count(*) FROM MovCliente c WHERE (SELECT count(*) FROM ") + table +
                           " l WHERE l.Tipo=c.Tipo AND l.Numero=c.Numero AND l.Ano=c.Ano)<>10")
                              .c_str()),
               "0\n");
    }
    // The chain recomputed from each header's number and total (money kept as ten-thousandths).
    sqlite3_stmt *headers = nullptr;
    // Numero is text, but padded with zeros to eight digits, so text order is numeric order:
    // '00000009' comes before '00000010'.
    sqlite3_prepare_v2(db, "SELECT Numero, TotalDoc, Hash, typeof(TotalDoc) FROM MovCliente WHERE Tipo='GTS' ORDER BY Numero",
                       -1, &headers, nullptr);
    QSet<QString> present;
    QString previous;
    int expected = 0;
    while (headers && sqlite3_step(headers) == SQLITE_ROW) {
        const auto text = [headers](int c) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(headers, c)));
        };
        const QString numero = text(0), hash = text(2);
        // The nth row must carry number n. With 1, 2 and 4 in the table the third row is compared
        // with 00000003 and fails, and a repeated number fails the same way. After the loop this
        // is both the count and the highest number.
        ++expected;
        if (failure.empty() && numero != QStringLiteral("%1").arg(expected, 8, 10, QLatin1Char('0')))
            failure = "numbers not contiguous at " + numero.toStdString();
        // Tested before the total is read as money: 12.50 must be stored as the integer 125000,
        // not as a real or a text.
        if (failure.empty() && text(3) != QLatin1String("integer"))
            failure = "total not kept as money at " + numero.toStdString() + ": " + text(3).toStdString();
        const wd::Currency total = wd::bench::moneyColumn(headers, 1);
        // Each signature is made from the one before it, the type, the number and the total; the
        // first document starts from an empty one. A header whose total changed after signing
        // fails here.
        if (failure.empty() && hash != wd::test::posto::assinatura(previous, QStringLiteral("GTS"), numero, total))
            failure = "broken signature chain at " + numero.toStdString();
        previous = hash;
        present.insert(numero);
    }
    sqlite3_finalize(headers);
    // With no documents yet the wanted value is 00000000, which is what the fixture starts from.
    expect("UltNumero", textOf(db, "SELECT UltNumero FROM TabTipoMov WHERE Codigo='GTS'"),
           QStringLiteral("%1\n").arg(expected, 8, 10, QLatin1Char('0')).toStdString());
    // Checked one way only: a kill may fall between the commit and its report, so a document
    // present but unreported is no failure. The list was gathered before the snapshot began, so a
    // number on it must already be visible.
    for (const QString &n : committed)
        if (failure.empty() && !present.contains(n))
            failure = "reported committed but missing: " + n.toStdString();
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // The headers statement had to be finalized before this, since sqlite3_close refuses a
    // connection with open statements.
    sqlite3_close(db);
    return failure;
}

} // namespace

// One executable with two roles: with --posto, a folder and a name it is a workstation, otherwise
// the driver that starts and kills workstations. The driver returns 0 when every check held and 1
// otherwise.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 4 && args[1] == QLatin1String("--posto"))
        return workstation(args[2], args[3]);

    const int kills = args.size() > 1 ? args[1].toInt() : 2000;
    // The seed is printed and flushed at once so that a failing run can be started again with the
    // same delays; how the processes interleave still differs from run to run.
    const unsigned seed = args.size() > 2 ? args[2].toUInt() : unsigned(QDateTime::currentMSecsSinceEpoch());
    std::printf("seed %u\n", seed);
    std::fflush(stdout);
    std::mt19937 chance(seed);
    // Milliseconds, both ends included. A delay near 0 can hit a station while it is still
    // starting, a longer one while it posts.
    std::uniform_int_distribution<int> wait(0, 400);

    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("srv"));
    {
        // The inner block ends the session and the engine that made the company before the first
        // workstation starts.
        auto engine = wd::bench::createCompany(folder);
        auto session = wd::bench::openCompany(*engine);
        std::vector<wd::db::BoundParameter> none;
        for (const char *sql : fixture)
            session->execute(QString::fromLatin1(sql), none);
    }

    QStringList committed;
    // Declared after dir, so it is destroyed, and its process ended, before the temporary folder
    // is removed.
    Station always;
    always.start(folder, QStringLiteral("S"));
    for (int k = 1; k <= kills; ++k) {
        Station killed;
        killed.start(folder, QStringLiteral("K%1").arg(k));
        QThread::msleep(unsigned(wait(chance)));
        killed.kill();
        // Has to follow kill(), which is what fills output.
        committed << reported(killed.output);
        always.collect();
        if (always.process.state() != QProcess::Running) {
            std::fprintf(stderr, "the steady workstation ended: %s\n", always.output.constData());
            return 1;
        }
        // The steady station's numbers are added for the check only: its output is kept whole, so
        // putting them into committed each time would repeat them. The count printed here is
        // therefore that of the killed stations alone.
        if (k % 100 == 0 || k == kills) {
            const std::string failure = check(folder, committed + reported(always.output));
            if (!failure.empty()) {
                std::printf("STRESS posting.kill FAILED after %d kills (seed %u): %s\n", k, seed, failure.c_str());
                always.kill();
                return 1;
            }
            std::printf("kills=%d documents=%lld\n", k, static_cast<long long>(committed.size()));
            std::fflush(stdout);
        }
    }
    // The steady station dies by SIGKILL as well, so the last check also covers that kill, with no
    // process writing any more. Its numbers now join committed and the final count.
    always.kill();
    committed << reported(always.output);
    const std::string failure = check(folder, committed);
    std::printf("STRESS posting.kill %s kills=%d reported=%lld seed=%u%s%s\n", failure.empty() ? "ok" : "FAILED", kills,
                static_cast<long long>(committed.size()), seed, failure.empty() ? "" : " ", failure.c_str());
    return failure.empty() ? 0 : 1;
}
