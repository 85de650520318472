/*
 * Reads rows of the points tables into LinhaLida objects, which outlive the recordset, and turns
 * their columns into flags, settings and whole numbers. Names and values are kept as two lists in
 * the same order: posicao finds a name and the value is taken at that index. ConfiguracaoPontos
 * holds one such row or none, and its readers fall back on defaults through campo. The last two
 * functions hold the arithmetic: a checked division and the cut to whole points.
 */
#include "loyalty/points/pontos_tabelas.h"

#include "core/lookup/field_lookup.h"
#include "core/session/session_state.h"
#include "core/sql/comando_valores.h"
#include "platform/db/ado/ado_error.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/format.h"
#include "platform/runtime/rt_error.h"
#include "pricing/consultas.h"

namespace wd::loyalty {

namespace pontos_tabelas_cpp {

QStringList nomesDasColunas(const ado::Recordset &rs)
{
    QStringList nomes;
    const long n = rs.Fields().Count();
    nomes.reserve(n);
    for (int i = 0; i < n; ++i)
        nomes << rs(i).Name();
    return nomes;
}

// The rows of one read share its column names.
LinhaLida linhaActual(const ado::Recordset &rs, const QStringList &nomes)
{
    // Read by position, so that value i belongs to name i; LinhaLida relies on the two lists
    // matching.
    QList<Variant> valores;
    valores.reserve(nomes.size());
    for (int i = 0; i < nomes.size(); ++i)
        valores << rs(i).Value();
    return LinhaLida(nomes, std::move(valores));
}

} // namespace pontos_tabelas_cpp

bool sinalPontos(const Variant &valor)
{
    // The types that can never be a yes are sorted out first, which spares the numeric conversion
    // a Null. Text goes to the other overload, so "1" and 1 read alike.
    switch (valor.type()) {
    case Variant::Type::Empty:
    case Variant::Type::Null:
    case Variant::Type::Boolean:
        return false;
    case Variant::Type::String:
        return sinalPontos(valor.toString());
    default:
        return valor.isNumeric() && valor.toDouble() == 1.0;
    }
}

bool sinalPontos(const QString &texto)
{
    // The text turned into a number as the run time's Val reads it: "True" is 0.
    return rt::val(texto) == 1.0;
}

bool ClienteComPontos(const QString &strCliente)
{
    return sinalPontos(LeCampoTabela(QStringLiteral("Clientes"), QStringLiteral("ClientePontos"),
                                     QStringLiteral("Codigo"), strCliente, {}, gConnEmpresa()));
}

namespace pontos_tabelas_cpp {

// Serves QString and QLatin1String names alike, without turning one into the other. Among
// "NumRegisto" and "Codigo", the name "codigo" gives 1.
template <class Nome>
qsizetype posicao(const QStringList &nomes, Nome nome)
{
    // Case folds letter for letter: names of other lengths never match. The
    // first name equal without case wins; the same spelling is only the
    // quicker test of it.
    for (qsizetype i = 0; i < nomes.size(); ++i) {
        const QString &n = nomes.at(i);
        if (n.size() == nome.size() && (n == nome || n.compare(nome, Qt::CaseInsensitive) == 0))
            return i;
    }
    return -1;
}

} // namespace pontos_tabelas_cpp

qsizetype posicaoDaColuna(const QStringList &nomes, QLatin1String nome)
{
    return pontos_tabelas_cpp::posicao(nomes, nome);
}

template <class Nome>
Variant LinhaLida::procura(Nome nome) const
{
    const qsizetype i = pontos_tabelas_cpp::posicao(m_nomes, nome);
    // The raise must not return: with i at -1 the access below would be out of range.
    if (i < 0)
        ado::raiseAdoError(ado::adoerr::ItemNotFound, QStringLiteral("ADODB.Fields"));
    return m_valores.at(i);
}

Variant LinhaLida::campo(const QString &nome) const { return procura(nome); }

Variant LinhaLida::campo(QLatin1String nome) const { return procura(nome); }

// Looks up each of the nine columns by name, so the row may hold them in a different order, among
// others. One missing or Null column fails the whole set.
ValoresLinhaPontos valoresLinhaPontos(const LinhaLida &linha)
{
    return valoresLinhaPontosDe(
        [&linha](size_t i) { return linha.campo(QLatin1String(colunasValoresLinhaPontos[i])); });
}

ConfiguracaoPontos ConfiguracaoPontos::le(const ado::Connection &conn)
{
    ConfiguracaoPontos c;
    std::optional<LinhaLida> linha =
        primeiraLinha(conn, QStringLiteral("Select * from PontosConfig With (NoLock)"), {});
    if (linha) {
        // The flag and the row are set together; the other methods take m_existe as proof that
        // m_linha has columns.
        c.m_existe = true;
        c.m_linha = std::move(*linha);
    }
    return c;
}

Variant ConfiguracaoPontos::campo(const QString &nome) const
{
    // A LinhaLida without columns would raise an error for any name. The Empty given instead is
    // what makes the flags false when there is no row.
    return m_existe ? m_linha.campo(nome) : Variant();
}

bool ConfiguracaoPontos::permiteAlterarCliente() const
{
    return sinalPontos(campo(QStringLiteral("PermiteAlterarCliente")));
}

QString ConfiguracaoPontos::produtoDesconto() const
{
    return campo(QStringLiteral("ProdutoDesconto")).toStringOrEmpty();
}

bool ConfiguracaoPontos::controlaDataValidade() const
{
    return sinalPontos(campo(QStringLiteral("ControlaDataValidade")));
}

ValoresLinhaPontos ConfiguracaoPontos::valoresLinha() const
{
    return m_existe ? valoresLinhaPontos(m_linha) : ValoresLinhaPontos{};
}

std::optional<LinhaLida> primeiraLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Recordset rs = pricing::consultas::abre(conn, sql, valores);
    std::optional<LinhaLida> out;
    // A statement that returns no rows at all leaves the recordset closed, and asking a closed one
    // for Eof is an error in ADO.
    if (rs.State() != ado::adStateOpen)
        return out;
    // The row is copied out before Close, so the result does not depend on the recordset.
    if (!rs.Eof())
        out = pontos_tabelas_cpp::linhaActual(rs, pontos_tabelas_cpp::nomesDasColunas(rs));
    rs.Close();
    return out;
}

QList<LinhaLida> linhasLidas(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    // Read without a Command or a Recordset: a document's lines read their
    // rules by the hundred.
    std::vector<wd::db::BoundParameter> ligados = parametrosDosValores(valores);
    QStringList nomes;
    const QList<QList<Variant>> linhas = ado::allRows(conn, sql, ligados, nomes);
    QList<LinhaLida> out;
    out.reserve(linhas.size());
    // The name list is filled once by the read; Qt's implicit sharing lets the rows hold it
    // without a copy each.
    for (const QList<Variant> &linha : linhas)
        out << LinhaLida(nomes, linha);
    return out;
}

// The product is held as money before the division: 12.50 × 2 is 25, and divided by 10 gives 2.5.
// The factor is converted first, so a Null factor is reported even when the divisor is zero.
double quocientePontos(Currency valor, const Variant &factor, const Variant &divisor)
{
    const Currency produto = valor * factor.toCurrency();
    const double d = divisor.toDouble();
    if (d == 0.0)
        throw RtError::standard(rterr::DivisionByZero);
    return produto.toDouble() / d;
}

Currency pontosInteiros(Currency pontos)
{
    // Integer division drops the fraction and the multiplication restores the scale: with a Scale
    // of 10000, -2.5 is -25000, then -2, then -20000.
    return Currency::fromScaled(pontos.scaled() / Currency::Scale * Currency::Scale);
}

} // namespace wd::loyalty
