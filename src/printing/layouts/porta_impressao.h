#pragma once

// The print gate the layout printer asks before a document prints. The
// signing subsystem owns the gate; the program's start-up puts it here, since
// the print engine sits below that subsystem.

#include <QString>

#include <functional>

namespace wd::printing {

// (show messages, type, number, year, layout) -> whether the document may print.
using PortaImpressao = std::function<bool(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero,
                                          const QString &strAno, const QString &strLayout)>;

// Puts the gate in place; returns the one it replaces.
PortaImpressao definePortaImpressao(PortaImpressao porta);

// The gate's answer. Without a gate in place nothing prints: the refusal is
// told (when blnMostraMensagens) and the answer is False.
bool podeImprimir(bool blnMostraMensagens, const QString &strTipo, const QString &strNumero, const QString &strAno,
                  const QString &strLayout);

// Why a document does not print while the gate is not available yet.
QString textoPortaIndisponivel();

} // namespace wd::printing
