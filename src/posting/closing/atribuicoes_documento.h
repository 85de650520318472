#pragma once

// The readers of the documents a customer document refers to: the links of
// Atribui in both directions, or the return keys of its lines. Each entry is
// "type year/number", or for a document of a copy type its class with "M "
// (manual copy) or "D " and the series/number it reproduces.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting {

// The links' entries joined by "; ", in the order the links were made. For
// module "FC" the return keys come first, when the lines carry any (that text
// ends with "; "). Estado "A" (annulled) reads LOG_Atribui and LOG_MovCliente.
QString LeAtribuicoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                               const QString &strAno, const QString &strEstado, const QString &strModulo);

// One entry per distinct return key of the document's lines, each followed
// by "; ". Estado "A" reads the keys from LOG_MovProduto; the documents the
// keys name are read from MovCliente either way.
QString LeDevolucoesDocumento(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, const QString &strEstado);

// The text cut after its last whole "; "-separated entry that fits in
// largura characters ("" when not even the first fits).
QString CortaAtribuicoes(const QString &texto, qint64 largura);

} // namespace wd::posting
