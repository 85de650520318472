// The user waits for a transport guide of 500 lines to be priced (prices, discounts, seller, VAT, roundings).
// The plainest fast way: the user's settings and the customer read once a document, one bound read a product.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/read_cache.h"
#include "pricing/tabela_descontos.h"
#include "rules/ravo/ravo.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <array>
#include <chrono>
#include <cstdio>
#include <map>
#include <optional>
#include <string>

namespace {

using wd::Currency;

// The rule loop's benchmark names and the "lines=500" note spell this count out, so a change here
// has to be made there too. It also divides the statement count into statements per line.
constexpr int linhas = 500;

// Pads to four digits, so 7 gives P0007. The seeding and both pricing sides build their codes
// here, which is why they meet the same rows.
QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

// Seeds one customer, one user and 500 products, with values chosen so that the pricing rules have
// something to decide. The customer's PrecoStock of 2 selects PrecoVenda2, and the user's settings
// '1', '2' and '' name DescontoVenda1, DescontoVenda2 and no third discount.
void preenche(wd::ado::Connection &conn)
{
    executa(conn, QStringLiteral("insert into ParamGeral (NomeEmpresa) values ('Bench')"));
    executa(conn, QStringLiteral("insert into TabIva (Codigo,Taxa,Incluido,TaxaInerente,IvaServicos) values "
                                 "('23',23,0,0,0)"));
    executa(conn, QStringLiteral(
        "insert into Clientes (Codigo,Descricao,PrecoStock,desconto1,desconto2,desconto3,Vendedor,DescontoTabelado,"
        "TaxaAgravamento,decvalor,arrevalor,decdesc,arredesc,deciva,arreiva,decmerlin,arremerlin,decdesclin,"
        "arredesclin,decivalin,arreivalin,decmergeral,arremergeral,decdescgeral,arredescgeral,decivageral,"
        "arreivageral,dectotalgeral,arretotalgeral) values "
        "('C1','Cliente',2,5,0,0,'V1','DC',0,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1,2,1)"));
    executa(conn, QStringLiteral("insert into UtilConfGeral (Utilizador,Precario,PVP,Descontos,Desconto1,Desconto2,"
                                 "Desconto3,VendDef) values ('01','C','1','P','1','2','','P')"));
    // Tabled discounts for the "T" rule. On 100, DC takes 10, while DP takes 5 and then 5 per cent
    // of the remaining 95, 9.75 in all, so the two sets give different answers.
    executa(conn, QStringLiteral("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
                                 "('DC',10,0,0),('DP',5,5,0)"));
    // Neither equivalence matches what is priced: this one is for code 06 and the next for
    // warehouse 002, while the document asks for code 23 at warehouse 001. Both lookups therefore
    // run and find nothing, and the lines stay on code 23.
    executa(conn, QStringLiteral("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values "
                                 "('C1','06','13')"));
    executa(conn, QStringLiteral("insert into ArmazensIVAS (Armazem,TabIva,TabIvaEquivalencia) values "
                                 "('002','23','13')"));
    // SQLite outside a transaction commits each insert on its own, so the 500 products share one.
    executa(conn, QStringLiteral("begin transaction"));
    // Product 12 gets PrecoVenda1 5.44, PrecoVenda2 4.7200, discounts 2 and 0, and seller V3. The
    // different cycles (10, 3 and 9) vary the discounts and sellers from line to line.
    for (int i = 0; i < linhas; ++i)
        executa(conn, QStringLiteral("insert into Produtos (Codigo,Descricao,PrecoVenda1,PrecoVenda2,DescontoVenda1,"
                                     "DescontoVenda2,VendedorHabitual,IvaTabVenda,DescontoTabelado) values "
                                     "('%1','Produto %2',%3,%4,%5,%6,'V%7','23','DP')")
                          .arg(produto(i))
                          .arg(i)
                          .arg(1 + i * 0.37, 0, 'f', 2)
                          .arg(1 + i * 0.31, 0, 'f', 4)
                          .arg(i % 10)
                          .arg(i % 3)
                          .arg(i % 9));
    executa(conn, QStringLiteral("commit transaction"));
}

// What a priced document adds up to, line by line and in total.
struct Documento {
    // The defaulted comparison covers the fields below as well, so two documents are equal only
    // when the total, both sets of rounded sums and the sellers agree.
    Currency total;
    Currency mercadoria, descontos, iva;       // levels 7 to 9
    Currency valorEscalao, descontoEscalao, ivaEscalao; // the VAT slot, levels 1 to 3
    // The sellers' codes joined in line order, so a wrong seller on one line shows in the
    // comparison.
    QString vendedores;
    bool operator==(const Documento &) const = default;
};

// Prices the document through the program's own rules, one call per question and line, then rounds
// the sums by the customer's levels. Referencia::corre follows the same steps and must give an
// equal Documento.
Documento nosso(wd::ado::Connection &conn)
{
    // As the program prices a document: its settings read once within the document's scope.
    const wd::ado::ReadCacheScope documento;
    auto &r = wd::gRavo();
    Documento d;
    Currency valor, desconto;
    for (int i = 0; i < linhas; ++i) {
        const QString p = produto(i);
        // Passed by name to the price call, so it starts again from 0 on each line and nothing
        // carries over from the previous product.
        qint16 nivel = 0;
        const Currency preco = r.GET_PrecosProdutos_cur(QStringLiteral("C"), QStringLiteral("C1"), p, nivel, conn);
        Currency d1, d2, d3;
        r.GET_DescontosProdutos(QStringLiteral("C"), QStringLiteral("C1"), p, QStringLiteral("GTR"), preco, d1, d2, d3,
                                conn);
        d.vendedores += r.GET_Vendedor_str(QStringLiteral("C1"), p, conn);
        QString tabIva = r.ClientesTabIva_str(QStringLiteral("C1"), QStringLiteral("23"), QStringLiteral("001"), conn);
        // An empty answer means that no equivalence applies, and the product's own code 23 is
        // used.
        if (tabIva.isEmpty())
            tabIva = QStringLiteral("23");
        const Currency quantidade = Currency::fromInt(i % 7 + 1);
        d.total += r.Linha_Calcular_cur(QStringLiteral("C"), QStringLiteral("C1"), quantidade, preco, d1, d2, d3, tabIva);
        const Currency bruto = quantidade * preco;
        // The gross value and its discount are summed unrounded by level, apart from the line
        // total, because the VAT slot is worked out on the document's sums and not on the rounded
        // lines.
        valor += bruto;
        desconto += r.Desconto_Calcular_cur(bruto, d1, d2, d3);
    }
    // The 23 here is the rate seeded in TabIva for code 23. The reference repeats the same
    // expression, so the rate must change in all three places together.
    const Currency iva = wd::ArredondaValor(Currency::fromDouble((valor - desconto).toDouble() * 23 / 100), 4, 1);
    const auto nivel = [&](Currency x, int n) {
        return r.Arredonda_Valores_cur(QStringLiteral("C"), QStringLiteral("C1"), x, n);
    };
    d.valorEscalao = nivel(valor, 1);
    d.descontoEscalao = nivel(desconto, 2);
    d.ivaEscalao = nivel(iva, 3);
    // Levels 7 to 9 take the values already rounded at levels 1 to 3, not the raw sums; rounding
    // the raw sums instead could end on another cent.
    d.mercadoria = nivel(d.valorEscalao, 7);
    d.descontos = nivel(d.descontoEscalao, 8);
    d.iva = nivel(d.ivaEscalao, 9);
    d.total = nivel(d.total, 10);
    return d;
}

// The reference: the user's settings, the customer's row and the VAT
// equivalence read once a document; a product's row read once with the
// columns the settings name; VAT codes and tabled discounts kept once read.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}
    long statements = 0;

    // Runs one whole document. leDefinicoes has to come first, because it builds the product query
    // and the VAT code that the loop uses.
    Documento corre()
    {
        leDefinicoes();
        Documento d;
        Currency valor, desconto;
        for (int i = 0; i < linhas; ++i) {
            const Produto p = produtoDaLinha(produto(i).toUtf8());
            d.vendedores += p.vendedor;
            const Currency quantidade = Currency::fromInt(i % 7 + 1);
            d.total += linha(quantidade, p.preco, p.descontos, m_tabIva);
            const Currency bruto = quantidade * p.preco;
            valor += bruto;
            desconto += cascata(bruto, p.descontos);
        }
        const Currency iva =
            wd::ArredondaValor(Currency::fromDouble((valor - desconto).toDouble() * 23 / 100), 4, 1);
        d.valorEscalao = arredonda(valor, 1);
        d.descontoEscalao = arredonda(desconto, 2);
        d.ivaEscalao = arredonda(iva, 3);
        d.mercadoria = arredonda(d.valorEscalao, 7);
        d.descontos = arredonda(d.descontoEscalao, 8);
        d.iva = arredonda(d.ivaEscalao, 9);
        d.total = arredonda(d.total, 10);
        return d;
    }

private:
    struct Produto {
        Currency preco;
        Currency descontos[3];
        QString vendedor;
    };

    // Counts a use of a statement, not a preparation: each call stands for one execution by the
    // caller. main turns the count into statements per line.
    sqlite3_stmt *st(const char *sql)
    {
        ++statements;
        return m_st(m_db, sql);
    }
    static void bind(sqlite3_stmt *s, int i, const QByteArray &v)
    {
        // SQLITE_TRANSIENT makes SQLite take its own copy, needed because callers pass temporaries
        // that are gone before the statement is stepped.
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static QString texto(sqlite3_stmt *s, int c)
    {
        // Copies the text out, since SQLite's pointer lasts only until the statement is stepped or
        // reset. A NULL column comes back as an empty string.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return wd::bench::moneyColumn(s, c);
    }
    // The settings and the customer's row, for the whole document.
    void leDefinicoes()
    {
        sqlite3_stmt *u = st("SELECT Descontos, Desconto1, Desconto2, Desconto3, VendDef FROM UtilConfGeral "
                             "WHERE Utilizador = ?1");
        // The same user that main puts in the session, so both sides read one row of settings.
        bind(u, 1, "01");
        QString colunasDesconto[3];
        if (sqlite3_step(u) == SQLITE_ROW) {
            m_regraDescontos = texto(u, 0);
            for (int k = 0; k < 3; ++k)
                colunasDesconto[k] = texto(u, k + 1).trimmed();
            m_vendedorDoProduto = texto(u, 4) == QLatin1String("P");
        }
        // Each read here is reset as soon as its values are copied out; a statement left on a row
        // keeps its read open on the database, which the program's connection also writes to.
        sqlite3_reset(u);
        sqlite3_stmt *c = st("SELECT PrecoStock, DescontoTabelado, decvalor, arrevalor, decdesc, arredesc, deciva, "
                             "arreiva, decmerlin, arremerlin, decdesclin, arredesclin, decivalin, arreivalin, "
                             "decmergeral, arremergeral, decdescgeral, arredescgeral, decivageral, arreivageral, "
                             "dectotalgeral, arretotalgeral FROM Clientes WHERE Codigo = ?1");
        bind(c, 1, "C1");
        QString nivel;
        if (sqlite3_step(c) == SQLITE_ROW) {
            nivel = texto(c, 0);
            m_tabeladoCliente = texto(c, 1);
            // Ten pairs of decimals and rounding mode, from column 2 on, in level order. arredonda
            // finds a pair by its position, so the order of the SELECT above must not change.
            for (int k = 0; k < 20; ++k)
                m_arredondamento[k] = sqlite3_column_int(c, k + 2);
        }
        sqlite3_reset(c);
        // The product's columns the settings name, in one read.
        std::string sql = "SELECT [PrecoVenda" + nivel.toStdString() + "], VendedorHabitual, DescontoTabelado";
        // Starts again for each document because corre calls this method on every run; otherwise
        // the column positions below would keep growing.
        m_descontosDoProduto = 0;
        for (int k = 0; k < 3; ++k) {
            m_colunaDesconto[k] = -1;
            if (m_regraDescontos == QLatin1String("P") && !colunasDesconto[k].isEmpty()) {
                sql += ", [DescontoVenda" + colunasDesconto[k].toStdString() + "]";
                // Columns 0 to 2 are the price, the seller and the tabled code, so the named
                // discounts follow from 3. With the settings '1', '2' and '' the positions become
                // 3, 4 and -1, where -1 means no discount in that place.
                m_colunaDesconto[k] = 3 + m_descontosDoProduto++;
            }
        }
        m_sqlProduto = sql + " FROM Produtos WHERE Codigo = ?1";
        // The warehouse's and the customer's VAT equivalence.
        sqlite3_stmt *a = st("SELECT TabIvaEquivalencia FROM ArmazensIVAS WHERE Armazem = ?1 AND TabIva = ?2");
        bind(a, 1, "001");
        bind(a, 2, "23");
        const QString doArmazem = sqlite3_step(a) == SQLITE_ROW ? texto(a, 0) : QString();
        sqlite3_reset(a);
        sqlite3_stmt *e = st("SELECT TabIvaEquivalente FROM ClientesTabIVA WHERE Cliente = ?1 AND TabIva = ?2");
        bind(e, 1, "C1");
        bind(e, 2, "23");
        const QString doCliente = sqlite3_step(e) == SQLITE_ROW ? texto(e, 0) : QString();
        sqlite3_reset(e);
        // The customer's equivalence wins over the warehouse's, and with neither the code stays
        // 23, as happens with the seeded rows.
        const QString equivalente = doCliente.isEmpty() ? doArmazem : doCliente;
        m_tabIva = (equivalente.isEmpty() ? QStringLiteral("23") : equivalente).toUtf8();
    }
    // Reads a product with one statement and picks its discounts by the user's rule. A code
    // without a row returns a Produto with nothing filled in.
    Produto produtoDaLinha(const QByteArray &codigo)
    {
        sqlite3_stmt *s = st(m_sqlProduto.c_str());
        bind(s, 1, codigo);
        Produto p;
        if (sqlite3_step(s) == SQLITE_ROW) {
            p.preco = dinheiro(s, 0);
            if (m_vendedorDoProduto)
                p.vendedor = texto(s, 1);
            if (m_regraDescontos == QLatin1String("P")) {
                for (int k = 0; k < 3; ++k)
                    if (m_colunaDesconto[k] >= 0)
                        p.descontos[k] = dinheiro(s, m_colunaDesconto[k]);
            } else if (m_regraDescontos == QLatin1String("T")) {
                // The better of the customer's and the product's tabled discounts.
                const std::array<Currency, 3> &tc = tabelado(m_tabeladoCliente);
                // The reference to the customer's set stays valid while this call may insert
                // another one, because std::map does not move its entries. An unordered container
                // that keeps its entries in place could not be swapped in blindly.
                const std::array<Currency, 3> &tp = tabelado(texto(s, 2));
                const Currency cem = Currency::fromInt(100000);
                // The set that takes less off 100000 is used, and a tie goes to the product's.
                // With the seeded rows DC takes 10000 and DP takes 5000 + 4750 = 9750, so DP's 5,
                // 5, 0 applies.
                const std::array<Currency, 3> &escolhido = cascata(cem, tc.data()) >= cascata(cem, tp.data()) ? tp : tc;
                for (int k = 0; k < 3; ++k)
                    p.descontos[k] = escolhido[size_t(k)];
            }
        }
        sqlite3_reset(s);
        return p;
    }
    const std::array<Currency, 3> &tabelado(const QString &codigo)
    {
        auto it = m_tabelados.find(codigo);
        if (it != m_tabelados.end())
            return it->second;
        // A code without a row is kept with these initial values too, so it is looked up once and
        // not again for each line.
        std::array<Currency, 3> t{};
        sqlite3_stmt *s = st("SELECT Desconto1, Desconto2, Desconto3 FROM TabDescontosTabelados WHERE Codigo = ?1");
        bind(s, 1, codigo.toUtf8());
        if (sqlite3_step(s) == SQLITE_ROW)
            for (int i = 0; i < 3; ++i)
                t[size_t(i)] = dinheiro(s, i);
        sqlite3_reset(s);
        return m_tabelados.emplace(codigo, t).first->second;
    }
    // Keeps a missing code apart from a rate of zero: the map holds an empty optional for it, and
    // encontrado tells linha to charge no VAT. The map outlives a run, so later runs find the rate
    // there.
    Currency taxaIva(const QByteArray &codigo, bool &encontrado)
    {
        auto it = m_taxas.find(codigo);
        if (it == m_taxas.end()) {
            sqlite3_stmt *s = st("SELECT Taxa FROM TabIva WHERE codigo = ?1");
            bind(s, 1, codigo);
            std::optional<Currency> taxa;
            if (sqlite3_step(s) == SQLITE_ROW)
                taxa = dinheiro(s, 0);
            sqlite3_reset(s);
            it = m_taxas.emplace(codigo, taxa).first;
        }
        encontrado = it->second.has_value();
        return it->second.value_or(Currency());
    }
    Currency arredonda(Currency v, int nivel) const
    {
        if (v == Currency())
            return v;
        // Level n sits at (n - 1) * 2, so level 5 uses entries 8 and 9, the line discount's
        // decimals and mode. Levels run from 1 to 10; another number would read outside the array.
        const int dec = m_arredondamento[(nivel - 1) * 2];
        const int modo = m_arredondamento[(nivel - 1) * 2 + 1];
        // More than two decimals is cut down to two with mode 1, leaving the customer's own mode
        // aside.
        return 2 < dec ? wd::ArredondaValor(v, 2, 1) : wd::ArredondaValor(v, dec, modo);
    }
    // Takes three percentages in turn, each on what the earlier ones left. For 100 with 5, 5 and 0
    // it gives 5 + 4.75 + 0 = 9.75, not 10. The value is rounded to two decimals first and the sum
    // to four; p must point to three amounts.
    static Currency cascata(Currency valor, const Currency *p)
    {
        const Currency base = wd::ArredondaValor(valor, 2, 1);
        const auto de = [](Currency pct, Currency v) { return Currency::fromDouble(pct.toDouble() / 100 * v.toDouble()); };
        const Currency d1 = de(p[0], base);
        const Currency d2 = de(p[1], base - d1);
        const Currency d3 = de(p[2], base - d1 - d2);
        return wd::ArredondaValor(d1 + d2 + d3, 4, 1);
    }
    Currency linha(Currency q, Currency preco, const Currency *ds, const QByteArray &tabIva)
    {
        const Currency mercadoria = arredonda(q * preco, 4);
        const Currency desconto = arredonda(cascata(mercadoria, ds), 5);
        const Currency liquido = mercadoria - desconto;
        bool encontrado = false;
        const Currency taxa = taxaIva(tabIva, encontrado);
        Currency iva = encontrado ? Currency::fromDouble((liquido * taxa).toDouble() / 100) : Currency();
        iva = arredonda(iva, 6);
        return wd::ArredondaValor(liquido + iva, 2, 1);
    }

    // Borrowed: main opens it and closes it after the last Referencia is gone.
    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
    QString m_regraDescontos, m_tabeladoCliente;
    bool m_vendedorDoProduto = false;
    int m_arredondamento[20] = {};
    int m_descontosDoProduto = 0;
    int m_colunaDesconto[3] = {-1, -1, -1};
    std::string m_sqlProduto;
    QByteArray m_tabIva;
    std::map<QString, std::array<Currency, 3>> m_tabelados;
    std::map<QByteArray, std::optional<Currency>> m_taxas;
};

// The median of the runs, in milliseconds. It is only for the note beside the result; the
// comparison times both sides itself.
double msPorDocumento(const std::function<void()> &f)
{
    return wd::bench::medianSeconds(wd::bench::runsWanted(5), f) * 1000;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    // The engine has to be registered under the server's name before Open, whose connection string
    // names the data source.
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gLoginSQL() = QStringLiteral("sa");
    wd::gTipoAutenticacao() = QStringLiteral("SQL");
    wd::gUtilizador() = QStringLiteral("01");
    wd::parametrosGerais().gCasasDecimais = 2;
    wd::parametrosGerais().gCasasDecimaisPreco = 2;
    wd::pricing::instalaTabelaDescontos();
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    wd::db::tsql::FunctionContext context;
    const QString ficheiro = dir.path() + QLatin1Char('/') + wd::bench::benchDatabase + QStringLiteral(".sqlite");
    // A second connection straight to the same SQLite file, opened after the seeding, so the
    // reference reads the same rows without the program's database layer.
    sqlite3 *direct = wd::bench::openDirect(ficheiro, context);
    // Names given run those benchmarks alone.
    const QStringList pedidos = app.arguments().mid(1);
    int estado = 0;
    // "P" takes the discounts from the product's columns, "T" from the tabled sets; the second
    // adds "_tabled" to its name.
    for (const char *regra : {"P", "T"}) {
        const std::string nome = std::string("rules.price_document_500") + (regra[0] == 'T' ? "_tabled" : "");
        if (!pedidos.isEmpty() && !pedidos.contains(QString::fromStdString(nome)))
            continue;
        executa(conn, QStringLiteral("update UtilConfGeral set Descontos='%1'").arg(QString::fromLatin1(regra)));
        // New for each rule and made after the update, so its maps and count start empty.
        Referencia ref(direct);
        const Documento a = nosso(conn);
        ref.statements = 0;
        const Documento b = ref.corre();
        // Whole-number division over the first run: 4 setup reads, 500 products and 1 rate make
        // 505, or 507 with the two tabled sets, and either gives 1 per line.
        const long porLinha = ref.statements / linhas;
        // Different answers stop this rule before it is timed, since times for different work
        // could not be compared. The other rule still runs and the exit status becomes 1.
        if (!(a == b)) {
            std::fprintf(stderr, "different answers (%s): %s/%s and %s/%s\n", regra, qPrintable(a.total.toString()),
                         qPrintable(a.mercadoria.toString()), qPrintable(b.total.toString()),
                         qPrintable(b.mercadoria.toString()));
            estado = 1;
            continue;
        }
        const double ms = msPorDocumento([&] { nosso(conn); });
        wd::bench::compare(nome, 5, [&] { nosso(conn); }, [&] { ref.corre(); },
                           "lines=500 ms_per_document=" + std::to_string(ms) + " statements_per_line="
                               + std::to_string(porLinha) + " total=" + a.total.toString().toStdString());
    }
    sqlite3_close(direct);
    conn.Close();
    // Drops the session's own handle as well, before the engine behind it is taken away.
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
