// Pricing a document of 500 lines of 500 products as the transport guide
// does: each line through GET_PrecosProdutos_cur, GET_DescontosProdutos,
// GET_Vendedor_str, ClientesTabIva_str and Linha_Calcular_cur, then the VAT
// slot's and the document's roundings (levels 1 to 3, 7 to 10), over the
// database API and the T-SQL layer; against the same statements prepared
// and bound straight on the SQLite file with the same arithmetic on the
// values read. Again under the tabled discounts ("T"), which open a
// connection per line.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/command.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "pricing/tabela_descontos.h"
#include "rules/ravo/ravo.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <map>
#include <string>

namespace {

using wd::Currency;

constexpr int linhas = 500;

QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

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
    executa(conn, QStringLiteral("insert into TabDescontosTabelados (Codigo,Desconto1,Desconto2,Desconto3) values "
                                 "('DC',10,0,0),('DP',5,5,0)"));
    executa(conn, QStringLiteral("insert into ClientesTabIVA (Cliente,TabIva,TabIvaEquivalente) values "
                                 "('C1','06','13')"));
    executa(conn, QStringLiteral("insert into ArmazensIVAS (Armazem,TabIva,TabIvaEquivalencia) values "
                                 "('002','23','13')"));
    executa(conn, QStringLiteral("begin transaction"));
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
    Currency total;
    Currency mercadoria, descontos, iva;       // levels 7 to 9
    Currency valorEscalao, descontoEscalao, ivaEscalao; // the VAT slot, levels 1 to 3
    QString vendedores;
    bool operator==(const Documento &) const = default;
};

Documento nosso(wd::ado::Connection &conn)
{
    auto &r = wd::gRavo();
    Documento d;
    Currency valor, desconto;
    for (int i = 0; i < linhas; ++i) {
        const QString p = produto(i);
        qint16 nivel = 0;
        const Currency preco = r.GET_PrecosProdutos_cur(QStringLiteral("C"), QStringLiteral("C1"), p, nivel, conn);
        Currency d1, d2, d3;
        r.GET_DescontosProdutos(QStringLiteral("C"), QStringLiteral("C1"), p, QStringLiteral("GTR"), preco, d1, d2, d3,
                                conn);
        d.vendedores += r.GET_Vendedor_str(QStringLiteral("C1"), p, conn);
        QString tabIva = r.ClientesTabIva_str(QStringLiteral("C1"), QStringLiteral("23"), QStringLiteral("001"), conn);
        if (tabIva.isEmpty())
            tabIva = QStringLiteral("23");
        const Currency quantidade = Currency::fromInt(i % 7 + 1);
        d.total += r.Linha_Calcular_cur(QStringLiteral("C"), QStringLiteral("C1"), quantidade, preco, d1, d2, d3, tabIva);
        const Currency bruto = quantidade * preco;
        valor += bruto;
        desconto += r.Desconto_Calcular_cur(bruto, d1, d2, d3);
    }
    const Currency iva = wd::ArredondaValor(Currency::fromDouble((valor - desconto).toDouble() * 23 / 100), 4, 1);
    const auto nivel = [&](Currency x, int n) {
        return r.Arredonda_Valores_cur(QStringLiteral("C"), QStringLiteral("C1"), x, n);
    };
    d.valorEscalao = nivel(valor, 1);
    d.descontoEscalao = nivel(desconto, 2);
    d.ivaEscalao = nivel(iva, 3);
    d.mercadoria = nivel(d.valorEscalao, 7);
    d.descontos = nivel(d.descontoEscalao, 8);
    d.iva = nivel(d.ivaEscalao, 9);
    d.total = nivel(d.total, 10);
    return d;
}

// The reference: the same statements, prepared once and bound per call.
class Referencia {
public:
    Referencia(sqlite3 *db, const QString &ficheiro, wd::db::tsql::FunctionContext &context)
        : m_db(db), m_ficheiro(ficheiro), m_context(context)
    {
    }
    ~Referencia()
    {
        for (auto &[sql, st] : m_st)
            sqlite3_finalize(st);
        if (m_propria)
            sqlite3_close(m_propria);
    }
    long statements = 0;
    bool ligacaoPorLinha = false;

    Documento corre()
    {
        Documento d;
        Currency valor, desconto;
        for (int i = 0; i < linhas; ++i) {
            const QByteArray p = produto(i).toUtf8();
            const Currency preco = precoDaLinha(p);
            Currency ds[3];
            descontos(p, ds);
            d.vendedores += vendedor(p);
            QString tabIva = equivalencia();
            if (tabIva.isEmpty())
                tabIva = QStringLiteral("23");
            const Currency quantidade = Currency::fromInt(i % 7 + 1);
            d.total += linha(quantidade, preco, ds, tabIva.toUtf8());
            const Currency bruto = quantidade * preco;
            valor += bruto;
            desconto += cascata(bruto, ds);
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
    sqlite3_stmt *st(const char *sql)
    {
        auto it = m_st.find(sql);
        if (it == m_st.end()) {
            sqlite3_stmt *s = nullptr;
            if (sqlite3_prepare_v2(m_db, sql, -1, &s, nullptr) != SQLITE_OK)
                std::fprintf(stderr, "reference: %s: %s\n", sql, sqlite3_errmsg(m_db));
            it = m_st.emplace(sql, s).first;
        }
        sqlite3_reset(it->second);
        ++statements;
        return it->second;
    }
    // Ends a statement once its row is read, as the database API does: a
    // statement left stepping would hold one read snapshot over the document.
    struct Fim {
        sqlite3_stmt *s;
        ~Fim() { sqlite3_reset(s); }
    };
    static void bind(sqlite3_stmt *s, int i, const QByteArray &v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static QString texto(sqlite3_stmt *s, int c)
    {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return sqlite3_column_type(s, c) == SQLITE_NULL ? Currency()
                                                        : *Currency::parse(texto(s, c));
    }
    // One column of the first row; "" for none.
    QString um(const char *sql, const QByteArray &a, const QByteArray &b = {})
    {
        sqlite3_stmt *s = st(sql);
        const Fim fim{s};
        bind(s, 1, a);
        if (!b.isNull())
            bind(s, 2, b);
        return sqlite3_step(s) == SQLITE_ROW ? texto(s, 0) : QString();
    }
    QString definicao(const char *sql) { return um(sql, "01"); }
    // One column of the product's row, the name delimited as the path does.
    Currency colunaDoProduto(const QByteArray &p, const QString &coluna)
    {
        const std::string sql = "SELECT [" + coluna.toStdString() + "] FROM Produtos WHERE Codigo = ?1";
        sqlite3_stmt *s = st(sql.c_str());
        const Fim fim{s};
        bind(s, 1, p);
        return sqlite3_step(s) == SQLITE_ROW ? dinheiro(s, 0) : Currency();
    }
    Currency precoDaLinha(const QByteArray &p)
    {
        definicao("SELECT Precario FROM UtilConfGeral WHERE Utilizador = ?1");
        const QString nivel = um("SELECT PrecoStock FROM Clientes WHERE Codigo = ?1", "C1");
        return colunaDoProduto(p, QStringLiteral("PrecoVenda") + nivel);
    }
    void descontos(const QByteArray &p, Currency *ds)
    {
        const QString regra = definicao("SELECT Descontos FROM UtilConfGeral WHERE Utilizador = ?1");
        const char *colunas[] = {"SELECT Desconto1 FROM UtilConfGeral WHERE Utilizador = ?1",
                                 "SELECT Desconto2 FROM UtilConfGeral WHERE Utilizador = ?1",
                                 "SELECT Desconto3 FROM UtilConfGeral WHERE Utilizador = ?1"};
        ds[0] = ds[1] = ds[2] = Currency();
        if (regra == QLatin1String("P")) {
            for (int i = 0; i < 3; ++i) {
                const QString k = definicao(colunas[i]).trimmed();
                if (!k.isEmpty())
                    ds[i] = colunaDoProduto(p, QStringLiteral("DescontoVenda") + k);
            }
            return;
        }
        // "T": the user's rule again, then a connection of its own: the
        // pooled connection the rules get back, a second handle kept open.
        if (definicao("SELECT Descontos FROM UtilConfGeral WHERE Utilizador = ?1") != QLatin1String("T"))
            return;
        if (!m_propria)
            m_propria = wd::bench::openDirect(m_ficheiro, m_context);
        sqlite3 *propria = m_propria;
        const auto codigo = [&](const char *sql, const QByteArray &k) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(propria, sql, -1, &s, nullptr);
            bind(s, 1, k);
            ++statements;
            QString out = sqlite3_step(s) == SQLITE_ROW ? texto(s, 0) : QString();
            sqlite3_finalize(s);
            return out;
        };
        const auto triplo = [&](const QString &k, Currency *t) {
            sqlite3_stmt *s = nullptr;
            sqlite3_prepare_v2(propria,
                               "SELECT Desconto1, Desconto2, Desconto3 FROM TabDescontosTabelados WHERE Codigo = ?1",
                               -1, &s, nullptr);
            bind(s, 1, k.toUtf8());
            ++statements;
            t[0] = t[1] = t[2] = Currency();
            if (sqlite3_step(s) == SQLITE_ROW)
                for (int i = 0; i < 3; ++i)
                    t[i] = dinheiro(s, i);
            sqlite3_finalize(s);
        };
        const QString c = codigo("SELECT DescontoTabelado FROM Clientes WHERE Codigo = ?1", "C1");
        const QString pr = codigo("SELECT DescontoTabelado FROM Produtos WHERE Codigo = ?1", p);
        Currency tc[3], tp[3];
        triplo(c, tc);
        triplo(pr, tp);
        const Currency cem = Currency::fromInt(100000);
        const Currency *escolhido = cascata(cem, tc) >= cascata(cem, tp) ? tp : tc;
        for (int i = 0; i < 3; ++i)
            ds[i] = escolhido[i];
    }
    QString vendedor(const QByteArray &p)
    {
        const QString regra = definicao("SELECT VendDef FROM UtilConfGeral WHERE Utilizador = ?1");
        QString v;
        if (regra == QLatin1String("P"))
            v = um("SELECT VendedorHabitual FROM Produtos WHERE Codigo = ?1", p);
        return v;
    }
    QString equivalencia()
    {
        QString r = um("SELECT TabIvaEquivalencia FROM ArmazensIVAS WHERE Armazem = ?1 AND TabIva = ?2", "001", "23");
        const QString c = um("SELECT TabIvaEquivalente FROM ClientesTabIVA WHERE Cliente = ?1 AND TabIva = ?2", "C1", "23");
        return c.isEmpty() ? r : c;
    }
    Currency arredonda(Currency v, int nivel)
    {
        if (v == Currency())
            return v;
        sqlite3_stmt *s = st("SELECT decvalor, arrevalor, decdesc, arredesc, deciva, arreiva, decmerlin, arremerlin, "
                             "decdesclin, arredesclin, decivalin, arreivalin, decmergeral, arremergeral, decdescgeral, "
                             "arredescgeral, decivageral, arreivageral, dectotalgeral, arretotalgeral FROM Clientes "
                             "WHERE codigo = ?1");
        const Fim fim{s};
        bind(s, 1, "C1");
        int dec = 0, modo = 0;
        if (sqlite3_step(s) == SQLITE_ROW) {
            dec = sqlite3_column_int(s, (nivel - 1) * 2);
            modo = sqlite3_column_int(s, (nivel - 1) * 2 + 1);
        }
        return 2 < dec ? wd::ArredondaValor(v, 2, 1) : wd::ArredondaValor(v, dec, modo);
    }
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
        Currency iva;
        {
            sqlite3_stmt *s = st("SELECT Incluido, Taxa FROM TabIva WHERE codigo = ?1");
            const Fim fim{s};
            bind(s, 1, tabIva);
            if (sqlite3_step(s) == SQLITE_ROW)
                iva = Currency::fromDouble((liquido * dinheiro(s, 1)).toDouble() / 100);
        }
        iva = arredonda(iva, 6);
        return wd::ArredondaValor(liquido + iva, 2, 1);
    }

    sqlite3 *m_db;
    QString m_ficheiro;
    wd::db::tsql::FunctionContext &m_context;
    std::map<std::string, sqlite3_stmt *> m_st;
    sqlite3 *m_propria = nullptr;
};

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
    sqlite3 *direct = wd::bench::openDirect(ficheiro, context);
    // Names given run those benchmarks alone.
    const QStringList pedidos = app.arguments().mid(1);
    int estado = 0;
    for (const char *regra : {"P", "T"}) {
        const std::string nome = std::string("rules.price_document_500") + (regra[0] == 'T' ? "_tabled" : "");
        if (!pedidos.isEmpty() && !pedidos.contains(QString::fromStdString(nome)))
            continue;
        executa(conn, QStringLiteral("update UtilConfGeral set Descontos='%1'").arg(QString::fromLatin1(regra)));
        Referencia ref(direct, ficheiro, context);
        const Documento a = nosso(conn);
        ref.statements = 0;
        const Documento b = ref.corre();
        const long porLinha = ref.statements / linhas;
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
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
