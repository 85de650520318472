#pragma once

// The fingerprint of a print layout: its code and thirteen sums over its
// PCampos rows, kept enciphered in PDocumentos.Imagem.

#include "platform/db/ado/connection.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::fiscal {

// blnValidar: True when the layout's fields still give its stored stamp;
// False writes a new stamp and answers True. A blank layout code is True
// with nothing read. Errors (a query, the cipher) reach the caller.
bool ValidarLayoutImpressao(ado::Connection &Conn, const QString &strLayout, bool blnValidar);

// The fingerprint text of the layout as its rows are now; empty without rows.
QString impressaoDigitalLayout(ado::Connection &Conn, const QString &strLayout);

// A sum as the fingerprint writes it: plain decimals with ".", no trailing
// zeros, at most 15 significant digits.
QString numeroImpressaoDigital(const Variant &valor);

} // namespace wd::fiscal
