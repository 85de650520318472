#pragma once

// What the writers of a closing check before they write: their rows go only
// into the caller's open transaction, so that a refusal, an error or a killed
// process leaves nothing of the document behind.

#include "platform/db/ado/connection.h"
#include "platform/db/ado/recordset.h"

namespace wd::posting::fecho {

// The reason every writer of a closing gives when it has no transaction.
QString semTransaccaoAberta();

// True when conn is open inside a transaction; otherwise false, with the
// reason in gUltimaMensagemErro, before anything is written.
bool TransaccaoAberta(const ado::Connection &conn);

// Leaves a writer's recordset closed, an unfinished new row cancelled, on
// every way out (an error while closing is not the one to report).
void FechaSemErro(ado::Recordset &rs) noexcept;

} // namespace wd::posting::fecho
