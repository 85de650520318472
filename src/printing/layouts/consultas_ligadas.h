#pragma once

// The layout printer's own statements with their values bound ("?" markers,
// in order), each in the type of its value as comandoComValores binds it.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

namespace wd::printing::layouts {

using ValoresLigados = QList<Variant>;

// The rows of a select, forward-only and read-only. Errors go to the caller.
ado::Recordset abreLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores);
// Runs a statement that returns no rows; the rows it touched. Errors go to the caller.
long executaLigado(const ado::Connection &conn, const QString &sql, const ValoresLigados &valores);

} // namespace wd::printing::layouts
