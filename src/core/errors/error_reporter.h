#pragma once

#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

#include <exception>

namespace wd {

class RtError;

// The Portuguese text the program knows for an error number; empty for others.
QString knownErrorText(long number);
// The caption, then " -> " and the action when the action is not blank.
QString errorTitle(const QString &strCaptionForm, const QString &strOpcao);
// The message shown for an error; lines are broken by carriage returns.
QString errorMessage(long lngNumeroERRO, const QString &strDescricaoERRO);

// The error reporter: rolls back the company connection's transaction when
// gEmTransaccao says a writer left one open, shows the error in the
// information box, and once the box is closed rolls back again a transaction
// flagged in the meantime. gEmTransaccao is False when it returns, also when
// a rollback fails.
void Erros(long lngNumeroERRO, const QString &strDescricaoERRO, const QString &strCaptionForm,
           const QString &strOpcao);
void Erros(const RtError &error, const QString &strCaptionForm, const QString &strOpcao);
// Any exception: an RtError gives its number and description, another
// -2147467259 and its what(); each non-empty secret is shown as "****".
void Erros(const std::exception &e, const QString &strCaptionForm, const QString &strOpcao,
           const QStringList &segredos = {});
// The description of an exception: an RtError's own, else its what().
QString errorDescription(const std::exception &e);

// Keeps an error text in the company table Erros (the session's user, the
// server's time) without showing anything; a failure loses the row silently.
void RegistaErro(const QString &strMensagem, ado::Connection &conn);

} // namespace wd
