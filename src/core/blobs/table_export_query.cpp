/*
 * Reads a recordset wholly into memory as column descriptions plus rows of values, for the XML
 * export of a company table. The export entry point does not query by itself: it hands a reader
 * callback to the three-argument overload of the same name, and that callback opens the table,
 * converts it and closes the recordset.
 */
#include "core/blobs/table_export_query.h"

#include "core/session/session_state.h"
#include "core/xml/table_export.h"
#include "platform/db/ado/recordset.h"
#include "platform/db/sql_quote.h"

namespace wd {

xmlpersist::Table rowsetOf(ado::Recordset &rs)
{
    xmlpersist::Table table;
    const ado::Fields fields = rs.Fields();
    const int count = int(fields.Count());
    for (int i = 0; i < count; ++i) {
        ado::Field field = fields.Item(i);
        const auto type = static_cast<wd::db::AdoType>(int(field.Type()));
        xmlpersist::Column column;
        // This is an equality, not a bit test: a field takes the identity branch only when fixed
        // is its sole attribute. One that is fixed and also nullable goes to the other branch,
        // where size, scale and nullability are kept.
        if (field.Attributes() == ado::adFldFixed) {
            column = xmlpersist::Column::identityColumn(field.Name(), type);
            column.precision = field.Precision();
        } else {
            column = xmlpersist::Column::of(field.Name(), type, int(field.DefinedSize()), field.Precision(),
                                            field.NumericScale());
            column.nullable = (field.Attributes() & ado::adFldIsNullable) != 0;
        }
        table.columns.append(column);
    }
    // Values are appended in field order, so value i of a row belongs to column i. The walk starts
    // at the current row and leaves the recordset at its end.
    while (!rs.Eof()) {
        QList<Variant> row;
        row.reserve(count);
        for (int i = 0; i < count; ++i)
            row.append(rs(i).Value());
        table.rows.append(row);
        rs.MoveNext();
    }
    return table;
}

xmlpersist::Table readTableForExport(const ado::Connection &conn, const QString &tableName)
{
    ado::Recordset rs;
    // With nolock the rows may include changes that other transactions have not committed yet.
    rs.Open(QStringLiteral("select * from ") + db::sqlTableName(tableName)
                + QStringLiteral(" with (nolock) order by NumRegisto"),
            conn, ado::adOpenForwardOnly, ado::adLockReadOnly);
    xmlpersist::Table table = rowsetOf(rs);
    rs.Close();
    return table;
}

bool XML_Exportar_Tabelas_bln(const QString &strNomeTabela, const QString &strCaminhoDestino)
{
    const ado::Connection conn = gConnEmpresa();
    // The lambda holds conn and the table name by reference, so it has to run before this call
    // returns.
    return XML_Exportar_Tabelas_bln(strNomeTabela, strCaminhoDestino,
                                    [&] { return readTableForExport(conn, strNomeTabela); });
}

} // namespace wd
