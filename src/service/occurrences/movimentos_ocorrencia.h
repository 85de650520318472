#pragma once

#include "service/occurrences/gravacao_ocorrencia.h"

#include <QList>
#include <QString>

// The ledger rows an occurrence save writes for its checked products, and the
// refusals that keep it from writing one that cannot stand.
namespace wd::service {

struct MovimentoOcorrencia {
    QString movimento; // "S+" or "E+"
    QString polo;
    QString produto;
    QString data;
    QString hora;
};

// Two rows per checked product, in the order they are written: each removed
// product ("S+" at the customer pole, "E+" at the technician's pole, dated at
// the conclusion when there is one), then each installed product ("S+" at the
// technician's pole, "E+" at the customer pole, dated at the registration).
QList<MovimentoOcorrencia> MovimentosOcorrencia(const PedidoOcorrencia &pedido);

// Why the rows cannot be written, as the message to show; empty when they
// can. A product this occurrence already moved the same way between the same
// poles is refused; so is an "S+" that would leave a pole without the product
// (its located quantity at the row's moment, with the rows before it in this
// save, below 1). Reads on gConnEmpresa; errors are raised to the caller.
QString RecusaMovimentos(const QString &strNumProcesso, const QList<MovimentoOcorrencia> &movimentos);

} // namespace wd::service
