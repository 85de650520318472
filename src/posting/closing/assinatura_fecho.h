#pragma once

// The signing calls the document-header writers make. Signing lives above
// posting (in fiscal), so the writers reach it through these services, which
// start-up puts in place and tests replace with fixed ones.

#include "platform/db/ado/connection.h"
#include "platform/runtime/currency.h"
#include "platform/runtime/date.h"

#include <QString>

#include <functional>

namespace wd::posting::fecho {

struct AssinaturaFecho {
    // Signs the document (type, number, date "yyyy-mm-dd", posting moment,
    // total, side "C"/"F", sequence check, reproduced series and number,
    // extra amount added to the total signed): true with the signature, the
    // control flag (1 signed, 0 not) and the certification note; false with
    // the reason in the note.
    std::function<bool(QString &strHash, qint16 &intHashControl, QString &strNota, ado::Connection &conn,
                       const QString &strTipo, const QString &strNumero, const QString &strData,
                       const Date &dataSys, Currency curTotal, const QString &strCliFor, bool blnSequencia,
                       const QString &strSerieRecuperado, const QString &strNumeroRecuperado,
                       Currency curValorExtra)>
        GerarAssinatura;
    // The internal control value, stored in the header when blnGravar.
    std::function<QString(bool blnGravar, ado::Connection &conn, QString &strTipo, QString &strNumero,
                          const QString &strAno, bool blnDocAnulado)>
        GerarControloDocumento;
    // The registration signature, stored in the header when blnGravar; a
    // blank version is the database's.
    std::function<QString(bool blnGravar, ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                          const QString &strAno, QString &strVersao)>
        GerarRegistoDocumento;
};

// The services in place. Until one is put there: the signature refuses with
// its reason in the note, and the control value and registration signature
// give an empty text and store nothing.
AssinaturaFecho &assinaturaFecho();

// What a header writer leaves in gUltimaMensagemErro when the signature is
// refused: the note's reason, CR LF and "Não foi possível Gerar a
// Assinatura.", the signing's order (an empty reason leaves the line break).
QString mensagemAssinaturaRecusada(const QString &strNota);

// The three calls through the services in place.
bool GerarAssinaturaFecho(QString &strHash, qint16 &intHashControl, QString &strNota, ado::Connection &conn,
                          const QString &strTipo, const QString &strNumero, const QString &strData,
                          const Date &dataSys, Currency curTotal, const QString &strCliFor, bool blnSequencia,
                          const QString &strSerieRecuperado, const QString &strNumeroRecuperado,
                          Currency curValorExtra);
QString GerarControloDocumentoFecho(bool blnGravar, ado::Connection &conn, QString &strTipo, QString &strNumero,
                                    const QString &strAno, bool blnDocAnulado);
QString GerarRegistoDocumentoFecho(bool blnGravar, ado::Connection &conn, const QString &strTipo,
                                   const QString &strNumero, const QString &strAno, QString &strVersao);

// Makes and stores the document's control value. False when it could not be
// made (an empty value with a reason), the reason then in gUltimaMensagemErro;
// true when it was stored or none applies (gUltimaMensagemErro as it was).
// A document without it is refused at print, so a writer that stored
// anything of the document fails with it.
bool GravaControloDocumentoFecho(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                 const QString &strAno, bool blnDocAnulado = false);
// The same where a failure is an error: raises the reason (RtError 0) and
// leaves gUltimaMensagemErro as it was.
void GravaControloDocumentoFechoOuErro(ado::Connection &conn, const QString &strTipo, const QString &strNumero,
                                       const QString &strAno, bool blnDocAnulado = false);

} // namespace wd::posting::fecho
