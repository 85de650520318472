#pragma once

// The values of a template row as the reflection reads them: a column that is
// missing or Null reads as 0 or the empty text, so that no step stops halfway.

#include "platform/db/ado/recordset.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::accounting {

Variant campoTemplate(const ado::Recordset &rs, const QString &nome);
QString textoTemplate(const ado::Recordset &rs, const QString &nome);
Currency dinheiroTemplate(const ado::Recordset &rs, const QString &nome);
// A 16-bit whole number (halves to even); RtError 6 beyond its range.
qint16 inteiroTemplate(const ado::Recordset &rs, const QString &nome);

// The rows of templatesreflexaoramos of a main account (without dots) and
// tipo 0, in path order, the account bound; `juncoes` adds joined columns and
// tables after "T.*" and the table.
ado::Recordset abreTemplate(const ado::Connection &conn, const QString &contaPrincipal,
                            const QString &colunasJuntas = {}, const QString &juncoes = {});

// The same rows with each branch's VAT code and rate and its account's tax
// number (outer joins), as the list of reflected entries reads them; on a
// static cursor, so that the tree and then the list read the one result.
ado::Recordset abreTemplateComIva(const ado::Connection &conn, const QString &contaPrincipal,
                                  bool releitura = false);

} // namespace wd::accounting
