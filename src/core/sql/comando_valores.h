#pragma once

#include "platform/db/ado/command.h"
#include "platform/db/engine.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

#include <vector>

namespace wd {

// A text command whose "?" markers take the values in order, each bound in
// the type of its value: whole numbers as integers, money as currency,
// decimals as numerics, dates as date-times, doubles as doubles, Null and
// Empty as Null, anything else as its text.
ado::Command comandoComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

// The same values bound again, as comandoComValores binds them, to a command
// it made with as many markers: a statement made once and run for many rows.
void ligaValores(ado::Command &cmd, const QList<Variant> &valores);

// The input type, size and value comandoComValores binds a value with, for
// the statements run without a Command.
db::BoundParameter parametroDoValor(const Variant &v);
// Every value so, in order.
std::vector<db::BoundParameter> parametrosDosValores(const QList<Variant> &valores);

// A statement that returns no rows, its values bound as comandoComValores
// binds them, run without a Command as a new Command runs it
// (adExecuteNoRecords): the records it affected. Errors go to the caller.
long executaSemComando(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

} // namespace wd
