// The user waits for the settlement window of a receipt over 2,000 invoices: split, listed, shown, then "&Gravar".
// Plainest fast way: SQLite, settings once, per invoice its header and split rows, prepared once, into table models.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_sqlite.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "loyalty/settlement/frm_atribui_novo.h"
#include "platform/db/ado/engines.h"
#include "platform/forms/list_view.h"
#include "platform/forms/prompt_service.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using wd::bench::CopyOnDisk;
using wd::bench::freshCopy;

constexpr int documents = 2000;
// The company's value decimals, as the session sets them.
constexpr int valueDecimals = 2;

void fill(wd::db::Session &session)
{
    std::vector<wd::db::BoundParameter> none;
    const auto run = [&](const QString &sql) { session.execute(sql, none); };
    run(QStringLiteral(
        "insert into Clientes (Codigo,Descricao,IvaCaixa,decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,"
        "decmerlin,arremerlin,decdesclin,arredesclin,decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,"
        "arredescgeral,decivageral,arreivageral,dectotalgeral,arretotalgeral) values ('C1','Cliente Um',1,"
        "2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,IvaCaixa,TipoMovClassifica) values "
                       "('FAC','Factura','FC',1,'FT')"));
    // A receipt of the cash-basis regime: its window is shown.
    run(QStringLiteral("insert into TabTipoMov (Codigo,Descricao,Modulo,IvaCaixa,TipoMovClassifica) values "
                       "('RGR','Recibo','CL',1,'RC')"));
    session.beginTransaction();
    for (int i = 1; i <= documents; ++i) {
        const QString numero = QStringLiteral("%1").arg(i, 8, 10, QLatin1Char('0'));
        const int base = 50 + i % 97;
        run(QStringLiteral("insert into MovCliente (Tipo,Numero,Ano,Data,Codigo,TotalDoc,SaldoDoc,ValorIRS,"
                           "DescontoFinanceiro,TabIva1,TaxIva1,Valor1,Desconto1,ValIva1,TabIva2,TaxIva2,Valor2,"
                           "Desconto2,ValIva2) values ('FAC','%1','2024','2024-03-01','C1',%2,%2,0,0,'23',23,%3,0,"
                           "%4,'06',6,50,0,3)")
                .arg(numero, QString::number(base * 1.23 + 53, 'f', 2), QString::number(base),
                     QString::number(base * 0.23, 'f', 2)));
        // A third of each invoice paid.
        run(QStringLiteral("insert into Atribui (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,AValor,CliFor,Terceiro) values "
                           "('RGR','00000001','2024','FAC','%1','2024',%2,'C','C1')")
                .arg(numero, QString::number((base * 1.23 + 53) / 3, 'f', 2)));
    }
    session.commitTransaction();
    run(QStringLiteral("CHECKPOINT"));
}

// What the window shows: each list's rows of cells, then the two labels and
// the two boxes.
struct Shown {
    std::array<std::vector<QStringList>, 6> lists;
    QStringList texts;
    int selected = 0;
    bool operator==(const Shown &) const = default;
};

Shown shownBy(QWidget &window)
{
    Shown s;
    const char *names[] = {"lvwDocumentos", "lvwIvasLanc", "lvwIvasPago", "lvwIvasPendentes", "lvwIvasPagar",
                           "lvwIvasTotal"};
    for (size_t l = 0; l < 6; ++l) {
        auto *list = window.findChild<wd::forms::ListView *>(QString::fromLatin1(names[l]));
        for (int i = 1; list && i <= list->itemCount(); ++i) {
            QStringList row;
            for (int c = 1; c <= list->columnHeaderCount(); ++c)
                row << list->cellText(i, c);
            s.lists[l].push_back(row);
        }
        if (l == 0 && list)
            s.selected = list->selectedItem();
    }
    for (const char *name : {"lblDiferenca", "lblTotalAPagar"})
        s.texts << window.findChild<QLabel *>(QString::fromLatin1(name))->text();
    for (const char *name : {"txtIncidencia", "txtMontante"})
        s.texts << window.findChild<QLineEdit *>(QString::fromLatin1(name))->text();
    return s;
}

// Presses "&Gravar" once the window shows (what it shows kept when asked).
class Grava : public wd::forms::PromptAnswerer {
public:
    Shown *shown = nullptr;
    int answerMessage(const wd::forms::Prompt &) override { return wd::forms::vbNo; }
    void answerWindow(const wd::forms::Prompt &prompt) override
    {
        if (shown)
            *shown = shownBy(*prompt.window);
        if (auto *gravar = prompt.window->findChild<QPushButton *>(QStringLiteral("cmdGravar")))
            gravar->click();
    }
};

Grava grava;

double ours(const QString &folder, bool &ok)
{
    auto engine = wd::bench::benchServerIn(folder);
    wd::bench::entraNaEmpresa(engine);
    wd::parametrosGerais().gCasasDecimais = valueDecimals;
    double seconds = 0;
    try {
        wd::bench::abreLigacaoEmpresa();
        const auto start = std::chrono::steady_clock::now();
        wd::loyalty::frmAtribuiNovo::Abrir(true, QStringLiteral("C1"), QStringLiteral("RGR"),
                                           QStringLiteral("00000001"), QStringLiteral("2024"), wd::ado::Connection(),
                                           wd::gConnEmpresa());
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        wd::gConnEmpresa().Close();
    } catch (const std::exception &e) {
        std::fprintf(stderr, "settlement failed: %s\n", e.what());
        ok = false;
    }
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return seconds;
}

// Money as ten-thousandths, worked as the program's money is: doubles back
// to four decimals halves to even, roundings to fewer decimals by the
// party's mode (1: halves away from zero, 3: up, else down).
using Money = sqlite3_int64;
constexpr Money unit = 10000;
Money money(double x) { return Money(std::nearbyint(x * double(unit))); }
double real(Money m) { return double(m) / double(unit); }
Money rounded(Money v, int decimals, int mode)
{
    if (decimals < 0 || decimals >= 4 || mode == 4)
        return v;
    Money step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    Money q = v / step;
    const Money r = v % step;
    if (r == 0)
        return v;
    if ((mode == 1 && (r < 0 ? -r : r) * 2 >= step) || mode == 3)
        q += v < 0 ? -1 : 1;
    return q * step;
}
// a x b of two money values, halves to even.
Money product(Money a, Money b)
{
    const __int128 p = __int128(a) * b;
    __int128 q = p / unit, r = p % unit;
    if (r < 0)
        r = -r;
    if (r * 2 > unit || (r * 2 == unit && q % 2 != 0))
        q += p < 0 ? -1 : 1;
    return Money(q);
}
Money inPercent(Money value, Money percent) { return money(real(value) * (real(percent) / 100)); }
Money percentOf(Money part, Money whole) { return whole == 0 ? 0 : money(100.0 * real(part) / real(whole)); }

// "1,234.56" with `decimals` decimals (the point even with none), halves away from zero.
QString amount(Money v, int decimals)
{
    const Money r = rounded(v, decimals, 1);
    const Money a = r < 0 ? -r : r;
    std::string whole = std::to_string(a / unit);
    for (int at = int(whole.size()) - 3; at > 0; at -= 3)
        whole.insert(size_t(at), 1, ',');
    std::string out = (r < 0 ? "-" : "") + whole;
    char frac[8];
    std::snprintf(frac, sizeof frac, "%04lld", static_cast<long long>(a % unit));
    out += '.' + std::string(frac, size_t(std::min(decimals, 4))) + std::string(size_t(std::max(decimals - 4, 0)), '0');
    return QString::fromLatin1(out);
}
// An amount as the cell shows it, read back.
Money shownValue(Money v, int decimals) { return rounded(v, decimals, 1); }

QString text(sqlite3_stmt *st, int c)
{
    const auto *t = sqlite3_column_text(st, c);
    return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, c)) : QString();
}
Money moneyAt(sqlite3_stmt *st, int c) { return sqlite3_column_int64(st, c); }
void bind(sqlite3_stmt *st, int i, const QByteArray &v) { sqlite3_bind_text(st, i, v.constData(), int(v.size()), SQLITE_TRANSIENT); }

// A list of the window: rows of texts, read-only.
class PlainModel : public QAbstractTableModel {
public:
    std::vector<QStringList> rows;
    int columns = 4;
    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : int(rows.size()); }
    int columnCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : columns; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return {};
        return rows[size_t(index.row())].value(index.column());
    }
    void set(std::vector<QStringList> r)
    {
        beginResetModel();
        rows = std::move(r);
        endResetModel();
    }
};

// The window: the documents, the five VAT lists, the two labels and boxes.
class PlainWindow : public QWidget {
public:
    std::array<PlainModel, 6> models;
    std::array<QTableView *, 6> views{};
    QLabel *difference = new QLabel(this), *total = new QLabel(this);
    QLineEdit *incidence = new QLineEdit(this), *vat = new QLineEdit(this);
    PlainWindow()
    {
        auto *row = new QHBoxLayout(this);
        auto *right = new QVBoxLayout;
        for (size_t l = 0; l < 6; ++l) {
            views[l] = new QTableView(this);
            views[l]->setModel(&models[l]);
            views[l]->setSelectionBehavior(QAbstractItemView::SelectRows);
            if (l == 0)
                row->addWidget(views[l], 2);
            else
                right->addWidget(views[l]);
        }
        models[0].columns = 12;
        for (QWidget *w : std::initializer_list<QWidget *>{difference, total, incidence, vat})
            right->addWidget(w);
        row->addLayout(right, 1);
        resize(1000, 470);
    }
    Shown shown() const
    {
        Shown s;
        for (size_t l = 0; l < 6; ++l)
            s.lists[l] = models[l].rows;
        s.selected = views[0]->selectionModel()->selectedRows().value(0).row() + 1;
        s.texts = QStringList{difference->text(), total->text(), incidence->text(), vat->text()};
        return s;
    }
};

struct Slot {
    QByteArray code; // as stored
    Money rate = 0, incidence = 0, vat = 0;
};

struct Rounding {
    int decimals = 0, mode = 0;
};

// The settlement as a plain program makes it, on SQLite: the receipt's and
// the customer's settings once; per linked invoice its type's flag, its
// header, its prompt-payment discount and its split rows, the new rows
// worked out whole and inserted; the selected invoice's VAT and the total
// once; shown; then confirmed and unloaded.
class Reference {
public:
    explicit Reference(sqlite3 *db) : m_db(db) {}

    bool operator()(Shown *shown)
    {
        m_user = "01";
        m_type = "RGR";
        m_number = "00000001";
        m_year = "2024";
        m_stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        if (!settings())
            return false;
        PlainWindow window;
        exec("BEGIN");
        const bool loaded = load(window);
        exec(loaded ? "COMMIT" : "ROLLBACK");
        if (!loaded)
            return false;
        window.show();
        QCoreApplication::processEvents();
        if (shown)
            *shown = window.shown();
        if (window.difference->text() != QLatin1String("0.00"))
            return false;
        // "&Gravar": the split confirmed, the links stamped.
        exec("BEGIN");
        bool ok = step(keyed("DELETE FROM AtribuiIvaCaixa WHERE Tipo0=?1 AND Num0=?2 AND Ano0=?3 AND Processado='N' "
                             "AND Utilizador=?4 AND Incidencia=0 AND Montante=0", true));
        ok = ok && step(keyed("UPDATE AtribuiIvaCaixa SET Processado='S' WHERE Tipo0=?1 AND Num0=?2 AND Ano0=?3 AND "
                              "Utilizador=?4", true));
        sqlite3_stmt *links = keyed("UPDATE Atribui SET Identifica=?4 WHERE Tipo0=?1 AND Num0=?2 AND Ano0=?3 AND "
                                    "IFNULL(Identifica,'')=''", false);
        bind(links, 4, m_identifies);
        ok = ok && step(links);
        exec(ok ? "COMMIT" : "ROLLBACK");
        window.hide();
        // The unload: nothing left unconfirmed, the box's tick kept.
        exec("BEGIN");
        ok = ok && step(keyed("DELETE FROM AtribuiIvaCaixa WHERE Tipo0=?1 AND Num0=?2 AND Ano0=?3 AND Utilizador=?4 "
                              "AND Processado='N'", true));
        ok = ok && keepTick();
        exec(ok ? "COMMIT" : "ROLLBACK");
        return ok;
    }

private:
    void exec(const char *sql) { sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }
    bool step(sqlite3_stmt *st)
    {
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }
    // A statement with the receipt's key bound as ?1 to ?3 (and the user as ?4).
    sqlite3_stmt *keyed(const char *sql, bool user)
    {
        sqlite3_stmt *st = m_st(m_db, sql);
        bind(st, 1, m_type);
        bind(st, 2, m_number);
        bind(st, 3, m_year);
        if (user)
            bind(st, 4, m_user);
        return st;
    }

    bool settings()
    {
        sqlite3_stmt *type = m_st(m_db, "SELECT Modulo, IVACaixa, TipoMovClassifica FROM TabTipoMov WHERE Codigo=?1");
        bind(type, 1, m_type);
        if (sqlite3_step(type) != SQLITE_ROW)
            return false;
        const QString module = text(type, 0);
        if (module != QLatin1String("FC") && module != QLatin1String("CL"))
            return false; // a supplier's receipt is not this benchmark's
        const bool typeInRegime = sqlite3_column_int(type, 1) != 0;
        m_receipt = text(type, 2) == QLatin1String("RC") || text(type, 2) == QLatin1String("RG");
        sqlite3_stmt *party = m_st(m_db, "SELECT IVACaixa, DecIva, DecValor, decvalor, arrevalor, decdesc, arredesc, "
                                         "deciva, arreiva, decmerlin, arremerlin, decdesclin, arredesclin, decivalin, "
                                         "arreivalin, decmergeral, arremergeral, decdescgeral, arredescgeral, "
                                         "decivageral, arreivageral, dectotalgeral, arretotalgeral FROM Clientes "
                                         "WHERE Codigo=?1");
        bind(party, 1, QByteArray("C1"));
        if (sqlite3_step(party) != SQLITE_ROW || sqlite3_column_int(party, 0) == 0 || !typeInRegime || !m_receipt)
            return false;
        m_decVat = sqlite3_column_int(party, 1);
        m_decValue = sqlite3_column_int(party, 2);
        for (int level = 1; level <= 10; ++level)
            m_rounding[size_t(level)] = {sqlite3_column_int(party, 1 + 2 * level),
                                         sqlite3_column_int(party, 2 + 2 * level)};
        sqlite3_stmt *tick = m_st(m_db, "SELECT Conteudo FROM UtilConfig_Div WHERE Utilizador=?1 AND NomeForm=?2 AND "
                                        "Chave=?3");
        bind(tick, 1, m_user);
        bind(tick, 2, QByteArray("frmAtribuiNovo"));
        bind(tick, 3, QByteArray("chkIvaIncluido"));
        m_ticked = sqlite3_step(tick) == SQLITE_ROW && text(tick, 0).toDouble() == 1;
        return true;
    }

    // A value rounded at one of the party's levels, never to more than the
    // company's value decimals.
    Money round(Money v, int level) const
    {
        if (v == 0)
            return 0;
        const Rounding r = m_rounding[size_t(level)];
        return valueDecimals < r.decimals ? rounded(v, valueDecimals, 1) : rounded(v, r.decimals, r.mode);
    }

    bool load(PlainWindow &window)
    {
        m_identifies = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toLatin1();
        sqlite3_stmt *stale = m_st(m_db, "DELETE FROM AtribuiIvaCaixa WHERE Processado='N' AND Utilizador=?1");
        bind(stale, 1, m_user);
        if (!step(stale))
            return false;
        sqlite3_stmt *links = keyed("SELECT Tipo0, Num0, Ano0, Tipo1, Num1, Ano1, AValor FROM Atribui WHERE "
                                    "((Tipo0=?1 AND Num0=?2 AND Ano0=?3) OR (Tipo1=?1 AND Num1=?2 AND Ano1=?3)) AND "
                                    "IFNULL(Identifica,'')='' ORDER BY NumRegisto", false);
        std::vector<std::array<QByteArray, 3>> others;
        std::vector<Money> values;
        int rc;
        while ((rc = sqlite3_step(links)) == SQLITE_ROW) {
            const bool second = text(links, 0).toLatin1() == m_type && text(links, 1).toLatin1() == m_number;
            const int o = second ? 3 : 0;
            others.push_back({text(links, o).toLatin1(), text(links, o + 1).toLatin1(), text(links, o + 2).toLatin1()});
            values.push_back(moneyAt(links, 6));
        }
        if (rc != SQLITE_DONE)
            return false;
        std::vector<QStringList> listed;
        Money attributed = 0, shares = 0;
        for (size_t i = 0; i < others.size(); ++i)
            if (!settle(others[i], values[i], listed, attributed, shares))
                return false;
        window.models[0].set(std::move(listed));
        const int last = window.models[0].rowCount();
        if (last > 0) {
            window.views[0]->selectRow(last - 1);
            window.views[0]->scrollTo(window.models[0].index(last - 1, 0));
        }
        return panel(window, attributed + shares);
    }

    // One linked invoice: listed and split.
    bool settle(const std::array<QByteArray, 3> &key, Money value, std::vector<QStringList> &listed,
                Money &attributed, Money &shares)
    {
        sqlite3_stmt *flag = m_st(m_db, "SELECT IVACaixa FROM TabTipoMov WHERE Codigo=?1");
        bind(flag, 1, key[0]);
        if (sqlite3_step(flag) != SQLITE_ROW || sqlite3_column_int(flag, 0) != 1)
            return true;
        sqlite3_stmt *h = m_st(m_db, "SELECT NumRegisto, Data, Tipo, Numero, TotalDoc, SaldoDoc, ValorIRS, "
                                     "IFNULL(DescontoFinanceiro,0), IFNULL((SELECT sum(Imposto) FROM ImpostosMovTerceiro i "
                                     "WHERE i.Tipo=m.Tipo AND i.Numero=m.Numero AND i.Ano=m.Ano AND i.ValorIva=0),0), "
                                     "TabIva1, TabIva2, TabIva3, TabIva4, TaxIva1, TaxIva2, TaxIva3, TaxIva4, Valor1, "
                                     "Valor2, Valor3, Valor4, Desconto1, Desconto2, Desconto3, Desconto4, ValIva1, "
                                     "ValIva2, ValIva3, ValIva4 FROM MovCliente m WHERE Tipo=?1 AND Numero=?2 AND Ano=?3");
        for (int i = 0; i < 3; ++i)
            bind(h, i + 1, key[size_t(i)]);
        if (sqlite3_step(h) != SQLITE_ROW)
            return true;
        std::array<Slot, 4> codes;
        for (int n = 0; n < 4; ++n) {
            const auto *code = sqlite3_column_text(h, 9 + n);
            codes[size_t(n)] = {code ? QByteArray(reinterpret_cast<const char *>(code)) : QByteArray(),
                                moneyAt(h, 13 + n), moneyAt(h, 17 + n) - moneyAt(h, 21 + n), moneyAt(h, 25 + n)};
        }
        const Money totalDoc = moneyAt(h, 4), withholding = moneyAt(h, 6), discount = moneyAt(h, 7);
        const QString data = text(h, 1);
        m_last = {key[0], key[1], data.left(4).toLatin1()};
        m_lastSlots = codes;

        sqlite3_stmt *pp = m_st(m_db, "SELECT DescontoPP FROM AtribuiPP WHERE Rec_Tipo=?1 AND Rec_Num=?2 AND Rec_Ano=?3 "
                                      "AND Tipo=?4 AND Num=?5 AND Ano=?6");
        bind(pp, 1, m_type);
        bind(pp, 2, m_number);
        bind(pp, 3, m_year);
        for (int i = 0; i < 3; ++i)
            bind(pp, i + 4, key[size_t(i)]);
        const Money prompt = sqlite3_step(pp) == SQLITE_ROW ? moneyAt(pp, 0) : 0;
        const Money paid = value + prompt;
        const Money percent = percentOf(paid, totalDoc);
        const Money irs = withholding != 0 ? round(inPercent(withholding, percent), 9) : 0;
        const Money financial = discount != 0 ? round(inPercent(discount, percent), 10) : 0;
        const Money otherTaxes = shownValue(moneyAt(h, 8), valueDecimals);
        const Money others = otherTaxes != 0 ? round(inPercent(otherTaxes, percent), 10) : 0;
        attributed += value;
        shares += shownValue(irs, valueDecimals) + shownValue(financial, valueDecimals)
                  + shownValue(prompt, valueDecimals) - shownValue(others, valueDecimals);
        listed.push_back({text(h, 0), dmy(data), text(h, 2), text(h, 3), amount(totalDoc, valueDecimals),
                          amount(paid, valueDecimals), amount(moneyAt(h, 5), valueDecimals), QString(),
                          amount(prompt, valueDecimals), amount(irs, valueDecimals), amount(others, valueDecimals),
                          amount(financial, valueDecimals)});

        // What of each code is still open: issued less every split row of it.
        sqlite3_stmt *split = m_st(m_db, "SELECT TabIva, Incidencia, Montante FROM AtribuiIvaCaixa WHERE Tipo0=?1 AND "
                                         "Num0=?2 AND Ano0=?3 UNION ALL SELECT TabIva, Incidencia, Montante FROM "
                                         "AtribuiIvaCaixa WHERE Tipo1=?1 AND Num1=?2 AND Ano1=?3");
        for (int i = 0; i < 3; ++i)
            bind(split, i + 1, key[size_t(i)]);
        std::map<QByteArray, std::pair<Money, Money>> done;
        while (sqlite3_step(split) == SQLITE_ROW)
            if (const auto *code = sqlite3_column_text(split, 0)) {
                auto &d = done[QByteArray(reinterpret_cast<const char *>(code))];
                d.first += moneyAt(split, 1);
                d.second += moneyAt(split, 2);
            }
        const auto open = [&](const QByteArray &code) {
            std::pair<Money, Money> o{0, 0};
            for (const Slot &s : codes)
                if (s.code == code) {
                    o = {s.incidence, s.vat};
                    break;
                }
            if (const auto d = done.find(code); d != done.end())
                o = {o.first - d->second.first, o.second - d->second.second};
            return o;
        };
        const Money toSplit = paid + irs + financial - others;
        Money openTotal = 0;
        for (const Slot &s : codes) {
            const auto o = open(s.code);
            openTotal += o.first + o.second;
        }
        const Money share = percentOf(toSplit, openTotal);

        // A receipt pays each code in that share, never more than is open.
        std::vector<Row> rows;
        Money rest = toSplit;
        for (const Slot &s : codes) {
            if (s.code.trimmed().isEmpty())
                continue;
            const auto o = open(s.code);
            if (o.first == 0 && o.second == 0)
                continue;
            Row r{s.code, s.rate, o.first, o.second, prompt, {irs, financial, others}};
            if (share != 100 * unit) {
                const Money incidence = inPercent(o.first, share);
                r.incidence = round(incidence, 3);
                r.vat = round(inPercent(incidence, s.rate), 3);
                if (r.incidence > o.first || r.vat > o.second) {
                    r.incidence = o.first;
                    r.vat = o.second;
                }
            }
            rest -= r.incidence + r.vat;
            rows.push_back(r);
        }
        complete(rows, rest, prompt);
        sqlite3_stmt *ins = m_st(m_db, "INSERT INTO AtribuiIvaCaixa (Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,"
                                       "Incidencia,Montante,DescontoPP,OutImpostosSemIva,DescontoFinanceiro,ValorIRS,"
                                       "Processado,Identifica,Utilizador,DataSys) VALUES (?1,?2,?3,?4,?5,?6,?7,?8,?9,"
                                       "?10,?11,?12,?13,?14,'N',?15,?16,?17)");
        for (const Row &r : rows) {
            sqlite3_reset(ins);
            bind(ins, 1, m_type);
            bind(ins, 2, m_number);
            bind(ins, 3, m_year);
            for (int i = 0; i < 3; ++i)
                bind(ins, i + 4, key[size_t(i)]);
            bind(ins, 7, r.code);
            const Money values[] = {r.rate, r.incidence, r.vat, r.prompt, r.shares[2], r.shares[1], r.shares[0]};
            for (int i = 0; i < 7; ++i)
                sqlite3_bind_int64(ins, 8 + i, values[i]);
            bind(ins, 15, m_identifies);
            bind(ins, 16, m_user);
            bind(ins, 17, m_stamp);
            if (!step(ins))
                return false;
        }
        return true;
    }

    // A split row: its shares are the withholding, the financial discount
    // and the other taxes.
    struct Row {
        QByteArray code;
        Money rate, incidence, vat, prompt;
        std::array<Money, 3> shares;
    };

    // The pair's shares spread by each row's incidence plus VAT, their rests
    // and the rounding's on the first row that can take them, the
    // prompt-payment discount spread likewise.
    void complete(std::vector<Row> &rows, Money rest, Money prompt) const
    {
        if (rows.empty())
            return;
        static constexpr int levels[3] = {9, 8, 10};
        std::array<Money, 3> rests = rows.front().shares;
        Money sum = 0;
        for (const Row &r : rows)
            sum += r.incidence + r.vat;
        for (Row &r : rows)
            for (int q : {2, 1, 0})
                if (r.shares[size_t(q)] != 0 && sum != 0) {
                    const double part = (real(r.incidence + r.vat) * 100 / real(sum)) / 100;
                    r.shares[size_t(q)] = round(money(real(r.shares[size_t(q)]) * part), levels[q]);
                    rests[size_t(q)] -= r.shares[size_t(q)];
                }
        for (Row &r : rows)
            for (int q : {0, 1, 2})
                if (rests[size_t(q)] != 0 && r.shares[size_t(q)] != 0) {
                    r.shares[size_t(q)] += rests[size_t(q)];
                    rests[size_t(q)] = 0;
                }
        if (rest != 0) {
            auto it = std::find_if(rows.begin(), rows.end(), [](const Row &r) { return r.vat > 0; });
            if (it != rows.end())
                it->vat += rest;
            else if ((it = std::find_if(rows.begin(), rows.end(), [](const Row &r) { return r.incidence > 0; }))
                     != rows.end())
                it->incidence += rest;
        }
        if (prompt != 0) {
            Money total = 0;
            for (const Row &r : rows)
                total += r.incidence + r.vat;
            if (total != 0) {
                Money spread = 0;
                for (Row &r : rows) {
                    r.prompt = round(money(real(product(prompt, r.incidence + r.vat)) / real(total)), 2);
                    spread += r.prompt;
                }
                rows.front().prompt += prompt - spread;
            }
        }
    }

    static QString dmy(const QString &date)
    {
        return date.size() < 10 ? date : date.mid(8, 2) + u'-' + date.mid(5, 2) + u'-' + date.left(4);
    }

    QStringList vatRow(const QString &code, Money rate, Money incidence, Money vat) const
    {
        return {code, amount(rate, 2), amount(incidence, m_decValue), amount(vat, m_decVat)};
    }

    // The selected (last) invoice's VAT as issued, paid, open and to pay,
    // the settlement's total and its difference.
    bool panel(PlainWindow &window, Money settled)
    {
        std::array<std::vector<QStringList>, 6> lists;
        for (const Slot &s : m_lastSlots)
            if (!s.code.trimmed().isEmpty())
                lists[1].push_back(vatRow(QString::fromLatin1(s.code), s.rate, s.incidence, s.vat));
        const auto query = [&](const char *sql, bool user, std::vector<QStringList> &into, Money *sum) {
            sqlite3_stmt *st = m_st(m_db, sql);
            for (int i = 0; i < 3; ++i)
                bind(st, i + 1, m_last[size_t(i)]);
            if (user)
                bind(st, 4, m_user);
            int rc;
            while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
                into.push_back(vatRow(text(st, 0), moneyAt(st, 1), moneyAt(st, 2), moneyAt(st, 3)));
                if (sum)
                    *sum += moneyAt(st, 2) + moneyAt(st, 3);
            }
            return rc == SQLITE_DONE;
        };
        bool ok = query("SELECT TabIva, TaxIva, sum(Incidencia), sum(Montante) FROM AtribuiIvaCaixa WHERE ((Tipo0=?1 "
                        "AND Num0=?2 AND Ano0=?3) OR (Tipo1=?1 AND Num1=?2 AND Ano1=?3)) AND Processado='S' "
                        "GROUP BY TabIva, TaxIva ORDER BY TabIva, TaxIva",
                        false, lists[2], nullptr);
        for (const Slot &s : m_lastSlots) {
            if (s.code.trimmed().isEmpty())
                continue;
            Money incidence = s.incidence, vat = s.vat;
            const QString code = QString::fromLatin1(s.code);
            for (const QStringList &p : lists[2])
                if (p[0] == code) {
                    incidence -= money(QString(p[2]).remove(u',').toDouble());
                    vat -= money(QString(p[3]).remove(u',').toDouble());
                    break;
                }
            if (incidence != 0 || vat != 0)
                lists[3].push_back(vatRow(code, s.rate, incidence, vat));
        }
        ok = ok && query("SELECT TabIva, TaxIva, Incidencia, Montante FROM AtribuiIvaCaixa WHERE ((Tipo0=?1 AND "
                         "Num0=?2 AND Ano0=?3) OR (Tipo1=?1 AND Num1=?2 AND Ano1=?3)) AND Processado='N' AND "
                         "Utilizador=?4 ORDER BY TabIva, TaxIva",
                         true, lists[4], nullptr);
        // The total is the receipt's.
        const auto last = m_last;
        m_last = {m_type, m_number, m_year};
        Money total = 0;
        ok = ok && query("SELECT TabIva, TaxIva, sum(Incidencia), sum(Montante) FROM AtribuiIvaCaixa WHERE Tipo0=?1 "
                         "AND Num0=?2 AND Ano0=?3 AND Processado='N' AND Utilizador=?4 GROUP BY TabIva, TaxIva "
                         "ORDER BY TabIva, TaxIva",
                         true, lists[5], &total);
        m_last = last;
        for (size_t l = 1; l < 6; ++l) {
            std::stable_sort(lists[l].begin(), lists[l].end(),
                             [](const QStringList &a, const QStringList &b) { return a[1] < b[1]; });
            window.models[l].set(std::move(lists[l]));
            if (l < 5 && window.models[l].rowCount() > 0)
                window.views[l]->selectRow(0);
        }
        window.difference->setText(amount(settled - total, valueDecimals));
        window.total->setText(amount(total, valueDecimals));
        const auto &toPay = window.models[4].rows;
        window.incidence->setText(toPay.empty() ? QStringLiteral("0.00") : toPay.front()[2]);
        window.vat->setText(toPay.empty() ? QStringLiteral("0.00") : toPay.front()[3]);
        return ok;
    }

    bool keepTick()
    {
        const QByteArray content = m_ticked ? "1" : "0";
        sqlite3_stmt *update = m_st(m_db, "UPDATE UtilConfig_Div SET Conteudo=?4, TipoConteudo='Integer', DataSys=?5 "
                                          "WHERE Utilizador=?1 AND NomeForm=?2 AND Chave=?3");
        sqlite3_stmt *insert = m_st(m_db, "INSERT INTO UtilConfig_Div (Utilizador,NomeForm,Chave,Conteudo,TipoConteudo,"
                                          "DataSys) VALUES (?1,?2,?3,?4,'Integer',?5)");
        for (sqlite3_stmt *st : {update, insert}) {
            bind(st, 1, m_user);
            bind(st, 2, QByteArray("frmAtribuiNovo"));
            bind(st, 3, QByteArray("chkIvaIncluido"));
            bind(st, 4, content);
            bind(st, 5, m_stamp);
        }
        if (!step(update))
            return false;
        return sqlite3_changes(m_db) > 0 || step(insert);
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
    QByteArray m_user, m_type, m_number, m_year, m_stamp, m_identifies;
    bool m_receipt = false, m_ticked = false;
    int m_decVat = 0, m_decValue = 0;
    std::array<Rounding, 11> m_rounding{};
    std::array<QByteArray, 3> m_last;
    std::array<Slot, 4> m_lastSlots;
};

double reference(const QString &folder, bool &ok, Shown *shown = nullptr)
{
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(folder, context);
    sqlite3_busy_timeout(direct, 10000);
    const auto start = std::chrono::steady_clock::now();
    {
        Reference settlement(direct);
        ok = settlement(shown) && ok;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(direct);
    return seconds;
}

std::string rowsOf(const QString &folder)
{
    return wd::bench::rowsAsText(
        folder,
        {"SELECT Tipo0,Num0,Ano0,Tipo1,Num1,Ano1,TabIva,TaxIva,Incidencia,Montante,DescontoPP,OutImpostosSemIva,"
         "DescontoFinanceiro,ValorIRS,Processado,Utilizador,length(Identifica) FROM AtribuiIvaCaixa ORDER BY NumRegisto",
         "SELECT Tipo0,Num0,Tipo1,Num1,length(Identifica) FROM Atribui ORDER BY NumRegisto",
         "SELECT Utilizador,NomeForm,Chave,Conteudo,TipoConteudo FROM UtilConfig_Div ORDER BY NumRegisto"});
}

// The first difference between what the two windows showed.
void tellDifference(const Shown &a, const Shown &b)
{
    for (size_t l = 0; l < 6; ++l)
        for (size_t i = 0; i < std::max(a.lists[l].size(), b.lists[l].size()); ++i) {
            const QStringList x = i < a.lists[l].size() ? a.lists[l][i] : QStringList();
            const QStringList y = i < b.lists[l].size() ? b.lists[l][i] : QStringList();
            if (x != y) {
                std::fprintf(stderr, "list %zu row %zu: %s | %s\n", l, i + 1, qPrintable(x.join(u';')),
                             qPrintable(y.join(u';')));
                return;
            }
        }
    std::fprintf(stderr, "shown: %s (%d) | %s (%d)\n", qPrintable(a.texts.join(u';')), a.selected,
                 qPrintable(b.texts.join(u';')), b.selected);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::forms::PromptService::instance().setAnswerer(&grava);
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("fixture"));
    {
        auto engine = wd::bench::createCompany(pristine);
        fill(*wd::bench::openCompany(*engine));
    }
    for (const QString &name : QDir(pristine).entryList({QStringLiteral("*-wal"), QStringLiteral("*-shm")}, QDir::Files))
        QFile::remove(pristine + u'/' + name);
    const QString oursFolder = dir.filePath(QStringLiteral("ours"));
    const QString referenceFolder = dir.filePath(QStringLiteral("reference"));

    // Both sides once: the same rows left, the same window shown.
    bool ok = true;
    Shown oursShown, referenceShown;
    freshCopy(pristine, oursFolder, CopyOnDisk::Flushed);
    grava.shown = &oursShown;
    ours(oursFolder, ok);
    grava.shown = nullptr;
    freshCopy(pristine, referenceFolder, CopyOnDisk::Flushed);
    reference(referenceFolder, ok, &referenceShown);
    const std::string oursRows = rowsOf(oursFolder), referenceRows = rowsOf(referenceFolder);
    if (!ok || oursRows != referenceRows || oursRows.find(";S;") == std::string::npos) {
        std::fprintf(stderr, "the rows differ from the reference's\n%s\n---\n%s\n", oursRows.substr(0, 2000).c_str(),
                     referenceRows.substr(0, 2000).c_str());
        return 1;
    }
    if (oursShown != referenceShown || oursShown.lists[0].size() != size_t(documents)
        || oursShown.selected != documents) {
        std::fprintf(stderr, "the windows differ (%zu documents against %zu)\n", oursShown.lists[0].size(),
                     referenceShown.lists[0].size());
        tellDifference(oursShown, referenceShown);
        return 1;
    }

    // A run of the reference is a fifth of a second, as short as a busy
    // machine's stalls are long: the median of seven a side.
    const int runs = wd::bench::runsWanted(7);
    std::vector<double> a, b;
    for (int r = 0; r < runs; ++r) {
        freshCopy(pristine, oursFolder, CopyOnDisk::Flushed);
        a.push_back(ours(oursFolder, ok));
        freshCopy(pristine, referenceFolder, CopyOnDisk::Flushed);
        b.push_back(reference(referenceFolder, ok));
    }
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    const double oursMedian = a[a.size() / 2], referenceMedian = b[b.size() / 2];
    std::printf("BENCH settlement.open_2000 ratio=%.3f ours=%.3fs reference=%.3fs runs=%d documents=%d\n",
                referenceMedian > 0 ? oursMedian / referenceMedian : 0.0, oursMedian, referenceMedian, runs, documents);
    std::fflush(stdout);
    wd::forms::PromptService::instance().setAnswerer(nullptr);
    return ok ? 0 : 1;
}
