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

QString textoLiteralLike(const QString &texto)
{
    QString out;
    out.reserve(texto.size() + 8);
    for (const QChar c : texto) {
        if (c == u'%' || c == u'_' || c == u'[')
            out += u'[' + QString(c) + u']';
        else
            out += c;
    }
    return out;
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
