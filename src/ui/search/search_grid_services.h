#pragma once

#include "platform/db/ado/connection.h"
#include "platform/runtime/rt_error.h"

#include <QString>

#include <functional>

namespace wd::forms { class ListView; }

namespace wd::ui {

// What the search grid takes from the session and from the business rules,
// set once when the program starts (the rules library sits above this one).
// Every member has a working default, so the grid runs on its own in tests.
struct SearchGridServices {
    // The connection used when the caller gives none (gConnEmpresa by default).
    std::function<wd::ado::Connection()> companyConnection;
    // gRegistosVisualizar: rows to load (0 means 500).
    std::function<int()> rowsToShow;
    // gCasasDecimais: decimals of the amount columns.
    std::function<int()> decimalPlaces;
    // The user's accent-insensitive setting (key "chkTiraAcentos").
    std::function<bool()> loadIgnoreAccents;
    std::function<void(bool)> saveIgnoreAccents;
    // Ravo.Cria_lvwLISTA: the list's columns from a column specification.
    std::function<void(wd::forms::ListView &, const QString &spec)> buildColumns;
    // Ravo.OrdenaLista with blnAscendente False: a header was clicked (1-based).
    std::function<void(wd::forms::ListView &, int column)> sortOnHeader;
    // Ravo.lvw_LISTA_Inverte_Check: the check menu over the list.
    std::function<void(wd::forms::ListView &, bool withMouse)> invertChecks;
    // A failure, with the window's caption and the action (the error reporter by default).
    std::function<void(const wd::RtError &, const QString &caption, const QString &action)> reportError;
};

// The services in use; members left empty fall back to the defaults.
SearchGridServices &searchGridServices();

// The defaults, usable by a replacement that adds to them.
void defaultBuildColumns(wd::forms::ListView &list, const QString &spec);
void defaultSortOnHeader(wd::forms::ListView &list, int column);
void defaultInvertChecks(wd::forms::ListView &list);
void defaultReportError(const wd::RtError &error, const QString &caption, const QString &action);

} // namespace wd::ui
