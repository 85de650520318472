#pragma once

// The control value of customer documents of versions before 4.0.345: the
// signature of 54 header values each followed by ";", stored in Hash_Quelt
// as it comes (not enciphered).

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::fiscal {

// Computes the older value from the document's MovCliente row (its LOG_
// copy when the row is annulled) and, when blnGravar, stores it in the row
// read (and, for a LOG_ copy, in the document's own row too). Supplier
// documents and types without a customer module give the empty text.
// strTipo, strNumero and strAno come back as read. blnDocAnulado is not used.
// A read or a signature that fails stores nothing and gives the empty text,
// the reason in gUltimaMensagemErro and the company's error table.
QString GerarControloDocumentoAntigo(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                                     QString &strAno, bool blnDocAnulado);

// The older control text of a row as read (for the checks and tests).
QString textoControloDocumentoAntigo(ado::Connection &Conn, QString &strTipo, QString &strNumero, QString &strAno,
                                     QString &tabelaLida);

} // namespace wd::fiscal
