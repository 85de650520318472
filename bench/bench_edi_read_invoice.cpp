// The user waits for every field of a received 2,000-line EDI invoice, each line's product found and checked.
// The plainest fast way: the columns cut from the lines, the look-ups prepared once on SQLite itself.

#include "bench_company.h"
#include "bench_session.h"
#include "bench_sqlite.h"
#include "bench_util.h"

#include "core/session/session_state.h"
#include "edi/edi_facturacao_electronica.h"
#include "platform/db/ado/engines.h"

#include <QApplication>
#include <QDate>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <string>
#include <variant>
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

using Campo = std::variant<double, QString>;

// Every field the intake asks for, in its order, as our reader returns them.
std::vector<Campo> leTudo(const QStringList &linhas)
{
    auto &e = wd::edi::gEDI_FacturacaoElectronica();
    std::vector<Campo> campos;
    campos.reserve(std::size(camposCabecalho) + size_t(linhas.size()) * std::size(camposDetalhe));
    const auto junta = [&](const wd::Variant &v) {
        if (v.type() == wd::Variant::Type::Double)
            campos.emplace_back(v.toDouble());
        else
            campos.emplace_back(v.toStringOrEmpty());
    };
    for (int c : camposCabecalho)
        junta(e.Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("CAB"), c,
                                          linhas.at(0)));
    for (qsizetype l = 1; l < linhas.size(); ++l)
        for (int c : camposDetalhe)
            junta(e.Retorna_Campo_Factura_EDI(QStringLiteral("F"), QStringLiteral("F1"), QStringLiteral("DET"), c,
                                              linhas.at(l)));
    return campos;
}

// The plain reading: columns first to last (1-based), cut from the line.
QStringView corte(const QString &linha, int inicio, int fim)
{
    return QStringView(linha).mid(inicio - 1, fim - inicio + 1);
}

QString texto(const QString &linha, int inicio, int fim) { return corte(linha, inicio, fim).trimmed().toString(); }

double numero(const QString &linha, int inicio, int fim)
{
    return corte(linha, inicio, fim).trimmed().toDouble();
}

// yyyymmdd as a valid date, as "yyyy-mm-dd" or for display "dd-mm-yyyy"; empty otherwise.
QString data(const QString &linha, int inicio, bool exibida)
{
    const QStringView c = corte(linha, inicio, inicio + 7);
    bool a = false, m = false, d = false;
    const int ano = c.mid(0, 4).toInt(&a), mes = c.mid(4, 2).toInt(&m), dia = c.mid(6, 2).toInt(&d);
    if (c.size() != 8 || !a || !m || !d || !QDate(ano, mes, dia).isValid())
        return {};
    const QString aaaa = c.mid(0, 4).toString(), mm = c.mid(4, 2).toString(), dd = c.mid(6, 2).toString();
    return exibida ? dd + u'-' + mm + u'-' + aaaa : aaaa + u'-' + mm + u'-' + dd;
}

class Referencia {
public:
    explicit Referencia(sqlite3 *db) : m_db(db) {}

    std::vector<Campo> le(const QStringList &linhas)
    {
        std::vector<Campo> campos;
        campos.reserve(std::size(camposCabecalho) + size_t(linhas.size()) * std::size(camposDetalhe));
        const QString &cab = linhas.at(0);
        const QString fornecedor = primeiro(
            "SELECT Fornece FROM EDI_Fornece WHERE Fornece_EAN = ?", {texto(cab, 155, 174)});
        campos.insert(campos.end(),
                      {numero(cab, 4, 38), texto(cab, 39, 41), data(cab, 42, false),
                       fornecedor.isEmpty() ? QString()
                                            : primeiro("SELECT Codigo FROM Fornece WHERE Codigo = ?", {fornecedor}),
                       numero(cab, 642, 644), data(cab, 645, false), texto(cab, 831, 900), texto(cab, 901, 970),
                       texto(cab, 971, 1040), texto(cab, 1041, 1110), texto(cab, 1111, 1180)});
        for (qsizetype l = 1; l < linhas.size(); ++l) {
            const QString &d = linhas.at(l);
            const double quantidade = numero(d, 183, 197);
            const double preco = numero(d, 135, 149);
            campos.insert(campos.end(),
                          {produto(texto(d, 10, 29)), texto(d, 100, 134), preco, numero(d, 168, 182), quantidade,
                           numero(d, 211, 216), numero(d, 217, 231), numero(d, 253, 267), quantidade * preco,
                           texto(d, 283, 317).left(10).trimmed(), data(d, 318, true), numero(d, 330, 344)});
        }
        return campos;
    }

private:
    // The product by its EAN, else by the supplier's code, else the code as
    // given; marked "§§_" when the products do not hold it.
    QString produto(const QString &codigoLinha)
    {
        QString codigo = primeiro("SELECT Produto FROM EDI_Produtos WHERE Produto_EAN = ?", {codigoLinha});
        if (codigo.trimmed().isEmpty())
            codigo = primeiro("SELECT Produto FROM EDI_ProdutosCliFor WHERE CliFor = 'F' AND Terceiro = 'F1' AND "
                              "ProdutoEquivalente = ?",
                              {codigoLinha});
        if (codigo.trimmed().isEmpty())
            codigo = codigoLinha;
        const QString existente = primeiro("SELECT Codigo FROM Produtos WHERE Codigo = ?", {codigo});
        return existente.isEmpty() ? QStringLiteral("§§_") + codigo : existente;
    }

    // The first column of the first row found; empty without one.
    QString primeiro(const char *sql, std::initializer_list<QString> valores)
    {
        sqlite3_stmt *st = m_statements(m_db, sql);
        int i = 0;
        for (const QString &v : valores) {
            const QByteArray utf8 = v.toUtf8();
            sqlite3_bind_text(st, ++i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
        const int rc = sqlite3_step(st);
        if (rc != SQLITE_ROW) {
            if (rc != SQLITE_DONE) {
                std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(m_db));
                m_falhou = true;
            }
            return {};
        }
        const auto *t = sqlite3_column_text(st, 0);
        return t ? QString::fromUtf8(reinterpret_cast<const char *>(t), sqlite3_column_bytes(st, 0)) : QString();
    }

    sqlite3 *m_db;
    wd::bench::PreparedStatements m_statements;

public:
    bool m_falhou = false;
};

std::string comoTexto(const std::vector<Campo> &campos)
{
    std::string out;
    for (const Campo &c : campos) {
        if (const double *n = std::get_if<double>(&c))
            out += "n:" + QString::number(*n, 'g', 17).toStdString();
        else
            out += "t:" + std::get<QString>(c).toStdString();
        out += '\n';
    }
    return out;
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

    const QStringList linhas = ficheiro();
    wd::db::tsql::FunctionContext context;
    sqlite3 *direct = wd::bench::openCompanyFile(dir.path(), context);
    int estado = 0;
    {
        Referencia referencia(direct);
        // Both sides read once and compared before any timing.
        const std::string nossos = comoTexto(leTudo(linhas));
        const std::string daReferencia = comoTexto(referencia.le(linhas));
        const size_t esperados = std::size(camposCabecalho) + size_t(linhasDetalhe) * std::size(camposDetalhe);
        if (referencia.m_falhou || size_t(std::count(nossos.begin(), nossos.end(), '\n')) != esperados
            || nossos != daReferencia) {
            std::fprintf(stderr, "edi.read_invoice: the fields read differ\n");
            return 1;
        }
        std::vector<Campo> guardados;
        wd::bench::compare(
            "edi.read_invoice", 5, [&] { guardados = leTudo(linhas); }, [&] { guardados = referencia.le(linhas); },
            "lines=" + std::to_string(linhasDetalhe) + " fields_per_line=" + std::to_string(std::size(camposDetalhe)));
        if (referencia.m_falhou)
            estado = 1;
    }
    sqlite3_close(direct);
    wd::gConnEmpresa().Close();
    wd::resetSessionState();
    wd::ado::Engines::unregisterEngine(wd::bench::benchServer);
    return estado;
}
