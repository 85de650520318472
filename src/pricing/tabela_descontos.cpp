#include "pricing/tabela_descontos.h"

#include "core/lookup/field_lookup.h"
#include "core/parameters/parametros_gerais.h"
#include "core/session/session_state.h"
#include "platform/db/ado/connection_text.h"
#include "platform/db/ado/read_cache.h"
#include "rules/ravo/ravo.h"
#include "rules/ravo/ravo_pricing_reads.h"

#include <QHash>
#include <QScopeGuard>

#include <algorithm>
#include <array>
#include <optional>

namespace wd::pricing {

namespace tabela_descontos_detail {
using namespace ravo_pricing;

using Triplo = std::array<Currency, 3>;

// A read of a table that a document's lines share (a discount code's row,
// the customer's code), once a document within its read scope.
std::optional<Row> guardada(const ado::Connection &conn, const QString &tabela, const QString &sql,
                            const QString &chave)
{
    return ado::cachedRow(conn, tabela, sql, {chave}, [&] { return linha(conn, sql, {chave}); });
}

QString seleccaoDoTriplo()
{
    return QStringLiteral("Select Desconto1,Desconto2,Desconto3 from TabDescontosTabelados With (NoLock) where Codigo=?");
}

// The three percentages of a discount code's row; zeros for no row.
Triplo triploDaLinha(const std::optional<Row> &row)
{
    if (!row)
        return {};
    return {dinheiro(row->at(0)), dinheiro(row->at(1)), dinheiro(row->at(2))};
}

Triplo triploDoCodigo(const ado::Connection &conn, const QString &codigo)
{
    return triploDaLinha(guardada(conn, QStringLiteral("TabDescontosTabelados"), seleccaoDoTriplo(), codigo));
}

// The select of a customer's or a product's discount code: the same text for every line.
const QString &seleccaoDoCodigo(const QString &tabela)
{
    const auto texto = [](const QString &t) {
        return QStringLiteral("Select DescontoTabelado from ") + t + QStringLiteral(" With (NoLock) where Codigo=?");
    };
    thread_local const QString clientes = texto(QStringLiteral("Clientes"));
    thread_local const QString produtos = texto(QStringLiteral("Produtos"));
    if (tabela == QLatin1String("Clientes"))
        return clientes;
    if (tabela == QLatin1String("Produtos"))
        return produtos;
    thread_local QString outra;
    outra = texto(tabela);
    return outra;
}

QString codigoDesconto(const ado::Connection &conn, const QString &tabela, const QString &codigo)
{
    const QString &sql = seleccaoDoCodigo(tabela);
    // The product's code with the other columns its line reads; the customer's once a document.
    if (tabela == QLatin1String("Produtos")) {
        const auto v = colunaGuardada(conn, tabela, codigo, QStringLiteral("DescontoTabelado"), [&] {
            const auto row = linha(conn, sql, {codigo});
            return row ? std::optional<Variant>(row->at(0)) : std::nullopt;
        });
        return v ? texto(*v) : QString();
    }
    const auto row = guardada(conn, tabela, sql, codigo);
    return row ? texto(row->at(0)) : QString();
}

// The user's discount rule as LeCampoTabela reads it ("" for none or a failed
// read, which is not kept), once a document within its read scope.
QString seleccaoDaRegra()
{
    return QStringLiteral("select [Descontos] from [UtilConfGeral] with (nolock) where [Utilizador]=?");
}

QString regraDescontosDoUtilizador(const ado::Connection &conn)
{
    try {
        const auto row = guardada(conn, QStringLiteral("UtilConfGeral"), seleccaoDaRegra(), gUtilizador());
        return row ? texto(row->at(0)) : QString();
    } catch (const std::exception &) {
        return {};
    }
}

void entrega(const Triplo &t, Currency &d1, Currency &d2, Currency &d3)
{
    d1 = t[0];
    d2 = t[1];
    d3 = t[2];
}

// What the cascade of a triple takes off 100,000.
Currency totalSobreCemMil(const Triplo &t);

// A code's triple with its total, worked out for the company's decimals.
struct TriploComTotal {
    Triplo triplo;
    Currency total;
    int casasDoTotal = -1;
};

// The smaller discount is granted; on a tie, the product's.
void concedeMenor(const TriploComTotal &cliente, const TriploComTotal &produto, Currency &d1, Currency &d2,
                  Currency &d3)
{
    entrega(cliente.total >= produto.total ? produto.triplo : cliente.triplo, d1, d2, d3);
}

// Whether a code is empty once trimmed, as QString::trimmed trims, with no copy made.
bool vazioAparado(const QString &codigo)
{
    return std::all_of(codigo.cbegin(), codigo.cend(), [](QChar c) { return c.isSpace(); });
}

// Where a line's own connection found the rows it read kept, within the
// document's read scope: the company connection's mark when it was found to
// ask the same database with the user's rule "T" kept, and what the own
// connection opened with. While both stay the same (no write by this program
// since, the same company, login and user), the company connection finds the
// very rows the own one would, and what was taken from them under that mark
// stands.
struct BaseConferida {
    ado::ReadCacheMark marca;
    QString tipoAutenticacao, servidor, empresa, login, utilizador;
    // Taken from the kept rows: the last customer's code, and the triples by code.
    QString cliente;
    std::optional<QString> codigoCliente;
    QHash<QString, TriploComTotal> triplos;
    // The last two codes compared, for the company's decimals, and the triple granted.
    struct Concedido {
        QString doCliente, doProduto;
        int casas = -1;
        Triplo triplo;
    };
    std::optional<Concedido> concedido;

    bool abreComoAntes() const
    {
        return empresa == gCodigoEmpresa() && servidor == gServidor() && login == gLoginSQL()
            && tipoAutenticacao == gTipoAutenticacao() && utilizador == gUtilizador();
    }
};

BaseConferida &baseConferida()
{
    thread_local BaseConferida conferida;
    return conferida;
}

QString servidorDe(const ado::Connection &conn)
{
    try {
        return ado::ConnectionText::parse(conn.ConnectionString()).params.server;
    } catch (const std::exception &) {
        return {};
    }
}

// After the own connection's reads: whether the company connection asks the
// same database, kept for the next lines of the document.
void confere(const ado::Connection &propria, const ado::Connection &empresa)
{
    BaseConferida &conferida = baseConferida();
    conferida = {};
    if (!ado::readCacheOpen() || empresa.State() != ado::adStateOpen)
        return;
    const QString base = propria.DefaultDatabase();
    if (base.isEmpty() || base != empresa.DefaultDatabase() || servidorDe(propria) != servidorDe(empresa))
        return;
    // The rule read before the connection opened, still kept under the mark.
    const auto regra = linhaJaGuardada(empresa, QStringLiteral("UtilConfGeral"), seleccaoDaRegra(), {gUtilizador()});
    if (!regra || !*regra || texto((*regra)->at(0)) != QLatin1String("T"))
        return;
    conferida.marca = ado::readCacheMark(empresa);
    conferida.utilizador = gUtilizador();
    conferida.tipoAutenticacao = gTipoAutenticacao();
    conferida.servidor = gServidor();
    conferida.empresa = gCodigoEmpresa();
    conferida.login = gLoginSQL();
}

// The customer's discount code as its kept row gives it; nothing when not kept.
std::optional<QString> codigoDoClienteGuardado(BaseConferida &conferida, const ado::Connection &empresa,
                                               const QString &strCliente)
{
    if (conferida.codigoCliente && conferida.cliente == strCliente)
        return conferida.codigoCliente;
    const auto row =
        linhaJaGuardada(empresa, QStringLiteral("Clientes"), seleccaoDoCodigo(QStringLiteral("Clientes")), {strCliente});
    if (!row)
        return std::nullopt;
    conferida.cliente = strCliente;
    conferida.codigoCliente = *row ? texto((*row)->at(0)) : QString();
    return conferida.codigoCliente;
}

// A code's triple as its kept row gives it, with its total; nothing when not kept.
std::optional<TriploComTotal> triploGuardado(BaseConferida &conferida, const ado::Connection &empresa,
                                             const QString &codigo)
{
    auto it = conferida.triplos.find(codigo);
    if (it == conferida.triplos.end()) {
        const auto row =
            linhaJaGuardada(empresa, QStringLiteral("TabDescontosTabelados"), seleccaoDoTriplo(), {codigo});
        if (!row)
            return std::nullopt;
        it = conferida.triplos.insert(codigo, TriploComTotal{triploDaLinha(*row), Currency(), -1});
    }
    if (const int casas = parametrosGerais().gCasasDecimais; it->casasDoTotal != casas) {
        it->total = totalSobreCemMil(it->triplo);
        it->casasDoTotal = casas;
    }
    return *it;
}

// A later line of the document, answered from the rows its own connection's
// reads would be handed without a statement: true when every read (the
// user's rule, both codes, their triples) was kept, the discounts then set as
// the reads would set them; false when one would have to run, and the line
// opens its own connection.
bool respondeDoGuardado(const QString &strCliente, const QString &strProduto, Currency &d1, Currency &d2,
                        Currency &d3)
{
    BaseConferida &conferida = baseConferida();
    if (!conferida.marca.valid())
        return false;
    const ado::Connection &empresa = gConnEmpresa();
    if (!(ado::readCacheMark(empresa) == conferida.marca) || !conferida.abreComoAntes())
        return false;
    const auto doCliente = codigoDoClienteGuardado(conferida, empresa, strCliente);
    if (!doCliente)
        return false;
    const auto produto =
        colunaJaGuardada(empresa, QStringLiteral("Produtos"), strProduto, QStringLiteral("DescontoTabelado"));
    if (!produto)
        return false;
    const QString doProduto = *produto ? texto(**produto) : QString();
    if (vazioAparado(*doCliente) || vazioAparado(doProduto))
        return true;
    // The lines of one customer mostly bring the same product codes again.
    const int casas = parametrosGerais().gCasasDecimais;
    const auto &concedido = conferida.concedido;
    if (concedido && concedido->casas == casas && concedido->doProduto == doProduto
        && concedido->doCliente == *doCliente) {
        entrega(concedido->triplo, d1, d2, d3);
        return true;
    }
    const auto cliente = triploGuardado(conferida, empresa, *doCliente);
    if (!cliente)
        return false;
    const auto doProdutoTriplo = triploGuardado(conferida, empresa, doProduto);
    if (!doProdutoTriplo)
        return false;
    concedeMenor(*cliente, *doProdutoTriplo, d1, d2, d3);
    conferida.concedido = BaseConferida::Concedido{*doCliente, doProduto, casas, {d1, d2, d3}};
    return true;
}

Currency totalSobreCemMil(const Triplo &t)
{
    return gRavo().Desconto_Calcular_cur(Currency::fromInt(100000), t[0], t[1], t[2], 4);
}

// Whether an optional money bound lets the price through.
bool naoAcima(const Variant &limite, Currency preco) { return !limite.isNull() && !limite.isEmpty() && limite.toCurrency() <= preco; }
bool naoAbaixo(const Variant &limite, Currency preco) { return !limite.isNull() && !limite.isEmpty() && limite.toCurrency() >= preco; }

} // namespace tabela_descontos_detail

void GET_DescontosTabelados(const QString &strCliente, const QString &strProduto, Currency &curDesconto1,
                            Currency &curDesconto2, Currency &curDesconto3)
{
    using namespace tabela_descontos_detail;
    if (vazioAparado(strCliente) || vazioAparado(strProduto))
        return;
    // Within a document, the lines after one that opened its own connection
    // need none while every row it would read (the user's rule first) is kept.
    if (respondeDoGuardado(strCliente, strProduto, curDesconto1, curDesconto2, curDesconto3))
        return;
    if (regraDescontosDoUtilizador(gConnEmpresa()) != QLatin1String("T"))
        return;
    // A connection of its own per call; only the session behind it is kept
    // between calls (the login still checked at each open).
    ado::Connection propria;
    if (!gRavo().Abre_Connexao_Local(propria, 120, 60, false, true, true))
        return;
    const auto fecha = qScopeGuard([&] { gRavo().Fecha_Conneccao(propria); });
    const QString doCliente = codigoDesconto(propria, QStringLiteral("Clientes"), strCliente);
    const QString doProduto = codigoDesconto(propria, QStringLiteral("Produtos"), strProduto);
    if (vazioAparado(doCliente) || vazioAparado(doProduto)) {
        confere(propria, gConnEmpresa());
        return;
    }
    const Triplo cliente = triploDoCodigo(propria, doCliente);
    const Triplo produto = triploDoCodigo(propria, doProduto);
    confere(propria, gConnEmpresa());
    concedeMenor({cliente, totalSobreCemMil(cliente)}, {produto, totalSobreCemMil(produto)}, curDesconto1,
                 curDesconto2, curDesconto3);
}

void GET_DescontosPatamares(const QString &strCliFor, const QString &strEntidade, const QString &strProduto,
                            Currency curPreco, const QString &strTipoMov, Currency &curDesconto1,
                            Currency &curDesconto2, Currency &curDesconto3)
{
    using namespace tabela_descontos_detail;
    curDesconto1 = curDesconto2 = curDesconto3 = Currency();
    ado::Connection conn = gConnEmpresa();
    if (strCliFor == QLatin1String("F")) {
        // A code without a row leaves the zeros.
        entrega(triploDoCodigo(conn, codigoDesconto(conn, QStringLiteral("Produtos"), strProduto)), curDesconto1,
                curDesconto2, curDesconto3);
        return;
    }
    if (strCliFor != QLatin1String("C"))
        return;
    const auto primeiro = linha(conn,
                                QStringLiteral("Select Top 1 TipoPatamarCliente from TabPatamaresDescontos "
                                               "With (NoLock) where LTrim(RTrim(IsNull(PatamarCliente,'')))<>''"),
                                {});
    const QString tipo = primeiro ? texto(primeiro->at(0)).toUpper() : QString();
    QString coluna;
    if (tipo == QLatin1String("TABGRUPOCLI"))
        coluna = QStringLiteral("Grupo");
    else if (tipo == QLatin1String("TABFAMCLI"))
        coluna = QStringLiteral("Familia");
    else if (tipo == QLatin1String("TABSUBFAMCLI"))
        coluna = QStringLiteral("SubFamilia");
    const QString classe = coluna.isEmpty() ? QString()
                                            : LeCampoTabela(QStringLiteral("Clientes"), coluna,
                                                            QStringLiteral("Codigo"), strEntidade, {}, conn);
    const QString codigo = LeCampoTabela(QStringLiteral("Produtos"), QStringLiteral("DescontoTabelado"),
                                         QStringLiteral("Codigo"), strProduto, {}, conn);
    const QList<Row> patamares =
        linhas(conn,
               QStringLiteral("Select LimiteMinimoPreco,LimiteMaximoPreco,DescontoVenda1,DescontoVenda2,"
                              "DescontoVenda3 from TabPatamaresDescontos With (NoLock) "
                              "where Upper(TipoPatamarCliente)=? and IsNull(PatamarCliente,'')=? "
                              "and IsNull(CodigoDesconto,'')=? and IsNull(TipoMovimento,'')=?"),
               {tipo, classe, codigo, strTipoMov});
    for (const Row &p : patamares)
        if (naoAcima(p.at(0), curPreco) && naoAbaixo(p.at(1), curPreco)) {
            entrega({dinheiro(p.at(2)), dinheiro(p.at(3)), dinheiro(p.at(4))}, curDesconto1, curDesconto2,
                    curDesconto3);
            return;
        }
}

void instalaTabelaDescontos()
{
    using namespace tabela_descontos_detail;
    gRavo().setDescontosTabela({&GET_DescontosTabelados, &GET_DescontosPatamares});
}

} // namespace wd::pricing
