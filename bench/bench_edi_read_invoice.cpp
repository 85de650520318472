// A received EDI invoice of 2,000 detail lines read field by field as the
// suite's intake asks for them: every field of its header and of each line,
// the product of each line translated (its EAN, else the supplier's own
// code) and checked in the products. Against the same slicing in plain code
// and the very look-ups those calls run, recorded once and replayed prepared
// and bound straight on the SQLite file on one connection.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_util.h"
#include "statement_recorder.h"

#include "core/session/session_state.h"
#include "edi/edi_facturacao_electronica.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int linhasDetalhe = 2000;
constexpr int produtos = 500;

const int camposCabecalho[] = {0, 1, 2, 3, 4, 5, 14, 15, 16, 17, 18};
const int camposDetalhe[] = {22, 25, 26, 29, 30, 33, 34, 37, 38, 39, 40, 41};

QString produto(int i) { return QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')); }
QString ean(int i) { return QStringLiteral("560%1").arg(i, 10, 10, QLatin1Char('0')); }

QString coloca(QString linha, int coluna, const QString &texto)
{
    linha.replace(coluna - 1, texto.size(), texto);
    return linha;
}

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
    executa(QStringLiteral("Insert Into Fornece (Codigo,Descricao) Values ('F1','Fornecedor')"));
    executa(QStringLiteral("Insert Into EDI_Fornece (Fornece,Fornece_EAN) Values ('F1','5600000000500')"));
    for (int i = 0; i < produtos; ++i) {
        executa(QStringLiteral("Insert Into Produtos (Codigo,Descricao) Values (?,'Produto')"), {produto(i)});
        executa(QStringLiteral("Insert Into EDI_Produtos (Produto,Produto_EAN) Values (?,?)"), {produto(i), ean(i)});
        executa(QStringLiteral("Insert Into EDI_ProdutosCliFor (Produto,ProdutoEquivalente,CliFor,Terceiro) "
                               "Values (?,?,'F','F1')"),
                {produto(i), QStringLiteral("REF-") + produto(i)});
    }
    session->commitTransaction();
    executa(QStringLiteral("CHECKPOINT"));
}

// Three lines in four by their EAN, one in five by the supplier's code, the
// rest unknown.
QStringList ficheiro()
{
    QStringList linhas;
    QString cab(1200, u' ');
    cab = coloca(coloca(coloca(coloca(cab, 1, "CAB"), 4, "2024000123"), 42, "20240307"), 155, "5600000000500");
    linhas << cab;
    for (int l = 0; l < linhasDetalhe; ++l) {
        QString det(400, u' ');
        const int p = l % produtos;
        const QString codigo = l % 20 == 19 ? QStringLiteral("DESCONHECIDO")
                               : l % 5 == 4 ? QStringLiteral("REF-") + produto(p)
                                            : ean(p);
        det = coloca(coloca(det, 1, "DET"), 10, codigo);
        det = coloca(coloca(coloca(det, 100, "Descrição do artigo"), 135, "12.5"), 168, "3.75");
        det = coloca(coloca(coloca(det, 183, "4"), 211, "23"), 217, "1.5");
        det = coloca(coloca(coloca(det, 253, "0"), 283, "LOTE-12345678"), 318, "202412310000");
        linhas << coloca(det, 330, "46.875");
    }
    return linhas;
}

double leTudo(const QStringList &linhas)
{
    auto &e = wd::edi::gEDI_FacturacaoElectronica();
    double soma = 0;
    int texto = 0;
    const auto junta = [&](const wd::Variant &v) {
        if (v.type() == wd::Variant::Type::Double)
            soma += v.toDouble();
        else
            texto += int(v.toStringOrEmpty().size());
    };
    for (int c : camposCabecalho)
        junta(e.Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("CAB"), c,
                                          linhas.at(0)));
    for (qsizetype l = 1; l < linhas.size(); ++l)
        for (int c : camposDetalhe)
            junta(e.Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("DET"), c,
                                              linhas.at(l)));
    return soma + texto;
}

// The plain slicing of the same fields (trimmed texts, numbers read from
// their columns), with the recorded look-ups replayed.
double referencia(const QStringList &linhas, wd::bench::StatementReplay &replay,
                  const std::vector<wd::bench::RecordedStatement> &gravadas)
{
    const auto numero = [](const QString &l, int a, int b) { return l.mid(a - 1, b - a + 1).trimmed().toDouble(); };
    const auto texto = [](const QString &l, int a, int b) { return l.mid(a - 1, b - a + 1).trimmed(); };
    double soma = numero(linhas.at(0), 4, 38);
    int tamanho = 0;
    for (qsizetype l = 1; l < linhas.size(); ++l) {
        const QString &d = linhas.at(l);
        tamanho += int(texto(d, 10, 29).size() + texto(d, 100, 134).size() + texto(d, 283, 317).left(10).size()
                       + texto(d, 318, 329).size());
        soma += numero(d, 135, 149) + numero(d, 168, 182) + numero(d, 183, 197) + numero(d, 211, 216)
                + numero(d, 217, 231) + numero(d, 253, 267) + numero(d, 183, 197) * numero(d, 135, 149)
                + numero(d, 330, 344);
    }
    replay.run(gravadas);
    return soma + tamanho;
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

    const QStringList linhas = ficheiro();
    leTudo(linhas);
    const std::vector<wd::bench::RecordedStatement> gravadas =
        wd::bench::statementsOfCompanyRun(dir.path(), [&] { leTudo(linhas); });

    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    // Every line looks its product up at least once (EAN, then the products).
    if (gravadas.size() < size_t(2 * linhasDetalhe)) {
        std::fprintf(stderr, "only %zu look-ups recorded\n", gravadas.size());
        estado = 1;
    }
    {
        wd::bench::StatementReplay replay(direct);
        wd::bench::compare(
            "edi.read_invoice", 5, [&] { leTudo(linhas); }, [&] { referencia(linhas, replay, gravadas); },
            "lines=" + std::to_string(linhasDetalhe) + " fields_per_line=" + std::to_string(std::size(camposDetalhe))
                + " statements=" + std::to_string(gravadas.size()));
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
