#pragma once

#include "platform/xml/ado_xml_table.h"

#include <QString>

namespace wd {

namespace ado {
class Connection;
class Recordset;
}

// The rows of an open recordset from its current row to its end, each column
// with the type, size, precision and scale its field reports, as a rowset
// for the XML writer. Raises what reading raises.
xmlpersist::Table rowsetOf(ado::Recordset &rs);

// Every row of a table of the connection's database, all columns, ordered by
// NumRegisto and read without locks, as a rowset for the XML writer: each
// column with the type, size, precision and scale the server reports.
// Raises what the query raises (a missing table, a table without NumRegisto).
xmlpersist::Table readTableForExport(const ado::Connection &conn, const QString &tableName);

// The table of the company database (gConnEmpresa) into
// <strCaminhoDestino>/<strNomeTabela>.xml; see core/xml/table_export.h.
bool XML_Exportar_Tabelas_bln(const QString &strNomeTabela, const QString &strCaminhoDestino);

} // namespace wd
