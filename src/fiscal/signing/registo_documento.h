#pragma once

// The registration signature of a document: the signature of
// Tipo ";" Numero ";" year ";" database version ";" company tax number,
// kept in the header's Registo.

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::fiscal {

// The record as signed.
QString textoRegistoDocumento(const QString &strTipo, const QString &strNumero, const QString &strAno,
                              const QString &strVersao, const QString &strContribuinte);

// Signs the record and, when blnGravar, writes it into Registo of MovCliente
// and of MovFornece (the key matches a row in one of them) on Conn. A blank
// strVersao becomes Actualiza.Versao and comes back so. A read that fails
// leaves its field empty. When the signature cannot be made: with blnGravar
// an RtError (the posting rolls back rather than store an empty Registo),
// without it the empty text.
QString GerarRegistoDocumento(bool blnGravar, ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                              const QString &strAno, QString &strVersao);

} // namespace wd::fiscal
