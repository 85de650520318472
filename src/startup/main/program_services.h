#pragma once

#include <QString>

#include <functional>

namespace wd::db { class EmbeddedEngine; }

namespace wd::startup {

// Connects the hooks that lower libraries leave open (they cannot call the
// business rules or the program's dialogs themselves): the information box of
// the error reporter, the search grid's list building and header sorting.
// Once, at start.
void instalaServicosPrograma();
// The general rules' part of it: the search grid's saved "chkTiraAcentos"
// and check menu, the main window's popup "ListView_Inverte", the address
// pickers.
void instalaServicosGerais();

// The suite's procedures that the embedded engine stands in for.
void instalaProcedimentos(wd::db::EmbeddedEngine &engine);
// More of them, from the libraries above this one; instalaProcedimentos runs
// each (one per name: a second with the same name replaces the first).
void acrescentaProcedimentos(const QString &nome, std::function<void(wd::db::EmbeddedEngine &)> registo);

} // namespace wd::startup
