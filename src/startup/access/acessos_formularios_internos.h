#pragma once

// Forms that other forms open (not the menu): their buttons still carry
// rights, under the same keys as a menu form's buttons. A missing row is
// created granting, so a user keeps what he had before the right existed;
// the reserved users "00" and "01" have every button.

#include "platform/db/ado/connection.h"
#include "platform/forms/form.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace wd::startup {

struct FormularioInterno {
    QString nomeForm;    // "frmMovOcorrenciasINS"
    QString caption;     // "Registo de Ocorrências" (part of the key)
    QStringList botoes;  // the buttons under rights
};

// In the order the rights editor lists them.
const QList<FormularioInterno> &formulariosInternos();

// Enables each listed button of the form by the user's rights, creating the
// missing rows (1). A failure to read the rights leaves the buttons off.
void AplicaAcessosFormularioInterno(wd::ado::Connection &conn, wd::forms::Form &form, const QString &utilizador);

// Hands the check to the service forms (at start-up).
void instalaAcessosFormulariosInternos();

} // namespace wd::startup
