// The user waits for the 8,000 of 10,000 cash sales a return may refer to, listed by "&Carregar Documentos".
// The plainest fast way: on SQLite, the options, the return's total and the unlinked sales, prepared once, into a table model.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/pos/frm_atribui_vd.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int candidates = 10000;
constexpr int linked = 2000;
constexpr int listedWanted = candidates - linked;
// The return's date as the file keeps it.
constexpr const char *returnDate = "2024-12-30";

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral("insert into Clientes (Codigo,Descricao,Contribuinte) values ('C1','Cliente Um','500000000')"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,AfectaCli,AfectaCaixa) values "
                       "('VDI','Venda a Dinheiro','FC','S+','S+'),('DVD','Devolucao','FC','S-','S-')"));
    run(QStringLiteral("insert into Atribui_VD_Config (Considera_NA,Considera_Cliente,Considera_Contribuinte) "
                       "values (0,1,0)"));
    run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Afecta,TotalDoc,"
                       "Utilizador) values ('DVD','00000001','2024','2024-12-30','C1','Cliente Um','500000000','S-',"
                       "5,'01')"));
    for (int i = 1; i <= candidates; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const QString data = QStringLiteral("2024-%1-%2")
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,Descricao,Contribuinte,Afecta,"
                           "TotalDoc,Utilizador) values ('VDI','%1','2024','%2','C1','Cliente Um','500000000','S+',"
                           "%3,'01')")
                .arg(numero, data, QString::number(10 + i % 90)));
        if (i % (candidates / linked) == 0)
            run(QStringLiteral("insert into Atribui_VD (VD_Tipo,VD_Numero,VD_Data,VD_Valor,DVD_Tipo,DVD_Numero,DVD_Data,"
                               "RVD_Tipo,RVD_Numero,RVD_Data,Utilizador) values ('VDI','%1','%2',10,'DVD','%1',"
                               "'2024-12-30','','','','')")
                    .arg(numero, data));
    }
    run(QStringLiteral("CHECKPOINT"));
}

using Rows = std::vector<QStringList>;

// The list's rows as shown: the item's text and its eight sub-items.
Rows rowsOf(const wd::forms::ListView &list)
{
    Rows rows;
    for (int i = 1; i <= list.itemCount(); ++i) {
        QStringList row{list.text(i)};
        for (int sub = 1; sub <= 8; ++sub)
            row << list.subItem(i, sub);
        rows.push_back(row);
    }
    return rows;
}

// Presses "&Carregar Documentos" once the window shows, timing the loading
// (its rows kept when asked), then closes the window.
class Carrega : public wd::forms::PromptAnswerer {
public:
    int listed = -1;
    double seconds = 0;
    Rows *rows = nullptr;
    int answerMessage(const wd::forms::Prompt &) override { return wd::forms::vbOK; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (auto *w = dynamic_cast<wd::loyalty::frmAtribui_VD *>(prompt.window)) {
            const auto start = std::chrono::steady_clock::now();
            w->CarregarDocs();
            seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            listed = w->lvwVD->itemCount();
            if (rows)
                *rows = rowsOf(*w->lvwVD);
        }
        prompt.window->hide();
    }
};

Carrega carrega;

// The session on the company, open before the window as the program's is.
void abreSessao(const QString &folder)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::bench::abreLigacaoEmpresa();
}

bool runOurs(double &seconds)
{
    carrega.listed = -1;
    try {
        QString tipo, numero, data;
        wd::Currency valor;
        wd::loyalty::frmAtribui_VD::Abrir(tipo, numero, data, valor, QStringLiteral("DVD"), QStringLiteral("00000001"),
                                          QStringLiteral("2024-12-30"), QStringLiteral("C1"),
                                          QStringLiteral("500000000"));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the cash-sale window failed: %s\n", e.what());
        return false;
    }
    seconds = carrega.seconds;
    return carrega.listed == listedWanted;
}

QString text(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c)) : QString();
}

// "yyyy-mm-dd..." as "dd-mm-yyyy".
QString dmy(sqlite3_stmt *st, int c)
{
    const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(st, c));
    if (!t || sqlite3_column_bytes(st, c) < 10)
        return {};
    const char out[10] = {t[8], t[9], '-', t[5], t[6], '-', t[0], t[1], t[2], t[3]};
    return QString::fromLatin1(out, 10);
}

// A money column (ten-thousandths) as the program's settings show it: "1,234.56".
QString amount(sqlite3_stmt *st, int c)
{
    if (sqlite3_column_type(st, c) == SQLITE_NULL)
        return {};
    const sqlite3_int64 scaled = sqlite3_column_int64(st, c);
    const sqlite3_int64 cents = (scaled < 0 ? -scaled + 50 : scaled + 50) / 100;
    std::string whole = std::to_string(cents / 100);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(size_t(at), 1, ',');
    char decimals[4];
    std::snprintf(decimals, sizeof decimals, ".%02d", int(cents % 100));
    return QString::fromLatin1((scaled < 0 && cents > 0 ? "-" : "") + whole + decimals);
}

// The reference's list: a row of texts per sale, read-only.
class PlainModel : public QAbstractTableModel {
public:
    Rows rows;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : 9; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return rows[size_t(index.row())].value(index.column());
    }
    void reset() { beginResetModel(); }
    void done() { endResetModel(); }
};

// The options, the return's total and the sales not linked to a return, as
// a plain program reads them, into the model shown by the view.
bool runReference(sqlite3 *direct, PlainModel &model, QTableView &view, double &seconds)
{
    const auto start = std::chrono::steady_clock::now();
    wd::bench::PreparedStatements statements;
    sqlite3_stmt *options = statements(direct, "SELECT Considera_NA, Considera_Cliente, Considera_Contribuinte "
                                               "FROM Atribui_VD_Config ORDER BY NumRegisto LIMIT 1");
    bool na = false, byCustomer = false, byTaxNumber = false;
    if (sqlite3_step(options) == SQLITE_ROW) {
        na = sqlite3_column_int(options, 0) == 1;
        byCustomer = sqlite3_column_int(options, 1) == 1;
        byTaxNumber = sqlite3_column_int(options, 2) == 1;
    }
    sqlite3_stmt *total = statements(direct, "SELECT TotalDoc FROM MovCliente WHERE Tipo = ? AND Numero = ? AND Data = ?");
    sqlite3_bind_text(total, 1, "DVD", -1, SQLITE_STATIC);
    sqlite3_bind_text(total, 2, "00000001", -1, SQLITE_STATIC);
    sqlite3_bind_text(total, 3, returnDate, -1, SQLITE_STATIC);
    const sqlite3_int64 least = sqlite3_step(total) == SQLITE_ROW ? sqlite3_column_int64(total, 0) : 0;
    std::string sql = "SELECT NumRegisto, Codigo, Descricao, Contribuinte, Tipo, Numero, Data, Utilizador, TotalDoc "
                      "FROM MovCliente m WHERE ";
    sql += na ? "(Afecta = 'S+' OR Afecta = 'NA')" : "Afecta = 'S+'";
    sql += byCustomer ? " AND Codigo = ?1" : "";
    sql += byTaxNumber ? " AND Contribuinte = ?2" : "";
    sql += " AND TotalDoc >= ?3 AND NOT EXISTS (SELECT 1 FROM Atribui_VD a WHERE a.VD_Tipo = m.Tipo AND "
           "a.VD_Numero = m.Numero AND a.VD_Data = m.Data) ORDER BY Data, Numero, Tipo";
    sqlite3_stmt *sales = statements(direct, sql.c_str());
    sqlite3_bind_text(sales, 1, "C1", -1, SQLITE_STATIC);
    sqlite3_bind_text(sales, 2, "500000000", -1, SQLITE_STATIC);
    sqlite3_bind_int64(sales, 3, least);
    model.reset();
    model.rows.clear();
    int rc;
    while ((rc = sqlite3_step(sales)) == SQLITE_ROW)
        model.rows.push_back({text(sales, 0), dmy(sales, 6), text(sales, 5), text(sales, 4), amount(sales, 8),
                              text(sales, 2), text(sales, 3), text(sales, 1), text(sales, 7)});
    model.done();
    view.viewport()->update();
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != SQLITE_DONE)
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(direct));
    return rc == SQLITE_DONE;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::forms::PromptService::instance().setAnswerer(&carrega);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("company"));
    {
        auto engine = wd::bench::createCompany(folder);
        fill(*wd::bench::openCompany(*engine));
    }
    try {
        abreSessao(folder);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "the session did not open: %s\n", e.what());
        return 1;
    }
    Rows oursRows;
    carrega.rows = &oursRows;
    double seconds = 0;
    bool ok = runOurs(seconds);
    carrega.rows = nullptr;
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(folder, context);
    PlainModel model;
    QTableView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    ok = runReference(direct, model, view, seconds) && ok;
    if (!ok || oursRows.size() != size_t(listedWanted) || model.rows != oursRows) {
        std::fprintf(stderr, "the lists differ: %zu sales through the window, %zu directly\n", oursRows.size(),
                     model.rows.size());
        for (size_t i = 0; i < std::min(oursRows.size(), model.rows.size()); ++i)
            if (oursRows[i] != model.rows[i]) {
                std::fprintf(stderr, "row %zu: %s | %s\n", i, qPrintable(oursRows[i].join(u';')),
                             qPrintable(model.rows[i].join(u';')));
                break;
            }
        return 1;
    }
    // The loading only reads: every run starts from the same rows.
    const int runs = wd::bench::runsWanted(3);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        ok = runOurs(seconds) && ok;
        a.push_back(seconds);
        ok = runReference(direct, model, view, seconds) && ok;
        b.push_back(seconds);
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double ours = a[a.size() / 2], reference = b[b.size() / 2];
    std::printf("BENCH pos.cash_sales_10000 ratio=%.3f ms=%.1f reference_ms=%.1f runs=%d candidates=%d linked=%d "
                "listed=%d\n",
                reference > 0 ? ours / reference : 0.0, 1000 * ours, 1000 * reference, runs, candidates, linked,
                listedWanted);
    std::fflush(stdout);
    return ok ? 0 : 1;
}
