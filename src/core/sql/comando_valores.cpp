#include "core/sql/comando_valores.h"

namespace wd {

namespace comando_valores_cpp {

struct ValorLigado {
    ado::DataTypeEnum tipo = ado::adVarWChar;
    long tamanho = 0;
    Variant valor;
};

ValorLigado ligacaoDe(const Variant &v)
{
    ValorLigado l{ado::adVarWChar, 0, v};
    switch (v.type()) {
    case Variant::Type::Integer:
    case Variant::Type::Long:
    case Variant::Type::Byte:
    case Variant::Type::Boolean:
        l.tipo = ado::adInteger;
        break;
    case Variant::Type::Currency:
        l.tipo = ado::adCurrency;
        break;
    case Variant::Type::Date:
        l.tipo = ado::adDBTimeStamp;
        break;
    case Variant::Type::Decimal:
        l.tipo = ado::adNumeric;
        break;
    case Variant::Type::Single:
    case Variant::Type::Double:
        l.tipo = ado::adDouble;
        break;
    case Variant::Type::Null:
    case Variant::Type::Empty:
        l.tamanho = 1;
        l.valor = Variant::null();
        break;
    default:
        l.valor = Variant(v.toString());
        l.tamanho = qMax<long>(1, long(l.valor.toStringOrEmpty().size()));
    }
    return l;
}

} // namespace comando_valores_cpp

using namespace comando_valores_cpp;

ado::Command comandoComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores) {
        const ValorLigado l = ligacaoDe(v);
        cmd.Parameters().Append(cmd.CreateParameter(QString(), l.tipo, ado::adParamInput, l.tamanho, l.valor));
    }
    return cmd;
}

void ligaValores(ado::Command &cmd, const QList<Variant> &valores)
{
    ado::Parameters parametros = cmd.Parameters();
    for (qsizetype i = 0; i < valores.size(); ++i) {
        const ValorLigado l = ligacaoDe(valores[i]);
        ado::Parameter p = parametros.Item(long(i));
        p.setType(l.tipo);
        p.setSize(l.tamanho);
        p.setValue(l.valor);
    }
}

} // namespace wd
