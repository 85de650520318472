// The user waits for the EDI records of 1,000 invoice lines posted in one transaction, no window shown.
// The plainest fast way: on SQLite itself, per line the customer's and product's EDI rows read and one insert.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_sqlite.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "edi/edi_facturacao_electronica.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int linhas = 1000;
constexpr int produtos = 100;

QString produto(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }

void preenche(wd::db::EmbeddedEngine &engine)
{
    auto session = wd::bench::openCompany(engine);
    auto executa = [&](const QString &sql, const QStringList &valores = {}) {
        std::vector<wd::db::BoundParameter> params(size_t(valores.size()));
        for (qsizetype i = 0; i < valores.size(); ++i)
            params[size_t(i)].value = valores.at(i);
        session->execute(sql, params);
    };
    session->beginTransaction();
    executa(QStringLiteral("Insert Into Clientes (Codigo,Descricao) Values ('C1','Cliente')"));
    executa(QStringLiteral("Insert Into EDI_Clientes (Cliente,Cliente_EAN) Values ('C1','5600000000011')"));
    for (int i = 0; i < produtos; ++i) {
        executa(QStringLiteral("Insert Into Produtos (Codigo,Descricao) Values (?,'Produto')"), {produto(i)});
        executa(QStringLiteral("Insert Into EDI_Produtos (Produto,Produto_EAN,QuantidadePorEmbalagem,TipoEmbalagem,"
                               "TipoDesconto,TipoPercentagem,Para_QuantidadePorEmbalagem,Para_TipoEmbalagem,"
                               "Para_TipoDesconto,Para_TipoPercentagem) Values (?,?,12,'CX','TD','1',0,0,0,0)"),
                {produto(i), QStringLiteral("560%1").arg(i, 10, 10, QLatin1Char('0'))});
    }
    session->commitTransaction();
    executa(QStringLiteral("CHECKPOINT"));
}

void lancaLinhas(bool grava)
{
    auto &e = wd::edi::gEDI_FacturacaoElectronica();
    wd::TransaccaoEmpresa t(wd::gConnEmpresa());
    for (int l = 0; l < linhas; ++l)
        e.Lancamento_EDI_MovProduto(QStringLiteral("C"), QStringLiteral("C1"), produto(l % produtos),
                                    QStringLiteral("FAC"), QStringLiteral("01"), QStringLiteral("N"), qint16(l + 1));
    // Timed runs roll back: every run starts from the same table.
    if (grava)
        t.commit();
}

// The records as both sides must leave them (their record numbers aside).
std::string registos(const QString &folder)
{
    return wd::bench::rowsAsText(folder, {"SELECT OrdemLancamento, Produto, Tipo, Numero, Ano, Terceiro, CliFor, "
                                          "Fechado, QuantidadePorEmbalagem, TipoEmbalagem, TipoDesconto, "
                                          "TipoPercentagem, Utilizador FROM EDI_MovProduto ORDER BY NumRegisto"});
}

bool passo(sqlite3 *db, sqlite3_stmt *st, int esperado)
{
    const int rc = sqlite3_step(st);
    if (rc == esperado)
        return true;
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
    return false;
}

void texto(sqlite3_stmt *st, int indice, const std::string &valor)
{
    sqlite3_bind_text(st, indice, valor.c_str(), int(valor.size()), SQLITE_TRANSIENT);
}

// A default read from the product's row bound as it is (a NULL stays NULL).
void copia(sqlite3_stmt *destino, int indice, sqlite3_stmt *origem, int coluna)
{
    sqlite3_bind_value(destino, indice, sqlite3_column_value(origem, coluna));
}

// One line: the customer has its EDI row, the product its defaults (none to
// be asked, or a window would be due), and the record is added.
bool lancaLinha(sqlite3 *db, wd::bench::PreparedStatements &st, const std::string &produtoLinha, int ordem)
{
    sqlite3_stmt *cliente = st(db, "SELECT 1 FROM EDI_Clientes WHERE Cliente = ?");
    texto(cliente, 1, "C1");
    if (!passo(db, cliente, SQLITE_ROW))
        return false;
    sqlite3_stmt *defeitos = st(db, "SELECT QuantidadePorEmbalagem, TipoEmbalagem, TipoDesconto, TipoPercentagem, "
                                    "Para_QuantidadePorEmbalagem, Para_TipoEmbalagem, Para_TipoDesconto, "
                                    "Para_TipoPercentagem FROM EDI_Produtos WHERE Produto = ?");
    texto(defeitos, 1, produtoLinha);
    if (!passo(db, defeitos, SQLITE_ROW))
        return false;
    for (int c = 4; c < 8; ++c)
        if (sqlite3_column_int(defeitos, c) != 0)
            return false;
    sqlite3_stmt *insere = st(db, "INSERT INTO EDI_MovProduto (OrdemLancamento, Produto, Tipo, Numero, Ano, Terceiro, "
                                  "CliFor, Fechado, Utilizador, QuantidadePorEmbalagem, TipoEmbalagem, TipoDesconto, "
                                  "TipoPercentagem) VALUES (?, ?, 'FAC', '', '', 'C1', 'C', 'N', '01', ?, ?, ?, ?)");
    char textoOrdem[8];
    std::snprintf(textoOrdem, sizeof textoOrdem, "%06d", ordem);
    texto(insere, 1, textoOrdem);
    texto(insere, 2, produtoLinha);
    for (int c = 0; c < 4; ++c)
        copia(insere, 3 + c, defeitos, c);
    return passo(db, insere, SQLITE_DONE);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    preenche(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::bench::abreLigacaoEmpresa(QStringLiteral("x"));

    std::vector<std::string> produtosLinha;
    for (int l = 0; l < linhas; ++l)
        produtosLinha.push_back(produto(l % produtos).toStdString());
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    sqlite3_busy_timeout(direct, 10000);
    wd::bench::PreparedStatements statements;
    bool falhou = false;
    const auto referencia = [&](bool grava) {
        sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        bool ok = true;
        for (int l = 0; ok && l < linhas; ++l)
            ok = lancaLinha(direct, statements, produtosLinha[size_t(l)], l + 1);
        sqlite3_exec(direct, ok && grava ? "COMMIT" : "ROLLBACK", nullptr, nullptr, nullptr);
        falhou = falhou || !ok;
    };
    const auto apaga = [&] { sqlite3_exec(direct, "DELETE FROM EDI_MovProduto", nullptr, nullptr, nullptr); };

    // Both sides kept once and compared before any timing.
    lancaLinhas(true);
    const std::string nossos = registos(dir.path());
    apaga();
    referencia(true);
    const std::string daReferencia = registos(dir.path());
    apaga();
    const auto contagem = [](const std::string &t) { return std::count(t.begin(), t.end(), '\n'); };
    if (falhou || contagem(nossos) != linhas || nossos != daReferencia) {
        std::fprintf(stderr, "edi.post_lines: %ld records posted, %ld directly, or the rows differ\n",
                     long(contagem(nossos)), long(contagem(daReferencia)));
        return 1;
    }
    wd::bench::compare("edi.post_lines", 5, [] { lancaLinhas(false); }, [&] { referencia(false); },
                       "lines=" + std::to_string(linhas));
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return falhou ? 1 : 0;
}
