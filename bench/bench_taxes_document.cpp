// The user waits for the other taxes of a 500-line document to be charged, stored and summed for its closing.
// The plainest fast way: the customer read once, one pass over the lines with their products' taxes, prepared inserts.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/ado/recordset.h"
#include "pricing/impostos.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTemporaryDir>

#include <algorithm>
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

// The document's lines as the closing holds them: their product codes and identifiers in hand.
struct LinhasEmMemoria {
    QStringList produtos, identificas;
    LinhasEmMemoria()
    {
        for (int i = 0; i < linhas; ++i) {
            produtos << produto(i);
            identificas << identifica(i);
        }
    }
};
const LinhasEmMemoria &linhasEmMemoria()
{
    static const LinhasEmMemoria l;
    return l;
}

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

// `guarda`: the rows are committed, for the check.
Documento nosso(wd::ado::Connection &conn, bool guarda = false)
{
    // As the program taxes a document: its customer read once within the document's scope.
    const wd::ado::ReadCacheScope documento;
    auto &imp = wd::pricing::gImpostos();
    const QString c = QStringLiteral("C"), c1 = QStringLiteral("C1"), fac = QStringLiteral("FAC"),
                  num = QStringLiteral("00000001"), ano = QStringLiteral("2024");
    const QString origem = QStringLiteral("MovProduto");
    const LinhasEmMemoria &l = linhasEmMemoria();
    Documento d;
    conn.BeginTrans();
    for (int i = 0; i < linhas; ++i)
        imp.CalculaImposto(c, c1, l.produtos[i], origem, 0, l.identificas[i], fac, num, ano, conn);
    for (int i = 0; i < linhas; ++i)
        d.linhas += imp.Get_Imposto_ImpostosMovProduto(l.produtos[i], l.identificas[i], c, c1, fac, num, ano, true, {},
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
    if (guarda)
        conn.CommitTrans();
    else
        conn.RollbackTrans();
    return d;
}

// The reference: the customer's row read once, the document's lines read
// in one pass with their products' tax definitions, each tax computed and
// inserted, the lines' and the slots' sums kept as the rows are written.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}
    long statements = 0;

    // `guarda`: the rows are committed, for the check.
    Documento corre(bool guarda = false)
    {
        passo("BEGIN");
        m_dataSys = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toUtf8();
        Documento d;
        std::map<QByteArray, Grupo> grupos;
        if (leCliente())
            d.linhas = lancaLinhas(grupos);
        lancaDocumento(grupos);
        for (int k = 0; k < 3; ++k)
            for (const auto &[codigo, g] : grupos)
                for (const Escalao &e : g.escaloes)
                    if (e.tabIva == tabelasIva[k]) {
                        d.impostoEscalao[size_t(k)] += e.incid;
                        d.ivaEscalao[size_t(k)] += e.iva;
                    }
        passo(guarda ? "COMMIT" : "ROLLBACK");
        return d;
    }

private:
    struct Escalao {
        QByteArray tabIva;
        Currency taxa, incid, iva;
    };
    struct Grupo {
        QByteArray codigo;
        Currency incid, imposto, iva;
        std::array<Escalao, 4> escaloes;
    };

    sqlite3_stmt *st(const char *sql)
    {
        ++statements;
        return m_st(m_db, sql);
    }
    void passo(const char *sql) { sqlite3_step(st(sql)); }
    static void bind(sqlite3_stmt *s, int i, const QByteArray &v)
    {
        sqlite3_bind_text(s, i, v.constData(), int(v.size()), SQLITE_TRANSIENT);
    }
    static void bind(sqlite3_stmt *s, int i, Currency v) { wd::bench::bindMoney(s, i, v); }
    static QByteArray texto(sqlite3_stmt *s, int c)
    {
        return QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(s, c)));
    }
    static Currency dinheiro(sqlite3_stmt *s, int c)
    {
        return wd::bench::moneyColumn(s, c);
    }
    static Currency percentagem(Currency v, Currency t) { return Currency::fromDouble((v * t).toDouble() / 100); }

    // The customer's taxes and roundings; false when it is charged none.
    bool leCliente()
    {
        sqlite3_stmt *e = st("SELECT ArreIvaLin, DecIvaLin, Impostos, ArreIvaGeral, DecIvaGeral FROM Clientes "
                             "WHERE Codigo = ?1");
        bind(e, 1, QByteArray("C1"));
        m_codigos.clear();
        if (sqlite3_step(e) != SQLITE_ROW)
            return false;
        m_modoLinha = sqlite3_column_int(e, 0);
        m_decLinha = std::min(sqlite3_column_int(e, 1), 2);
        m_modoDocumento = sqlite3_column_int(e, 3);
        m_decDocumento = sqlite3_column_int(e, 4);
        const QStringList pecas = QString::fromUtf8(texto(e, 2)).split(QChar(u'\u00a7'));
        for (qsizetype i = 1; i < pecas.size(); ++i)
            if (!pecas[i].trimmed().isEmpty())
                m_codigos << pecas[i].trimmed().toUtf8();
        sqlite3_reset(e);
        return !m_codigos.isEmpty();
    }

    // Each line's taxes inserted; the sum of those bearing VAT.
    Currency lancaLinhas(std::map<QByteArray, Grupo> &grupos)
    {
        std::string sql = "SELECT m.Codigo, m.Terceiro, m.Identifica, m.QuantNormal, m.ValorIliq, m.TotalDesconto, "
                          "m.IvaTabela, m.IvaTaxa, d.Codigo, d.ValorUnitario, d.Factor1, d.Factor2, d.Factor3, "
                          "d.Incid_Iliquido, d.Incid_Desconto, d.ValorResulSujeitoIVA, d.MotivoIseIva "
                          "FROM MovProduto m JOIN ProdutosImpostos d ON d.Produto = m.Codigo "
                          "WHERE m.Tipo = ?1 AND m.Numero = ?2 AND m.Ano = ?3 AND d.Codigo IN (";
        for (qsizetype i = 0; i < m_codigos.size(); ++i)
            sql += (i ? ", ?" : "?") + std::to_string(i + 4);
        sql += ") AND (d.ValorUnitario + d.Factor1 + d.Factor2 + d.Factor3) > 0 ORDER BY m.NumRegisto, d.NumRegisto";
        sqlite3_stmt *l = st(sql.c_str());
        bind(l, 1, QByteArray("FAC"));
        bind(l, 2, QByteArray("00000001"));
        bind(l, 3, QByteArray("2024"));
        for (qsizetype i = 0; i < m_codigos.size(); ++i)
            bind(l, int(i) + 4, m_codigos[i]);
        Currency comIva;
        while (sqlite3_step(l) == SQLITE_ROW) {
            const Currency unitario = dinheiro(l, 9), f1 = dinheiro(l, 10), f2 = dinheiro(l, 11), f3 = dinheiro(l, 12);
            const bool iliquido = sqlite3_column_int(l, 13) == 1, desconto = sqlite3_column_int(l, 14) == 1;
            const bool iva = sqlite3_column_int(l, 15) == 1;
            Currency v, t;
            if (unitario > Currency()) {
                t = unitario * dinheiro(l, 3);
            } else if (iliquido || desconto) {
                if (iliquido)
                    v = dinheiro(l, 4);
                if (desconto)
                    v = v - dinheiro(l, 5);
                if (f1 > Currency())
                    t = percentagem(v, f1);
                if (f2 > Currency())
                    t = percentagem(t, f2);
                if (f3 > Currency())
                    t = percentagem(t, f3);
            }
            if (v == Currency() && t == Currency())
                continue;
            const Currency taxa = dinheiro(l, 7);
            const Currency imposto = wd::ArredondaValor(t, m_decLinha, m_modoLinha);
            const Currency valorIva =
                iva && t != Currency() ? wd::ArredondaValor(percentagem(t, taxa), m_decLinha, m_modoLinha) : Currency();
            const QByteArray tabIva = iva ? texto(l, 6) : QByteArray("");
            const QByteArray codigoImposto = texto(l, 8);
            insereLinha(l, codigoImposto, unitario, v, imposto, valorIva, iva ? taxa : Currency(), tabIva,
                        iva ? QByteArray("") : texto(l, 16));
            if (!tabIva.isEmpty())
                comIva += imposto;
            Grupo &g = grupos[codigoImposto.trimmed().toUpper()];
            if (g.codigo.isEmpty())
                g.codigo = codigoImposto.trimmed();
            if (!tabIva.trimmed().isEmpty())
                for (Escalao &e : g.escaloes)
                    if (e.tabIva.trimmed().isEmpty() || e.tabIva == tabIva) {
                        e.tabIva = tabIva;
                        e.taxa = iva ? taxa : Currency();
                        e.incid += imposto;
                        e.iva += valorIva;
                        break;
                    }
            g.incid += v;
            g.imposto += imposto;
            g.iva += valorIva;
        }
        return comIva;
    }

    void insereLinha(sqlite3_stmt *l, const QByteArray &codigoImposto, Currency unitario, Currency incidencia,
                     Currency imposto, Currency valorIva, Currency taxa, const QByteArray &tabIva,
                     const QByteArray &motivo)
    {
        sqlite3_stmt *ins = st("INSERT INTO ImpostosMovProduto (Tipo, Numero, Ano, CliFor, Terceiro, Produto, "
                               "Identifica, CodigoImposto, ValorUnitario, Factor1, Factor2, Factor3, Incidencia, "
                               "Imposto, ValorIVA, TaxaIVA, TabIVA, MotivoIseIva, Processa, Act_UPC, Utilizador, "
                               "DataSys) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, "
                               "?16, ?17, ?18, ?19, ?20, ?21, ?22)");
        bind(ins, 1, QByteArray("FAC"));
        bind(ins, 2, QByteArray("00000001"));
        bind(ins, 3, QByteArray("2024"));
        bind(ins, 4, QByteArray("C"));
        bind(ins, 5, texto(l, 1));
        bind(ins, 6, texto(l, 0));
        bind(ins, 7, texto(l, 2));
        bind(ins, 8, codigoImposto);
        bind(ins, 9, unitario);
        bind(ins, 10, Currency());
        bind(ins, 11, Currency());
        bind(ins, 12, Currency());
        bind(ins, 13, incidencia);
        bind(ins, 14, imposto);
        bind(ins, 15, valorIva);
        bind(ins, 16, taxa);
        bind(ins, 17, tabIva);
        bind(ins, 18, motivo);
        bind(ins, 19, QByteArray("S"));
        bind(ins, 20, QByteArray("N"));
        bind(ins, 21, QByteArray("01"));
        bind(ins, 22, m_dataSys);
        if (sqlite3_step(ins) != SQLITE_DONE)
            std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_db));
    }

    // The document's row of each tax, unless it has one already.
    void lancaDocumento(const std::map<QByteArray, Grupo> &grupos)
    {
        for (const auto &[chave, gr] : grupos) {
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
            bind(ins, 8, wd::ArredondaValor(gr.imposto, m_decDocumento, m_modoDocumento));
            int n = 9;
            for (const Escalao &es : gr.escaloes) {
                bind(ins, n++, es.tabIva.isNull() ? QByteArray("") : es.tabIva);
                bind(ins, n++, es.taxa);
                bind(ins, n++, es.incid);
                bind(ins, n++, es.iva);
            }
            bind(ins, 25, gr.iva);
            bind(ins, 26, QByteArray("01"));
            bind(ins, 27, m_dataSys);
            if (sqlite3_step(ins) != SQLITE_DONE)
                std::fprintf(stderr, "reference insert: %s\n", sqlite3_errmsg(m_db));
        }
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_st;
    QList<QByteArray> m_codigos;
    int m_modoLinha = 0, m_decLinha = 0, m_modoDocumento = 0, m_decDocumento = 0;
    QByteArray m_dataSys;
};

// The rows a document's taxes leave, but for their numbers and clock.
std::string linhasDosImpostos(const QString &pasta)
{
    return wd::bench::rowsAsText(
        pasta, {"SELECT Tipo, Numero, Ano, CliFor, Terceiro, Produto, Identifica, CodigoImposto, ValorUnitario, "
                "Factor1, Factor2, Factor3, Incidencia, Imposto, ValorIVA, TaxaIVA, TabIVA, MotivoIseIva, Processa, "
                "Act_UPC, Utilizador FROM ImpostosMovProduto ORDER BY Identifica, CodigoImposto",
                "SELECT Tipo, Numero, Ano, CliFor, Terceiro, CodigoImposto, Incidencia, Imposto, TabIVA1, TaxaIVA1, "
                "IncidIVA1, ValIVA1, TabIVA2, TaxaIVA2, IncidIVA2, ValIVA2, TabIVA3, TaxaIVA3, IncidIVA3, ValIVA3, "
                "TabIVA4, TaxaIVA4, IncidIVA4, ValIVA4, ValorIVA, Utilizador FROM ImpostosMovTerceiro "
                "ORDER BY CodigoImposto"});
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
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);

    wd::db::tsql::FunctionContext context;
    const QString ficheiro = dir.path() + QLatin1Char('/') + wd::bench::benchDatabase + QStringLiteral(".sqlite");
    sqlite3 *direct = wd::bench::openDirect(ficheiro, context);
    int estado = 0;
    {
        Referencia ref(direct);
        const auto apaga = [&] {
            executa(conn, QStringLiteral("delete from ImpostosMovProduto"));
            executa(conn, QStringLiteral("delete from ImpostosMovTerceiro"));
        };
        const Documento a = nosso(conn, true);
        const std::string linhasNossas = linhasDosImpostos(dir.path());
        apaga();
        ref.statements = 0;
        const Documento b = ref.corre(true);
        const long porLinha = ref.statements / linhas;
        const std::string linhasReferencia = linhasDosImpostos(dir.path());
        apaga();
        if (linhasNossas != linhasReferencia || linhasNossas.empty()) {
            std::fprintf(stderr, "different rows:\n%s\n---\n%s\n", linhasNossas.substr(0, 1500).c_str(),
                         linhasReferencia.substr(0, 1500).c_str());
            estado = 1;
        } else if (!(a == b) || a.linhas == Currency()) {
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
