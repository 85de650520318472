#include "core/sql/comando_valores.h"

#include "platform/db/ado/bound_execute.h"

namespace wd {

db::BoundParameter parametroDoValor(const Variant &v)
{
    db::BoundParameter b;
    b.direction = ado::adParamInput;
    b.type = ado::adVarWChar;
    switch (v.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Byte:
    case Variant::Type::Boolean:
        b.type = ado::adInteger;
        break;
    case Variant::Type::Currency:
        b.type = ado::adCurrency;
        break;
    case Variant::Type::Date:
        b.type = ado::adDBTimeStamp;
        break;
    case Variant::Type::Decimal:
        b.type = ado::adNumeric;
        break;
    case Variant::Type::Single:
    case Variant::Type::Double:
        b.type = ado::adDouble;
        break;
    case Variant::Type::Null:
    case Variant::Type::Empty:
        b.size = 1;
        b.value = Variant::null();
        return b;
    default: {
        // Written once: a statement repeated line after line binds many.
        const QString texto = v.toString();
        b.size = qMax(1, int(texto.size()));
        b.value = Variant(texto);
        return b;
    }
    }
    b.value = v;
    return b;
}

std::vector<db::BoundParameter> parametrosDosValores(const QList<Variant> &valores)
{
    std::vector<db::BoundParameter> parametros;
    parametros.reserve(size_t(valores.size()));
    for (const Variant &v : valores)
        parametros.push_back(parametroDoValor(v));
    return parametros;
}

long executaSemComando(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    std::vector<db::BoundParameter> parametros = parametrosDosValores(valores);
    return ado::executeBound(conn, sql, parametros);
}

ado::Command comandoComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores) {
        const db::BoundParameter l = parametroDoValor(v);
        cmd.Parameters().Append(cmd.CreateParameter(QString(), l.type, ado::adParamInput, l.size, l.value));
    }
    return cmd;
}

void ligaValores(ado::Command &cmd, const QList<Variant> &valores)
{
    ado::Parameters parametros = cmd.Parameters();
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const db::BoundParameter l = parametroDoValor(valores[i]);
        ado::Parameter p = parametros.Item(long(i));
        p.setType(l.type);
        p.setSize(l.size);
        p.setValue(l.value);
    }
}

} // namespace wd
