#pragma once

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::records {

// Tests make a write of the record windows fail: the hook is called before
// each row they write, with the table, the row's code and the connection it
// is written on (inside the write's transaction, where it has one); whatever
// it throws fails that write as a database error would, and a row it writes
// stands in the way as another workstation's would. Returns the hook it
// replaces (none by default).
using FalhaEscritaRegisto =
    std::function<void(const QString &strTabela, const QString &strCodigo, ado::Connection &conn)>;
FalhaEscritaRegisto defineFalhaEscritaRegisto(FalhaEscritaRegisto falha);

// Runs the installed hook, if any.
void verificaFalhaEscritaRegisto(const QString &strTabela, const QString &strCodigo, ado::Connection &conn);

} // namespace wd::records
