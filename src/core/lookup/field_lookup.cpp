#include "core/lookup/field_lookup.h"

#include "core/session/session_state.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

#include <QDebug>

namespace wd {

QString LeCampoTabela(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                      const QString &ValorChave, const QString &CondicaoExtra, ado::Connection &conn)
{
    try {
        if (conn.State() != ado::adStateOpen)
            conn = gConnEmpresa();
        QString sql = QStringLiteral("select ") + db::sqlIdentifier(Campo) + QStringLiteral(" from ")
            + db::sqlTableName(Tabela) + QStringLiteral(" with (nolock)");
        if (!CampoChave.isEmpty() || !ValorChave.isEmpty()) {
            if (CampoChave.isEmpty())
                return {}; // a value without a column to compare it with
            sql += QStringLiteral(" where ") + db::sqlIdentifier(CampoChave) + QStringLiteral(" = ")
                + db::sqlQuote(ValorChave) + u' ' + CondicaoExtra;
        }
        ado::Recordset rs;
        rs.Open(sql, conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
        QString value;
        if (!rs.Eof())
            value = rs(Campo).Value().toStringOrEmpty();
        rs.Close();
        return value;
    } catch (const std::exception &e) {
        qDebug() << "LeCampoTabela:" << Tabela << Campo << e.what();
        return {};
    }
}

} // namespace wd
