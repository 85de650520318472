#pragma once

// Whether a document's stored control value (Hash_Quelt) still matches its
// rows: computed again and compared after deciphering (the newer form), or
// signed again and compared as stored (the older form, before 4.0.345).

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::fiscal {

// True when the control value is sound; documents before 2011 and types of
// other modules pass unread, a receipt kept only as LinRec rows passes, a key
// found nowhere fails. blnMensagem: on failure the warning "Foi detectada uma
// anomalia no documento ..." is shown. A failing query raises (the print gate
// counts it as a refusal).
bool ValidarControloDocumento(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, bool blnMensagem);

} // namespace wd::fiscal
