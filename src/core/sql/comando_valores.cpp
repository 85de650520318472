#include "core/sql/comando_valores.h"

namespace wd {

ado::Command comandoComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(sql);
    for (const Variant &v : valores) {
        ado::DataTypeEnum tipo = ado::adVarWChar;
        long tamanho = 0;
        Variant valor = v;
        switch (v.type()) {
        case Variant::Type::Integer:
        case Variant::Type::Long:
        case Variant::Type::Byte:
        case Variant::Type::Boolean:
            tipo = ado::adInteger;
            break;
        case Variant::Type::Currency:
            tipo = ado::adCurrency;
            break;
        case Variant::Type::Date:
            tipo = ado::adDBTimeStamp;
            break;
        case Variant::Type::Decimal:
            tipo = ado::adNumeric;
            break;
        case Variant::Type::Single:
        case Variant::Type::Double:
            tipo = ado::adDouble;
            break;
        case Variant::Type::Null:
        case Variant::Type::Empty:
            tamanho = 1;
            valor = Variant::null();
            break;
        default:
            valor = Variant(v.toString());
            tamanho = qMax<long>(1, long(valor.toStringOrEmpty().size()));
        }
        cmd.Parameters().Append(cmd.CreateParameter(QString(), tipo, ado::adParamInput, tamanho, valor));
    }
    return cmd;
}

} // namespace wd
