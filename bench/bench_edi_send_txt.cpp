// The sender handing 5,000 pending flat-text invoices over: its connection,
// lock, updatable recordset marking each row sent, the joined file with its
// stamped copies and the hand-over under the semaphore. Against a prepared
// select of the pending rows, one prepared update per row and one write of
// the joined file, straight on the SQLite file. Both sides start from the
// same pending rows and empty folders (reset outside the timing).

#include "bench_company.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "edi/edi_facturacao_electronica.h"
#include "edi/sending/ambiente_envio.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int documentos = 5000;

void preenche(wd::db::EmbeddedEngine &engine, const QString &pasta)
{
    auto session = wd::bench::openCompany(engine);
    auto executa = [&](const QString &sql, const QStringList &valores = {}) {
        std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
        for (qsizetype i = 0; i < valores.size(); ++i)
            params[size_t(i)].value = valores.at(i);
        session->execute(sql, params);
    };
    session->beginTransaction();
    executa(QStringLiteral("Insert Into EDI_Config (PastaEnvio,PastaEnvioXML) Values (?,?)"), {pasta, pasta});
    for (int i = 0; i < documentos; ++i)
        executa(QStringLiteral("Insert Into EDI_HistoricoDocumentos (Movimento,TipoFicheiroExportar,Tipo,Numero,Ano,"
                               "Ficheiro,Situacao,DataEnvio,DataRecepcao) Values ('FC','TXT','FAC',?,'2024',?,'','','')"),
                {QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0')),
                 QStringLiteral("CAB%1").arg(i, 8, 10, QLatin1Char('0')) + QString(300, u'x')});
    session->commitTransaction();
    executa(QStringLiteral("CHECKPOINT"));
}

bool exec(sqlite3 *db, const char *sql)
{
    char *erro = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &erro) == SQLITE_OK)
        return true;
    std::fprintf(stderr, "%s\n", erro ? erro : "?");
    sqlite3_free(erro);
    return false;
}

// Every row pending again, the send folders empty.
void repoe(sqlite3 *db, const QString &pasta)
{
    exec(db, "update EDI_HistoricoDocumentos set Situacao='', DataEnvio='', DataRecepcao=''");
    for (const QString &sub : {QString(), QStringLiteral("/QUELT_EDI"), QStringLiteral("/QUELT_EDI/SEG")}) {
        QDir d(pasta + sub);
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }
}

// The plainest fast form of the same work.
size_t referencia(sqlite3 *db, const QString &pasta)
{
    exec(db, "BEGIN IMMEDIATE");
    sqlite3_stmt *sel = nullptr;
    sqlite3_stmt *upd = nullptr;
    sqlite3_prepare_v2(db,
                       "select NumRegisto, Ficheiro from EDI_HistoricoDocumentos where TipoFicheiroExportar='TXT' "
                       "and Situacao='' and Movimento='FC'",
                       -1, &sel, nullptr);
    sqlite3_prepare_v2(db,
                       "update EDI_HistoricoDocumentos set DataEnvio='2024-03-07', DataRecepcao='', Situacao='E' "
                       "where NumRegisto=?",
                       -1, &upd, nullptr);
    std::vector<std::string> textos;
    while (sqlite3_step(sel) == SQLITE_ROW) {
        const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(sel, 1));
        textos.emplace_back(std::string(t ? t : "") + "\r\n");
        sqlite3_bind_int64(upd, 1, sqlite3_column_int64(sel, 0));
        sqlite3_step(upd);
        sqlite3_reset(upd);
    }
    sqlite3_finalize(sel);
    sqlite3_finalize(upd);
    std::string junto;
    for (auto it = textos.rbegin(); it != textos.rend(); ++it)
        junto += *it;
    QFile f(pasta + QStringLiteral("/Factura.txt"));
    if (f.open(QIODevice::WriteOnly))
        f.write(junto.data(), qint64(junto.size()));
    exec(db, "COMMIT");
    return textos.size();
}

double segundos(const std::function<void()> &trabalho)
{
    const auto inicio = std::chrono::steady_clock::now();
    trabalho();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString pasta = dir.filePath(QStringLiteral("envio"));
    QDir().mkpath(pasta + QStringLiteral("/QUELT_EDI/SEG"));
    auto engine = wd::bench::createCompany(dir.path());
    preenche(*engine, pasta);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gPasswordSQL() = QStringLiteral("x");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::edi::defineAmbienteEnvio({[] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); }, [](int) {}, [] {}});

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    auto &edi = wd::edi::gEDI_FacturacaoElectronica();
    int estado = 0;
    edi.EDI_Envia_Ficheiros();
    const qint64 tamanho = QFileInfo(pasta + QStringLiteral("/Factura.txt")).size();
    repoe(direct, pasta);
    if (referencia(direct, pasta) != size_t(documentos)
        || QFileInfo(pasta + QStringLiteral("/Factura.txt")).size() != tamanho) {
        std::fprintf(stderr, "the hand-over differs from the reference's\n");
        estado = 1;
    }
    const int runs = wd::bench::runsWanted(5);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        repoe(direct, pasta);
        a.push_back(segundos([&] { edi.EDI_Envia_Ficheiros(); }));
        repoe(direct, pasta);
        b.push_back(segundos([&] { referencia(direct, pasta); }));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double nosso = a[a.size() / 2], deles = b[b.size() / 2];
    std::printf("BENCH edi.send_txt ratio=%.3f ours=%.6fs reference=%.6fs runs=%d rows=%d bytes=%lld\n",
                deles > 0 ? nosso / deles : 0.0, nosso, deles, runs, documentos, static_cast<long long>(tamanho));
    std::fflush(stdout);
    sqlite3_close(direct);
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
