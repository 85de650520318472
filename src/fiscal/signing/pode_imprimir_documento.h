#pragma once

// The print gate of documents: their signature, the layout's fingerprint and
// the other checks before a document prints.

#include <QString>

#include <functional>

namespace wd::fiscal {

// Whether the document (type, number, year) may print through the layout;
// True also when type, number or year is empty. False after telling the user
// why when blnMostraMensagens (the reason is in gUltimaMensagemErro either way).
bool PodeImprimirDocumento(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                           const QString &strAno, const QString &strLayout);

// What PodeImprimirDocumento runs instead of its own; none: its own.
using ServicoPodeImprimirDocumento = std::function<decltype(PodeImprimirDocumento)>;
// Puts another one in place (tests put a double); returns the one it replaces.
ServicoPodeImprimirDocumento definePodeImprimirDocumento(ServicoPodeImprimirDocumento servico);

// Gives the layout printer this gate, with the signing's checks of
// signatures and control values; start-up calls it once.
void instalaPortaImpressao();

} // namespace wd::fiscal
