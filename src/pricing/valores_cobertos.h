#pragma once

// A list of documents read with what is covered of each, in the one
// statement that reads the list instead of three more a document.

#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace wd::pricing {

// The documents a select of MovCliente lists, each handed to `cadaUm` in the
// order `ordem` (an "order by" on its columns) with what is covered of it, as
// Calcula_Valor_Pendente_Recibo(Tipo, Numero, Ano, strCliFor, strTerceiro)
// gives it. `documentos` names its columns (they include Tipo, Numero and
// Ano) and has no ordering; `chaves` are bound to its "?" markers in order.
// The row holds the select's columns, then three more of ours. The list and
// its sums are one read: they see the same rows. When that read cannot be
// made, the list is read alone and each document's own statements say what
// covers it (and what fails); errors of `cadaUm` go to the caller as they are.
void paraCadaDocumentoComCoberto(const QString &documentos, const QStringList &chaves, const QString &ordem,
                                 const QString &strCliFor, const QString &strTerceiro,
                                 const std::function<void(const QList<Variant> &, Currency)> &cadaUm);

} // namespace wd::pricing
