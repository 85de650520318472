#pragma once

#include <QString>

#include <functional>

namespace wd::records {

// Tests make a write of the record windows fail: the hook is called before
// each row they write, with the table and the row's code; whatever it throws
// fails that write as a database error would. Returns the hook it replaces
// (none by default).
using FalhaEscritaRegisto = std::function<void(const QString &strTabela, const QString &strCodigo)>;
FalhaEscritaRegisto defineFalhaEscritaRegisto(FalhaEscritaRegisto falha);

// Runs the installed hook, if any.
void verificaFalhaEscritaRegisto(const QString &strTabela, const QString &strCodigo);

} // namespace wd::records
