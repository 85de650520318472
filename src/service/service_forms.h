#pragma once

namespace wd::service {

// Wires the service program's forms into the menu and their hooks; run once at
// start-up, before the main window is created.
void instalaFormulariosServico();

// Each group of forms registers its own (service_forms.cpp calls them in turn).
void instalaEdicoesTabelas();
void instalaEdicaoPolos();
void instalaEdicaoContratos();
void instalaMapaOcorrencias();
void instalaEntradaOcorrencias();

} // namespace wd::service
