#pragma once

// The numbers a print run gives: the layout's print counter and the
// document's number in the layout's print history. Each is read under a lock
// on the layout's row and written in one short transaction, so that two runs
// never take the same number.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::printing::layouts {

// Raises the layout's counter by one ("00000001" when it is no number) and,
// with a condition, writes the new counter into MovCliente.NumDocPsico of the
// rows it selects, in the same transaction; the new counter. A connection
// already in a transaction keeps it (nothing is committed here). Errors reach
// the caller with nothing written.
QString aumentaContadorLayout(ado::Connection &conn, const QString &layout, const QString &condicaoMovCliente);

// Writes the document's print-history row for the layout, numbered one above
// the layout's highest; nothing when the row exists (also when another run
// wrote it meanwhile). The number written, or an empty text.
QString registaHistoricoImpressao(ado::Connection &conn, const QString &tipo, const QString &numero,
                                  const QString &ano, const QString &data, const QString &layout);

// Called between the read of a number and its write (tests widen the window
// two runs would meet in); none by default.
void definePausaNumeracao(std::function<void()> pausa);

} // namespace wd::printing::layouts
