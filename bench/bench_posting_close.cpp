// The closing of guide documents: 1,000 documents of 10 lines, each in a
// transaction of its own on its own connection behind the lock row (lines,
// FechaDocumentoAberto, commit), on a company folder on disk; against the
// very statements that path runs on SQLite (recorded once from a run of it,
// reads and writes in their order), replayed as statements prepared once and
// bound per call straight on the SQLite file. Each run starts from a fresh
// copy of the same fixture; both leave the same rows.

#include "bench_company.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "posting/closing/fecho_posto.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int documents = 1000;

// The fixture: a customer, VAT codes, a signing guide type, a product, the lock row.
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

// A fresh copy of the fixture's server folder.
QString freshCopy(const QString &pristine, const QString &target)
{
    QDir().mkpath(target);
    for (const QString &name : QDir(pristine).entryList(QDir::Files)) {
        QFile::remove(target + u'/' + name);
        QFile::copy(pristine + u'/' + name, target + u'/' + name);
    }
    return target;
}

// Ours: the documents through the closing on the folder, the engine a new one.
bool runOurs(const QString &folder)
{
    const auto engine = wd::test::posto::abreSessao(folder);
    bool ok = true;
    {
        wd::ado::Connection conn;
        conn.Open(wd::test::posto::textoLigacao());
        try {
            for (int i = 1; i <= documents; ++i)
                wd::test::posto::postaDocumento(conn, QStringLiteral("B"), i);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "closing refused: %s\n", e.what());
            ok = false;
        }
        conn.Close();
    }
    wd::test::posto::fechaSessao();
    return ok;
}

// The reference: the recorded statements, each distinct text prepared once.
bool runReference(const QString &folder)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    sqlite3_busy_timeout(direct, 10000);
    // The engine's own set-up of the connection (its temporary version
    // triggers among it) was recorded with the rest and is replayed first.
    bool ok;
    {
        wd::bench::StatementReplay replay(direct);
        ok = replay.run(wd::bench::StatementRecorder::instance().statements());
    }
    sqlite3_close(direct);
    return ok;
}

// The rows a run leaves, but for the clock's values.
std::string rowsOf(const QString &folder)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openDirect(folder + QStringLiteral("/Pravenor0001.sqlite"), context);
    std::string out;
    for (const char *sql : {"SELECT * FROM MovCliente ORDER BY NumRegisto", "SELECT * FROM MovProduto ORDER BY NumRegisto",
                            "SELECT * FROM HistoricoGuias ORDER BY NumRegisto", "SELECT * FROM TabTipoMov ORDER BY NumRegisto",
                            "SELECT * FROM LogGeral ORDER BY NumRegisto"}) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(direct, sql, -1, &st, nullptr) != SQLITE_OK)
            continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QByteArray name = QByteArray(sqlite3_column_name(st, c)).toLower();
                if (name.contains("datasys") || name == "hora")
                    continue;
                const unsigned char *v = sqlite3_column_text(st, c);
                out += name.constData() + std::string("=") + (v ? reinterpret_cast<const char *>(v) : "NULL") + ";";
            }
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(direct);
    return out;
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
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        auto session = wd::bench::openCompany(*engine);
        std::vector<wd::db::BoundParameter> none;
        for (const char *sql : fixture)
            session->execute(QString::fromLatin1(sql), none);
        session->execute(QStringLiteral("CHECKPOINT"), none);
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);
    wd::gUtilizador() = QStringLiteral("01");

    // Once, traced: the statements the path runs.
    wd::bench::StatementRecorder &recorder = wd::bench::StatementRecorder::instance();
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
    if (oursRows != referenceRows || oursRows.empty()) {
        std::fprintf(stderr, "the rows differ from the reference's\n%s\n---\n%s\n", oursRows.substr(0, 2000).c_str(),
                     referenceRows.substr(0, 2000).c_str());
        ok = false;
    }
    std::printf("BENCH posting.close_document ratio=%.3f ours=%.6fs reference=%.6fs runs=%d documents=%d lines=%d "
                "statements_per_document=%.1f ms_per_document=%.3f reference_ms_per_document=%.3f\n",
                reference > 0 ? ours / reference : 0.0, ours, reference, runs, documents,
                wd::test::posto::LinhasPorDocumento, double(statements) / documents, 1000 * ours / documents,
                1000 * reference / documents);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
