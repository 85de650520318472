#pragma once

// The default VAT-exemption reasons of a document just stored: from the VAT
// table for its zero-rate slots, from the document type for a document
// without VAT; all four reason columns are written together, then the
// document's control value again. Shows nothing.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::posting {

// Every read and the write on conn (the caller's, inside its transaction).
// Types of class "", "@@@", "RC" and "RG", modules other than FC, CL, FF and
// FO, and documents without a header row are left as they are. False when
// the reasons were written but the control value could not be made (its
// reason in gUltimaMensagemErro): the caller rolls the reasons back.
bool ActualizarMovCliente(ado::Connection &conn, const QString &strTipo_, const QString &strNumero_,
                          const QString &strAno_);

} // namespace wd::posting
