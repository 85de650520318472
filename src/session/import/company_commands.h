#pragma once

// The company chooser's maintenance commands: take the selected company's
// database out of service, bring fresh database files from a folder and put
// them into service, and put a database back into service.

#include "session/flow/session_flow.h"

#include <functional>

namespace wd::session {

void mnuDESACTIVAR_Click(JanelaEmpresas &janela);
void mnuIMPORTAR_Click(JanelaEmpresas &janela);
void mnuREABRIR_Click(JanelaEmpresas &janela);

// Installs the three commands in fluxoSessao(), and the creation of a
// missing documents database in Ravo::Abre_Connexao_DocumentosBin. Call it
// before the program's engines are made (startup's instalaMotoresPrograma),
// so that the embedded one gets the documents procedures.
void instalaComandosEmpresa();

// The wait before each detach attempt of a deactivation (5 seconds); tests
// shorten it.
std::function<void(int segundos)> &esperaEntreTentativas();

// The remembered source folder of the import (per user).
QString pastaImportacaoGuardada();

} // namespace wd::session
