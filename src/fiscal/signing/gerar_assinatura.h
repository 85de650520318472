#pragma once

// The signature chain of documents: each signed document of a type and year
// signs over the Hash of the one before it.

#include "platform/db/ado/connection.h"
#include "posting/closing/assinatura_fecho.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/variant.h"

#include <QString>

namespace wd::fiscal {

// The certification notes a document carries.
inline constexpr const char16_t *NotaProgramaCertificado = u"Processado por Programa Certificado nº 9481/AT";
inline constexpr const char16_t *NotaProcessadoComputador = u"Processado por Computador - Art.º 7 Dec. Lei 147/2003";

// Decides whether the document is signed and signs it. Called by the header
// writers on the posting connection, inside the posting transaction, before
// the row is stored; they store Hash, HashControl and NotaCertificacao on
// True. On False the note holds the reason and the writer ends the posting
// with it, CR LF and "Não foi possível Gerar a Assinatura.". A document to be
// signed whose signature cannot be made (no key, a broken key) is refused,
// never stored unsigned. strDataSys comes back as "yyyy-mm-ddTHH:mm:ss" when
// the document is signed. A failing query raises.
bool GerarAssinatura(QString &strHash, qint16 &intHashControl, QString &strNotaCertificacao,
                     ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                     const QString &strData, QString &strDataSys, Currency curTotal, const QString &strEntidade,
                     bool blnValidarSequencia, const QString &strSerieOriginal, const QString &strNumeroOriginal,
                     const Variant &varValorExtra = Variant());

// True when no document of the same type and year has a later date or a
// higher number (the table by the type's module; receipts by DataPrint).
bool ValidarSequenciaDocumento(ado::Connection &Conn, const QString &strTipo, const QString &strNumero,
                               const QString &strData);

// The message a header writer leaves when GerarAssinatura refuses: the
// closing's one text, which its writers leave.
using posting::fecho::mensagemAssinaturaRecusada;

} // namespace wd::fiscal
