#pragma once

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

namespace wd::edi {

// A select whose "?" marks take the values in order, bound, never part of
// the text; a forward-only, read-only recordset. Errors reach the caller.
ado::Recordset consulta(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// A statement with bound values, run for its effect.
void executa(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// The first column of the first row: Empty when there is none; a Null
// stays Null.
Variant primeiroValor(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// Whether a select with bound values gives a row.
bool existeLinha(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);
// A switch or ask flag: 1 is yes; any other value and Null no.
bool ligado(const Variant &valor);

} // namespace wd::edi
