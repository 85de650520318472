#pragma once

#include "platform/runtime/currency.h"

#include <QString>

// The save of a manual product movement, apart from its form: one ledger row
// for an entry or an exit, an exit at the origin and an entry at the
// destination for a transfer, each new number drawn under the service
// numbering lock in the save's own transaction on gConnEmpresa.
namespace wd::service {

// The kind a transfer is chosen by; it is never stored.
inline const QString MovimentoTransferencia = QStringLiteral("TR");

struct MovimentoManual {
    qint32 numRegisto = 0;  // 0: a new movement, its number drawn at the save
    QString numProcesso;    // the number an existing movement keeps
    QString data;           // "yyyy-mm-dd"
    QString hora;           // "HH:mm"
    QString movimento;      // "E+", "S+" or "TR"
    Currency quantidade;
    QString poloOrigem;     // a transfer's exit pole
    QString poloDestino;    // the pole of an entry or exit; a transfer's entry pole
    QString produto;
    QString observacao;
};

// Writes the movement; true when committed. A refused row has been reported
// by the ledger writer and is followed by "Não foi possível efectuar o
// registo!" titled with `strCaption` + " - Gravar"; any other failure (an
// exhausted series, the lock) goes to PesquisaTabelas.Erros with the caption
// and the action "Gravar". Nothing stays written after a failure and no
// transaction is left open.
bool GravaMovimentoManual(const QString &strCaption, const MovimentoManual &movimento);

} // namespace wd::service
