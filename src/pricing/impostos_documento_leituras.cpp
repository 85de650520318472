#include "pricing/impostos_documento_leituras.h"

#include "core/text/vb_text.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/sql_quote.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <utility>

namespace wd::pricing::impostos_detalhe {

namespace leituras_documento {
namespace {

// The origin's selects: the document's lines, one line by record number, by
// identifier or by product alone, and the document's products. Built once
// for a table: the same texts for every line of every document.
struct TextosDaOrigem {
    QString tabela, documento, produtos;
    std::array<QString, 3> linha;
};

const TextosDaOrigem &textosDe(const QString &tabela)
{
    thread_local TextosDaOrigem t;
    if (t.tabela != tabela || t.documento.isEmpty()) {
        const QString daOrigem = QStringLiteral(" from ") + db::sqlIdentifier(tabela)
            + QStringLiteral(" With (NoLock) where Tipo=? and Numero=? and Ano=?");
        t.tabela = tabela;
        t.documento = QStringLiteral("Select Tipo,Numero,Ano,Codigo,Terceiro,Identifica,NumRegisto,QuantNormal,Preco,"
                                     "ValorIliQ,TotalDesconto,IvaTabela,IvaTaxa,Aplic")
            + daOrigem;
        t.linha = {t.documento + QStringLiteral(" and NumRegisto=? and Codigo=?"),
                   t.documento + QStringLiteral(" and Identifica=? and Codigo=?"),
                   t.documento + QStringLiteral(" and Codigo=?")};
        t.produtos = QStringLiteral("Select Codigo") + daOrigem;
    }
    return t;
}

// The document's keys as one list, the same list while they stay the same
// (the read cache tells its recent reads apart by where their texts live).
const QStringList &chavesDoDocumento(const PedidoLinha &p)
{
    thread_local QStringList chaves;
    if (chaves.size() != 3 || chaves.at(0) != p.tipo || chaves.at(1) != p.numero || chaves.at(2) != p.ano)
        chaves = {p.tipo, p.numero, p.ano};
    return chaves;
}

// A record number as the database compares it with an integer.
std::optional<qint64> numeroDe(const Variant &v, bool &seguro)
{
    switch (v.type()) {
    case Variant::Type::Null:
        return std::nullopt;
    case Variant::Type::Integer:
    case Variant::Type::Long:
        return v.toLong();
    case Variant::Type::Decimal:
    case Variant::Type::Double:
    case Variant::Type::Currency: {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            return qint64(d);
        break;
    }
    default:
        break;
    }
    seguro = false;
    return std::nullopt;
}

bool mesmoTexto(const Variant &v, const QString &s) { return v.isText() && v.toString() == s; }

// How the line's own select finds it: by record number, by identifier, by product alone.
enum Modo { PorNumero, PorIdentifica, PorProduto, Modos };
using Chave = std::pair<QString, QString>; // the number or identifier (empty by product), the product

Modo modoDe(const PedidoLinha &p)
{
    return p.numRegisto != 0 ? PorNumero : !text::isBlank(p.identifica) ? PorIdentifica : PorProduto;
}

// The document's lines, as the read cache keeps them (one list, a line's
// columns after another's), by the keys of the line's own select exactly as
// the rows hold them: only a row that no other could stand for to the
// database (see chaveSolta) is there. Each way is indexed when first asked for.
struct IndiceLinhas {
    QList<Variant> fonte; // held, so that its values are the ones compared with
    std::array<std::optional<QHash<Chave, qsizetype>>, Modos> porModo;
};

// The key of row i by `modo`; nothing for a row no select of that kind could find.
std::optional<Chave> chaveDaLinha(const QList<Variant> &fonte, qsizetype i, Modo modo, bool solto, bool &seguro)
{
    const Variant &produto = fonte.at(i + origem::Codigo);
    const auto texto = [&](const Variant &v) {
        return solto ? chaveSolta(v, seguro) : std::optional<QString>(v.toString());
    };
    const auto p = texto(produto);
    if (!p)
        return std::nullopt;
    if (modo == PorProduto)
        return Chave{QString(), *p};
    if (modo == PorIdentifica) {
        const auto id = texto(fonte.at(i + origem::Identifica));
        return id ? std::optional<Chave>(Chave{*id, *p}) : std::nullopt;
    }
    const auto n = numeroDe(fonte.at(i + origem::NumRegisto), seguro);
    return n ? std::optional<Chave>(Chave{QString::number(*n), *p}) : std::nullopt;
}

const QHash<Chave, qsizetype> &indiceDasLinhas(const QList<Variant> &fonte, Modo modo)
{
    thread_local IndiceLinhas ind;
    // The cache hands the very list again while it keeps it: indexed once.
    if (ind.fonte.constData() != fonte.constData() || ind.fonte.size() != fonte.size())
        ind = {fonte, {}};
    auto &porModo = ind.porModo[modo];
    if (porModo)
        return *porModo;
    porModo.emplace();
    // The keys as the database may compare them: a row's place, or -1 when more than one row has it.
    QHash<Chave, qsizetype> soltas;
    bool seguro = true;
    for (qsizetype i = 0; seguro && i + origem::Colunas <= fonte.size(); i += origem::Colunas)
        if (const auto k = chaveDaLinha(fonte, i, modo, true, seguro)) {
            const auto it = soltas.find(*k);
            if (it == soltas.end())
                soltas.insert(*k, i);
            else
                *it = -1;
        }
    if (!seguro)
        return *porModo;
    porModo->reserve(soltas.size());
    for (const qsizetype i : std::as_const(soltas))
        if (i >= 0)
            porModo->insert(*chaveDaLinha(fonte, i, modo, false, seguro), i);
    return *porModo;
}

// The line from the document's lines when they tell it for certain: the one
// row with its keys, those exactly the ones asked.
// The document's lines as the read cache keeps them; nothing when they are
// not kept or their read fails (a line's own read reports it).
ado::CachedRow linhasDoDocumento(const ado::Connection &conn, const PedidoLinha &p, const TextosDaOrigem &t)
{
    try {
        return ado::cachedRow(conn, p.tabela, t.documento, chavesDoDocumento(p), [&]() -> ado::CachedRow {
            QList<Variant> out;
            if (!linhasSeguidas(conn, t.documento, {p.tipo, p.numero, p.ano}, origem::Colunas, out))
                return std::nullopt;
            return out;
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

std::optional<Row> daLeituraDoDocumento(const ado::Connection &conn, const PedidoLinha &p, const TextosDaOrigem &t)
{
    const ado::CachedRow linhasDoc = linhasDoDocumento(conn, p, t);
    if (!linhasDoc)
        return std::nullopt;
    // A line's taxes ask for it one after another: the last one found is
    // found again while the cache hands the same list.
    struct Achada {
        QList<Variant> fonte; // held, so that no other list takes its place
        qsizetype tamanho = 0;
        qint32 numRegisto = 0;
        QString identifica, produto;
        Row linha;
    };
    thread_local Achada achada;
    if (achada.fonte.constData() == linhasDoc->constData() && achada.tamanho == linhasDoc->size()
        && achada.numRegisto == p.numRegisto && achada.identifica == p.identifica && achada.produto == p.produto)
        return achada.linha;
    const Modo modo = modoDe(p);
    const QString chave = modo == PorNumero ? QString::number(p.numRegisto)
        : modo == PorIdentifica              ? p.identifica
                                             : QString();
    const qsizetype i = indiceDasLinhas(*linhasDoc, modo).value({chave, p.produto}, -1);
    if (i < 0)
        return std::nullopt;
    achada = {*linhasDoc, linhasDoc->size(), p.numRegisto, p.identifica, p.produto,
              linhasDoc->mid(i, origem::Colunas)};
    return achada.linha;
}

// The line's own select, as outside a document's scope: within one, kept
// until a statement writes the line's table.
std::optional<Row> leituraDaLinha(const ado::Connection &conn, const PedidoLinha &p, const TextosDaOrigem &t)
{
    const bool porNumero = p.numRegisto != 0;
    const bool porIdentifica = !porNumero && !text::isBlank(p.identifica);
    const QString &sql = t.linha[porNumero ? 0 : porIdentifica ? 1 : 2];
    Valores valores{p.tipo, p.numero, p.ano};
    if (porNumero)
        valores << Variant(p.numRegisto);
    else if (porIdentifica)
        valores << p.identifica;
    valores << p.produto;
    QStringList chaves;
    for (const Variant &v : valores)
        chaves << v.toStringOrEmpty();
    return ado::cachedRow(conn, p.tabela, sql, chaves, [&] { return linha(conn, sql, valores); });
}

// The document's products with their definitions among the codes, as the
// read cache keeps them: the count of products, the products, then each
// definition's product and columns.
constexpr qsizetype ColunasDoProduto = 1 + NumColunasDefinicao;

struct IndiceDefinicoes {
    QList<Variant> fonte;
    // By product exactly as the document's lines hold it: its definitions,
    // when every row the database could take for it has that very code.
    QHash<QString, QList<Definicao>> porProduto;
};

const IndiceDefinicoes &indiceDasDefinicoes(const QList<Variant> &fonte)
{
    thread_local IndiceDefinicoes ind;
    if (ind.fonte.constData() == fonte.constData() && ind.fonte.size() == fonte.size())
        return ind;
    ind = {};
    ind.fonte = fonte;
    bool seguro = true;
    const qsizetype n = fonte.isEmpty() ? 0 : fonte.at(0).toLong();
    QHash<QString, QString> produtos; // by chaveSolta: the code, or nothing when two differ
    for (qsizetype i = 1; i <= n && i < fonte.size(); ++i)
        if (const auto k = chaveSolta(fonte.at(i), seguro)) {
            const auto it = produtos.constFind(*k);
            if (it == produtos.cend())
                produtos.insert(*k, fonte.at(i).toString());
            else if (*it != fonte.at(i).toString())
                produtos[*k].clear();
        }
    QHash<QString, QList<qsizetype>> linhasDe;
    for (qsizetype i = 1 + n; i + ColunasDoProduto <= fonte.size(); i += ColunasDoProduto)
        if (const auto k = chaveSolta(fonte.at(i), seguro))
            linhasDe[*k].append(i);
    if (!seguro)
        return ind;
    for (auto it = produtos.cbegin(); it != produtos.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        QList<Definicao> definicoes;
        bool certas = true;
        try {
            for (const qsizetype i : linhasDe.value(it.key())) {
                certas = certas && mesmoTexto(fonte.at(i), it.value());
                if (certas)
                    definicoes.append(definicaoDe(fonte, i + 1));
            }
        } catch (const std::exception &) {
            // The product's own read fails on its line, as it would.
            certas = false;
        }
        if (certas)
            ind.porProduto.insert(it.value(), definicoes);
    }
    return ind;
}

const QString &seleccaoDasDefinicoes(const TextosDaOrigem &t, qsizetype codigos)
{
    struct Texto {
        QString tabela;
        qsizetype codigos = 0;
        QString sql;
    };
    thread_local Texto texto;
    if (texto.tabela != t.tabela || texto.codigos != codigos || texto.sql.isEmpty())
        texto = {t.tabela, codigos,
                 QStringLiteral("Select Produto,") + SeleccaoDefinicao
                     + QStringLiteral(" from ProdutosImpostos With (NoLock) where Produto in (") + t.produtos
                     + QStringLiteral(") and Codigo in") + marcadores(codigos) + CondicaoDefinicao};
    return texto.sql;
}

std::optional<QList<Definicao>> definicoesDoDocumento(const ado::Connection &conn, const PedidoLinha &p,
                                                      const QStringList &codigos)
{
    const TextosDaOrigem &t = textosDe(p.tabela);
    const QString &sql = seleccaoDasDefinicoes(t, codigos.size());
    thread_local QStringList chaves;
    const QStringList &documento = chavesDoDocumento(p);
    bool iguais = chaves.size() == 3 + codigos.size();
    for (qsizetype i = 0; iguais && i < chaves.size(); ++i)
        iguais = chaves.at(i) == (i < 3 ? documento.at(i) : codigos.at(i - 3));
    if (!iguais)
        chaves = documento + codigos;
    ado::CachedRow lidas;
    try {
        lidas = ado::cachedRow(conn, QStringLiteral("ProdutosImpostos"), sql, chaves, [&]() -> ado::CachedRow {
            // The products are those of the document's lines, which the line
            // reads next: taken from that read (the same rows) when it is kept.
            QList<Variant> produtos;
            if (const ado::CachedRow doc = linhasDoDocumento(conn, p, t)) {
                produtos.reserve(doc->size() / origem::Colunas);
                for (qsizetype i = 0; i + origem::Colunas <= doc->size(); i += origem::Colunas)
                    produtos << doc->at(i + origem::Codigo);
            } else if (!linhasSeguidas(conn, t.produtos, {p.tipo, p.numero, p.ano}, 1, produtos)) {
                return std::nullopt;
            }
            Valores valores{p.tipo, p.numero, p.ano};
            for (const QString &c : codigos)
                valores << c;
            QList<Variant> out;
            out.reserve(1 + produtos.size() + produtos.size() * codigos.size() * ColunasDoProduto);
            out << Variant(int(produtos.size()));
            out.append(std::move(produtos));
            if (!linhasSeguidas(conn, sql, valores, ColunasDoProduto, out))
                return std::nullopt;
            return out;
        });
    } catch (const std::exception &) {
        return std::nullopt;
    }
    if (!lidas)
        return std::nullopt;
    const IndiceDefinicoes &ind = indiceDasDefinicoes(*lidas);
    const auto it = ind.porProduto.constFind(p.produto);
    if (it == ind.porProduto.cend())
        return std::nullopt;
    return *it;
}

} // namespace
} // namespace leituras_documento

namespace lancados_documento {
namespace {

// The widths of ImpostosMovProduto's CodigoImposto and TabIVA: a longer
// value would not be kept as written.
constexpr qsizetype LarguraCodigo = 10, LarguraTabIva = 2;

// A tax code that every collation orders as its characters' codes do:
// upper-case ASCII letters and digits only.
bool codigoSeguro(const QString &c)
{
    if (c.isEmpty() || c.size() > LarguraCodigo)
        return false;
    for (const QChar ch : c) {
        const char16_t u = ch.unicode();
        if (!((u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9')))
            return false;
    }
    return true;
}

// A VAT code read back as written: Null, or printable ASCII without a trailing blank.
bool tabIvaSegura(const Variant &v)
{
    if (v.isNull())
        return true;
    if (!v.isText())
        return false;
    const QString s = v.toString();
    if (s.size() > LarguraTabIva || (!s.isEmpty() && s.back() == u' '))
        return false;
    for (const QChar ch : s)
        if (ch.unicode() < 0x20 || ch.unicode() >= 0x7F)
            return false;
    return true;
}

struct Lancado {
    QString codigo;
    Variant tabIva;
    Currency taxa, incidencia, imposto, valorIva;
};

struct Lancados {
    QStringList documento; // Tipo, Numero, Ano
    ado::ReadCacheMark marca;
    bool valido = false;
    QList<Lancado> linhas;
    // The document last started, and whether its rows have answered a closing since.
    QStringList tentado;
    bool util = true;
};

Lancados &lancados()
{
    thread_local Lancados l;
    return l;
}

bool mesmoDocumento(const QStringList &d, const QString &tipo, const QString &numero, const QString &ano)
{
    return d.size() == 3 && d.at(0) == tipo && d.at(1) == numero && d.at(2) == ano;
}

} // namespace
} // namespace lancados_documento

void lancadosAntesDaLinha(const ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno)
{
    using namespace lancados_documento;
    Lancados &l = lancados();
    const ado::ReadCacheMark marca = ado::readCacheMark(conn);
    if (!marca.valid())
        return;
    if (l.valido && l.marca == marca && mesmoDocumento(l.documento, strTipo, strNumero, strAno))
        return;
    if (!l.util && mesmoDocumento(l.tentado, strTipo, strNumero, strAno))
        return;
    l = Lancados{};
    l.tentado = QStringList{strTipo, strNumero, strAno};
    l.util = false;
    static const QString contagem = QStringLiteral(
        "Select Count(*) from ImpostosMovProduto With (NoLock) where Processa='S' and Tipo=? and Numero=? and Ano=?");
    try {
        const auto n = linha(conn, contagem, {strTipo, strNumero, strAno});
        if (!n || n->isEmpty() || inteiroOuZero(n->at(0)) != 0)
            return;
    } catch (const std::exception &) {
        // The closing's own read reports it.
        return;
    }
    l.documento = l.tentado;
    l.marca = marca;
    l.valido = true;
}

void lancadosComImposto(const ado::Connection &conn, const ado::ReadCacheMark &antes, const LinhaLancada &r)
{
    using namespace lancados_documento;
    Lancados &l = lancados();
    if (!l.valido)
        return;
    const ado::ReadCacheMark depois = ado::readCacheMark(conn);
    const auto exacto = [](const Variant &v, const QString &s) { return v.isText() && v.toString() == s; };
    const bool conta = r.processa == QLatin1String("S");
    const bool fora = r.processa.isEmpty() || r.processa == QLatin1String("N");
    if (!(l.marca == antes) || !depois.oneStatementAfter(antes) || !exacto(r.tipo, l.documento.at(0))
        || !exacto(r.numero, l.documento.at(1)) || !exacto(r.ano, l.documento.at(2)) || !(conta || fora)
        || (conta && (!codigoSeguro(r.codigo) || !tabIvaSegura(r.tabIva)))) {
        l.valido = false;
        return;
    }
    if (conta)
        l.linhas.append({r.codigo, r.tabIva, r.taxa, r.incidencia, r.imposto, r.valorIva});
    l.marca = depois;
}

std::optional<QList<Variant>> lancadosDoDocumento(const ado::Connection &conn, const QString &strTipo,
                                                  const QString &strNumero, const QString &strAno)
{
    using namespace lancados_documento;
    Lancados &l = lancados();
    if (!l.valido || !(l.marca == ado::readCacheMark(conn)) || !mesmoDocumento(l.documento, strTipo, strNumero, strAno))
        return std::nullopt;
    // By code, and within a code as written (the record numbers' order).
    QList<const Lancado *> ordem;
    ordem.reserve(l.linhas.size());
    for (const Lancado &x : std::as_const(l.linhas))
        ordem.append(&x);
    std::stable_sort(ordem.begin(), ordem.end(),
                     [](const Lancado *a, const Lancado *b) { return a->codigo < b->codigo; });
    QList<Variant> out;
    out.reserve(ordem.size() * 6);
    for (const Lancado *x : std::as_const(ordem))
        out << Variant(x->codigo) << x->tabIva << Variant(x->taxa) << Variant(x->incidencia) << Variant(x->imposto)
            << Variant(x->valorIva);
    l.util = true;
    return out;
}

std::optional<Row> linhaDaOrigem(const ado::Connection &conn, const PedidoLinha &pedido)
{
    using namespace leituras_documento;
    const TextosDaOrigem &t = textosDe(pedido.tabela);
    if (ado::readCacheOpen())
        if (auto l = daLeituraDoDocumento(conn, pedido, t))
            return l;
    return leituraDaLinha(conn, pedido, t);
}

QList<Definicao> definicoesDaLinha(const ado::Connection &conn, const PedidoLinha &pedido,
                                   const QStringList &codigos)
{
    using namespace leituras_documento;
    if (!codigos.isEmpty() && ado::readCacheOpen())
        if (auto d = definicoesDoDocumento(conn, pedido, codigos))
            return *d;
    return definicoes(conn, pedido.produto, codigos);
}

} // namespace wd::pricing::impostos_detalhe
