#pragma once

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd {

// One column of the first row of a table whose key column equals the key
// value, as text in the regional form; the empty text when there is no row,
// the value is Null, or anything fails. With key column and value both empty
// the whole table is read and the extra condition is not used; otherwise the
// extra condition (program text, normally " and ...") follows the key test.
// A closed connection argument is replaced by gConnEmpresa.
// The table and column names are the program's own; the key value is quoted.
QString LeCampoTabela(const QString &Tabela, const QString &Campo, const QString &CampoChave,
                      const QString &ValorChave, const QString &CondicaoExtra, ado::Connection &conn);

} // namespace wd
