// The average cost of a product with 100,000 stock lines by the running
// formulas (2 and 3), as the posting of an entry asks for it (up to three
// times a line): CalcularPrecoMedioCusto over the database API and the T-SQL
// layer, against the same query prepared and bound straight on the SQLite
// file and the same walk over the values it returns.

#include "bench_company.h"
#include "bench_util.h"

#include "core/parameters/parametros_gerais.h"
#include "core/session/amounts.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection.h"
#include "platform/db/ado/engines.h"
#include "platform/db/ado/recordset.h"
#include "pricing/precos.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using wd::Currency;

constexpr int linhas = 100000;

void executa(wd::ado::Connection &conn, const QString &sql)
{
    conn.Execute(sql, nullptr, wd::ado::adExecuteNoRecords);
}

// Entries, exits, returns and a few manual changes of one product over a year
// and a half, the stock running out now and then.
void preenche(wd::ado::Connection &conn)
{
    executa(conn, QStringLiteral("insert into ParamGeral (FormulaPrecoMedioCusto) values (2)"));
    executa(conn, QStringLiteral("begin transaction"));
    QString valores;
    for (int i = 0; i < linhas; ++i) {
        const int k = i % 10;
        const char *efeito = k < 4 ? "E+" : k < 8 ? "S+" : k == 8 ? "S-" : (i % 20 == 9 ? "E-" : "NA");
        const QString data = QStringLiteral("2023-%1-%2")
                                 .arg(1 + (i * 12 / linhas), 2, 10, QLatin1Char('0'))
                                 .arg(1 + (i / 97) % 28, 2, 10, QLatin1Char('0'));
        valores += QStringLiteral("('P1','001','%1',%2,%3,%4,%5,'%6','%7','L%8'),")
                       .arg(QLatin1String(efeito))
                       .arg(1 + i % 7)
                       .arg(1 + (i % 113) * 0.0137, 0, 'f', 4)
                       .arg(i % 5 == 0 ? 0.25 : 0, 0, 'f', 2)
                       .arg(i % 11 == 0 ? 0.1 : 0, 0, 'f', 2)
                       .arg(data)
                       .arg(QLatin1String(i % 501 == 0 ? "A" : "N"))
                       .arg(i);
        if (valores.size() > 60000 || i == linhas - 1) {
            valores.chop(1);
            executa(conn, QStringLiteral("insert into MovProduto (Codigo,Armazem,AfectaStk,QuantNormal,Preco,"
                                         "TotalDesconto,ValDespesa,Data,Estado,Identifica) values ")
                              + valores);
            valores.clear();
        }
    }
    for (int i = 0; i < linhas; i += 20011)
        executa(conn, QStringLiteral("insert into MovProdutoAlteraPMC (Produto,Data,IdentificaMP) "
                                     "select Codigo,Data,Identifica from MovProduto where Identifica='L%1'")
                          .arg(i - i % 10));
    executa(conn, QStringLiteral("commit transaction"));
}

Currency ours(wd::ado::Connection &conn, int formula)
{
    executa(conn, QStringLiteral("update ParamGeral set FormulaPrecoMedioCusto=%1").arg(formula));
    return wd::pricing::CalcularPrecoMedioCusto(QStringLiteral("P1"), QStringLiteral("E+"), Currency::fromInt(2),
                                                Currency::fromInt(5), {}, 0, conn, {}, {}, {}, false);
}

// The reference: the formula read and the walk's query, prepared once and bound
// per call, and the same walk over what it returns.
class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db)
    {
        sqlite3_prepare_v2(m_db, "SELECT FormulaPrecoMedioCusto FROM ParamGeral LIMIT 1", -1, &m_formula, nullptr);
        if (sqlite3_prepare_v2(
                m_db,
                "SELECT MP.AfectaStk, MP.QuantNormal, tsql_money_multiply(MP.QuantNormal, MP.Preco), "
                "MP.TotalDesconto, MP.ValDespesa, ifnull(MP.CalculoFacturaDesconto, 0), ifnull(PMC.Data, '') "
                "FROM MovProduto MP LEFT JOIN MovProdutoAlteraPMC PMC ON PMC.Produto = MP.Codigo "
                "AND PMC.Data = MP.Data AND PMC.IdentificaMP = MP.Identifica "
                "WHERE MP.Codigo = ?1 AND MP.AfectaStk <> ?2 AND MP.Estado <> ?3 ORDER BY MP.Data, MP.NumRegisto",
                -1, &m_linhas, nullptr)
            != SQLITE_OK)
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
    }
    ~Referencia()
    {
        sqlite3_finalize(m_formula);
        sqlite3_finalize(m_linhas);
    }

    Currency corre()
    {
        sqlite3_reset(m_formula);
        const bool reinicia = sqlite3_step(m_formula) == SQLITE_ROW && sqlite3_column_int(m_formula, 0) == 3;
        sqlite3_reset(m_linhas);
        sqlite3_bind_text(m_linhas, 1, "P1", 2, SQLITE_STATIC);
        sqlite3_bind_text(m_linhas, 2, "NA", 2, SQLITE_STATIC);
        sqlite3_bind_text(m_linhas, 3, "A", 1, SQLITE_STATIC);
        Currency q, media, antes, valor, real;
        const auto passo = [&] {
            media = q == Currency() ? Currency() : Currency::fromDouble((antes + valor).toDouble() / q.toDouble());
        };
        const auto passoSePositiva = [&] {
            if (q > Currency())
                passo();
            else
                media = {};
        };
        while (sqlite3_step(m_linhas) == SQLITE_ROW) {
            const char *efeito = reinterpret_cast<const char *>(sqlite3_column_text(m_linhas, 0));
            const Currency quantidade = dinheiro(1);
            const Currency liquido = dinheiro(2) - dinheiro(3) + dinheiro(4) - dinheiro(5);
            const bool alteracao = sqlite3_column_bytes(m_linhas, 6) > 0;
            if (!std::strcmp(efeito, "S+") || !std::strcmp(efeito, "S-")) {
                const Currency d = efeito[1] == '+' ? -quantidade : quantidade;
                q += d;
                if (reinicia) {
                    real += d;
                    if (q < Currency() || real <= Currency())
                        q = {};
                }
            } else if (!std::strcmp(efeito, "E+") || !std::strcmp(efeito, "E-")) {
                const bool entra = efeito[1] == '+';
                if (reinicia) {
                    if (real <= Currency())
                        q = {};
                    real += entra ? quantidade : -quantidade;
                }
                if (entra && alteracao) {
                    antes = {};
                    q = quantidade;
                } else {
                    antes = media * q;
                    q += entra ? quantidade : -quantidade;
                }
                valor = entra ? liquido : -liquido;
                if (reinicia && q < Currency())
                    q = {};
                passoSePositiva();
            }
        }
        // The posted entry of 5 at 2.
        if (reinicia && real <= Currency())
            q = {};
        antes = media * q;
        q += Currency::fromInt(5);
        valor = Currency::fromInt(10);
        passo();
        if (!reinicia && q <= Currency())
            media = {};
        return wd::ArredondaValor(media, wd::parametrosGerais().gCasasDecimaisPreco, 1);
    }

private:
    Currency dinheiro(int c) const
    {
        return wd::bench::moneyColumn(m_linhas, c);
    }
    sqlite3 *m_db;
    sqlite3_stmt *m_formula = nullptr;
    sqlite3_stmt *m_linhas = nullptr;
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
    wd::parametrosGerais().gCasasDecimaisPreco = 4;
    wd::gConnEmpresa().Open(QStringLiteral("Provider=SQLOLEDB;Data Source=BENCH;Initial Catalog=Pravenor0001"));
    wd::ado::Connection conn = wd::gConnEmpresa();
    preenche(conn);
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    {
        Referencia ref(direct);
        for (int formula : {2, 3}) {
            const Currency a = ours(conn, formula);
            const Currency b = ref.corre();
            if (a != b) {
                std::fprintf(stderr, "different averages (formula %d): %s and %s\n", formula,
                             qPrintable(a.toString()), qPrintable(b.toString()));
                estado = 1;
            }
        }
        // Each formula set once, outside the timings: a write through the
        // engine would empty the reference connection's page cache and make
        // its reads slower than ours.
        double nossos = 0, referencia = 0;
        for (int formula : {2, 3}) {
            executa(conn, QStringLiteral("update ParamGeral set FormulaPrecoMedioCusto=%1").arg(formula));
            const auto nosso = [&] {
                wd::pricing::CalcularPrecoMedioCusto(QStringLiteral("P1"), QStringLiteral("E+"),
                                                     Currency::fromInt(2), Currency::fromInt(5), {}, 0, conn, {}, {},
                                                     {}, false);
            };
            const auto dele = [&] { ref.corre(); };
            nosso();
            dele();
            std::vector<double> a, b;
            for (int i = 0; i < 7; ++i) {
                a.push_back(wd::bench::medianSeconds(1, nosso));
                b.push_back(wd::bench::medianSeconds(1, dele));
            }
            std::sort(a.begin(), a.end());
            std::sort(b.begin(), b.end());
            nossos += a[a.size() / 2];
            referencia += b[b.size() / 2];
        }
        std::printf("BENCH costs.average_walk_100k ratio=%.3f ours=%.6fs reference=%.6fs runs=7 lines=%d "
                    "formulas=2+3\n",
                    nossos / referencia, nossos, referencia, linhas);
    }
    sqlite3_close(direct);
    return estado;
}
