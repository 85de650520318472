#pragma once

// The first row of a select, read without a Command or a Recordset: for the
// reads a document's lines make by the hundred (a product's columns, a
// setting), where building those objects costs more than the read itself.

#include "platform/db/ado/connection.h"
#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace wd::ado {

// Runs `sql` with `keys` bound in order to its "?" markers, as a Command's
// adVarWChar input parameters are, and gives the values of its first row as
// a forward-only recordset holds them; nothing when it gives no row or no
// row set. The rest is let go unread (a later row that would fail does not
// fail this read). A failure raises as Command::Execute
// raises it: RtError 3709 on a closed connection, the provider's error with
// the connection's Errors filled.
std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql, const QStringList &keys);

// The same with `params` bound as a Command's input parameters of those
// types, sizes and values. It waits for a lock as long as a new Command does
// (30 seconds) unless told otherwise: a read that stands for a recordset
// opened on the connection gives the connection's CommandTimeout.
std::optional<QList<Variant>> firstRow(const Connection &conn, const QString &sql,
                                       std::vector<wd::db::BoundParameter> &params, int timeoutSeconds = 30);

// Every row of such a select, in the order it gives them; none when it gives
// no row set. Failures raise as above.
QList<QList<Variant>> allRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params);
// The same rows one after another into `out`, each value moved there as
// read (no list per row): for the reads of a whole document kept as one list.
// The width of its rows; -1 when it gives no row set.
qsizetype appendAllRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                        QList<Variant> &out);
// The same, with the names of its columns as a recordset's fields give them
// (none when it gives no row set).
QList<QList<Variant>> allRows(const Connection &conn, const QString &sql, std::vector<wd::db::BoundParameter> &params,
                              QStringList &columnNames);

} // namespace wd::ado
