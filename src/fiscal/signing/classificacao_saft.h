#pragma once

// Whether a customer document (or, without number and year, a type) may be
// printed with respect to its SAF-T class.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::fiscal {

// True when the document has a SAF-T class or the rule does not apply to it.
// Otherwise False: silently without blnMensagens; with it and without
// blnPergunta after an information box; with both, True when the user
// answers "&Sim" to going on. A failing query, or a NULL in a column it
// reads, raises RtError to the caller.
bool ValidarClassificacaoSaft(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, bool blnMensagens, bool blnPergunta);

// What ValidarClassificacaoSaft runs instead of its own; none: its own.
using ServicoValidarClassificacaoSaft = std::function<decltype(ValidarClassificacaoSaft)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoValidarClassificacaoSaft defineValidarClassificacaoSaft(ServicoValidarClassificacaoSaft servico);

} // namespace wd::fiscal
