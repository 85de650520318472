#include "pricing/impostos_detalhe.h"

#include "core/ediv/ediv.h"
#include "core/parameters/parametros_gerais.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/bound_execute.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/read_cache.h"
#include "platform/db/hresults.h"
#include "platform/runtime/rt_error.h"

#include <optional>

namespace wd::pricing::impostos_detalhe {

// Run without a Command or a Recordset: the same binding, values and
// errors, at a fraction of their cost for the statements a line makes.
QList<Row> linhas(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    auto bound = parametrosDosValores(valores);
    return ado::allRows(conn, sql, bound);
}

std::optional<Row> linha(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    auto bound = parametrosDosValores(valores);
    return ado::firstRow(conn, sql, bound);
}

bool linhasSeguidas(const ado::Connection &conn, const QString &sql, const Valores &valores, qsizetype largura,
                    QList<Variant> &out)
{
    auto bound = parametrosDosValores(valores);
    const qsizetype antes = out.size();
    const qsizetype lida = ado::appendAllRows(conn, sql, bound, out);
    return out.size() == antes || lida == largura;
}

void executa(const ado::Connection &conn, const QString &sql, const Valores &valores)
{
    executaSemComando(conn, sql, valores);
}

Ligacoes &Ligacoes::operator<<(const Variant &v)
{
    // A text or an amount made in its place, as parametroDoValor binds it.
    if (v.isText())
        return *this << v.toString();
    if (v.type() == Variant::Type::Currency)
        return *this << v.toCurrency();
    m_params.push_back(parametroDoValor(v));
    return *this;
}

// As parametroDoValor binds a text and an amount.
Ligacoes &Ligacoes::operator<<(const QString &s)
{
    db::BoundParameter &b = m_params.emplace_back();
    b.direction = ado::adParamInput;
    b.type = ado::adVarWChar;
    b.size = qMax(1, int(s.size()));
    b.value = Variant(s);
    return *this;
}

Ligacoes &Ligacoes::operator<<(Currency c)
{
    db::BoundParameter &b = m_params.emplace_back();
    b.direction = ado::adParamInput;
    b.type = ado::adCurrency;
    b.value = Variant(c);
    return *this;
}

void Ligacoes::executa(const ado::Connection &conn, const QString &sql) { ado::executeBound(conn, sql, m_params); }

QString marcadores(qsizetype n)
{
    QString out = QStringLiteral(" (");
    for (qsizetype i = 0; i < n; ++i)
        out += i ? QStringLiteral(",?") : QStringLiteral("?");
    return out + QLatin1Char(')');
}

Currency dinheiro(const Variant &v)
{
    if (v.isEmpty())
        return {};
    return v.toCurrency();
}

int inteiroOuZero(const Variant &v) { return v.isNull() || v.isEmpty() ? 0 : v.toLong(); }

QString texto(const Variant &v) { return v.toStringOrEmpty(); }

bool igual(const Variant &v, int valor)
{
    if (v.isNull() || v.isEmpty())
        return false;
    try {
        return v.toDouble() == valor;
    } catch (const RtError &) {
        return false;
    }
}

Currency percentagem(Currency valor, Currency taxa) { return Currency::fromDouble((valor * taxa).toDouble() / 100); }

QString tabelaEntidade(const QString &strCliFor)
{
    if (strCliFor == QLatin1String("C"))
        return QStringLiteral("Clientes");
    if (strCliFor == QLatin1String("F"))
        return QStringLiteral("Fornece");
    throw RtError(db::hresult::NoCommandText,
                  QString::fromUtf8("Tipo de entidade \"%1\" desconhecido: os outros impostos são de clientes (\"C\") "
                                    "ou de fornecedores (\"F\").")
                      .arg(strCliFor),
                  QStringLiteral("Impostos"));
}

QList<EntradaImposto> entradasDaLista(const QString &strCliFor, const QString &lista)
{
    QStringList pecas;
    gEDiv().StripString(lista, QString(SeparadorLista), pecas);
    const bool fornecedor = strCliFor == QLatin1String("F");
    QList<EntradaImposto> out;
    // Piece 0 is the text before the first separator: no entry.
    for (qsizetype i = 1; i < pecas.size(); ++i) {
        const QString &peca = pecas.at(i);
        if (peca.isEmpty())
            continue;
        if (!fornecedor) {
            out.append({peca, Nao, Sim});
            continue;
        }
        if (i > MaxPecasFornecedor)
            throw RtError(rterr::SubscriptOutOfRange,
                          QString::fromUtf8("A lista de impostos do fornecedor tem mais de %1 entradas.")
                              .arg(MaxPecasFornecedor),
                          QStringLiteral("Impostos"));
        if (peca.size() < LarguraIndicadores)
            throw RtError(rterr::InvalidProcedureCall,
                          QString::fromUtf8("A entrada \"%1\" da lista de impostos do fornecedor não tem o código e "
                                            "os dois indicadores.")
                              .arg(peca),
                          QStringLiteral("Impostos"));
        out.append({peca.left(peca.size() - LarguraIndicadores), peca.mid(peca.size() - 2, 1), peca.right(1)});
    }
    return out;
}

QStringList codigosTomados(const QString &strCliFor, const QList<EntradaImposto> &entradas, bool todosDoFornecedor)
{
    QStringList out;
    const bool fornecedor = strCliFor == QLatin1String("F");
    for (const EntradaImposto &e : entradas)
        if (!fornecedor || todosDoFornecedor || e.actUpc == Sim || e.processa == Sim)
            out << e.codigo;
    return out;
}

const EntradaImposto *entradaDoCodigo(const QList<EntradaImposto> &entradas, const QString &codigo)
{
    const EntradaImposto *out = nullptr;
    for (const EntradaImposto &e : entradas)
        if (e.codigo.compare(codigo, Qt::CaseInsensitive) == 0)
            out = &e;
    return out;
}

std::optional<EntidadeImpostos> entidade(const ado::Connection &conn, const QString &strCliFor,
                                         const QString &strTerceiro)
{
    const QString tabela = tabelaEntidade(strCliFor);
    // The select of either table, built once: every line of a document asks it.
    static const QString seleccoes[2] = {
        QStringLiteral("Select ArreIvaLin,DecIvaLin,Impostos from Clientes With (NoLock) where codigo=? and "
                       "Impostos<>''"),
        QStringLiteral("Select ArreIvaLin,DecIvaLin,Impostos from Fornece With (NoLock) where codigo=? and "
                       "Impostos<>''")};
    const QString &sql = seleccoes[strCliFor == QLatin1String("C") ? 0 : 1];
    thread_local QStringList chaves;
    if (chaves.size() != 1 || chaves.at(0) != strTerceiro)
        chaves = {strTerceiro};
    // Read once a document within its read scope: every line asks again.
    const auto row = ado::cachedRow(conn, tabela, sql, chaves, [&] { return linha(conn, sql, {strTerceiro}); });
    if (!row)
        return std::nullopt;
    EntidadeImpostos e;
    e.modo = inteiroOuZero(row->at(0));
    e.decimais = inteiroOuZero(row->at(1));
    const int casas = parametrosGerais().gCasasDecimais;
    if (casas < e.decimais)
        e.decimais = casas > 0 ? casas : 2;
    // Every line of a document asks for the same list: split once while it stays the same.
    struct ListaLida {
        QString cliFor, lista;
        QList<EntradaImposto> entradas;
    };
    thread_local std::optional<ListaLida> ultima;
    const QString lista = texto(row->at(2));
    if (!ultima || ultima->cliFor != strCliFor || ultima->lista != lista)
        ultima = ListaLida{strCliFor, lista, entradasDaLista(strCliFor, lista)};
    e.entradas = ultima->entradas;
    return e;
}

std::optional<QString> chaveSolta(const QString &s, bool &seguro)
{
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    // Letters go to upper case, as codes are most often spelt: such a key is the text itself.
    bool igual = n == s.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        if (c >= 0x80) {
            seguro = false;
            return std::nullopt;
        }
        igual = igual && !(c >= 'a' && c <= 'z');
    }
    if (igual)
        return s;
    QString out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s.at(i).unicode();
        out[i] = QChar(c >= 'a' && c <= 'z' ? char16_t(c - 32) : c);
    }
    return out;
}

std::optional<QString> chaveSolta(const Variant &v, bool &seguro)
{
    if (v.isNull())
        return std::nullopt;
    if (!v.isText()) {
        seguro = false;
        return std::nullopt;
    }
    return chaveSolta(v.toString(), seguro);
}

QList<Definicao> definicoes(const ado::Connection &conn, const QString &strProduto, const QStringList &codigos)
{
    if (codigos.isEmpty())
        return {};
    Valores valores{strProduto};
    for (const QString &c : codigos)
        valores << c;
    // The select for so many codes, built once: a line's list is most often the document's.
    struct Texto {
        qsizetype codigos = 0;
        QString sql;
    };
    thread_local Texto seleccao;
    if (seleccao.codigos != codigos.size())
        seleccao = {codigos.size(),
                    QStringLiteral("Select ") + SeleccaoDefinicao
                        + QStringLiteral(" from ProdutosImpostos With (NoLock) where Produto=? and Codigo in")
                        + marcadores(codigos.size()) + CondicaoDefinicao};
    const QList<Row> rows = linhas(conn, seleccao.sql, valores);
    QList<Definicao> out;
    out.reserve(rows.size());
    for (const Row &r : rows)
        out.append(definicaoDe(r));
    return out;
}

Definicao definicaoDe(const QList<Variant> &r, qsizetype desde)
{
    const auto at = [&](qsizetype i) -> const Variant & { return r.at(desde + i); };
    return {texto(at(0)), dinheiro(at(1)), dinheiro(at(2)), dinheiro(at(3)), dinheiro(at(4)),
            at(5),        at(6),           at(7),           at(8),           at(9)};
}

Calculo calcula(const Definicao &d, const ValoresLinha &linha)
{
    Calculo c;
    const Currency zero;
    if (d.valorUnitario > zero) {
        c.imposto = d.valorUnitario * dinheiro(linha.quantidade);
    } else if (igual(d.incidIliquido, 1) || igual(d.incidDesconto, 1)) {
        if (igual(d.incidIliquido, 1))
            c.incidencia = dinheiro(linha.valorIliquido);
        if (igual(d.incidDesconto, 1))
            c.incidencia = c.incidencia - dinheiro(linha.totalDesconto);
        if (d.factor1 > zero)
            c.imposto = percentagem(c.incidencia, d.factor1);
        if (d.factor2 > zero)
            c.imposto = percentagem(c.imposto, d.factor2);
        if (d.factor3 > zero)
            c.imposto = percentagem(c.imposto, d.factor3);
    } else if (igual(d.incidIliquido, 0) && igual(d.incidDesconto, 0)
               && (d.factor1 > zero || d.factor2 > zero || d.factor3 > zero)) {
        const auto umSeZero = [&](Currency f) { return f == zero ? Currency::fromInt(1) : f; };
        c.f1 = umSeZero(d.factor1);
        c.f2 = umSeZero(d.factor2);
        c.f3 = umSeZero(d.factor3);
        c.imposto = dinheiro(linha.quantidade) * c.f1 * c.f2 * c.f3;
    }
    return c;
}

} // namespace wd::pricing::impostos_detalhe
