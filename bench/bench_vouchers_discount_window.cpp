// The user waits for the voucher discount window: 2,000 open documents with their pending amounts, one chosen.
// Plainest fast way: SQLite itself, settings once, the document query, three sums a document, prepared once.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "bench_sqlite.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/vouchers/frm_vales_desconta_vale.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"
#include "loyalty/vouchers/vales.h"
#include "ui/controls/control_clock.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int documents = 2000;
constexpr int chosen = 1000;

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into Clientes (Codigo,Descricao) values ('C1','Cliente Um')"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa,UltNumero) values "
                       "('FAC','Factura','FC','D+','NA','00000000'),('NCV','Credito','FC','D-','NA','00000041')"));
    run(QStringLiteral("insert into Vales_Config (Tipos,Utilizadores,TiposAbate,TipoAbateSemCaixa,IvaSemCaixa) values "
                       "('FAC','01','FAC','NCV','23')"));
    run(QStringLiteral("insert into Vales_Mov (NumeroVale,Serie,Cliente,Eliminado,Descontado_Tipo) values "
                       "('0000000001','','C1','N','')"));
    for (int i = 1; i <= documents; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Afecta,TotalDoc,SaldoDoc,Utilizador) "
                           "values ('FAC','%1','2024','2024-%2-%3','C1','D+',%4,%4,'01')")
                .arg(numero, QStringLiteral("%1").arg(1 + i % 12, 2, 10, QLatin1Char('0')),
                     QStringLiteral("%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), QString::number(100 + i % 50)));
        // A third of the documents partly settled.
        if (i % 3 == 0)
            run(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                               "('FAC','%1','2024','REC','00000001','2024',10,'C','C1')")
                    .arg(numero));
    }
    run(QStringLiteral("CHECKPOINT"));
}

// A listed document as both sides must show it (the shown texts read back).
struct Documento {
    std::string registo, data, tipo, numero, utilizador, dataSys;
    wd::Currency total, saldo;
    bool operator==(const Documento &) const = default;
};

// What the window shows once the document is chosen.
struct Janela {
    std::string cliente;
    std::vector<Documento> documentos;
    std::string novoTipo, descricaoTipo, proposto;
    bool numeroAlteravel = false;
    bool operator==(const Janela &) const = default;
};

std::string texto(const QString &s) { return s.toStdString(); }

// Chooses a document as a person clicks it, then closes the window; on the
// checking run it also reads back what the window shows.
class Escolhe : public wd::forms::PromptAnswerer {
public:
    int listed = -1;
    QString proposed;
    bool le = false;
    Janela lida;
    int answerMessage(const wd::forms::Prompt &) override { return wd::forms::vbOK; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        auto *w = dynamic_cast<wd::loyalty::frmVALES_DescontaVale *>(prompt.window);
        if (w) {
            listed = w->lvwDocumentos->itemCount();
            w->lvwDocumentos->setSelectedItem(chosen);
            Q_EMIT w->lvwDocumentos->itemClick(chosen);
            proposed = w->txtNovoDoc_Numero->text();
            if (le)
                leJanela(*w);
        }
        prompt.window->hide();
    }

private:
    void leJanela(wd::loyalty::frmVALES_DescontaVale &w)
    {
        lida = {};
        lida.cliente = texto(w.lblClienteDescricao->text());
        const wd::forms::ListView &l = *w.lvwDocumentos;
        for (int i = 1; i <= l.itemCount(); ++i)
            lida.documentos.push_back({texto(l.text(i)), texto(wd::gEDiv().PData(l.subItem(i, 1))),
                                       texto(l.subItem(i, 2)), texto(l.subItem(i, 3)), texto(l.subItem(i, 6)),
                                       texto(l.subItem(i, 7)),
                                       wd::loyalty::vales::valorDoTexto(l.subItem(i, 4)),
                                       wd::loyalty::vales::valorDoTexto(l.subItem(i, 5))});
        lida.novoTipo = texto(w.txtNovoDoc_Tipo->text());
        lida.descricaoTipo = texto(w.lblNovoDoc_Tipo->text());
        lida.proposto = texto(w.txtNovoDoc_Numero->text());
        lida.numeroAlteravel = w.txtNovoDoc_Numero->isEnabled();
    }
};

Escolhe escolhe;

// The session on the company, open before the window as the program's is.
void abreSessao(const QString &folder)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::bench::abreLigacaoEmpresa();
}

bool runOurs()
{
    escolhe.listed = -1;
    try {
        wd::loyalty::frmVALES_DescontaVale::Descontar_Vales(QStringLiteral("C1"), {}, {}, {});
    } catch (const std::exception &e) {
        std::fprintf(stderr, "discount window failed: %s\n", e.what());
        return false;
    }
    return escolhe.listed == documents && escolhe.proposed == QLatin1String("00000042");
}

std::string coluna(sqlite3_stmt *st, int c)
{
    const unsigned char *v = sqlite3_column_text(st, c);
    return v ? reinterpret_cast<const char *>(v) : std::string();
}

bool passo(sqlite3_stmt *st, int &rc)
{
    rc = sqlite3_step(st);
    return rc == SQLITE_ROW;
}

// The window as a plain program fills it: the voucher settings once, the
// customer's name, the open documents of the discounting types, each with
// its unprocessed receipt lines and settlements on either side (a document
// they settle whole is left out); then, for the first document and the one
// chosen, the credit type, whether its number may change and its next
// number. A credit type numbered by month or under signing is not this
// fixture's and makes it fail, as does a failing statement.
class JanelaReferencia {
public:
    explicit JanelaReferencia(sqlite3 *db) : m_db(db) {}

    std::optional<Janela> operator()(const std::string &cliente)
    {
        int rc = 0;
        sqlite3_stmt *config = m_st(m_db, "SELECT TiposAbate, TipoAbateSemCaixa, TipoAbateComCaixa FROM Vales_Config "
                                          "ORDER BY NumRegisto LIMIT 1");
        if (!passo(config, rc))
            return std::nullopt;
        const std::vector<std::string> tipos = pecas(coluna(config, 0));
        const std::string semCaixa = coluna(config, 1), comCaixa = coluna(config, 2);
        Janela j;
        sqlite3_stmt *nome = m_st(m_db, "SELECT Descricao FROM Clientes WHERE Codigo = ?1");
        sqlite3_bind_text(nome, 1, cliente.c_str(), -1, SQLITE_TRANSIENT);
        if (passo(nome, rc))
            j.cliente = coluna(nome, 0);
        else if (rc != SQLITE_DONE)
            return std::nullopt;
        if (!documentos(cliente, tipos, j.documentos))
            return std::nullopt;
        for (size_t k : {size_t(0), size_t(chosen - 1)}) {
            if (k >= j.documentos.size() || !escolhe(j.documentos[k].tipo, semCaixa, comCaixa, j))
                return std::nullopt;
        }
        return j;
    }

private:
    static std::vector<std::string> pecas(const std::string &lista)
    {
        std::vector<std::string> out;
        size_t inicio = 0;
        while (inicio <= lista.size()) {
            const size_t fim = std::min(lista.find(';', inicio), lista.size());
            std::string p = lista.substr(inicio, fim - inicio);
            if (p.find_first_not_of(' ') != std::string::npos)
                out.push_back(p);
            inicio = fim + 1;
        }
        return out;
    }

    bool documentos(const std::string &cliente, const std::vector<std::string> &tipos, std::vector<Documento> &out)
    {
        if (tipos.empty())
            return true;
        std::string sql = "SELECT NumRegisto, Data, Tipo, Numero, Ano, Afecta, TotalDoc, SaldoDoc, Utilizador, DataSys "
                          "FROM MovCliente WHERE ((Afecta = 'D+' AND SaldoDoc > 0) OR Afecta = 'S+') AND Codigo = ?1 "
                          "AND Tipo IN (?2";
        for (size_t i = 1; i < tipos.size(); ++i)
            sql += ", ?" + std::to_string(i + 2);
        sql += ") ORDER BY Data, Tipo, Numero";
        sqlite3_stmt *docs = m_st(m_db, sql.c_str());
        sqlite3_bind_text(docs, 1, cliente.c_str(), -1, SQLITE_TRANSIENT);
        for (size_t i = 0; i < tipos.size(); ++i)
            sqlite3_bind_text(docs, int(i) + 2, tipos[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc = 0;
        while (passo(docs, rc)) {
            const std::string tipo = coluna(docs, 2), numero = coluna(docs, 3), ano = coluna(docs, 4);
            const wd::Currency total = wd::bench::moneyColumn(docs, 6);
            std::optional<wd::Currency> pendente = pendenteRecibo(tipo, numero, ano, cliente);
            if (!pendente)
                return false;
            if (total - *pendente == wd::Currency())
                continue;
            const bool saldoTotal = coluna(docs, 5).starts_with('S');
            out.push_back({coluna(docs, 0), coluna(docs, 1), tipo, numero, coluna(docs, 8), coluna(docs, 9), total,
                           saldoTotal ? total : wd::bench::moneyColumn(docs, 7)});
        }
        return rc == SQLITE_DONE;
    }

    std::optional<wd::Currency> pendenteRecibo(const std::string &tipo, const std::string &numero,
                                               const std::string &ano, const std::string &cliente)
    {
        static const char *const somas[] = {
            "SELECT sum(Valor + coalesce(DescontoPP, 0) + coalesce(ValorIRS_Integra, 0)) FROM LinRec "
            "WHERE Tipo = ?1 AND Num = ?2 AND Ano = ?3 AND terceiro = ?4 AND clifor = 'C' AND Processado = 'N'",
            "SELECT sum(AValor) FROM Atribui WHERE Tipo0 = ?1 AND Num0 = ?2 AND Ano0 = ?3 AND CliFor = 'C' "
            "AND Terceiro = ?4",
            "SELECT sum(AValor) FROM Atribui WHERE Tipo1 = ?1 AND Num1 = ?2 AND Ano1 = ?3 AND CliFor = 'C' "
            "AND Terceiro = ?4"};
        wd::Currency total;
        for (const char *sql : somas) {
            sqlite3_stmt *st = m_st(m_db, sql);
            sqlite3_bind_text(st, 1, tipo.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, numero.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, ano.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 4, cliente.c_str(), -1, SQLITE_TRANSIENT);
            int rc = 0;
            if (!passo(st, rc))
                return std::nullopt;
            total += wd::bench::moneyColumn(st, 0);
        }
        return total;
    }

    bool escolhe(const std::string &tipoDoc, const std::string &semCaixa, const std::string &comCaixa, Janela &j)
    {
        int rc = 0;
        sqlite3_stmt *caixa = m_st(m_db, "SELECT AfectaCaixa FROM TabTipoMov WHERE Codigo = ?1");
        sqlite3_bind_text(caixa, 1, tipoDoc.c_str(), -1, SQLITE_TRANSIENT);
        const bool semMovimentoCaixa = passo(caixa, rc) && coluna(caixa, 0) == "NA";
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return false;
        j.novoTipo = semMovimentoCaixa ? semCaixa : comCaixa;
        sqlite3_stmt *tipo = m_st(m_db, "SELECT Descricao, UltNumero, IncrementaMes, ControloHash, "
                                        "CopiaDocumentoOriginal FROM TabTipoMov WHERE Codigo = ?1");
        sqlite3_bind_text(tipo, 1, j.novoTipo.c_str(), -1, SQLITE_TRANSIENT);
        if (!passo(tipo, rc) || sqlite3_column_int(tipo, 2) == 1 || sqlite3_column_int(tipo, 3) == 1
            || sqlite3_column_int(tipo, 4) == 1)
            return false;
        j.descricaoTipo = coluna(tipo, 0);
        j.numeroAlteravel = true;
        char proximo[24];
        std::snprintf(proximo, sizeof proximo, "%08lld", std::atoll(coluna(tipo, 1).c_str()) + 1);
        j.proposto = proximo;
        return true;
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
};

double secondsOf(const std::function<bool()> &work, bool &ok)
{
    const auto start = std::chrono::steady_clock::now();
    ok = work() && ok;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::forms::PromptService::instance().setAnswerer(&escolhe);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("company"));
    {
        auto engine = wd::bench::createCompany(folder);
        fill(*wd::bench::openCompany(*engine));
    }
    wd::ui::setControlsToday([] { return QDate(2024, 6, 15); });
    try {
        abreSessao(folder);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the session did not open: %s\n", e.what());
        return 1;
    }
    escolhe.le = true;
    bool ok = runOurs();
    escolhe.le = false;
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(folder, context);
    JanelaReferencia referencia(direct);
    const std::optional<Janela> deles = referencia("C1");
    if (!ok || !deles || escolhe.lida.documentos.size() != size_t(documents) || *deles != escolhe.lida) {
        std::fprintf(stderr, "the window lists %d documents and proposes %s; the reference %s\n", escolhe.listed,
                     escolhe.proposed.toUtf8().constData(),
                     !deles ? "failed" : ("lists " + std::to_string(deles->documentos.size()) + " and proposes "
                                          + deles->proposto + " or shows other rows")
                                             .c_str());
        sqlite3_close(direct);
        return 1;
    }
    // The window only reads: every run starts from the same rows.
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        a.push_back(secondsOf([&] { return runOurs(); }, ok));
        b.push_back(secondsOf([&] { return referencia("C1").has_value(); }, ok));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    std::printf("BENCH vouchers.discount_window_2000 ratio=%.3f ms=%.1f reference_ms=%.1f runs=%d documents=%d\n",
                reference > 0 ? ours / reference : 0.0, 1000 * ours, 1000 * reference, runs, documents);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
