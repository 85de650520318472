// The other taxes of a document of 500 lines, each of a product with two tax
// definitions (one per unit bearing VAT, one a percentage of the gross value
// bearing none), as the posting and the closing meet them: CalculaImposto per
// line inside one transaction, the closing's Get_Imposto_ImpostosMovProduto
// per line, Calcula_Impostos_MovTerceiro and the header's eight slot readers;
// over the database API and the T-SQL layer. Against the same statements
// prepared once and bound per call straight on the SQLite file, with the same
// formulas, roundings and slot sums on the values read.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "pricing/impostos.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <array>
#include <cstdio>
#include <map>
#include <string>

namespace {

using wd::Currency;

constexpr int linhas = 500;
const char *const tabelasIva[] = {"23", "13", "06"};
const char *const taxasIva[] = {"23", "13", "6"};

QString produto(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }
QString identifica(int i) { return QStringLiteral("{L%1}").arg(i, 4, 10, QLatin1Char('0')); }

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

void preenche(wd::ado::Connection &conn)
{
    executa(conn, QStringLiteral("insert into ParamGeral (NomeEmpresa) values ('Bench')"));
    executa(conn, QString::fromUtf8("insert into Clientes (Codigo,Descricao,Impostos,DecIvaLin,ArreIvaLin,DecIvaGeral,"
                                    "ArreIvaGeral) values ('C1','Cliente','§A§B',2,1,2,1)"));
    executa(conn, QStringLiteral("begin transaction"));
    for (int i = 0; i < linhas; ++i) {
        executa(conn, QStringLiteral("insert into ProdutosImpostos (Produto,Codigo,ValorUnitario,Factor1,Factor2,"
                                     "Factor3,Incid_Iliquido,Incid_Desconto,ValorResulSujeitoIVA,CalculaPrecoZero,"
                                     "MotivoIseIva) values ('%1','A',%2,0,0,0,0,0,1,1,''),"
                                     "('%1','B',0,5,0,0,1,1,0,1,'M99')")
                          .arg(produto(i))
                          .arg(0.1 + i * 0.0013, 0, 'f', 4));
        executa(conn, QStringLiteral("insert into MovProduto (Tipo,Numero,Ano,CliFor,Terceiro,Codigo,Identifica,"
                                     "QuantNormal,Preco,ValorIliq,TotalDesconto,IvaTabela,IvaTaxa,Aplic) values "
                                     "('FAC','00000001','2024','C','C1','%1','%2',%3,%4,%5,%6,'%7',%8,'FC')")
                          .arg(produto(i), identifica(i))
                          .arg(i % 5 + 1)
                          .arg(1.5 + i * 0.01, 0, 'f', 2)
                          .arg((i % 5 + 1) * (1.5 + i * 0.01), 0, 'f', 2)
                          .arg(i % 4 * 0.25, 0, 'f', 2)
                          .arg(QLatin1String(tabelasIva[i % 3]), QLatin1String(taxasIva[i % 3])));
    }
    executa(conn, QStringLiteral("commit transaction"));
}

// What the closing gets: the lines' taxes with VAT and the header's slots.
struct Documento {
    Currency linhas;
    std::array<Currency, 4> impostoEscalao{}, ivaEscalao{};
    bool operator==(const Documento &) const = default;
};

Documento nosso(wd::ado::Connection &conn)
{
    auto &imp = wd::pricing::gImpostos();
    const QString c = QStringLiteral("C"), c1 = QStringLiteral("C1"), fac = QStringLiteral("FAC"),
                  num = QStringLiteral("00000001"), ano = QStringLiteral("2024");
    Documento d;
    conn.BeginTrans();
    for (int i = 0; i < linhas; ++i)
        imp.CalculaImposto(c, c1, produto(i), QStringLiteral("MovProduto"), 0, identifica(i), fac, num, ano, conn);
    for (int i = 0; i < linhas; ++i)
        d.linhas += imp.Get_Imposto_ImpostosMovProduto(produto(i), identifica(i), c, c1, fac, num, ano, true, {},
                                                       conn);
    imp.Calcula_Impostos_MovTerceiro(c, c1, fac, num, ano, {}, {}, {}, conn);
    for (int k = 0; k < 3; ++k) {
        const QString tabIva = QLatin1String(tabelasIva[k]);
        d.impostoEscalao[k] = imp.Get_Imposto_ImpostosMovTerceiro(c, c1, fac, num, ano, tabIva, qint16(k + 1), {},
                                                                   conn);
        d.ivaEscalao[k] = imp.Get_IVA_ImpostosMovTerceiro(c, c1, fac, num, ano, tabIva, qint16(k + 1), conn);
    }
    // The header's fourth slot has no VAT code: nothing read.
    d.impostoEscalao[3] = imp.Get_Imposto_ImpostosMovTerceiro(c, c1, fac, num, ano, {}, 4, {}, conn);
    d.ivaEscalao[3] = imp.Get_IVA_ImpostosMovTerceiro(c, c1, fac, num, ano, {}, 4, conn);
    conn.RollbackTrans();
    return d;
}

// The reference: the same statements, prepared once and bound per call.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}
    ~Referencia()
    {
        for (auto &[sql, st] : m_st)
            sqlite3_finalize(st);
    }
    long statements = 0;

    Documento corre()
    {
        Documento d;
        passo("BEGIN");
        for (int i = 0; i < linhas; ++i)
            calculaImposto(produto(i).toUtf8(), identifica(i).toUtf8());
        for (int i = 0; i < linhas; ++i)
            d.linhas += impostoLinha(produto(i).toUtf8(), identifica(i).toUtf8());
        documento();
        for (int k = 0; k < 3; ++k) {
            d.impostoEscalao[k] = escalao("IncidIVA", tabelasIva[k]);
            d.ivaEscalao[k] = escalao("ValIVA", tabelasIva[k]);
        }
        passo("ROLLBACK");
        return d;
    }

private:
    struct Definicao {
        QByteArray codigo;
        Currency unitario, f1, f2, f3;
        int iliquido, desconto, sujeito, zero;
        QByteArray motivo;
    };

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
        sqlite3_clear_bindings(it->second);
        ++statements;
        return it->second;
    }
    void passo(const char *sql)
    {
        sqlite3_step(st(sql));
    }
    static void bind(sqlite3_stmt *s, int i, const QByteArray &v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static void bind(sqlite3_stmt *s, int i, Currency v) { sqlite3_bind_double(s, i, v.toDouble()); }
    static QByteArray texto(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return sqlite3_column_type(s, c) == SQLITE_NULL ? Currency()
                                                        : Currency::fromDouble(sqlite3_column_double(s, c));
    }
    static Currency percentagem(Currency v, Currency t) { return Currency::fromDouble((v * t).toDouble() / 100); }

    void calculaImposto(const QByteArray &p, const QByteArray &id)
    {
        sqlite3_stmt *e = st("SELECT ArreIvaLin, DecIvaLin, Impostos FROM Clientes WHERE codigo = ?1 AND Impostos <> ''");
        bind(e, 1, QByteArray("C1"));
        if (sqlite3_step(e) != SQLITE_ROW)
            return;
        const int modo = sqlite3_column_int(e, 0);
        int dec = sqlite3_column_int(e, 1);
        if (2 < dec)
            dec = 2;
        QList<QByteArray> codigos;
        const QStringList pecas = QString::fromUtf8(texto(e, 2)).split(QChar(u'\u00a7'));
        for (qsizetype i = 1; i < pecas.size(); ++i)
            if (!pecas[i].trimmed().isEmpty())
                codigos << pecas[i].trimmed().toUtf8();
        sqlite3_stmt *ds = st("SELECT Codigo, ValorUnitario, Factor1, Factor2, Factor3, Incid_Iliquido, Incid_Desconto, "
                              "ValorResulSujeitoIVA, CalculaPrecoZero, MotivoIseIva FROM ProdutosImpostos "
                              "WHERE Produto = ?1 AND Codigo IN (?2, ?3) "
                              "AND (ValorUnitario + Factor1 + Factor2 + Factor3) > 0");
        bind(ds, 1, p);
        bind(ds, 2, codigos.value(0));
        bind(ds, 3, codigos.value(1));
        QList<Definicao> defs;
        while (sqlite3_step(ds) == SQLITE_ROW)
            defs.append({texto(ds, 0), dinheiro(ds, 1), dinheiro(ds, 2), dinheiro(ds, 3), dinheiro(ds, 4),
                         sqlite3_column_int(ds, 5), sqlite3_column_int(ds, 6), sqlite3_column_int(ds, 7),
                         sqlite3_column_int(ds, 8), texto(ds, 9)});
        for (const Definicao &d : defs) {
            sqlite3_stmt *l = st("SELECT Tipo, Numero, Ano, Codigo, Terceiro, Identifica, NumRegisto, QuantNormal, "
                                 "Preco, ValorIliq, TotalDesconto, IvaTabela, IvaTaxa, Aplic FROM MovProduto "
                                 "WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3 AND Identifica = ?4 AND Codigo = ?5");
            bind(l, 1, QByteArray("FAC"));
            bind(l, 2, QByteArray("00000001"));
            bind(l, 3, QByteArray("2024"));
            bind(l, 4, id);
            bind(l, 5, p);
            if (sqlite3_step(l) != SQLITE_ROW)
                continue;
            Currency v, t;
            if (d.unitario > Currency()) {
                t = d.unitario * dinheiro(l, 7);
            } else if (d.iliquido == 1 || d.desconto == 1) {
                if (d.iliquido == 1)
                    v = dinheiro(l, 9);
                if (d.desconto == 1)
                    v = v - dinheiro(l, 10);
                if (d.f1 > Currency())
                    t = percentagem(v, d.f1);
                if (d.f2 > Currency())
                    t = percentagem(t, d.f2);
                if (d.f3 > Currency())
                    t = percentagem(t, d.f3);
            }
            const Currency taxa = dinheiro(l, 12);
            const Currency w = d.sujeito == 1 && t != Currency() ? percentagem(t, taxa) : Currency();
            if (v == Currency() && t == Currency())
                continue;
            const QByteArray tabIva = texto(l, 11);
            const QByteArray tipo = texto(l, 0), numero = texto(l, 1), ano = texto(l, 2), terceiro = texto(l, 4),
                             codigo = texto(l, 3), identificaLinha = texto(l, 5);
            sqlite3_stmt *agora = st("SELECT tsql_getdate()");
            sqlite3_step(agora);
            const QByteArray dataSys = texto(agora, 0);
            sqlite3_stmt *ins = st("INSERT INTO ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, "
                                   "Identifica, CodigoImposto, ValorUnitario, Factor1, Factor2, Factor3, Incidencia, "
                                   "Imposto, ValorIVA, TaxaIVA, TabIVA, MotivoIseIva, Processa, Act_UPC, Utilizador, "
                                   "DataSys) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                                   "?16, ?17, ?18, ?19, ?20, ?21, ?22)");
            const bool iva = d.sujeito == 1;
            bind(ins, 1, tipo);
            bind(ins, 2, numero);
            bind(ins, 3, ano);
            bind(ins, 4, QByteArray("C"));
            bind(ins, 5, terceiro);
            bind(ins, 6, codigo);
            bind(ins, 7, identificaLinha);
            bind(ins, 8, d.codigo);
            bind(ins, 9, d.unitario);
            bind(ins, 10, Currency());
            bind(ins, 11, Currency());
            bind(ins, 12, Currency());
            bind(ins, 13, v);
            bind(ins, 14, wd::ArredondaValor(t, dec, modo));
            bind(ins, 15, iva ? wd::ArredondaValor(w, dec, modo) : Currency());
            bind(ins, 16, iva ? taxa : Currency());
            bind(ins, 17, iva ? tabIva : QByteArray(""));
            bind(ins, 18, iva ? QByteArray("") : d.motivo);
            bind(ins, 19, QByteArray("S"));
            bind(ins, 20, QByteArray("N"));
            bind(ins, 21, QByteArray("01"));
            bind(ins, 22, dataSys);
            if (sqlite3_step(ins) != SQLITE_DONE)
                std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_db));
        }
    }

    Currency impostoLinha(const QByteArray &p, const QByteArray &id)
    {
        sqlite3_stmt *s = st("SELECT Imposto FROM ImpostosMovProduto WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3 "
                             "AND CliFor = ?4 AND Terceiro = ?5 AND TabIVA <> '' AND Produto = ?6 "
                             "AND Identifica = ?7 ORDER BY CodigoImposto");
        bind(s, 1, QByteArray("FAC"));
        bind(s, 2, QByteArray("00000001"));
        bind(s, 3, QByteArray("2024"));
        bind(s, 4, QByteArray("C"));
        bind(s, 5, QByteArray("C1"));
        bind(s, 6, p);
        bind(s, 7, id);
        Currency total;
        while (sqlite3_step(s) == SQLITE_ROW)
            total += dinheiro(s, 0);
        return total;
    }

    void documento()
    {
        struct Escalao {
            QByteArray tabIva;
            Currency taxa, incid, iva;
        };
        struct Grupo {
            QByteArray codigo;
            Currency incid, imposto, iva;
            std::array<Escalao, 4> escaloes;
        };
        std::array<Grupo, 21> grupos;
        int g = 0;
        sqlite3_stmt *s = st("SELECT CodigoImposto, TabIVA, TaxaIVA, Incidencia, Imposto, ValorIVA FROM "
                             "ImpostosMovProduto WHERE Processa = 'S' AND Tipo = ?1 AND Numero = ?2 AND Ano = ?3 "
                             "ORDER BY CodigoImposto, NumRegisto");
        bind(s, 1, QByteArray("FAC"));
        bind(s, 2, QByteArray("00000001"));
        bind(s, 3, QByteArray("2024"));
        while (sqlite3_step(s) == SQLITE_ROW) {
            const QByteArray codigo = texto(s, 0).trimmed();
            if (grupos[g].codigo.toUpper() != codigo.toUpper())
                grupos[++g].codigo = codigo;
            Grupo &gr = grupos[g];
            const QByteArray tabIva = texto(s, 1);
            if (!tabIva.trimmed().isEmpty())
                for (Escalao &e : gr.escaloes)
                    if (e.tabIva.trimmed().isEmpty() || e.tabIva == tabIva) {
                        e.tabIva = tabIva;
                        e.taxa = dinheiro(s, 2);
                        e.incid += dinheiro(s, 4);
                        e.iva += dinheiro(s, 5);
                        break;
                    }
            gr.incid += dinheiro(s, 3);
            gr.imposto += dinheiro(s, 4);
            gr.iva += dinheiro(s, 5);
        }
        sqlite3_stmt *e = st("SELECT ArreIvaGeral, DecIvaGeral FROM Clientes WHERE Codigo = ?1");
        bind(e, 1, QByteArray("C1"));
        int modo = 0, dec = 0;
        if (sqlite3_step(e) == SQLITE_ROW) {
            modo = sqlite3_column_int(e, 0);
            dec = sqlite3_column_int(e, 1);
        }
        for (int i = 1; i <= 20; ++i) {
            const Grupo &gr = grupos[i];
            if (gr.codigo.trimmed().isEmpty())
                continue;
            sqlite3_stmt *x = st("SELECT NumRegisto FROM ImpostosMovTerceiro WHERE Tipo = ?1 AND Numero = ?2 "
                                 "AND Ano = ?3 AND CodigoImposto = ?4 AND CliFor = ?5 AND Terceiro = ?6");
            bind(x, 1, QByteArray("FAC"));
            bind(x, 2, QByteArray("00000001"));
            bind(x, 3, QByteArray("2024"));
            bind(x, 4, gr.codigo);
            bind(x, 5, QByteArray("C"));
            bind(x, 6, QByteArray("C1"));
            if (sqlite3_step(x) == SQLITE_ROW)
                continue;
            sqlite3_stmt *agora = st("SELECT tsql_getdate()");
            sqlite3_step(agora);
            const QByteArray dataSys = texto(agora, 0);
            sqlite3_stmt *ins = st(
                "INSERT INTO ImpostosMovTerceiro (Tipo, Numero, Ano, CliFor, Terceiro, CodigoImposto, Incidencia, "
                "Imposto, TabIVA1, TaxaIVA1, IncidIVA1, ValIVA1, TabIVA2, TaxaIVA2, IncidIVA2, ValIVA2, TabIVA3, "
                "TaxaIVA3, IncidIVA3, ValIVA3, TabIVA4, TaxaIVA4, IncidIVA4, ValIVA4, ValorIVA, Utilizador, DataSys) "
                "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, ?19, ?20, "
                "?21, ?22, ?23, ?24, ?25, ?26, ?27)");
            bind(ins, 1, QByteArray("FAC"));
            bind(ins, 2, QByteArray("00000001"));
            bind(ins, 3, QByteArray("2024"));
            bind(ins, 4, QByteArray("C"));
            bind(ins, 5, QByteArray("C1"));
            bind(ins, 6, gr.codigo);
            bind(ins, 7, gr.incid);
            bind(ins, 8, wd::ArredondaValor(gr.imposto, dec, modo));
            int n = 9;
            for (const Escalao &es : gr.escaloes) {
                bind(ins, n++, es.tabIva.isNull() ? QByteArray("") : es.tabIva);
                bind(ins, n++, es.taxa);
                bind(ins, n++, es.incid);
                bind(ins, n++, es.iva);
            }
            bind(ins, 25, gr.iva);
            bind(ins, 26, QByteArray("01"));
            bind(ins, 27, dataSys);
            if (sqlite3_step(ins) != SQLITE_DONE)
                std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_db));
        }
    }

    Currency escalao(const char *coluna, const char *tabIva)
    {
        Currency total;
        for (int k = 1; k <= 4; ++k) {
            const std::string sql = std::string("SELECT ") + coluna + std::to_string(k)
                                    + " FROM ImpostosMovTerceiro WHERE Tipo = ?1 AND Numero = ?2 AND Ano = ?3 "
                                      "AND CliFor = ?4 AND Terceiro = ?5 AND TabIVA"
                                    + std::to_string(k) + " = ?6 ORDER BY CodigoImposto";
            sqlite3_stmt *s = st(sql.c_str());
            bind(s, 1, QByteArray("FAC"));
            bind(s, 2, QByteArray("00000001"));
            bind(s, 3, QByteArray("2024"));
            bind(s, 4, QByteArray("C"));
            bind(s, 5, QByteArray("C1"));
            bind(s, 6, QByteArray(tabIva));
            while (sqlite3_step(s) == SQLITE_ROW)
                total += dinheiro(s, 0);
        }
        return total;
    }

    sqlite3 *m_db;
    std::map<std::string, sqlite3_stmt *> m_st;
};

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
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    wd::db::tsql::FunctionContext context;
    const QString ficheiro = dir.path() + QLatin1Char('/') + wd::bench::benchDatabase + QStringLiteral(".sqlite");
    sqlite3 *direct = wd::bench::openDirect(ficheiro, context);
    int estado = 0;
    {
        Referencia ref(direct);
        const Documento a = nosso(conn);
        ref.statements = 0;
        const Documento b = ref.corre();
        const long porLinha = ref.statements / linhas;
        if (!(a == b) || a.linhas == Currency()) {
            std::fprintf(stderr, "different answers: lines %s and %s, slot 1 %s/%s and %s/%s\n",
                         qPrintable(a.linhas.toString()), qPrintable(b.linhas.toString()),
                         qPrintable(a.impostoEscalao[0].toString()), qPrintable(a.ivaEscalao[0].toString()),
                         qPrintable(b.impostoEscalao[0].toString()), qPrintable(b.ivaEscalao[0].toString()));
            estado = 1;
        } else {
            const double ms = wd::bench::medianSeconds(5, [&] { nosso(conn); }) * 1000;
            wd::bench::compare("taxes.document_500", 5, [&] { nosso(conn); }, [&] { ref.corre(); },
                               "lines=500 ms_per_document=" + std::to_string(ms)
                                   + " statements_per_line=" + std::to_string(porLinha)
                                   + " taxes=" + a.linhas.toString().toStdString());
        }
    }
    sqlite3_close(direct);
    conn.Close();
    wd::gConnEmpresa() = wd::ado::Connection();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
