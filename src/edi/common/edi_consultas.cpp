/*
 * Runs SQL with bound values, either once through the free functions or repeatedly through
 * ComandoEdi, which keeps its text and parameters between runs. One-row reads take a shorter path
 * through ado::firstRow when the values are texts, and otherwise open a recordset, copy its first
 * row and close it. primeiroValor and existeLinha both build on primeiraLinha, so they follow the
 * same choice.
 */
#include "edi/common/edi_consultas.h"

#include "platform/db/ado/bound_execute.h"
#include "platform/db/ado/first_row.h"
#include "pricing/consultas.h"

namespace wd::edi {

ado::Recordset consulta(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    return pricing::consultas::abre(conn, sql, valores);
}

void executa(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    pricing::consultas::executa(conn, sql, valores);
}

namespace {

// The values as texts when every one is a text: those the one-row read binds
// as a Command binds them.
std::optional<QStringList> soTextos(const QList<Variant> &valores)
{
    // An empty list of values also counts as all texts, so a select without "?" marks takes the
    // direct read; a single Null or number sends the whole call to the recordset.
    QStringList textos;
    textos.reserve(valores.size());
    for (const Variant &v : valores) {
        if (v.type() != Variant::Type::String)
            return std::nullopt;
        textos << v.toString();
    }
    return textos;
}

std::optional<QList<Variant>> primeiraDe(ado::Recordset rs)
{
    // The state is tested before Eof, because in ADO asking a closed recordset for Eof is an
    // error.
    if (rs.State() == ado::adStateClosed)
        return std::nullopt;
    if (rs.Eof()) {
        rs.Close();
        return std::nullopt;
    }
    // The values are copied out before Close, so the result does not depend on the recordset.
    QList<Variant> linha;
    const int colunas = rs.Fields().Count();
    for (int i = 0; i < colunas; ++i)
        linha << rs(i).Value();
    rs.Close();
    return linha;
}

} // namespace

std::optional<QList<Variant>> primeiraLinha(const ado::Connection &conn, const QString &sql,
                                            const QList<Variant> &valores)
{
    if (const std::optional<QStringList> textos = soTextos(valores))
        return ado::firstRow(conn, sql, *textos);
    return primeiraDe(consulta(conn, sql, valores));
}

Variant primeiroValor(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    const std::optional<QList<Variant>> linha = primeiraLinha(conn, sql, valores);
    // No row and an Empty first column give the same result here; use existeLinha or primeiraLinha
    // to tell them apart.
    return linha ? linha->value(0) : Variant();
}

bool existeLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    return primeiraLinha(conn, sql, valores).has_value();
}

ComandoEdi::ComandoEdi(QString sql) : m_sql(std::move(sql))
{
    m_comando.setCommandText(m_sql);
}

ado::Recordset ComandoEdi::corre(const ado::Connection &conn, const QList<Variant> &valores, int opcoes)
{
    // The parameters are rebuilt when the number of values changes and otherwise reused with new
    // values. Going from two values to three deletes both old ones and creates three.
    if (m_parametros.size() != valores.size()) {
        ado::Parameters parametros = m_comando.Parameters();
        // Deleting index 0 until none is left avoids skipping entries as the collection shrinks.
        while (parametros.Count() > 0)
            parametros.Delete(0);
        m_parametros.clear();
        for (qsizetype i = 0; i < valores.size(); ++i) {
            m_parametros << m_comando.CreateParameter();
            parametros.Append(m_parametros.back());
        }
    }
    for (qsizetype i = 0; i < valores.size(); ++i)
        pricing::consultas::ligaValor(m_parametros[i], valores.at(i));
    // The connection only for the run: a closed one stays behind, so that
    // nothing keeps the company's connection alive.
    static const ado::Connection nenhuma;
    // The destructor detaches the connection on a normal return and also when Execute raises, in
    // both cases after the run has ended.
    struct Solta {
        ado::Command &comando;
        ~Solta() { comando.setActiveConnection(nenhuma); }
    } solta{m_comando};
    m_comando.setActiveConnection(conn);
    return m_comando.Execute(nullptr, opcoes);
}

ado::Recordset ComandoEdi::abre(const ado::Connection &conn, const QList<Variant> &valores)
{
    return corre(conn, valores, ado::adOptionUnspecified);
}

// Goes past m_comando: the text and the values are handed straight to ado::executeBound, so the
// parameters kept for reads stay untouched.
void ComandoEdi::executa(const ado::Connection &conn, const QList<Variant> &valores)
{
    // Typed as the command's parameters are, bound without running the command.
    m_ligados.resize(size_t(valores.size()));
    for (qsizetype i = 0; i < valores.size(); ++i)
        m_ligados[size_t(i)] = pricing::consultas::valorLigado(valores.at(i));
    ado::executeBound(conn, m_sql, m_ligados);
}

std::optional<QList<Variant>> ComandoEdi::primeiraLinha(const ado::Connection &conn, const QList<Variant> &valores)
{
    if (const std::optional<QStringList> textos = soTextos(valores))
        return ado::firstRow(conn, m_sql, *textos);
    return primeiraDe(abre(conn, valores));
}

// For callers that already hold texts; it skips the type check and the conversion from Variant.
std::optional<QList<Variant>> ComandoEdi::primeiraLinha(const ado::Connection &conn, const QStringList &textos)
{
    return ado::firstRow(conn, m_sql, textos);
}

bool ligado(const Variant &valor)
{
    if (valor.isNull() || valor.isEmpty() || !valor.isNumeric())
        return false;
    try {
        // The comparison is exact, so 1 is yes while 0, 2 and 1.5 are no; a conversion that raises
        // counts as no.
        return valor.toDouble() == 1.0;
    } catch (...) {
        return false;
    }
}

} // namespace wd::edi
