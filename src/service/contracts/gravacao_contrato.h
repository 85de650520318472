#pragma once

#include "platform/db/ado/connection.h"

#include <QString>
#include <QStringList>

namespace wd::service {

struct DadosContrato {
    QString numContrato;
    QString descricao;
    QString cliente;
    QString dataInicio; // "yyyy-mm-dd"
    QString dataFim;
    qint16 tempoMaxIntervencao = 0;
    QString tipoTempoIntervencao;
    qint16 numPrevOcorrencias = 0;
    QString observacao;
};

// Writes the contract (added when its number is new) and rewrites its poles
// with `polos`, all in one transaction with gEmTransaccao set while it runs.
// On any failure the transaction is rolled back, gEmTransaccao cleared and
// the error thrown on, so that neither the contract nor its poles are left
// half written.
void gravaContrato(ado::Connection &conn, const DadosContrato &dados, const QStringList &polos);

} // namespace wd::service
