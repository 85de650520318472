#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"

#include <QString>

namespace wd::db {
class EmbeddedEngine;
}

namespace wd {

// Records that a user created ("N"), altered ("A") or deleted ("E")
// something, through the company's procedure "MeteNoLogGeral". Module "TB"
// for records of tables, "CA" for cash. A blank user logs gUtilizador; the
// switch UtilConfGeral.ActivaLogGeral is always the session user's (0 logs
// nothing unless Forcar). A closed connection argument is replaced by
// gConnEmpresa. The log never interrupts its caller: a failure only loses
// the entry (a trace goes to the debug output).
void RegistaLogGeral(const QString &Modulo, const QString &Accao, const QString &Tipo, const QString &Numero,
                     const QString &Ano, const QString &Produto, const QString &Terceiro, const QString &Observa,
                     const QString &Descricao, Currency Valor, QString &Utilizador, ado::Connection &conn,
                     bool &Forcar);

// The procedure "MeteNoLogGeral" for the embedded server: its thirteen
// parameters by position (the return value first) into the table LogGeral;
// @DataSys comes as "yyyy-mm-ddTHH:mm:ss" text and is kept as a date.
void registerMeteNoLogGeral(db::EmbeddedEngine &engine);

} // namespace wd
