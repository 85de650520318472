#pragma once

// The real-time decision and sending behind EnviaDocumentoAT.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::fiscal {

qint16 decideEEnviaDocumentoAT(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                               const QString &strAno, bool blnVariosDocumentos, bool blnDiferido, bool blnAnulado);

} // namespace wd::fiscal
