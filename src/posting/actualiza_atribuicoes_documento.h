#pragma once

// The list of documents a customer document is linked to (MovCliente.Atribuicoes).

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::posting {

// Stores the "; "-joined list of the documents the customer document (type,
// number, year) is linked to, strTexto (when not blank) last, when all three
// are given, the document exists and neither its Afecta ("S+", "D+") nor a
// list already stored keeps it; nothing otherwise. Reads and writes on conn;
// a failing header read or update reaches the caller.
void ActualizaAtribuicoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                   const QString &strAno, const QString &strTexto);

// What ActualizaAtribuicoesDocumento runs instead of its own; none: its own.
using ServicoActualizaAtribuicoesDocumento = std::function<decltype(ActualizaAtribuicoesDocumento)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoActualizaAtribuicoesDocumento defineActualizaAtribuicoesDocumento(ServicoActualizaAtribuicoesDocumento servico);

} // namespace wd::posting
