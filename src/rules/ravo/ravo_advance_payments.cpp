#include "rules/ravo/ravo.h"

#include "platform/db/ado/command.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd {

namespace ravo_advance_payments {

// A value read from a row, bound as it was read (a date stays a date).
ado::Parameter bound(const ado::Command &cmd, const Variant &value)
{
    if (value.type() == Variant::Type::Date)
        return cmd.CreateParameter({}, ado::adDBTimeStamp, ado::adParamInput, 0, value);
    // A null reads as the empty text, as the documents' own texts do.
    const QString text = value.toStringOrEmpty();
    return cmd.CreateParameter({}, ado::adVarWChar, ado::adParamInput, std::max<long>(1, text.size()), text);
}

// Whether a link of the customer names the document on either side.
bool linked(const ado::Connection &conn, const QString &cliente, const Variant &tipo, const Variant &numero,
            const Variant &data)
{
    ado::Command cmd;
    cmd.setActiveConnection(conn);
    cmd.setCommandText(QStringLiteral("Select NumRegisto from Atribui With (NoLock) where CliFor='C' and Terceiro=")
                       + db::sqlQuote(cliente)
                       + QStringLiteral(" and ((Tipo0=? and Num0=? and Data0=?) OR (Tipo1=? and Num1=? and Data1=?)) "));
    for (int side = 0; side < 2; ++side) {
        cmd.Parameters().Append(bound(cmd, tipo));
        cmd.Parameters().Append(bound(cmd, numero));
        cmd.Parameters().Append(bound(cmd, data));
    }
    ado::Recordset rs = cmd.Execute();
    const bool found = !rs.Eof();
    rs.Close();
    return found;
}

} // namespace ravo_advance_payments

bool Ravo::VerAdiantamentosPendentes(const ado::Connection &conn, const QString &strCliente)
{
    QList<QList<Variant>> advances;
    try {
        ado::Recordset rs;
        rs.Open(QStringLiteral("Select MovCliente.Data,MovCliente.Tipo,MovCliente.Numero from MovCliente With (NoLock) "
                               " Inner Join TabTipoMov With (NoLock) On TabTipoMov.Codigo=MovCliente.Tipo "
                               " Where MovCliente.Codigo=")
                    + db::sqlQuote(strCliente)
                    + QStringLiteral(" and TabTipoMov.Modulo='FC' and TabTipoMov.Adiantamento=1 "
                                     "and IsNull(MovCliente.Estado,'N')='N'  Order by MovCliente.Data DESC"),
                conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        for (; !rs.Eof(); rs.MoveNext())
            advances.append({rs(0).Value(), rs(1).Value(), rs(2).Value()});
        rs.Close();
    } catch (...) {
        // An unreadable list of advances counts as an open one.
        return true;
    }
    for (const QList<Variant> &a : advances) {
        try {
            if (!ravo_advance_payments::linked(conn, strCliente, a[1], a[2], a[0]))
                return true;
        } catch (...) {
            return true;
        }
    }
    return false;
}

} // namespace wd
