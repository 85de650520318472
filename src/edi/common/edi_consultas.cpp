#include "edi/common/edi_consultas.h"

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

Variant primeiroValor(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Recordset rs = consulta(conn, sql, valores);
    if (rs.State() == ado::adStateClosed)
        return {};
    Variant valor;
    if (!rs.Eof())
        valor = rs.Fields(0).Value();
    rs.Close();
    return valor;
}

bool existeLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Recordset rs = consulta(conn, sql, valores);
    if (rs.State() == ado::adStateClosed)
        return false;
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

ComandoEdi::ComandoEdi(QString sql) : m_sql(std::move(sql))
{
    m_comando.setCommandText(m_sql);
}

ado::Recordset ComandoEdi::corre(const ado::Connection &conn, const QList<Variant> &valores, int opcoes)
{
    if (m_parametros.size() != valores.size()) {
        ado::Parameters parametros = m_comando.Parameters();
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

void ComandoEdi::executa(const ado::Connection &conn, const QList<Variant> &valores)
{
    corre(conn, valores, ado::adExecuteNoRecords);
}

bool ComandoEdi::existeLinha(const ado::Connection &conn, const QList<Variant> &valores)
{
    ado::Recordset rs = abre(conn, valores);
    if (rs.State() == ado::adStateClosed)
        return false;
    const bool existe = !rs.Eof();
    rs.Close();
    return existe;
}

bool ligado(const Variant &valor)
{
    if (valor.isNull() || valor.isEmpty() || !valor.isNumeric())
        return false;
    try {
        return valor.toDouble() == 1.0;
    } catch (...) {
        return false;
    }
}

} // namespace wd::edi
