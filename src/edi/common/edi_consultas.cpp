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
