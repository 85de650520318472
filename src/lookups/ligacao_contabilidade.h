#pragma once

#include "lookups/lookup_engine.h"

namespace wd::lookups {

// A connection of the call's own to the company's accounting database (or,
// with blnConfig, the configuration database) through
// Ravo.Abre_Connexao_Contabilidade: 30 seconds, no messages; when it does
// not open the call ends with box and label empty.
ChamadaPesquisa::LigacaoPropria ligacaoContabilidade(bool blnConfig, bool blnSNC);

} // namespace wd::lookups
