#pragma once

namespace wd::db { class EmbeddedEngine; }

namespace wd::startup {

// Connects the hooks that lower libraries leave open (they cannot call the
// business rules or the program's dialogs themselves): the information box of
// the error reporter, the search grid's list building and header sorting.
// Once, at start.
void instalaServicosPrograma();

// The suite's procedures that the embedded engine stands in for.
void instalaProcedimentos(wd::db::EmbeddedEngine &engine);

} // namespace wd::startup
