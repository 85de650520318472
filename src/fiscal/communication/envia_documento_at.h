#pragma once

// The real-time communication of a closed document to the tax authority:
// whether it goes now and, when so, its sending.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::fiscal {

// Gives the document's state columns their first values, decides whether it
// is communicated now and, when so, sends it. 1 when it is communicated (now
// or before), 0 when not (not required now, declined, no link, an error,
// not accepted; an error is kept in the error table, never shown), -1 when
// the user cancelled the whole batch.
qint16 EnviaDocumentoAT(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                        const QString &strAno, bool blnVariosDocumentos, bool blnDiferido, bool blnAnulado);

// What EnviaDocumentoAT runs instead of its own; none: its own.
using ServicoEnviaDocumentoAT = std::function<decltype(EnviaDocumentoAT)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoEnviaDocumentoAT defineEnviaDocumentoAT(ServicoEnviaDocumentoAT servico);

} // namespace wd::fiscal
