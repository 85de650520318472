#pragma once

// Whether the stored signature of a document still matches it: the signed
// text is built again from the stored values and signed again, and the result
// must equal the stored Hash character for character. A changed amount, date,
// type or number, a changed Hash of the predecessor, or an earlier document of
// the chain removed or inserted, all fail it.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::fiscal {

// Conn reads the predecessor (the print gate passes gConnEmpresa).
// strData: the document date (DataPrint for receipts); curTotal: TotalDoc
// (TotalDocPrint for receipts); strEntidade "C" or "F"; varValorExtra:
// ValorIRS (Null or Empty is 0), added from VersaoApp "000400000254" on;
// varVersaoApp: the document's VersaoApp (Null or Empty is ""). strDataSys
// comes back as "yyyy-mm-ddTHH:mm:ss". intHashControl is not used. Shows no
// message; anything that fails (no key, a read) gives False.
bool ValidarAssinatura(ado::Connection &Conn, const QString &strHash, qint16 intHashControl, const QString &strTipo,
                       const QString &strNumero, const QString &strData, QString &strDataSys, Currency curTotal,
                       const QString &strEntidade, const Variant &varValorExtra, const Variant &varVersaoApp);

} // namespace wd::fiscal
