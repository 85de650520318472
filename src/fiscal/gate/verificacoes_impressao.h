#pragma once

// The nine checks of the print gate, in their order; the first that fails
// refuses the print.

#include <QString>

namespace wd::fiscal {

// Whether the document (type, number, year) may print through the layout.
// Every refusal is told by its check's box (those of the SAF-T class and the
// VAT-exemption reasons even without blnMostraMensagens); a database or
// conversion error inside a check refuses with that check's message.
bool verificaImpressaoDocumento(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                                const QString &strAno, const QString &strLayout);

} // namespace wd::fiscal
