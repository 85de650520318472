#pragma once

// Small reads shared by the rules' theme files.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <optional>

namespace wd::ravo_reads {

// Flag columns are on when their value is 1 as a number; empty, null or
// anything else is off.
bool flagOn(const Variant &v);
// The numeric value of a text as the run time's Val reads it (0 for none).
double numero(const QString &text);
// The first row of a select, or an empty list. Errors go to the caller.
QList<Variant> firstRow(const QString &sql, const ado::Connection &conn);
// The same for the controls that pass a failed read over: nothing when
// there is no row or the read fails.
std::optional<QList<Variant>> firstRowIfAny(const QString &sql, const ado::Connection &conn);
// Every row of a select. Errors go to the caller.
QList<QList<Variant>> allRows(const QString &sql, const ado::Connection &conn);
// The connection itself when open, else gConnEmpresa.
const ado::Connection &openOrCompany(const ado::Connection &conn);
// Replaces a connection that is not open by gConnEmpresa, in the caller's variable.
void useCompanyWhenClosed(ado::Connection &conn);

// The party side of a module: "C" for the customers' "CL" and "FC", "F" for
// the suppliers' "FO" and "FF" (codes exact); "" for any other module.
QString ladoDoModulo(const QString &modulo);
// The documents' table of a module's party: MovCliente for "CL" and "FC",
// MovFornece for "FO" and "FF"; "" for any other module.
QString tabelaDaEntidade(const QString &modulo);

// The table of a module's documents ("FC"/"CL" MovCliente, "FF"/"FO"
// MovFornece, "ST" MovProduto, "BA" MovBanco, "CA" MovCaixa; codes exact);
// "" for a module without one.
QString tabelaDoModulo(const QString &modulo);

// The rules' information box: centred, MS Sans Serif 10, not bold.
void informaCentrado(const QString &texto, const QString &caption, bool blnCursorNo_cmdFocus);

} // namespace wd::ravo_reads
