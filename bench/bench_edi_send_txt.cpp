// What the user waits for: the sender handing 5,000 pending flat-text invoices over (its connection, the lock, each row marked sent, the stamped file and its copy, the hand-over under the semaphore).
// The plainest fast way: statements prepared once and bound on SQLite itself, the same files made by plain writes, one copy and a rename; both sides' files and rows are compared before timing.

#include "bench_company.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "edi/edi_facturacao_electronica.h"
#include "edi/sending/ambiente_envio.h"
#include "platform/app_info.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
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

const QString subpastas[] = {QString(), QStringLiteral("/QUELT_EDI"), QStringLiteral("/QUELT_EDI/SEG")};

// Every row pending again, the send folders empty.
void repoe(sqlite3 *db, const QString &pasta)
{
    exec(db, "update EDI_HistoricoDocumentos set Situacao='', DataEnvio='', DataRecepcao=''");
    for (const QString &sub : subpastas) {
        QDir d(pasta + sub);
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }
    // Each side starts from an empty log: a checkpoint falls in neither's commit.
    sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

// What a hand-over left: each file of the send folders with its bytes, the
// placed copy's time against its moved original's, and the rows.
std::string deixado(sqlite3 *db, const QString &pasta)
{
    std::string out;
    for (const QString &sub : subpastas) {
        QDir d(pasta + sub);
        for (const QString &f : d.entryList(QDir::Files, QDir::Name)) {
            QFile file(d.filePath(f));
            file.open(QIODevice::ReadOnly);
            out += (sub + u'/' + f).toStdString() + '\n' + file.readAll().toStdString() + '\n';
        }
    }
    const QDir d(pasta);
    const QStringList ok = QDir(pasta + QStringLiteral("/QUELT_EDI")).entryList({QStringLiteral("*_OK.txt")});
    for (const QString &f : ok)
        out += "same time: "
               + std::to_string(QFileInfo(pasta + QStringLiteral("/QUELT_EDI/") + f).lastModified()
                                == QFileInfo(d.filePath(QStringLiteral("Factura.txt"))).lastModified())
               + '\n';
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(db, "select NumRegisto, Situacao, DataEnvio, DataRecepcao from EDI_HistoricoDocumentos "
                           "order by NumRegisto", -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 4; ++c)
            out += std::string(reinterpret_cast<const char *>(sqlite3_column_text(st, c))) + (c < 3 ? ';' : '\n');
    sqlite3_finalize(st);
    return out;
}

std::string texto(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    return t ? std::string(t, size_t(sqlite3_column_bytes(st, c))) : std::string();
}

bool grava(const std::string &caminho, const std::string &bytes, int flags = O_WRONLY | O_CREAT | O_TRUNC)
{
    const int fd = ::open(caminho.c_str(), flags | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool escrito = ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return ::close(fd) == 0 && escrito;
}

// The plainest fast form of the same work, on a connection that stays open
// as the program's company connection does: the lock, the folders read from
// their table, the pending rows of each movement read and marked sent, the
// joined text written to its stamped file and the copy beside it, then under
// the semaphore copied into place (with its time) and moved to its "_OK"
// name, and the (empty) XML passes.
class Referencia {
public:
    Referencia(sqlite3 *db, std::string semaforo) : m_db(db), m_semaforo(std::move(semaforo))
    {
        m_pendentes = prepara("select NumRegisto, Ficheiro from EDI_HistoricoDocumentos where "
                              "TipoFicheiroExportar=? and Situacao='' and Movimento=?");
        m_marca = prepara("update EDI_HistoricoDocumentos set DataEnvio=?, DataRecepcao='', Situacao='E' "
                          "where NumRegisto=?");
        m_pasta = prepara("select PastaEnvio, PastaEnvioXML from EDI_Config");
        m_tranca = prepara("update Lock_EDI set tmp=1");
    }
    ~Referencia()
    {
        for (sqlite3_stmt *st : {m_pendentes, m_marca, m_pasta, m_tranca})
            sqlite3_finalize(st);
    }

    size_t envia(const std::string &carimbo, const std::string &hoje)
    {
        exec(m_db, "BEGIN IMMEDIATE");
        sqlite3_step(m_tranca);
        sqlite3_reset(m_tranca);
        sqlite3_step(m_pasta);
        const std::string pasta = texto(m_pasta, 0);
        sqlite3_reset(m_pasta);
        size_t linhas = 0;
        std::vector<std::string> nomes;
        for (const char *fase : {"FC", "EF"}) {
            const std::string junto = junta("TXT", fase, hoje, linhas);
            if (junto.empty())
                continue;
            const std::string nome = std::strcmp(fase, "FC") == 0 ? "Factura" : "Orders";
            grava(pasta + "/QUELT_EDI/" + nome + '_' + carimbo + ".txt", junto);
            grava(pasta + "/QUELT_EDI/SEG/" + nome + '_' + carimbo + ".txt", junto);
            nomes.push_back(nome);
        }
        namespace fs = std::filesystem;
        const std::string semaforo = pasta + "/Semaforo.txt";
        grava(semaforo, m_semaforo, O_WRONLY | O_CREAT | O_EXCL);
        for (const std::string &nome : nomes) {
            const std::string carimbado = pasta + "/QUELT_EDI/" + nome + '_' + carimbo;
            const std::string colocado = pasta + '/' + nome + ".txt";
            fs::copy_file(carimbado + ".txt", colocado, fs::copy_options::overwrite_existing);
            fs::last_write_time(colocado, fs::last_write_time(carimbado + ".txt"));
            fs::rename(carimbado + ".txt", carimbado + "_OK.txt");
        }
        ::unlink(semaforo.c_str());
        for (const char *kind : {"XML", "XM2"})
            for (const char *fase : {"FC", "EF"})
                junta(kind, fase, hoje, linhas);
        exec(m_db, "COMMIT");
        return linhas;
    }

private:
    sqlite3_stmt *prepara(const char *sql)
    {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &st, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
        return st;
    }

    // The pending rows of a kind and movement marked sent; their texts
    // joined, each followed by CR LF, the last read first.
    std::string junta(const char *kind, const char *movimento, const std::string &hoje, size_t &linhas)
    {
        sqlite3_bind_text(m_pendentes, 1, kind, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_pendentes, 2, movimento, -1, SQLITE_STATIC);
        sqlite3_bind_text(m_marca, 1, hoje.data(), int(hoje.size()), SQLITE_STATIC);
        std::vector<std::string> textos;
        size_t bytes = 0;
        while (sqlite3_step(m_pendentes) == SQLITE_ROW) {
            textos.push_back(texto(m_pendentes, 1));
            bytes += textos.back().size() + 2;
            sqlite3_bind_int64(m_marca, 2, sqlite3_column_int64(m_pendentes, 0));
            sqlite3_step(m_marca);
            sqlite3_reset(m_marca);
        }
        sqlite3_reset(m_pendentes);
        linhas += textos.size();
        std::string junto;
        junto.reserve(bytes);
        for (auto it = textos.rbegin(); it != textos.rend(); ++it)
            junto.append(*it).append("\r\n");
        return junto;
    }

    sqlite3 *m_db;
    std::string m_semaforo;
    sqlite3_stmt *m_pendentes = nullptr;
    sqlite3_stmt *m_marca = nullptr;
    sqlite3_stmt *m_pasta = nullptr;
    sqlite3_stmt *m_tranca = nullptr;
};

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
    // The sender runs with the company open, as in the program: its own
    // connection then joins the open database instead of opening the file.
    wd::gConnEmpresa().Open(
        QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001;User ID=sa;Password=x"));
    wd::edi::defineAmbienteEnvio({[] { return QDateTime(QDate(2024, 3, 7), QTime(14, 5, 9)); }, [](int) {}, [] {}});
    const std::string carimbo = "2024_03_07_14_05_09", hoje = "2024-03-07";

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    auto &edi = wd::edi::gEDI_FacturacaoElectronica();
    int estado = 0;
    {
        Referencia referencia(direct, (QStringLiteral("Ficheiro Gerado pela ") + wd::appName()).toStdString());
        auto nosso = [&] { edi.EDI_Envia_Ficheiros(); };
        auto deles = [&] { referencia.envia(carimbo, hoje); };
        nosso();
        const std::string nossoDeixado = deixado(direct, pasta);
        const qint64 tamanho = QFileInfo(pasta + QStringLiteral("/Factura.txt")).size();
        repoe(direct, pasta);
        const size_t linhas = referencia.envia(carimbo, hoje);
        if (linhas != size_t(documentos) || tamanho <= 0 || deixado(direct, pasta) != nossoDeixado) {
            std::fprintf(stderr, "the hand-over differs from the reference's (%zu rows)\n", linhas);
            estado = 1;
        }
        const int runs = wd::bench::runsWanted(5);
        // WD_BENCH_SIDE=ours or reference times that side alone (to profile it).
        const char *lado = std::getenv("WD_BENCH_SIDE");
        std::vector<double> a, b;
        for (int i = 0; i < runs && estado == 0; ++i) {
            if (!lado || std::strcmp(lado, "reference") != 0) {
                repoe(direct, pasta);
                a.push_back(segundos(nosso));
            }
            if (!lado || std::strcmp(lado, "ours") != 0) {
                repoe(direct, pasta);
                b.push_back(segundos(deles));
            }
        }
        std::sort(a.begin(), a.end());
        std::sort(b.begin(), b.end());
        const double oursMedian = a.empty() ? 0.0 : a[a.size() / 2], refMedian = b.empty() ? 0.0 : b[b.size() / 2];
        if (estado == 0)
            std::printf("BENCH edi.send_txt ratio=%.3f ours=%.6fs reference=%.6fs runs=%d rows=%d bytes=%lld\n",
                        refMedian > 0 ? oursMedian / refMedian : 0.0, oursMedian, refMedian, runs, documentos,
                        static_cast<long long>(tamanho));
        std::fflush(stdout);
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
