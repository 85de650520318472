#pragma once

#include "platform/db/ado/command.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>

namespace wd {

// A text command whose "?" markers take the values in order, each bound in
// the type of its value: whole numbers as integers, money as currency,
// decimals as numerics, dates as date-times, doubles as doubles, Null and
// Empty as Null, anything else as its text.
ado::Command comandoComValores(const ado::Connection &conn, const QString &sql, const QList<Variant> &valores);

} // namespace wd
