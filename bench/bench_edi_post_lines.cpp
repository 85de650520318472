// The EDI records of 1,000 customer-invoice lines posted in one transaction
// with no window shown (no ask flag set): per line the customer's and the
// product's EDI rows read, the product's defaults loaded and the
// EDI_MovProduto row added. Against the very statements those calls run,
// recorded once and replayed prepared and bound straight on the SQLite file
// on one connection, in one transaction too. Both sides roll back.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/session/session_state.h"
#include "core/session/transaccao_empresa.h"
#include "edi/edi_facturacao_electronica.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QTemporaryDir>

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

void lancaLinhas()
{
    auto &e = wd::edi::gEDI_FacturacaoElectronica();
    wd::TransaccaoEmpresa t(wd::gConnEmpresa());
    for (int l = 0; l < linhas; ++l)
        e.Lancamento_EDI_MovProduto(QStringLiteral("C"), QStringLiteral("C1"), produto(l % produtos),
                                    QStringLiteral("FAC"), QStringLiteral("01"), QStringLiteral("N"), qint16(l + 1));
    // Left to roll back: every run starts from the same table.
}

bool controlo(const std::string &sql)
{
    std::string inicio;
    for (char c : sql.substr(0, 10))
        inicio += char(std::toupper(static_cast<unsigned char>(c)));
    return inicio.rfind("BEGIN", 0) == 0 || inicio.rfind("COMMIT", 0) == 0 || inicio.rfind("ROLLBACK", 0) == 0
           || inicio.rfind("SAVEPOINT", 0) == 0 || inicio.rfind("RELEASE", 0) == 0;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    wd::bench::StatementRecorder &recorder = wd::bench::StatementRecorder::instance();
    recorder.install();
    QTemporaryDir dir;
    auto engine = wd::bench::createCompany(dir.path());
    preenche(*engine);
    wd::ado::Engines::registerEngine(wd::bench::benchServer, engine);
    wd::gServidor() = wd::bench::benchServer;
    wd::gCodigoEmpresa() = QStringLiteral("0001");
    wd::gUtilizador() = QStringLiteral("01");
    wd::bench::abreLigacaoEmpresa(QStringLiteral("x"));

    lancaLinhas();
    std::vector<wd::bench::RecordedStatement> gravadas;
    for (const auto &r : wd::bench::statementsOfCompanyRun(dir.path(), lancaLinhas))
        if (!controlo(r.sql))
            gravadas.push_back(r);

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    size_t insercoes = 0;
    for (const auto &r : gravadas)
        if (QString::fromStdString(r.sql).contains(QLatin1String("INSERT"), Qt::CaseInsensitive))
            ++insercoes;
    if (insercoes < size_t(linhas)) {
        std::fprintf(stderr, "only %zu inserts recorded\n", insercoes);
        estado = 1;
    }
    {
        wd::bench::StatementReplay replay(direct);
        const auto referencia = [&] {
            sqlite3_exec(direct, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
            if (!replay.run(gravadas))
                estado = 1;
            sqlite3_exec(direct, "ROLLBACK", nullptr, nullptr, nullptr);
        };
        wd::bench::compare("edi.post_lines", 5, lancaLinhas, referencia,
                           "lines=" + std::to_string(linhas) + " statements=" + std::to_string(gravadas.size()));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
