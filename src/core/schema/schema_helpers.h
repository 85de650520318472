#pragma once

// Helpers that create and probe the program's own tables on a connection.
// Each answers true or false and shows nothing: a statement that fails (an
// object that already exists, a lost connection) is simply false.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd {

// Runs a statement that returns no rows; false on any failure.
bool ExecutaInstrucao(wd::ado::Connection &conn, const QString &sql);

// A new table with only its identity column NumRegisto numeric(18,0).
bool CriaTabela(wd::ado::Connection &conn, const QString &tabela);
// One column, of the T-SQL type given ("varchar(5)", "money", "text").
bool AdicionaCampo(wd::ado::Connection &conn, const QString &tabela, const QString &campo, const QString &tipo);
// An index on a list of columns ("Codigo" or "Codigo, Descricao").
bool CriaIndice(wd::ado::Connection &conn, const QString &indice, const QString &tabela, const QString &campos,
                bool unico);
// Probes through the server's catalogue procedures.
bool ExisteCampo(wd::ado::Connection &conn, const QString &tabela, const QString &campo);
bool ExisteTabela(wd::ado::Connection &conn, const QString &tabela);

// The next code of a table whose codes are numbers: one more than the greatest
// code made of digits only (other codes are passed over), without leading
// zeros; "1" when there is none or the query fails. The extra condition is
// T-SQL appended to the query as it is (" and Tipo='Sede'"), empty for none.
QString ProximoCodigoNumerico(wd::ado::Connection &conn, const QString &campo, const QString &tabela,
                              const QString &condicaoExtra = {});
// The same on gConnEmpresa.
QString ProximoCodigoNumerico(const QString &campo, const QString &tabela, const QString &condicaoExtra = {});

// A name the helpers put into statements: letters, digits and "_" only, not
// starting with a digit. Anything else is refused before it reaches the server.
bool nomeSimples(const QString &nome);

} // namespace wd
