#pragma once

// The options of the cash-sale lists (Atribui_VD_Config): the first row
// read, each option on only when it holds 1; with no row every option is off.

#include "platform/db/ado/connection.h"

namespace wd::loyalty::pos {

struct OpcoesAtribuiVD {
    bool existe = false;
    bool considera_NA = false;
    bool considera_Cliente = false;
    bool considera_Contribuinte = false;
};

// Read with or without shared locks (NoLock). Errors go to the caller.
OpcoesAtribuiVD leOpcoes(const ado::Connection &conn, bool semBloqueio);

// Writes the three options into the first row, adding it when there is
// none, in one transaction. Errors go to the caller, rolled back.
void gravaOpcoes(ado::Connection &conn, const OpcoesAtribuiVD &opcoes);

} // namespace wd::loyalty::pos
