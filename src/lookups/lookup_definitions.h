#pragma once

#include "lookups/lookup_definition.h"

namespace wd::lookups::definicoes {

// The lookups that are definitions only, one per table.
const DefinicaoPesquisa &Utilizadores();

} // namespace wd::lookups::definicoes
