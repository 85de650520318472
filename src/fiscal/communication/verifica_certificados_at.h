#pragma once

// At the load of the main window's background: makes sure that the
// certificates the web-service client works with are installed, and tells
// the user when there is no link to the service or a certificate fails.

#include <QString>

namespace wd::fiscal {

inline constexpr const char *TituloLigacaoInternet = "Verificação de Ligação à Internet.";
inline constexpr const char *TituloErroCertificados = "Verificação de Certificados para Envio de Documentos à AT";

void VerificaCertificadosAT();

} // namespace wd::fiscal
