// The posting of document lines: 1,000 "S+" lines checked against stock, in
// one transaction, of a product with 100,000 earlier lines over ten
// warehouses, through LancMovProduto; against the same final rows (the line
// and its action-log entry) inserted with one prepared INSERT each plus the
// one balance sum per line, straight on the SQLite file in one transaction.

#include "bench_company.h"
#include "bench_util.h"

#include "core/logs/log_geral.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/engines.h"
#include "posting/lanc_mov_produto.h"
#include "posting/mete_no_mov_pro.h"
#include "posting/saldo_produto.h"
#include "pricing/calculos.h"
#include "pricing/impostos.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The SQL in removePosted, linhas and Reference::record repeats this number as the literal 100000
// to tell posted lines from earlier ones by NumRegisto, so the two must change together.
constexpr int earlierLines = 100000;
constexpr int warehouses = 10;
constexpr int postedLines = 1000;

// Wraps round the ten warehouses and pads to three digits: 0 gives "001", 9 gives "010" and 10
// gives "001" again.
QString warehouse(int i) { return QStringLiteral("%1").arg(i % warehouses + 1, 3, 10, QLatin1Char('0')); }

// Lines differ by their warehouse alone. The reference inserts copies of the first posted line, so
// a field made to vary with i here must also be bound in Reference::record and Reference::run, or
// the final row comparison fails.
wd::posting::LancamentoMovProduto line(int i, const wd::ado::Connection &conn)
{
    wd::posting::LancamentoMovProduto l;
    l.strOrigem = QStringLiteral("Documento de Transporte");
    l.strCodigo = QStringLiteral("P1");
    l.strDescricao = QStringLiteral("Cabo 3m");
    l.strTipo = QStringLiteral("GTS");
    l.strData = QStringLiteral("2024-03-05");
    l.curPreco = wd::Currency::fromInt(10);
    l.curQuantNormal = wd::Currency::fromInt(1);
    l.strTerceiro = QStringLiteral("C1");
    l.strCliFor = QStringLiteral("C");
    l.strArmazem = warehouse(i);
    l.strAfectaStk = QStringLiteral("S+");
    l.strAplic = QStringLiteral("FC");
    l.strFechado = QStringLiteral("N");
    // The posting works on the caller's connection, whose transaction main opens before the first
    // line and ends after the last.
    l.Extra.Conn = conn;
    return l;
}

// The company with the product's earlier lines, its functions registered.
std::shared_ptr<wd::db::EmbeddedEngine> companyWithEarlierLines(const QString &folder)
{
    auto engine = wd::bench::createCompany(folder);
    wd::registerMeteNoLogGeral(*engine);
    wd::registerSaldoProduto(*engine);
    wd::posting::registerMeteNoMovPro(*engine);
    wd::pricing::registerConverteCodigoProduto(*engine);
    wd::pricing::registerGetOutrosImpostosMovProGrelha(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    auto session = wd::bench::openCompany(*engine);
    std::vector<wd::db::BoundParameter> none;
    // P1 and its description are the ones line() posts, and user 01 is the one main sets as
    // current. The costs 5, 4 and 4.5 recur in the earlier lines below.
    for (const char *sql : {"insert into ParamGeral (ControlaQuant) values ('1')",
                            "insert into UtilConfGeral (Utilizador, ActivaLogGeral) values ('01', 1)",
                            "insert into Produtos (Codigo, Descricao, ctrlexistencia, PrecoMedioCusto, UltPrecoCompra, "
                            "UltPrecoCusto, UnidadeVenda, Lote, Referencia) values ('P1', 'Cabo 3m', '1', 5, 4, 4.5, "
                            "'UN', 0, '0')"})
        session->execute(QString::fromLatin1(sql), none);
    // One transaction holds all the inserts; without it SQLite would commit each of the 100,000
    // rows separately, which is far slower.
    session->beginTransaction();
    // By the signs of the reference's balance sum, four of these seven effects add stock (E+ three
    // times, S- once), two take it (S+ and E-) and NA counts as zero.
    const QString effects[] = {QStringLiteral("E+"), QStringLiteral("S+"), QStringLiteral("E+"), QStringLiteral("S-"),
                               QStringLiteral("E-"), QStringLiteral("E+"), QStringLiteral("NA")};
    for (int i = 0; i < earlierLines; ++i) {
        std::vector<wd::db::BoundParameter> params(4);
        params[0].value = warehouse(i / 7);
        // The quantity has its type set explicitly; the other parameters keep the default. The
        // order of the four must match the question marks in the INSERT.
        params[1].type = wd::db::AdoType::Currency;
        params[1].value = wd::Currency::fromInt(i % 5 + 1);
        params[2].value = effects[i % 7];
        params[3].value = QStringLiteral("2024-%1-01").arg(i % 12 + 1, 2, 10, QLatin1Char('0'));
        session->execute(QStringLiteral("insert into MovProduto (Codigo,Armazem,QuantNormal,AfectaStk,Estado,Data,"
                                        "PMCusto,UPCompra,UPCusto) values ('P1',?,?,?,'N',?,5,4,4.5)"),
                         params);
    }
    session->commitTransaction();
    return engine;
}

// Ends the program when the SQL does not compile, so callers need not test the result. The
// statement belongs to the caller, who must finalize it.
sqlite3_stmt *prepara(sqlite3 *direct, const char *sql)
{
    sqlite3_stmt *st = nullptr;
    if (sqlite3_prepare_v2(direct, sql, -1, &st, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        std::abort();
    }
    return st;
}

// For statements that return no rows: anything but SQLITE_DONE ends the program. The reset comes
// before the test, so the statement is ready for new bindings on return; it keeps the old ones
// until they are replaced.
void corre(sqlite3 *direct, sqlite3_stmt *st)
{
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    if (rc != SQLITE_DONE) {
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
        std::abort();
    }
}

// The final rows as the posting writes them, recorded once from a committed
// run: every column of its first line and log entry becomes the constant of
// the reference's INSERT, but for what differs by line (the warehouse, the
// identity, the clock's values), bound.
std::string gravada(sqlite3 *direct, const char *table, const char *where, const std::map<std::string, int> &bound)
{
    // The where text may carry ORDER BY and LIMIT too, as it is simply appended.
    sqlite3_stmt *st = prepara(direct, (std::string("SELECT * FROM ") + table + " WHERE " + where).c_str());
    // No row here means the posting has committed nothing to record.
    if (sqlite3_step(st) != SQLITE_ROW)
        std::abort();
    std::string names, values;
    for (int c = 0; c < sqlite3_column_count(st); ++c) {
        // Lower case, to match the keys of the bound map whatever the case in the schema.
        const std::string name = QByteArray(sqlite3_column_name(st, c)).toLower().toStdString();
        // Left out so that SQLite numbers each inserted row itself.
        if (name == "numregisto")
            continue;
        std::string value;
        if (const auto it = bound.find(name); it != bound.end()) {
            // Numbered parameters let two columns share one value: datasys and estado_datasys both
            // become ?2 in the line's INSERT.
            value = "?" + std::to_string(it->second);
        } else {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                value = "NULL";
                break;
            case SQLITE_INTEGER:
                value = std::to_string(sqlite3_column_int64(st, c));
                break;
            case SQLITE_FLOAT: {
                char text[40];
                // Seventeen significant digits bring back the same double. A whole number prints
                // without a point, so 5.0 comes out as "5" and gets ".0" added, which keeps the
                // literal a real instead of an integer.
                std::snprintf(text, sizeof text, "%.17g", sqlite3_column_double(st, c));
                value = text;
                if (value.find_first_of(".eEn") == std::string::npos)
                    value += ".0";
                break;
            }
            default: {
                // %Q adds the surrounding quotes and doubles those inside, so O'Neil becomes
                // 'O''Neil'. The buffer is SQLite's and must be released with sqlite3_free.
                char *quoted = sqlite3_mprintf("%Q", reinterpret_cast<const char *>(sqlite3_column_text(st, c)));
                value = quoted;
                sqlite3_free(quoted);
            }
            }
        }
        names += (names.empty() ? "" : ",") + name;
        values += (values.empty() ? "" : ",") + value;
    }
    sqlite3_finalize(st);
    return std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + values + ")";
}

// LogGeral is emptied whole, as all its entries count as posted. The rows must be committed and no
// other transaction may be holding the write lock.
void removePosted(sqlite3 *direct)
{
    for (const char *sql : {"DELETE FROM MovProduto WHERE NumRegisto > 100000", "DELETE FROM LogGeral"}) {
        sqlite3_stmt *st = prepara(direct, sql);
        corre(direct, st);
        sqlite3_finalize(st);
    }
}

// The posted lines and log entries, but for what differs by nature.
std::string linhas(sqlite3 *direct)
{
    std::string out;
    // Ordering by NumRegisto gives posting order, so the nth line of one run is set against the
    // nth of the other.
    for (const char *sql : {"SELECT * FROM MovProduto WHERE NumRegisto > 100000 ORDER BY NumRegisto",
                            "SELECT * FROM LogGeral ORDER BY NumRegisto"}) {
        sqlite3_stmt *st = prepara(direct, sql);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QByteArray name = QByteArray(sqlite3_column_name(st, c)).toLower();
                // The record number, the line's identity and the clock's values differ by nature.
                if (name == "numregisto" || name == "identifica" || name == "datasys" || name == "hora"
                    || name == "estado_datasys")
                    continue;
                // Values are compared as text, where an integer 1 reads "1" and a real 1.0 reads
                // "1.0", so a difference in storage class shows as well. SQL NULL comes back as a
                // null pointer.
                const unsigned char *v = sqlite3_column_text(st, c);
                out += name.constData() + std::string("=") + (v ? reinterpret_cast<const char *>(v) : "NULL") + ";";
            }
            out += "\n";
        }
        sqlite3_finalize(st);
    }
    return out;
}

// The reference, straight on the SQLite file: per line the same balance sum
// as the native "SaldoProduto" family runs for a product and a warehouse,
// then the line's final row and its action-log row, each by one statement
// prepared once and bound per line, in one transaction rolled back as the
// posting's is.
struct Reference {
    explicit Reference(sqlite3 *db) : direct(db) {}
    Reference(const Reference &) = delete;
    Reference &operator=(const Reference &) = delete;

    // Must stay the first member: the initializers below prepare their statements on it, and
    // members are initialized in order of declaration.
    sqlite3 *direct;
    // IMMEDIATE takes the write lock at once instead of at the first INSERT.
    sqlite3_stmt *begin = prepara(direct, "BEGIN IMMEDIATE");
    sqlite3_stmt *rollback = prepara(direct, "ROLLBACK");
    sqlite3_stmt *commit = prepara(direct, "COMMIT");
    // E+ and S- add, E- and S+ subtract, other effects count zero: E+ 5, S+ 2 and NA 4 give 3.
    // Lines in state A are left out, a null state is counted, and no lines at all give 0.
    sqlite3_stmt *saldo = prepara(
        direct, "SELECT ifnull(sum(CASE WHEN AfectaStk = 'E+' OR AfectaStk = 'S-' THEN QuantNormal WHEN AfectaStk = 'E-' OR "
                "AfectaStk = 'S+' THEN -QuantNormal ELSE 0 END), 0) FROM MovProduto WHERE ifnull(Estado, '') <> 'A' AND "
                "Codigo = ?1 AND Armazem = ?2");
    // These three stay null until record() has run, which must come before run().
    sqlite3_stmt *insert = nullptr;
    sqlite3_stmt *log = nullptr;
    sqlite3_stmt *agora = nullptr;

    // The INSERTs recorded from the posting's committed rows, which are then removed.
    void record()
    {
        // Both rows must be read before removePosted deletes them. The numbers given here are the
        // positions run() binds.
        const std::string insertLine = gravada(direct, "MovProduto", "NumRegisto > 100000 ORDER BY NumRegisto LIMIT 1",
                                               {{"armazem", 1}, {"datasys", 2}, {"estado_datasys", 2}, {"identifica", 3},
                                                {"hora", 4}});
        const std::string insertLog = gravada(direct, "LogGeral", "1 = 1 ORDER BY NumRegisto LIMIT 1", {{"datasys", 1}});
        removePosted(direct);
        insert = prepara(direct, insertLine.c_str());
        log = prepara(direct, insertLog.c_str());
        agora = prepara(direct, "SELECT tsql_getdate()");
    }

    // Sets failed when a balance is short and never clears it, so an earlier failure survives.
    void run(bool keep, bool &failed)
    {
        corre(direct, begin);
        const QByteArray produto = "P1";
        for (int i = 0; i < postedLines; ++i) {
            const QByteArray armazem = warehouse(i).toUtf8();
            // SQLITE_STATIC makes SQLite keep the pointer without copying, so the byte arrays must
            // outlive the step that reads them. Those made inside the loop are bound afresh before
            // the next step.
            sqlite3_bind_text(saldo, 1, produto.constData(), int(produto.size()), SQLITE_STATIC);
            sqlite3_bind_text(saldo, 2, armazem.constData(), int(armazem.size()), SQLITE_STATIC);
            // Each line takes one unit, so the balance must be at least 1. The sum runs inside the
            // transaction and so counts the lines already inserted by this run.
            if (sqlite3_step(saldo) != SQLITE_ROW || wd::bench::moneyColumn(saldo, 0) < wd::Currency::fromInt(1))
                failed = true;
            sqlite3_reset(saldo);
            sqlite3_step(agora);
            // Copied before the reset, which invalidates the column's text.
            const QByteArray dataSys(reinterpret_cast<const char *>(sqlite3_column_text(agora, 0)));
            sqlite3_reset(agora);
            // Characters 11 to 18 are the time of day: "2024-03-05 14:07:09.123" gives "14:07:09".
            const QByteArray hora = dataSys.mid(11, 8);
            const QByteArray guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toUtf8();
            sqlite3_bind_text(insert, 1, armazem.constData(), int(armazem.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 2, dataSys.constData(), int(dataSys.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 3, guid.constData(), int(guid.size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 4, hora.constData(), int(hora.size()), SQLITE_STATIC);
            corre(direct, insert);
            sqlite3_bind_text(log, 1, dataSys.constData(), int(dataSys.size()), SQLITE_STATIC);
            corre(direct, log);
        }
        corre(direct, keep ? commit : rollback);
    }

    ~Reference()
    {
        // Finalizing a null statement does nothing, so this also holds when record() was never
        // called.
        for (sqlite3_stmt *st : {begin, rollback, commit, saldo, insert, log, agora})
            sqlite3_finalize(st);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = companyWithEarlierLines(dir.path());

    const QString text = QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::parametrosGerais().gCambioDefeito = QStringLiteral("E");
    wd::gConnEmpresa().Open(text);
    wd::ado::Connection conn;
    conn.Open(text);

    bool failed = false;
    bool keep = false; // commit instead of rolling back (for the comparison of the rows)
    // A refused line stops the loop but the transaction is still ended below, so the next run can
    // begin its own. keep is captured by reference and read at each call.
    auto ours = [&] {
        conn.BeginTrans();
        for (int i = 0; i < postedLines; ++i) {
            wd::posting::LancamentoMovProduto l = line(i, conn);
            if (!wd::posting::LancMovProduto(l)) {
                std::fprintf(stderr, "refused: %s\n", qPrintable(wd::gUltimaMensagemErro()));
                failed = true;
                break;
            }
        }
        if (keep)
            conn.CommitTrans();
        else
            conn.RollbackTrans();
    };
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    // The posting and the reference write to the same file through different connections; a lock
    // held by the other is waited for up to ten seconds.
    sqlite3_busy_timeout(direct, 10000);
    {
        // Lives in its own block so that its statements are finalized before sqlite3_close, which
        // refuses to close a connection that still has some.
        Reference reference(direct);
        // The first run must commit, since another connection cannot see uncommitted rows and
        // record() reads them through direct.
        keep = true;
        ours();
        keep = false;
        reference.record();
        // Runs once more with the rollback used in the timing, so a refused line ends the program
        // before anything is measured.
        ours();
        if (failed)
            return 1;
        // With keep false both sides roll back, so each pass starts from the same 100,000 earlier
        // lines.
        wd::bench::compare("posting.line", 3, ours, [&] { reference.run(keep, failed); },
                           "earlier=100000 warehouses=10 lines=1000");

        // Both leave the same rows: each run once more, committed, read back and removed.
        keep = true;
        ours();
        const std::string oursRows = linhas(direct);
        // The reference must start from the same table as the posting did, and linhas would
        // otherwise return both sets of rows.
        removePosted(direct);
        reference.run(keep, failed);
        const std::string referenceRows = linhas(direct);
        // Two empty texts would be equal, so an empty result counts as a failure too.
        if (oursRows != referenceRows || oursRows.empty()) {
            std::fprintf(stderr, "posting: the rows differ from the reference's\n%s\n---\n%s\n",
                         oursRows.substr(0, 3000).c_str(), referenceRows.substr(0, 3000).c_str());
            failed = true;
        }
    }
    sqlite3_close(direct);
    conn.Close();
    wd::gConnEmpresa().Close();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return failed ? 1 : 0;
}
