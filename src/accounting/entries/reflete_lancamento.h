#pragma once

#include "accounting/entries/lancamentos_refletidos.h"
#include "accounting/templates/template_reflexao.h"

namespace wd::accounting {

// The reflection of one entry, as the form does it once its list has its
// columns: the template of the account (without dots) loaded with the entry's
// amount and side, the debit and credit passes "G", "O", "A" and the sum pass,
// the rows built with the level balancing, and the rows under the
// level-balancing rows recomputed. A template query that cannot run is told
// once. Errors of the recomputation go to the caller.
void refleteLancamento(ado::Connection &conn, const EntradaReflexao &entrada, Currency valor,
                       TemplateReflexao &ramos, LancamentosRefletidos &lancamentos);

} // namespace wd::accounting
