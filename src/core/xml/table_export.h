#pragma once

#include "platform/xml/ado_xml_table.h"

#include <QString>

#include <functional>

namespace wd {

// The export file of a table: the folder, a separator, the table name and ".xml".
QString tableExportPath(const QString &folder, const QString &tableName);

// Writes a whole table to its export file in the rowset XML format; readTable
// gives the table's rows ordered by NumRegisto (it raises on a missing table).
// True when the file was written. An empty table gives false and leaves no
// file of that name. Any failure (a table name that is not a plain name, a
// folder that does not exist, a table without NumRegisto, a file that cannot
// be written) gives false without a message; the new file is written before
// the old one goes, so a failure keeps the previous export.
bool XML_Exportar_Tabelas_bln(const QString &strNomeTabela, const QString &strCaminhoDestino,
                              const std::function<xmlpersist::Table()> &readTable);

// How often the letter occurs in the text, without regard to case; 0 for a
// blank letter or one of more than one character.
qint32 ContaLetras_lng(const QString &strTexto, const QString &strLetra_a_Contar);

} // namespace wd
