#pragma once

// The internal control value of a document (4.0.345 on): every header field,
// the transport data, the number of lines and every line field as items
// "[" value "]§", each record ended by "#§§§§§#", enciphered by
// EDiv.Encrypt_Novo (Windows-1252, so "§" is the byte 0xA7).

#include "platform/db/ado/connection.h"

#include <QString>

namespace wd::fiscal {

// The clear text; strTipo and strNumero come back as read from the last row.
// *versaoAntiga: the header is of a version before 4.0.345 (no text then).
// A failing read raises.
QString textoControloDocumento(ado::Connection &Conn, QString &strTipo, QString &strNumero, const QString &strAno,
                               bool blnDocAnulado, bool *versaoAntiga = nullptr);

// What GerarControloDocumento computes and stores. Any failure (a read, the
// enciphering, no general key) stores nothing, returns "", leaves the reason
// in gUltimaMensagemErro and the company's error table.
QString geraControloDocumento(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                              const QString &strAno, bool blnDocAnulado);

// The clear text that deciphering the value geraControloDocumento would make
// gives back (its Windows-1252 round trip included), without making it: what
// a check compares with the stored value deciphered. "" when no value applies
// or on a failure, reported as geraControloDocumento reports it.
QString claroControloDocumento(ado::Connection &Conn, QString &strTipo, QString &strNumero, const QString &strAno,
                               bool blnDocAnulado);

} // namespace wd::fiscal
