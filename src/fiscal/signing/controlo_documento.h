#pragma once

// The internal control value of a document (its header, transport data and
// lines, enciphered) kept in the header's Hash_Quelt.

#include "platform/db/ado/connection.h"

#include <QString>

#include <functional>

namespace wd::fiscal {

// Computes the control value of the document (type, number, year) from its
// rows on Conn and, when blnGravar, stores it in its header; blnDocAnulado:
// the copies of annulled documents instead of the live tables. strTipo and
// strNumero come back as read from the last row. The value, or an empty text
// when nothing was computed (the reason, when there is one, in
// gUltimaMensagemErro).
QString GerarControloDocumento(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                               const QString &strAno, bool blnDocAnulado);

// GerarControloDocumento for a write that must not be kept without the value:
// one that could not be made raises the reason it left (gUltimaMensagemErro
// is given back as it was). An empty value without a reason (none applies)
// passes.
QString GerarControloDocumentoOuFalha(bool blnGravar, ado::Connection &Conn, QString &strTipo, QString &strNumero,
                                      const QString &strAno, bool blnDocAnulado);

// What GerarControloDocumento runs instead of its own; none: its own.
using ServicoGerarControloDocumento = std::function<decltype(GerarControloDocumento)>;
// Puts another one in place (tests put a recording one); returns the one it replaces.
ServicoGerarControloDocumento defineGerarControloDocumento(ServicoGerarControloDocumento servico);

} // namespace wd::fiscal
