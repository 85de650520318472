#include "core/lookup/field_lookup.h"

#include "core/session/session_state.h"
#include "platform/db/ado/first_row.h"
#include "platform/db/sql_quote.h"

#include <QDebug>

namespace wd {

QString LeCampoTabela(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                      const QString &ValorChave, const QString &CondicaoExtra, ado::Connection &conn)
{
    try {
        if (conn.State() != ado::adStateOpen)
            conn = gConnEmpresa();
        const QString campo = db::sqlIdentifier(Campo);
        const QString tabela = db::sqlTableName(Tabela);
        QString chave, valor;
        if (!CampoChave.isEmpty() || !ValorChave.isEmpty()) {
            if (CampoChave.isEmpty())
                return {}; // a value without a column to compare it with
            chave = db::sqlIdentifier(CampoChave);
            valor = db::sqlQuote(ValorChave);
        }
        // Made in one piece: this read comes many times a document.
        QString sql;
        sql.reserve(40 + campo.size() + tabela.size() + chave.size() + valor.size() + CondicaoExtra.size());
        sql += u"select ";
        sql += campo;
        sql += u" from ";
        sql += tabela;
        sql += u" with (nolock)";
        if (!chave.isEmpty()) {
            sql += u" where ";
            sql += chave;
            sql += u" = ";
            sql += valor;
            sql += u' ';
            sql += CondicaoExtra;
        }
        // One value, read without a Recordset; waiting for a lock as the
        // forward-only recordset opened on the connection waited.
        std::vector<db::BoundParameter> noParameters;
        const auto row = ado::firstRow(conn, sql, noParameters, conn.CommandTimeout());
        return row && !row->isEmpty() ? row->front().toStringOrEmpty() : QString();
    } catch (const std::exception &e) {
        qDebug() << "LeCampoTabela:" << Tabela << Campo << e.what();
        return {};
    }
}

} // namespace wd
